/*
 * Builds audio test inputs in memory or on disk. buildWav lays out a RIFF/WAVE file field by field
 * from a WavLayout, so a test can make files that are well formed or deliberately inconsistent.
 * The sample helpers produce the 16-bit PCM such a file carries, and writeOgg encodes samples
 * through libvorbis into Ogg pages. TemporaryFolder gives a working folder that removes itself.
 * Every multi-byte field is written little-endian by the put helpers.
 */
#include "AudioFixtures.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <unistd.h>

namespace audiotest
{

namespace
{

// Always writes four identifier bytes: longer ids are cut at four and shorter ones are padded with
// spaces, so "ab" becomes "ab  ".
void put4(std::vector<uint8_t>& out, const std::string& id)
{
    for (size_t i = 0; i < 4; ++i)
        out.push_back(i < id.size() ? static_cast<uint8_t>(id[i]) : ' ');
}

// Least significant byte first: 0x11223344 is written as 44 33 22 11.
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

} // namespace

std::vector<uint8_t> buildWav(const WavLayout& l)
{
    // A zero means derive the value: 2 channels of 16 bits give blockAlign 4, and at 44100 Hz that
    // makes 176400 bytes per second.
    const uint16_t blockAlign = l.blockAlign ? l.blockAlign : static_cast<uint16_t>(l.channels * l.bitsPerSample / 8);
    const uint32_t average = l.averageBytesPerSecond ? l.averageBytesPerSecond : l.samplesPerSecond * blockAlign;
    std::vector<uint8_t> body;
    put4(body, l.waveId);
    put4(body, l.formatId);
    // The declared formatSize is written as given, even below 16, while the 16 standard bytes
    // always follow it.
    put32(body, l.formatSize);
    put16(body, l.formatTag);
    put16(body, l.channels);
    put32(body, l.samplesPerSecond);
    put32(body, average);
    put16(body, blockAlign);
    put16(body, l.bitsPerSample);
    // Bytes past the standard 16 are zeros: a formatSize of 18 adds two zero bytes.
    for (uint32_t i = 16; i < l.formatSize; ++i)
        body.push_back(0);
    // Extra chunks go out with no pad byte, even when their length is odd.
    for (const auto& chunk : l.chunks)
    {
        put4(body, chunk.first);
        put32(body, static_cast<uint32_t>(chunk.second.size()));
        body.insert(body.end(), chunk.second.begin(), chunk.second.end());
    }
    if (l.hasData)
    {
        put4(body, "data");
        // declaredDataSize can claim a size other than the data really has; a negative value
        // writes the real size.
        put32(body, l.declaredDataSize >= 0 ? static_cast<uint32_t>(l.declaredDataSize)
                                            : static_cast<uint32_t>(l.data.size()));
        body.insert(body.end(), l.data.begin(), l.data.end());
    }
    // Trailing bytes sit after the data chunk but inside the RIFF chunk, so they count in its
    // size.
    body.insert(body.end(), l.trailing.begin(), l.trailing.end());
    std::vector<uint8_t> out;
    put4(out, l.riffId);
    // The RIFF size covers everything after this field, starting with the WAVE id.
    put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> pcm16(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    out.reserve(samples.size() * 2);
    for (int16_t s : samples)
        put16(out, static_cast<uint16_t>(s));
    return out;
}

std::vector<int16_t> constantSamples(int16_t value, uint32_t frames, uint16_t channels)
{
    return std::vector<int16_t>(static_cast<size_t>(frames) * channels, value);
}

std::vector<int16_t> rampSamples(uint32_t frames, int16_t start, int16_t increment)
{
    std::vector<int16_t> out(frames);
    for (uint32_t i = 0; i < frames; ++i)
        out[i] = static_cast<int16_t>(static_cast<uint16_t>(start + static_cast<int32_t>(i) * increment));
    return out;
}

std::vector<uint8_t> simpleWav(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate)
{
    WavLayout layout;
    layout.channels = channels;
    layout.samplesPerSecond = rate;
    layout.data = pcm16(samples);
    return buildWav(layout);
}

bool writeOgg(const std::string& path, const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // Once the file is open, every later return closes it.
    if (!file)
        return false;
    vorbis_info info;
    vorbis_info_init(&info);
    // Fails, and returns false, when libvorbis rejects the channel count or rate for VBR at
    // quality 0.5.
    if (vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), 0.5f) != 0)
    {
        vorbis_info_clear(&info);
        std::fclose(file);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 12345);   // fixed serial: the same bytes every run

    ogg_packet header, headerComment, headerCode;
    // The three header packets must come first; flushing forces them onto their own pages ahead of
    // any audio.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
    {
        std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file);
        std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file);
    }

    // Only whole frames are encoded; a trailing partial frame is ignored.
    const size_t frames = samples.size() / channels;
    size_t done = 0;
    bool endOfStream = false;
    while (!endOfStream)
    {
        // Feeds up to 1024 frames at a time. Once none are left, writing 0 frames tells the
        // encoder input is over, so it finally emits the end-of-stream page that ends this loop.
        const size_t piece = std::min<size_t>(1024, frames - done);
        if (piece == 0)
        {
            vorbis_analysis_wrote(&dsp, 0);
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(piece));
            for (size_t i = 0; i < piece; ++i)
                for (uint16_t c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(piece));
            done += piece;
        }
        // Each ready block is analysed and run through bitrate management, and its packets go into
        // the stream; pageout hands back only pages that are complete.
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
            {
                ogg_stream_packetin(&stream, &packet);
                while (!endOfStream && ogg_stream_pageout(&stream, &page) != 0)
                {
                    std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file);
                    std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file);
                    // The loop ends once the page that carries the end-of-stream flag has been
                    // written.
                    if (ogg_page_eos(&page))
                        endOfStream = true;
                }
            }
        }
    }
    // State is cleared in reverse order of setup.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // fclose flushes the buffered pages, and its result decides success.
    return std::fclose(file) == 0;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // A short write and a failed close both yield false, and fclose is called in either case.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

TemporaryFolder::TemporaryFolder()
{
    // mkdtemp needs a writable, null-terminated buffer, so the pattern is copied into a vector.
    std::string base = std::filesystem::temp_directory_path().string() + "/quenmere_audio_XXXXXX";
    std::vector<char> pattern(base.begin(), base.end());
    pattern.push_back('\0');
    const char* made = mkdtemp(pattern.data());
    // If mkdtemp fails the folder name stays empty, and the destructor then removes nothing.
    folder = made ? made : "";
}

TemporaryFolder::~TemporaryFolder()
{
    // The working directory is only restored if enter() was called.
    if (!previousDirectory.empty())
    {
        if (chdir(previousDirectory.c_str()) != 0)
            std::perror("chdir");
    }
    // The error_code form of remove_all reports failure without throwing from the destructor.
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::remove_all(folder, ignored);
}

void TemporaryFolder::makeFolder(const std::string& name) const
{
    std::filesystem::create_directories(folder + "/" + name);
}

void TemporaryFolder::enter()
{
    // Only the first enter() records the previous directory, so repeated calls still return to the
    // original one.
    if (previousDirectory.empty())
        previousDirectory = std::filesystem::current_path().string();
    if (chdir(folder.c_str()) != 0)
        std::perror("chdir");
}

} // namespace audiotest
