#pragma once
// Reads the first video stream of an AVI file one frame at a time, for code
// written against a Video-for-Windows style frame getter.
//
// Every frame comes out as bottom-up rows (the bottom row of the picture
// first) of 3-byte pixels in blue, green, red order, each row exactly
// 3 x width bytes long: no padding to a multiple of 4, whatever the width.
//
// Opening happens in two steps, as with the stream/frame-getter pair it
// stands in for: openStream() reads the container and the stream's size,
// frame count and frame duration; openDecoder() prepares the decoding.
// Frames are decoded in order; asking for an earlier frame goes back to the
// start of the stream, asking for a later one decodes and skips the frames in
// between. An empty chunk in the stream (a dropped frame) repeats the
// previous picture.
//
// Only files that the AVI demuxer accepts are read. Width and height above
// maxDimension are refused when the stream is opened, before anything is
// sized by them. No FFmpeg header leaks out of this file.

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

class AviReader
{
public:
    // The largest width or height accepted.
    static constexpr int maxDimension = 4096;

    AviReader();
    ~AviReader();
    AviReader(const AviReader&) = delete;
    AviReader& operator=(const AviReader&) = delete;

    // Opens the file (a game path, see PlatformFile.h) and its first video
    // stream. Closes whatever was open first. False when the file cannot be
    // opened as an AVI file, has no video stream, or its picture size is
    // missing or above maxDimension; nothing stays open then.
    bool openStream(const std::string& gamePath);
    bool streamOpen() const;

    // The stream's picture size in pixels, its length in frames and the
    // duration of one frame in milliseconds (the time of frame 1, rounded to
    // the nearest millisecond); all 0 while no stream is open.
    int width() const;
    int height() const;
    uint64_t frameCount() const;
    uint32_t frameDurationMs() const;

    // Prepares decoding of the open stream. False when no stream is open or
    // no decoder for its format can be opened.
    bool openDecoder();
    bool decoderOpen() const;
    void closeDecoder();

    // Decodes frame `index` (0 first) into `pixels`, resized to
    // 3 x width x height bytes. False, leaving `pixels` as it was, when no
    // decoder is open, the frame is past the end of the stream or its data
    // cannot be decoded.
    bool readFrame(uint32_t index, std::vector<uint8_t>& pixels);

    // Closes the decoder and the stream.
    void close();

    struct State;            // FFmpeg's objects, private to the source

private:
    State* state;
};

} // namespace platform
