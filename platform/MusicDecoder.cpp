/*
 * Opens a music file, picks a reader from its first bytes and turns it into interleaved 16-bit
 * frames. The WAV reader walks the RIFF chunks once to find the format and the start of the
 * samples, then reads raw blocks from there. The Vorbis reader hands the FILE to libvorbisfile
 * through stdio callbacks, reaches a seek target by decoding forward, and reopens the file by path
 * to go back. Both fill sampleRate, channels and length in openFile; read and seek then keep
 * `current` in frames. Once a decoder is handed the FILE it owns it, so open closes the file
 * itself only when neither reader took it.
 */
#include "platform/MusicDecoder.h"

#include "platform/PlatformFile.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace platform
{

namespace
{

// Both readers' openFile reject a file whose rate lies outside this range.
const uint32_t minimumRate = 1000;
const uint32_t maximumRate = 200000;

// Reads a little-endian 32-bit field, as RIFF stores it; the bytes 44 AC 00 00 give 44100.
uint32_t readU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t readU16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// PCM samples read straight from a RIFF/WAVE file.
class WavMusicDecoder : public MusicDecoder
{
public:
    ~WavMusicDecoder() override
    {
        if (file)
            std::fclose(file);
    }

    // Takes the file (open, at any position) whatever the outcome.
    bool openFile(std::FILE* f)
    {
        // Stored before any check, so the destructor closes the file on every early return.
        file = f;
        if (std::fseek(file, 0, SEEK_END) != 0)
            return false;
        const long size = std::ftell(file);
        // 12 bytes is the RIFF header; a failed ftell answers -1 and is rejected here too.
        if (size < 12 || std::fseek(file, 0, SEEK_SET) != 0)
            return false;
        const uint64_t fileBytes = static_cast<uint64_t>(size);

        unsigned char header[12];
        if (std::fread(header, 1, 12, file) != 12)
            return false;
        if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
            return false;

        // Offset in the file, kept by hand, used to bound each chunk size and to record where the
        // samples start.
        uint64_t position = 12;
        bool haveFormat = false;
        uint16_t tag = 0, bits = 0;
        for (;;)
        {
            // Every chunk size is checked against what the file still holds
            // before anything is skipped or read.
            if (fileBytes - position < 8)
                return false;
            unsigned char chunk[8];
            if (std::fread(chunk, 1, 8, file) != 8)
                return false;
            position += 8;
            const uint32_t chunkSize = readU32(chunk + 4);
            if (chunkSize > fileBytes - position)
                return false;
            if (std::memcmp(chunk, "fmt ", 4) == 0)
            {
                unsigned char fmt[16];
                if (chunkSize < 16 || std::fread(fmt, 1, 16, file) != 16)
                    return false;
                tag = readU16(fmt);
                channels = readU16(fmt + 2);
                sampleRate = readU32(fmt + 4);
                blockAlign = readU16(fmt + 12);
                bits = readU16(fmt + 14);
                haveFormat = true;
                // Skips what lies past the 16 bytes read; an 18-byte fmt chunk skips 2.
                if (std::fseek(file, static_cast<long>(chunkSize - 16), SEEK_CUR) != 0)
                    return false;
            }
            else if (std::memcmp(chunk, "data", 4) == 0)
            {
                if (!haveFormat)
                    return false;
                // The file now stands at the first sample, so read can start without a seek.
                dataStart = position;
                dataBytes = chunkSize;
                break;
            }
            else if (std::fseek(file, static_cast<long>(chunkSize), SEEK_CUR) != 0)
            {
                return false;
            }
            position += chunkSize;
        }

        if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16))
            return false;
        // Stereo 16-bit needs 4, mono 8-bit needs 1; with the checks above this keeps blockAlign
        // nonzero for the divisions in length and read.
        if (blockAlign != channels * bits / 8)
            return false;
        if (sampleRate < minimumRate || sampleRate > maximumRate)
            return false;
        eightBit = bits == 8;
        // A trailing partial block is dropped: 10 data bytes at blockAlign 4 give 2 frames.
        length = dataBytes / blockAlign;
        current = 0;
        return true;
    }

    long read(int16_t* out, uint32_t frames) override
    {
        const uint64_t left = length - current;
        // Never asks past the data chunk, so bytes after it are not read as music.
        const uint32_t count = static_cast<uint32_t>(left < frames ? left : frames);
        if (count == 0)
            return 0;
        bytes.resize(static_cast<size_t>(count) * blockAlign);
        const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
        const uint32_t whole = static_cast<uint32_t>(got / blockAlign);
        // `left` said frames remained, so getting not one whole frame counts as a read error.
        if (whole == 0)
            return -1;
        const uint32_t samples = whole * channels;
        if (eightBit)
        {
            // 8-bit WAV samples are unsigned around 128: 255 gives 127 * 256 = 32512, 0 gives
            // -32768.
            for (uint32_t i = 0; i < samples; ++i)
                out[i] = static_cast<int16_t>((static_cast<int>(bytes[i]) - 128) * 256);
        }
        else
        {
            // 16-bit WAV samples are little-endian signed and are copied as they lie.
            std::memcpy(out, bytes.data(), static_cast<size_t>(samples) * 2);
        }
        current += whole;
        return whole;
    }

    bool seek(uint64_t frame) override
    {
        if (frame > length)
            return false;
        // Frame 1000 of stereo 16-bit data starting at byte 44 seeks to 44 + 4000 = 4044.
        if (std::fseek(file, static_cast<long>(dataStart + frame * blockAlign), SEEK_SET) != 0)
            return false;
        current = frame;
        return true;
    }

private:
    std::FILE* file = nullptr;
    uint64_t dataStart = 0;
    uint64_t dataBytes = 0;
    uint32_t blockAlign = 0;
    bool eightBit = false;
    uint64_t current = 0;
    std::vector<unsigned char> bytes;
};

// Stdio adapters with the signatures ov_callbacks needs; the FILE is the data source.
size_t vorbisRead(void* buffer, size_t size, size_t count, void* source)
{
    return std::fread(buffer, size, count, static_cast<std::FILE*>(source));
}

int vorbisSeek(void* source, ogg_int64_t offset, int whence)
{
    return std::fseek(static_cast<std::FILE*>(source), static_cast<long>(offset), whence);
}

// ov_clear calls this, so an attached file is closed by the library.
int vorbisClose(void* source)
{
    return std::fclose(static_cast<std::FILE*>(source));
}

long vorbisTell(void* source)
{
    return std::ftell(static_cast<std::FILE*>(source));
}

// Ogg Vorbis through libvorbisfile. Seeking never uses the library's own
// seek: it finds its page by bisection, and a damaged page in the middle of
// the file crashes it there. The decoder goes forward from where it stands
// instead, or from a fresh open of the file when the frame lies behind; the
// pages are then read in the order that opening and playing read them.
class VorbisMusicDecoder : public MusicDecoder
{
public:
    ~VorbisMusicDecoder() override
    {
        if (opened)
            ov_clear(&vorbis);
    }

    // Takes the file whatever the outcome.
    bool openFile(std::FILE* file, const std::string& gamePath)
    {
        path = gamePath;
        // attach closes the file itself when it fails; after success, ov_clear closes it.
        if (!attach(file))
            return false;
        const vorbis_info* info = ov_info(&vorbis, -1);
        if (!info || (info->channels != 1 && info->channels != 2))
            return false;
        if (info->rate < static_cast<long>(minimumRate) || info->rate > static_cast<long>(maximumRate))
            return false;
        channels = static_cast<uint32_t>(info->channels);
        sampleRate = static_cast<uint32_t>(info->rate);
        const ogg_int64_t total = ov_pcm_total(&vorbis, -1);
        // A negative answer is an error code and becomes length 0.
        length = total > 0 ? static_cast<uint64_t>(total) : 0;
        return true;
    }

    long read(int16_t* out, uint32_t frames) override
    {
        if (!opened)
            return -1;
        // Bytes wanted: 4096 stereo frames need 4096 * 2 * 2 = 16384.
        const long wanted = static_cast<long>(frames * channels * 2);
        long done = 0;
        char* target = reinterpret_cast<char*>(out);
        while (done < wanted)
        {
            int section = 0;
            // Asks for little-endian, 2-byte, signed samples; ov_read may give fewer bytes than
            // asked, hence the loop.
            const long got = ov_read(&vorbis, target + done, static_cast<int>(wanted - done), 0, 2, 1, &section);
            // A hole in the data is passed over and decoding goes on.
            if (got == OV_HOLE)
                continue;
            if (got < 0)
            {
                // Once some data is decoded, an error ends the read early and the frames got so
                // far are answered.
                if (done == 0)
                    return -1;
                break;
            }
            if (got == 0)
                break;
            done += got;
        }
        const long whole = done / static_cast<long>(channels * 2);
        current += static_cast<uint64_t>(whole);
        return whole;
    }

    bool seek(uint64_t frame) override
    {
        if (frame > length)
            return false;
        // Without the library's seek, a frame behind can only be reached from the first frame
        // again.
        if (!opened || frame < current)
        {
            if (!reopen())
                return false;
        }
        std::vector<int16_t> scratch(static_cast<size_t>(seekPiece) * channels);
        while (current < frame)
        {
            const uint64_t left = frame - current;
            const uint32_t count = static_cast<uint32_t>(left < seekPiece ? left : seekPiece);
            // An error or the end of the file before the target fails the seek, with current left
            // where reading stopped.
            if (read(scratch.data(), count) <= 0)
                return false;
        }
        return true;
    }

private:
    static const uint32_t seekPiece = 4096;

    // Takes the file whatever the outcome.
    bool attach(std::FILE* file)
    {
        // MusicDecoder::open has already read the first bytes, so the stream starts again from
        // byte 0.
        std::rewind(file);
        ov_callbacks callbacks = {vorbisRead, vorbisSeek, vorbisClose, vorbisTell};
        if (ov_open_callbacks(file, &vorbis, nullptr, 0, callbacks) != 0)
        {
            // A failed open leaves the file to us.
            std::fclose(file);
            return false;
        }
        opened = true;
        current = 0;
        return true;
    }

    // Back to the first frame through a fresh open of the same file.
    bool reopen()
    {
        if (opened)
            ov_clear(&vorbis);
        opened = false;
        current = 0;
        // The file is looked up again by the path given at open.
        std::FILE* file = platform::openFile(path, "rb");
        if (!file || !attach(file))
            return false;
        // The file changed under the stream: it is not the music it was.
        const vorbis_info* info = ov_info(&vorbis, -1);
        if (!info || static_cast<uint32_t>(info->channels) != channels ||
            static_cast<uint32_t>(info->rate) != sampleRate)
        {
            ov_clear(&vorbis);
            opened = false;
            return false;
        }
        return true;
    }

    OggVorbis_File vorbis;
    bool opened = false;
    std::string path;
    uint64_t current = 0;   // frames read since the first
};

} // namespace

// Chooses the reader from the first bytes; each openFile checks the rest of the format.
std::unique_ptr<MusicDecoder> MusicDecoder::open(const std::string& gamePath)
{
    std::FILE* file = platform::openFile(gamePath, "rb");
    if (!file)
        return nullptr;
    unsigned char magic[12];
    // Four bytes are enough for "OggS"; WAV needs all 12 for "RIFF....WAVE".
    const size_t got = std::fread(magic, 1, sizeof magic, file);
    if (got >= 4 && std::memcmp(magic, "OggS", 4) == 0)
    {
        std::unique_ptr<VorbisMusicDecoder> decoder(new VorbisMusicDecoder);
        // On failure the file is already closed, by attach or by the decoder's destructor.
        if (!decoder->openFile(file, gamePath))
            return nullptr;
        return decoder;
    }
    if (got == 12 && std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0)
    {
        std::unique_ptr<WavMusicDecoder> decoder(new WavMusicDecoder);
        if (!decoder->openFile(file))
            return nullptr;
        return decoder;
    }
    // Neither format matched and no decoder took the file.
    std::fclose(file);
    return nullptr;
}

} // namespace platform
