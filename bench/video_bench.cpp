// The intro's frame decoding: one 640 by 480 MPEG-4 frame decoded and turned
// into bottom-up BGR rows must stay far below the 40 ms a frame is shown.
// Also the random access the player never does in play (going back to 0).

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/AviReader.h"

namespace
{

const int W = 640, H = 480, FPS = 25, FRAMES = 50;

// Removes the encoded file when the program ends.
struct RemoveAtExit
{
    std::string path;
    ~RemoveAtExit()
    {
        if (!path.empty())
            std::remove(path.c_str());
    }
};
RemoveAtExit encodedFile;

// Encodes a moving gradient as the intro is stored; the path of the file.
std::string introLikeVideo()
{
    static std::string path;
    if (!path.empty())
        return path;
    std::string name = "/tmp/quenmere_video_bench.avi";
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "avi", name.c_str()) < 0)
        return path;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* stream = avformat_new_stream(out, nullptr);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->width = W;
    enc->height = H;
    enc->time_base = AVRational{1, FPS};
    enc->framerate = AVRational{FPS, 1};
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->gop_size = 12;
    enc->max_b_frames = 0;
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    enc->global_quality = FF_QP2LAMBDA * 2;
    avcodec_open2(enc, codec, nullptr);
    avcodec_parameters_from_context(stream->codecpar, enc);
    stream->time_base = enc->time_base;
    avio_open(&out->pb, name.c_str(), AVIO_FLAG_WRITE);
    if (avformat_write_header(out, nullptr) < 0)
        return path;
    AVFrame* frame = av_frame_alloc();
    frame->format = enc->pix_fmt;
    frame->width = W;
    frame->height = H;
    av_frame_get_buffer(frame, 0);
    AVPacket* packet = av_packet_alloc();
    auto drain = [&] {
        while (avcodec_receive_packet(enc, packet) == 0)
        {
            av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(out, packet);
        }
    };
    for (int f = 0; f < FRAMES; ++f)
    {
        av_frame_make_writable(frame);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                frame->data[0][y * frame->linesize[0] + x] =
                    uint8_t(128 + 100 * std::sin(0.02 * x + 0.03 * y + 0.2 * f));
        for (int y = 0; y < H / 2; ++y)
            for (int x = 0; x < W / 2; ++x)
            {
                frame->data[1][y * frame->linesize[1] + x] = uint8_t(128 + x / 8);
                frame->data[2][y * frame->linesize[2] + x] = uint8_t(128 - y / 8);
            }
        frame->pts = f;
        avcodec_send_frame(enc, frame);
        drain();
    }
    avcodec_send_frame(enc, nullptr);
    drain();
    av_write_trailer(out);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    avio_closep(&out->pb);
    avformat_free_context(out);
    path = name;
    encodedFile.path = name;
    return path;
}

// One frame after the other, as the intro plays them.
void BM_AviNextFrame640x480(benchmark::State& state)
{
    std::string path = introLikeVideo();
    platform::AviReader reader;
    if (path.empty() || !reader.openStream(path) || !reader.openDecoder())
    {
        state.SkipWithError("no MPEG-4 encoder or decoder");
        return;
    }
    std::vector<uint8_t> pixels;
    uint32_t index = 0;
    for (auto _ : state)
    {
        if (!reader.readFrame(index, pixels))
        {
            state.SkipWithError("frame did not decode");
            return;
        }
        benchmark::DoNotOptimize(pixels.data());
        index = (index + 1) % FRAMES;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_AviNextFrame640x480)->Unit(benchmark::kMillisecond);

// Going back from the last frame to the first, as a rewind after the end does.
void BM_AviRewindFromTheEnd(benchmark::State& state)
{
    std::string path = introLikeVideo();
    platform::AviReader reader;
    if (path.empty() || !reader.openStream(path) || !reader.openDecoder())
    {
        state.SkipWithError("no MPEG-4 encoder or decoder");
        return;
    }
    std::vector<uint8_t> pixels;
    for (auto _ : state)
    {
        state.PauseTiming();
        reader.readFrame(FRAMES - 1, pixels);
        state.ResumeTiming();
        reader.readFrame(0, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_AviRewindFromTheEnd)->Unit(benchmark::kMillisecond);

} // namespace
