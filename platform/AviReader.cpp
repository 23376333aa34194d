#include "platform/AviReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <mutex>

#include "platform/PlatformFile.h"

namespace platform
{

struct AviReader::State
{
    std::string gamePath;
    AVFormatContext* format = nullptr;
    int streamIndex = -1;
    int width = 0;
    int height = 0;
    uint64_t frameCount = 0;
    uint32_t frameDurationMs = 0;

    AVCodecContext* decoder = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // The scaler writes here (rows top first, aligned stride); the rows are
    // then turned over into `picture`.
    uint8_t* converted = nullptr;
    int convertedStride = 0;
    // The picture of frame pictureIndex (-1: none yet), bottom-up BGR rows of
    // 3 x width bytes.
    std::vector<uint8_t> picture;
    int64_t pictureIndex = -1;
    // `frame` holds the next decoded frame, not converted yet, while
    // haveLookahead is set; its frame number is lookaheadIndex.
    bool haveLookahead = false;
    int64_t lookaheadIndex = -1;
    int64_t lastDecodedIndex = -1;
    bool inputEnded = false;
    bool decoderEnded = false;
};

namespace
{

void aviQuietLibraries()
{
    // The reader's callers report failures themselves; FFmpeg's own chatter
    // about recoverable stream oddities is not wanted on the terminal.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

void aviFreeDecoder(AviReader::State& s)
{
    if (s.scaler)
        sws_freeContext(s.scaler);
    s.scaler = nullptr;
    if (s.decoder)
        avcodec_free_context(&s.decoder);
    if (s.packet)
        av_packet_free(&s.packet);
    if (s.frame)
        av_frame_free(&s.frame);
    av_freep(&s.converted);
    s.convertedStride = 0;
    s.picture.clear();
    s.picture.shrink_to_fit();
    s.pictureIndex = -1;
    s.haveLookahead = false;
    s.lookaheadIndex = -1;
    s.lastDecodedIndex = -1;
    s.inputEnded = false;
    s.decoderEnded = false;
}

void aviFreeStream(AviReader::State& s)
{
    aviFreeDecoder(s);
    if (s.format)
        avformat_close_input(&s.format);
    s.streamIndex = -1;
    s.width = 0;
    s.height = 0;
    s.frameCount = 0;
    s.frameDurationMs = 0;
}

// Turns the decoded frame into the bottom-up BGR picture.
bool aviConvertFrame(AviReader::State& s)
{
    AVFrame* f = s.frame;
    if (f->width <= 0 || f->height <= 0 || f->width > AviReader::maxDimension ||
        f->height > AviReader::maxDimension || f->format < 0)
        return false;
    s.scaler = sws_getCachedContext(s.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), s.width,
                                    s.height, AV_PIX_FMT_BGR24, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT,
                                    nullptr, nullptr, nullptr);
    if (!s.scaler)
        return false;
    uint8_t* destination[4] = {s.converted, nullptr, nullptr, nullptr};
    int destinationStride[4] = {s.convertedStride, 0, 0, 0};
    int rows = sws_scale(s.scaler, f->data, f->linesize, 0, f->height, destination, destinationStride);
    if (rows != s.height)
        return false;
    const size_t rowBytes = size_t(s.width) * 3;
    for (int y = 0; y < s.height; ++y)
        std::memcpy(&s.picture[size_t(s.height - 1 - y) * rowBytes], s.converted + size_t(y) * s.convertedStride,
                    rowBytes);
    return true;
}

// Decodes the next frame of the stream into `frame` and gives it its frame
// number. False at the end of the stream or when its data cannot be decoded.
bool aviDecodeNext(AviReader::State& s)
{
    for (;;)
    {
        if (s.decoderEnded)
            return false;
        int result = avcodec_receive_frame(s.decoder, s.frame);
        if (result == 0)
        {
            // The demuxer counts one time unit per chunk, so the timestamp is
            // the frame number; dropped frames (empty chunks, which the
            // demuxer skips) show up as gaps.
            int64_t index = s.lastDecodedIndex + 1;
            int64_t stamp = s.frame->best_effort_timestamp;
            if (stamp != AV_NOPTS_VALUE)
            {
                AVStream* stream = s.format->streams[s.streamIndex];
                int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
                if (stamp - start > s.lastDecodedIndex)
                    index = stamp - start;
            }
            s.lastDecodedIndex = index;
            s.lookaheadIndex = index;
            s.haveLookahead = true;
            return true;
        }
        if (result == AVERROR_EOF)
        {
            s.decoderEnded = true;
            return false;
        }
        if (result != AVERROR(EAGAIN) || s.inputEnded)
            return false;

        result = av_read_frame(s.format, s.packet);
        if (result < 0)
        {
            // No more chunks: let the decoder hand out what it still holds.
            s.inputEnded = true;
            avcodec_send_packet(s.decoder, nullptr);
            continue;
        }
        if (s.packet->stream_index != s.streamIndex || s.packet->size == 0)
        {
            av_packet_unref(s.packet);
            continue;
        }
        result = avcodec_send_packet(s.decoder, s.packet);
        av_packet_unref(s.packet);
        if (result < 0 && result != AVERROR(EAGAIN))
            return false;
    }
}

bool aviOpenDecoder(AviReader::State& s)
{
    AVStream* stream = s.format->streams[s.streamIndex];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return false;
    s.decoder = avcodec_alloc_context3(codec);
    if (!s.decoder)
        return false;
    if (avcodec_parameters_to_context(s.decoder, stream->codecpar) < 0)
        return false;
    // One thread and exact arithmetic: every machine shows the same pictures,
    // and decoding never competes with the game for cores.
    s.decoder->thread_count = 1;
    s.decoder->flags |= AV_CODEC_FLAG_BITEXACT;
    s.decoder->pkt_timebase = stream->time_base;
    if (avcodec_open2(s.decoder, codec, nullptr) < 0)
        return false;
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    if (!s.packet || !s.frame)
        return false;
    // Room for SIMD stores past the row end of the scaler's output.
    s.convertedStride = (s.width * 3 + 63) / 64 * 64;
    s.converted = static_cast<uint8_t*>(av_mallocz(size_t(s.convertedStride) * size_t(s.height) + 64));
    if (!s.converted)
        return false;
    s.picture.assign(size_t(s.width) * size_t(s.height) * 3, 0);
    return true;
}

// Back to the stream's first frame.
bool aviSeekToStart(AviReader::State& s)
{
    AVStream* stream = s.format->streams[s.streamIndex];
    int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (av_seek_frame(s.format, s.streamIndex, start, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(s.decoder);
    av_frame_unref(s.frame);
    s.pictureIndex = -1;
    s.haveLookahead = false;
    s.lookaheadIndex = -1;
    s.lastDecodedIndex = -1;
    s.inputEnded = false;
    s.decoderEnded = false;
    return true;
}

} // namespace

AviReader::AviReader() : state(new State())
{
    aviQuietLibraries();
}

AviReader::~AviReader()
{
    close();
    delete state;
}

bool AviReader::openStream(const std::string& gamePath)
{
    close();
    if (gamePath.empty() || !isRegularFile(gamePath))
        return false;
    const AVInputFormat* avi = av_find_input_format("avi");
    if (!avi)
        return false;
    // The explicit file protocol keeps a name such as "http:x" or "pipe:0"
    // a plain file name.
    std::string url = "file:" + resolvePath(gamePath);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int result = avformat_open_input(&state->format, url.c_str(), avi, &options);
    av_dict_free(&options);
    if (result < 0)
    {
        state->format = nullptr;
        return false;
    }
    for (unsigned i = 0; i < state->format->nb_streams; ++i)
    {
        AVStream* stream = state->format->streams[i];
        if (state->streamIndex < 0 && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            state->streamIndex = int(i);
        else
            stream->discard = AVDISCARD_ALL;
    }
    if (state->streamIndex < 0)
    {
        close();
        return false;
    }
    AVStream* stream = state->format->streams[state->streamIndex];
    int w = stream->codecpar->width;
    int h = stream->codecpar->height;
    if (w <= 0 || h <= 0 || w > maxDimension || h > maxDimension)
    {
        close();
        return false;
    }
    state->gamePath = gamePath;
    state->width = w;
    state->height = h;
    if (stream->nb_frames > 0)
        state->frameCount = uint64_t(stream->nb_frames);
    else if (stream->duration > 0)
        state->frameCount = uint64_t(stream->duration);
    if (stream->time_base.num > 0 && stream->time_base.den > 0)
    {
        int64_t ms = av_rescale_q(1, stream->time_base, AVRational{1, 1000});
        state->frameDurationMs = ms > 0 && ms <= int64_t(UINT32_MAX) ? uint32_t(ms) : 0;
    }
    return true;
}

bool AviReader::streamOpen() const
{
    return state->format != nullptr;
}

int AviReader::width() const
{
    return state->width;
}

int AviReader::height() const
{
    return state->height;
}

uint64_t AviReader::frameCount() const
{
    return state->frameCount;
}

uint32_t AviReader::frameDurationMs() const
{
    return state->frameDurationMs;
}

bool AviReader::openDecoder()
{
    if (!streamOpen())
        return false;
    closeDecoder();
    if (aviOpenDecoder(*state))
        return true;
    closeDecoder();
    return false;
}

bool AviReader::decoderOpen() const
{
    return state->decoder != nullptr;
}

void AviReader::closeDecoder()
{
    aviFreeDecoder(*state);
}

bool AviReader::readFrame(uint32_t index, std::vector<uint8_t>& pixels)
{
    if (!state->decoder)
        return false;
    const int64_t wanted = int64_t(index);
    if (state->pictureIndex > wanted)
    {
        if (!aviSeekToStart(*state))
        {
            // A stream that cannot seek is read again from its start.
            std::string path = state->gamePath;
            if (!openStream(path) || !openDecoder())
                return false;
        }
    }
    State& s = *state;
    // The picture of a frame is that of the last frame decoded at or before
    // it, so a dropped frame repeats the one before.
    for (;;)
    {
        if (!s.haveLookahead && !aviDecodeNext(s))
            break;
        if (s.lookaheadIndex > wanted)
            break;
        bool converted = aviConvertFrame(s);
        av_frame_unref(s.frame);
        s.haveLookahead = false;
        if (!converted)
        {
            s.pictureIndex = -1;
            return false;
        }
        s.pictureIndex = s.lookaheadIndex;
    }
    if (s.pictureIndex < 0)
        return false;
    // With nothing decoded after it, frames past the last picture are past
    // the end of what the file holds.
    if (!s.haveLookahead && wanted > s.pictureIndex)
        return false;
    pixels = s.picture;
    return true;
}

void AviReader::close()
{
    aviFreeStream(*state);
    state->gamePath.clear();
}

} // namespace platform
