/*
 * Builds AVI test clips. makeAvi writes an uncompressed 24-bit RIFF AVI by hand from an AviClip: a
 * header list, an optional leading audio stream, the movi frames and an idx1 index. writeMpeg4Avi
 * encodes the same kind of frames as MPEG-4 through FFmpeg. Frames are top-down BGR byte vectors,
 * as solidFrame and patternFrame produce, and makeAvi flips them into the padded bottom-up rows
 * AVI stores. openChunk and closeChunk patch each chunk's size in once its contents are known, so
 * they must be called in matching, properly nested pairs.
 */
#include "AviFixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <cstring>

namespace avitest
{

namespace
{

void put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

void put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void putTag(std::vector<uint8_t>& b, const char* tag)
{
    b.insert(b.end(), tag, tag + 4);
}

// Overwrites four bytes at a given offset; used to fill in chunk sizes.
void set32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// Starts a chunk or list; returns where its size goes.
size_t openChunk(std::vector<uint8_t>& b, const char* tag, const char* listType = nullptr)
{
    putTag(b, tag);
    // sizeAt marks a zero placeholder that closeChunk fills later. For a LIST, the list type
    // follows and counts in the size.
    size_t sizeAt = b.size();
    put32(b, 0);
    if (listType)
        putTag(b, listType);
    return sizeAt;
}

void closeChunk(std::vector<uint8_t>& b, size_t sizeAt)
{
    // The size leaves out the tag and size field. An odd-sized chunk then gets one pad byte, not
    // counted, so the next chunk starts on an even offset.
    set32(b, sizeAt, uint32_t(b.size() - sizeAt - 4));
    if (b.size() % 2)
        b.push_back(0);
}

uint32_t paddedRow(int width)
{
    // Three bytes per pixel, rounded up to a multiple of 4: width 5 gives 15 bytes, stored as 16.
    return (uint32_t(width) * 3 + 3) / 4 * 4;
}

void streamHeader(std::vector<uint8_t>& b, const AviClip& clip, bool audio, uint32_t length)
{
    // Writes strh then strf. For video, scale frameDurationMs over rate 1000 sets the frame rate,
    // so 40 ms gives 25 frames per second. For audio, it is 8 kHz mono 8-bit PCM with one-byte
    // samples.
    size_t at = openChunk(b, "strh");
    putTag(b, audio ? "auds" : "vids");
    if (audio)
        put32(b, 0);
    else
        putTag(b, "DIB ");
    put32(b, 0);                  // flags
    put16(b, 0);                  // priority
    put16(b, 0);                  // language
    put32(b, 0);                  // initial frames
    put32(b, audio ? 1 : clip.frameDurationMs);   // scale
    put32(b, audio ? 8000 : 1000);                // rate
    put32(b, 0);                  // start
    put32(b, length);
    // Suggested buffer size: one padded video frame.
    put32(b, audio ? 0 : paddedRow(clip.width) * uint32_t(clip.height));
    put32(b, 0xFFFFFFFFu);        // quality
    put32(b, audio ? 1 : 0);      // sample size
    put16(b, 0);
    put16(b, 0);
    put16(b, uint16_t(clip.width));
    put16(b, uint16_t(clip.height));
    closeChunk(b, at);
    at = openChunk(b, "strf");
    if (audio)
    {
        // WAVEFORMATEX with cbSize 0: PCM, one channel, 8000 samples and 8000 bytes per second,
        // block align 1, 8 bits.
        put16(b, 1);              // PCM
        put16(b, 1);
        put32(b, 8000);
        put32(b, 8000);
        put16(b, 1);
        put16(b, 8);
        put16(b, 0);
    }
    else
    {
        // BITMAPINFOHEADER: a 40-byte header, one plane, 24 bits, no compression, image size of
        // the padded rows.
        put32(b, 40);
        put32(b, uint32_t(clip.width));
        put32(b, uint32_t(clip.height));
        put16(b, 1);
        put16(b, 24);
        put32(b, 0);              // uncompressed
        put32(b, paddedRow(clip.width) * uint32_t(clip.height));
        put32(b, 0);
        put32(b, 0);
        put32(b, 0);
        put32(b, 0);
    }
    closeChunk(b, at);
}

} // namespace

// Pixels in BGR order, rows top-down.
Frame solidFrame(int width, int height, uint8_t blue, uint8_t green, uint8_t red)
{
    Frame f;
    for (int i = 0; i < width * height; ++i)
    {
        f.push_back(blue);
        f.push_back(green);
        f.push_back(red);
    }
    return f;
}

// Each channel varies with x, y or the frame number and wraps at 256: pixel (1,2) of frame 3 is
// 17, 42, 69.
Frame patternFrame(int width, int height, int frameNumber)
{
    Frame f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            f.push_back(uint8_t(10 + x * 7));
            f.push_back(uint8_t(20 + y * 11));
            f.push_back(uint8_t(30 + frameNumber * 13));
        }
    return f;
}

// Reverses the row order without adding padding.
std::vector<uint8_t> bottomUp(const Frame& frame, int width, int height)
{
    std::vector<uint8_t> out;
    size_t row = size_t(width) * 3;
    for (int y = height - 1; y >= 0; --y)
        out.insert(out.end(), frame.begin() + long(y * row), frame.begin() + long((y + 1) * row));
    return out;
}

std::vector<uint8_t> makeAvi(const AviClip& clip)
{
    // declaredFrames can claim a frame count other than the frames actually given.
    uint32_t length = clip.declaredFrames >= 0 ? uint32_t(clip.declaredFrames) : uint32_t(clip.frames.size());
    uint32_t row = paddedRow(clip.width);
    std::vector<uint8_t> b;
    size_t riff = openChunk(b, "RIFF", "AVI ");

    size_t hdrl = openChunk(b, "LIST", "hdrl");
    size_t avih = openChunk(b, "avih");
    // Microseconds per frame.
    put32(b, clip.frameDurationMs * 1000);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0x10);               // has an index
    put32(b, length);
    put32(b, 0);
    // The stream count is 2 when an audio stream comes before the video.
    put32(b, clip.audioFirst ? 2 : 1);
    put32(b, row * uint32_t(clip.height));
    put32(b, uint32_t(clip.width));
    put32(b, uint32_t(clip.height));
    for (int i = 0; i < 4; ++i)
        put32(b, 0);
    closeChunk(b, avih);
    if (clip.audioFirst)
    {
        size_t strl = openChunk(b, "LIST", "strl");
        // The leading audio stream declares 8 samples, matching the 8 bytes of value 128, the
        // unsigned 8-bit midpoint, written before the frames.
        streamHeader(b, clip, true, 8);
        closeChunk(b, strl);
    }
    size_t strl = openChunk(b, "LIST", "strl");
    // With audioOnly the only stream is audio, and every frame goes out as an 00wb chunk.
    streamHeader(b, clip, clip.audioOnly, length);
    closeChunk(b, strl);
    closeChunk(b, hdrl);

    struct IndexEntry
    {
        const char* tag;
        uint32_t offset;
        uint32_t size;
    };
    std::vector<IndexEntry> index;
    size_t movi = openChunk(b, "LIST", "movi");
    // movi holds the size offset; the 'movi' tag sits 4 bytes later, and index offsets count from
    // it.
    size_t moviStart = movi + 4;   // offsets count from the 'movi' tag
    // The stream number in the tag is 00 for video unless audio comes first, which makes video 01.
    const char* videoTag = clip.audioFirst ? "01db" : "00db";
    if (clip.audioFirst)
    {
        index.push_back({"00wb", uint32_t(b.size() - moviStart), 8});
        size_t at = openChunk(b, "00wb");
        for (int i = 0; i < 8; ++i)
            b.push_back(128);
        closeChunk(b, at);
    }
    for (const Frame& frame : clip.frames)
    {
        const char* tag = clip.audioOnly ? "00wb" : videoTag;
        size_t offset = b.size() - moviStart;
        size_t at = openChunk(b, tag);
        // An empty frame gives a zero-size chunk.
        if (!frame.empty())
        {
            // Rows are stored bottom-up, each padded with zeros to the 4-byte row size.
            for (int y = clip.height - 1; y >= 0; --y)
            {
                const uint8_t* src = &frame[size_t(y) * size_t(clip.width) * 3];
                b.insert(b.end(), src, src + size_t(clip.width) * 3);
                for (uint32_t p = uint32_t(clip.width) * 3; p < row; ++p)
                    b.push_back(0);
            }
        }
        // The size is taken before closeChunk, so it excludes any pad byte.
        index.push_back({tag, uint32_t(offset), uint32_t(b.size() - at - 4)});
        closeChunk(b, at);
    }
    closeChunk(b, movi);

    size_t idx1 = openChunk(b, "idx1");
    for (const IndexEntry& e : index)
    {
        putTag(b, e.tag);
        // Every entry is flagged as a key frame.
        put32(b, 0x10);           // key frame
        put32(b, e.offset);
        put32(b, e.size);
    }
    closeChunk(b, idx1);
    closeChunk(b, riff);
    return b;
}

bool writeAvi(const std::string& path, const AviClip& clip)
{
    std::vector<uint8_t> bytes = makeAvi(clip);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

namespace
{

// Owns the FFmpeg objects for one encoding. The destructor frees whatever was allocated, so
// writeMpeg4Avi can return false at any step.
struct Mpeg4Writer
{
    AVFormatContext* output = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;

    ~Mpeg4Writer()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        if (output)
        {
            // pb is set only once avio_open has succeeded.
            if (output->pb)
                avio_closep(&output->pb);
            avformat_free_context(output);
        }
    }

    // Pulls every packet the encoder has ready, rescales its timestamps from the encoder's
    // per-frame time base to the stream's, and writes it. EAGAIN (more input needed) and EOF
    // (fully flushed) both end successfully.
    bool drain()
    {
        for (;;)
        {
            int r = avcodec_receive_packet(encoder, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0)
                return false;
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(output, packet) < 0)
                return false;
        }
    }
};

} // namespace

bool writeMpeg4Avi(const std::string& path, int width, int height, int framesPerSecond,
                   const std::vector<Frame>& frames)
{
    Mpeg4Writer w;
    if (avformat_alloc_output_context2(&w.output, nullptr, "avi", path.c_str()) < 0)
        return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec)
        return false;
    w.stream = avformat_new_stream(w.output, nullptr);
    w.encoder = avcodec_alloc_context3(codec);
    if (!w.stream || !w.encoder)
        return false;
    w.encoder->width = width;
    w.encoder->height = height;
    // One time-base tick per frame, so each frame's pts is its index.
    w.encoder->time_base = AVRational{1, framesPerSecond};
    w.encoder->framerate = AVRational{framesPerSecond, 1};
    w.encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // A key frame every 4 frames and no B-frames. The QSCALE flag with global_quality fixes the
    // quantiser at 2.
    w.encoder->gop_size = 4;
    w.encoder->max_b_frames = 0;
    w.encoder->thread_count = 1;
    w.encoder->flags |= AV_CODEC_FLAG_QSCALE;
    w.encoder->global_quality = FF_QP2LAMBDA * 2;
    if (avcodec_open2(w.encoder, codec, nullptr) < 0)
        return false;
    avcodec_parameters_from_context(w.stream->codecpar, w.encoder);
    // drain rescales to stream->time_base as it stands after avformat_write_header.
    w.stream->time_base = w.encoder->time_base;
    if (avio_open(&w.output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return false;
    if (avformat_write_header(w.output, nullptr) < 0)
        return false;
    // Converts the BGR24 input to the encoder's YUV420P at the same size.
    w.scaler = sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, AV_PIX_FMT_YUV420P,
                              SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (!w.scaler || !w.frame || !w.packet)
        return false;
    w.frame->format = AV_PIX_FMT_YUV420P;
    w.frame->width = width;
    w.frame->height = height;
    if (av_frame_get_buffer(w.frame, 0) < 0)
        return false;
    for (size_t f = 0; f < frames.size(); ++f)
    {
        // The encoder may still hold the last frame's buffer; making the frame writable gives it a
        // buffer of its own if so.
        if (av_frame_make_writable(w.frame) < 0)
            return false;
        const uint8_t* source[1] = {frames[f].data()};
        // The source stride is the unpadded width times 3, rows top-down.
        int sourceStride[1] = {width * 3};
        sws_scale(w.scaler, source, sourceStride, 0, height, w.frame->data, w.frame->linesize);
        w.frame->pts = int64_t(f);
        if (avcodec_send_frame(w.encoder, w.frame) < 0 || !w.drain())
            return false;
    }
    // Sending a null frame flushes the encoder, and drain writes the remaining packets until EOF.
    if (avcodec_send_frame(w.encoder, nullptr) < 0 || !w.drain())
        return false;
    // After the trailer is written, the destructor closes the file.
    return av_write_trailer(w.output) == 0;
}

} // namespace avitest
