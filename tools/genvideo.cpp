// Renders the intro video and writes it as an AVI file (MPEG-4 part 2 video,
// encoded with FFmpeg's libraries, bit-exact so every build gives the same
// bytes). Ten seconds at 25 frames a second, 640 by 480, timed to the intro
// music that genmusic writes: drops fall into a dark pool one by one, the
// pool brightens, and the title rises out of the water.
//
// Usage: genvideo <data folder>

#include "gen/TextRender.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace gen;

namespace
{

const int W = 640, H = 480, FPS = 25;
const float kLength = 10.0f;
const float kSurface = 350.0f;   // the pool's surface line

// The moments the drops land: the same sequence as the intro music's drops.
std::vector<float> dropTimes()
{
    std::vector<float> t;
    float at = 0.3f;
    // Nine drops, each gap 0.04 s shorter than the last: they land at 0.3, 0.85, 1.36, 1.83, 2.26,
    // 2.65, 3.0, 3.31 and 3.58 s.
    for (int k = 0; k < 9; ++k)
    {
        t.push_back(at);
        at += 0.55f - float(k) * 0.04f;
    }
    return t;
}

// Holds what stays the same from frame to frame; buildScene builds it once and every renderFrame
// call reads it.
struct Scene
{
    Image background{W, H};
    Mask title, titleGlow, subtitle;
    // drops and dropX are parallel: dropX[k] is the horizontal position of the drop landing at
    // drops[k], so both keep the same length.
    std::vector<float> drops;
    std::vector<float> dropX;
};

Scene buildScene()
{
    Scene s;
    s.background.forEach([&](int x, int y, Rgba& p) {
        float u = float(x) / W, v = float(y) / H;
        float n = fbm(u * 2.0f, v * 2.0f, 4, 4, 211u);
        if (float(y) < kSurface)
            p = ramp({hex(0x0b070c), hex(0x1a1118), hex(0x251820)}, 0.15f + v * 0.6f + n * 0.25f);
        else
        {
            // depth runs from 0 at the surface line to just under 1 on the last row; its square
            // root darkens the water fast just below the surface and slowly further down.
            float depth = (float(y) - kSurface) / (H - kSurface);
            p = mix(hex(0x123a5c), hex(0x050d18), std::sqrt(depth));
        }
    });
    FontFace serif("DejaVuSerif-Bold.ttf");
    serif.setPixelSize(84);
    s.title = serif.line("Quenmere", 5.0f);
    s.titleGlow = dilateBlur(s.title, 10);
    FontFace small("DejaVuSerif.ttf");
    small.setPixelSize(22);
    s.subtitle = small.line("tilt the world, guide the water", 1.0f);
    s.drops = dropTimes();
    // A fixed seed gives the same drop positions on every run, each at least 120 px from either
    // edge.
    Rng rng(6060);
    for (size_t k = 0; k < s.drops.size(); ++k)
        s.dropX.push_back(rng.range(120.0f, W - 120.0f));
    return s;
}

// Draws time t seconds into img, starting from the background each call, so a frame depends only
// on t.
void renderFrame(const Scene& s, float t, Image& img)
{
    img = s.background;
    // The pool brightens with the swell and glows when the title appears.
    float swell = smoothstep(1.5f, 5.0f, t) * 0.35f + smoothstep(4.9f, 5.4f, t) * 0.4f;
    for (int y = int(kSurface); y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            Rgba& p = img.at(x, y);
            float depth = (float(y) - kSurface) / (H - kSurface);
            // Brightening is strongest at the surface and absent at the bottom: with the full
            // swell of 0.75, k is 1.75 on row 350 and about 1.0 on the last row.
            float k = 1.0f + swell * (1.0f - depth);
            p = scaleRgb(p, k);
            // Ripples: rings spreading on the surface from every drop that has landed.
            float light = 0.0f;
            for (size_t d = 0; d < s.drops.size(); ++d)
            {
                float age = t - s.drops[d];
                // A ring exists only during the 2.5 s after its drop lands.
                if (age <= 0.0f || age > 2.5f)
                    continue;
                // Vertical distance is scaled by 4, so rings are flattened ellipses centred 6 px
                // below the surface line.
                float dx = float(x) - s.dropX[d], dy = (float(y) - kSurface - 6.0f) * 4.0f;
                float r = std::hypot(dx, dy);
                float front = age * 140.0f;
                // A sine ripple under a Gaussian envelope that follows a front moving 140 px a
                // second; about 24 px from the front the envelope is down to 1/e.
                float wave = std::sin((r - front) * 0.25f) * std::exp(-(r - front) * (r - front) / 600.0f);
                // Each ring fades linearly to nothing by age 2.5 s; light can go negative,
                // darkening the troughs.
                light += wave * (1.0f - age / 2.5f) * 0.35f;
            }
            p.r += light * 0.4f;
            p.g += light * 0.7f;
            p.b += light * 0.9f;
        }
    // The surface line.
    img.line(0, kSurface, W, kSurface, 1.5f, rgba(0.5f, 0.75f, 1.0f, 0.45f + swell));
    // Falling drops: each lands at its moment after a 0.45 s fall.
    for (size_t d = 0; d < s.drops.size(); ++d)
    {
        float fall = t - (s.drops[d] - 0.45f);
        // A drop is drawn only in the 0.45 s before its landing time.
        if (fall < 0.0f || t > s.drops[d])
            continue;
        // Quadratic fall from 20 px above the top edge to the surface: at 0.225 s, fall / 0.45 is
        // 0.5 and y is -20 + 370 * 0.25 = 72.5.
        float y = -20.0f + (kSurface + 20.0f) * (fall / 0.45f) * (fall / 0.45f);
        float x = s.dropX[d];
        img.line(x, y - 14.0f, x, y, 2.0f, rgba(0.6f, 0.85f, 1.0f, 0.25f));
        img.disc(x, y, 4.0f, hex(0x7cc8ff), 1.2f);
        img.polygon({x - 3.7f, y - 1.0f, x + 3.7f, y - 1.0f, x, y - 10.0f}, hex(0x7cc8ff));
    }
    // The title fades in at five seconds, rising a little, with its reflection.
    float a = smoothstep(5.0f, 6.4f, t);
    if (a > 0.0f)
    {
        // The title rises from y 219 to y 205 as a goes from 0 to 1.
        float ty = 205.0f + (1.0f - a) * 14.0f;
        paintMask(img, s.titleGlow, W * 0.5f, ty, [](float, float) { return rgba(0.0f, 0.0f, 0.0f, 0.7f); }, a);
        paintMask(img, s.title, W * 0.5f, ty, [&](float u, float v) {
            float shine = std::exp(-std::pow((u - (t - 5.0f) * 0.45f) * 6.0f, 2.0f));
            return mix(mix(hex(0xf4e7c8), hex(0xc79b52), v), hex(0xffffff), shine * 0.8f);
        }, a);
        for (int y = 0; y < s.title.h; ++y)
            for (int x = 0; x < s.title.w; ++x)
            {
                // The reflection reads the title upside down, row h-1-y, at 22 percent strength,
                // fading toward its last row.
                float k = s.title.at(x, s.title.h - 1 - y) * 0.22f * a * (1.0f - float(y) / float(s.title.h));
                // Each reflected row shifts sideways by up to 2.5 px on a sine that moves with t,
                // so the reflection wobbles.
                int tx = W / 2 - s.title.w / 2 + x + int(2.5f * std::sin(float(y) * 0.6f + t * 6.0f));
                int ty2 = int(kSurface) + 6 + y;
                img.blend(tx, ty2, hex(0xc9e6ff), k);
            }
    }
    float b = smoothstep(6.2f, 7.2f, t);
    if (b > 0.0f)
        paintMask(img, s.subtitle, W * 0.5f, 275.0f, [](float, float) { return hex(0xb9a98a); }, b);
    // Fade in from black and out to black.
    float fade = smoothstep(0.0f, 0.6f, t) * (1.0f - smoothstep(8.6f, 9.9f, t));
    // Every channel of the whole frame, title and ripples included, is scaled by the same fade
    // factor.
    img.forEach([&](int, int, Rgba& p) { p = scaleRgb(p, fade); });
}

// Prints the message and returns false, so callers can return its result directly.
bool fail(const char* what)
{
    std::fprintf(stderr, "genvideo: %s\n", what);
    return false;
}

// Renders every frame, converts it through swscale to YUV 4:2:0 and feeds it to the encoder,
// writing packets as they come out; each failing step prints a message and returns false.
bool encode(const std::string& path, const Scene& scene)
{
    ensureParent(path);
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, "avi", path.c_str()) < 0 || !oc)
        return fail("no AVI muxer");
    // Bit-exact flags here, on the encoder and on swscale, plus a single encoder thread, keep the
    // output bytes identical from run to run.
    oc->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec)
        return fail("no MPEG-4 encoder");
    AVStream* st = avformat_new_stream(oc, nullptr);
    AVCodecContext* cc = avcodec_alloc_context3(codec);
    cc->width = W;
    cc->height = H;
    cc->time_base = AVRational{1, FPS};
    cc->framerate = AVRational{FPS, 1};
    cc->pix_fmt = AV_PIX_FMT_YUV420P;
    cc->gop_size = 12;
    // With no B-frames, packets come out in frame order; a key frame starts every 12 frames.
    cc->max_b_frames = 0;
    cc->thread_count = 1;
    cc->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    // QSCALE makes the encoder use a fixed quantiser rather than a bitrate; FF_QP2LAMBDA * 2 asks
    // for quantiser 2.
    cc->global_quality = FF_QP2LAMBDA * 2;
    if (oc->oformat->flags & AVFMT_GLOBALHEADER)
        cc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(cc, codec, nullptr) < 0)
        return fail("cannot open the encoder");
    // Copied after avcodec_open2 so the stream gets any extradata the opened encoder produced.
    avcodec_parameters_from_context(st->codecpar, cc);
    st->time_base = cc->time_base;
    if (avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return fail("cannot create the file");
    if (avformat_write_header(oc, nullptr) < 0)
        return fail("cannot write the header");

    SwsContext* sws = sws_getContext(W, H, AV_PIX_FMT_RGB24, W, H, AV_PIX_FMT_YUV420P,
                                     SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    AVFrame* frame = av_frame_alloc();
    frame->format = cc->pix_fmt;
    frame->width = W;
    frame->height = H;
    av_frame_get_buffer(frame, 0);
    AVPacket* pkt = av_packet_alloc();
    std::vector<uint8_t> rgb(size_t(W) * H * 3);
    Image img(W, H);

    // Writes every packet the encoder has ready, rescaled from the codec time base to the
    // stream's; EAGAIN (needs more input) and EOF (flush done) both count as success.
    auto drain = [&]() -> bool {
        for (;;)
        {
            int r = avcodec_receive_packet(cc, pkt);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0)
                return false;
            av_packet_rescale_ts(pkt, cc->time_base, st->time_base);
            pkt->stream_index = st->index;
            if (av_interleaved_write_frame(oc, pkt) < 0)
                return false;
        }
    };

    bool ok = true;
    // 10 s at 25 frames a second gives 250 frames.
    const int frames = int(kLength * FPS);
    for (int f = 0; f < frames && ok; ++f)
    {
        renderFrame(scene, float(f) / float(FPS), img);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                const Rgba& p = img.at(x, y);
                uint8_t* o = &rgb[(size_t(y) * W + size_t(x)) * 3];
                o[0] = Image::to8(p.r);
                o[1] = Image::to8(p.g);
                o[2] = Image::to8(p.b);
            }
        // The encoder may still reference the frame's buffer from the previous send; this gives
        // the frame its own buffer before swscale overwrites it.
        av_frame_make_writable(frame);
        const uint8_t* src[1] = {rgb.data()};
        int srcStride[1] = {W * 3};
        sws_scale(sws, src, srcStride, 0, H, frame->data, frame->linesize);
        // pts counts frames, matching the 1/FPS time base.
        frame->pts = f;
        // Each frame carries the same fixed quality as the codec context.
        frame->quality = cc->global_quality;
        ok = avcodec_send_frame(cc, frame) >= 0 && drain();
    }
    // A null frame flushes the encoder, and the last drain writes the packets it still held.
    ok = ok && avcodec_send_frame(cc, nullptr) >= 0 && drain();
    // The trailer is attempted even after a failure; its result is combined with ok.
    ok = (av_write_trailer(oc) >= 0) && ok;
    av_packet_free(&pkt);
    av_frame_free(&frame);
    sws_freeContext(sws);
    avcodec_free_context(&cc);
    avio_closep(&oc->pb);
    avformat_free_context(oc);
    // fail returns false, so a failed run prints a message and still returns false.
    return ok || fail("encoding failed");
}

} // namespace

// Exits with 2 on a wrong argument count, 1 when encoding fails, 0 once vid/intro.avi is written
// under the data folder.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: genvideo <data folder>\n");
        return 2;
    }
    // Only error messages from the FFmpeg libraries are printed.
    av_log_set_level(AV_LOG_ERROR);
    Scene scene = buildScene();
    return encode(std::string(argv[1]) + "/vid/intro.avi", scene) ? 0 : 1;
}
