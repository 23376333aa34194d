#include "platform/MusicStream.h"

#include "platform/AudioDevice.h"
#include "platform/MusicDecoder.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace platform
{

namespace
{

// About a second of music is decoded ahead of the mixer.
const uint32_t ringFrames = AudioDevice::outputRate;
// The decoder adds at most this many output frames at a time.
const uint32_t pieceFrames = 4096;
const uint64_t one = uint64_t(1) << 32;

// Brings any sample rate to the output rate by linear interpolation between
// neighbouring frames. At the output rate every frame passes unchanged. Its
// state runs on across a loop's seam, so the seam is no different from any
// other pair of frames.
class Resampler
{
public:
    explicit Resampler(uint32_t rate) : step((uint64_t(rate) << 32) / AudioDevice::outputRate) {}

    void reset()
    {
        phase = 0;
        haveFirst = false;
    }

    // Feeds `count` stereo frames; writes output frames to `out`, answers how many.
    uint32_t feed(const int16_t* in, uint32_t count, int16_t* out)
    {
        uint32_t produced = 0;
        for (uint32_t i = 0; i < count; ++i)
        {
            if (!haveFirst)
            {
                a[0] = in[i * 2];
                a[1] = in[i * 2 + 1];
                haveFirst = true;
                continue;
            }
            const int16_t b[2] = {in[i * 2], in[i * 2 + 1]};
            while (phase < one)
            {
                const int64_t f = static_cast<int64_t>(phase >> 16);
                out[produced * 2] = static_cast<int16_t>(a[0] + (((b[0] - a[0]) * f) >> 16));
                out[produced * 2 + 1] = static_cast<int16_t>(a[1] + (((b[1] - a[1]) * f) >> 16));
                ++produced;
                phase += step;
            }
            phase -= one;
            a[0] = b[0];
            a[1] = b[1];
        }
        return produced;
    }

    // The input has ended: the last frame is held until its time is up.
    uint32_t flush(int16_t* out)
    {
        uint32_t produced = 0;
        if (!haveFirst)
            return 0;
        while (phase < one)
        {
            out[produced * 2] = a[0];
            out[produced * 2 + 1] = a[1];
            ++produced;
            phase += step;
        }
        haveFirst = false;
        phase = 0;
        return produced;
    }

    // The most output frames `count` input frames can give (flush included).
    uint32_t maximumOutput(uint32_t count) const
    {
        return static_cast<uint32_t>((uint64_t(count + 1) << 32) / step) + 2;
    }

private:
    uint64_t step;
    uint64_t phase = 0;
    bool haveFirst = false;
    int64_t a[2] = {0, 0};
};

} // namespace

MusicStream* MusicStream::open(const std::string& gamePath)
{
    if (AudioDevice::getOpenCount() <= 0)
        return nullptr;
    std::unique_ptr<MusicDecoder> decoder = MusicDecoder::open(gamePath);
    if (!decoder)
        return nullptr;
    MusicStream* stream = new MusicStream;
    stream->decoder = std::move(decoder);
    stream->ring.assign(static_cast<size_t>(ringFrames) * 2, 0);
    stream->ringCapacity = ringFrames;
    {
        std::lock_guard<std::mutex> guard(AudioDevice::lock());
        AudioDevice::addStream(stream);
    }
    stream->thread = std::thread(&MusicStream::decodeLoop, stream);
    return stream;
}

MusicStream::~MusicStream()
{
    if (thread.joinable())
        thread.join();
}

void MusicStream::setLooping(bool loop)
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    looping = loop;
}

bool MusicStream::isLooping() const
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    return looping;
}

bool MusicStream::play()
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    if (finished)
        requestSeek(0);
    playing = true;
    started = true;
    wake.notify_all();
    return true;
}

bool MusicStream::stop()
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    playing = false;
    return true;
}

bool MusicStream::isPlaying() const
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    return playing;
}

uint32_t MusicStream::getPosition() const
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    return currentPosition();
}

uint32_t MusicStream::currentPosition() const
{
    const uint64_t length = decoder->getLength();
    if (finished)
        return static_cast<uint32_t>(length);
    uint64_t frame = seekFrame + consumed * decoder->getSampleRate() / AudioDevice::outputRate;
    if (length > 0)
        frame = looping ? frame % length : std::min(frame, length);
    return static_cast<uint32_t>(frame);
}

bool MusicStream::setPosition(uint32_t frame)
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    if (frame > decoder->getLength())
        return false;
    // A frame still held in the ring (a resume after a pause, where the mixer
    // may have run on for a moment between reading the position and stopping,
    // or between playing and setting it back) is reached in the ring: nothing
    // is decoded again and the decoder is not asked to seek.
    if (!finished && moveWithinRing(frame))
        return true;
    requestSeek(frame);
    return true;
}

bool MusicStream::moveWithinRing(uint32_t frame)
{
    const int64_t rate = decoder->getSampleRate();
    const int64_t delta = static_cast<int64_t>(frame) - static_cast<int64_t>(currentPosition());
    const int64_t outputDelta = delta * static_cast<int64_t>(AudioDevice::outputRate) / rate;
    if (outputDelta >= 0)
    {
        if (static_cast<uint64_t>(outputDelta) > ringCount)
            return false;
        const uint32_t skip = static_cast<uint32_t>(outputDelta);
        ringRead = (ringRead + skip) % ringCapacity;
        ringCount -= skip;
        consumed += skip;
        return true;
    }
    // Mixed frames stay in the ring until the decoder writes over them; it
    // may be writing a piece right now, so that much is not counted on.
    const uint64_t back = static_cast<uint64_t>(-outputDelta);
    const uint64_t free = ringCapacity - ringCount;
    const uint64_t intact = free > pieceFrames ? std::min<uint64_t>(consumed, free - pieceFrames) : 0;
    if (back > intact)
        return false;
    ringRead = static_cast<uint32_t>((ringRead + ringCapacity - back) % ringCapacity);
    ringCount += static_cast<uint32_t>(back);
    consumed -= back;
    return true;
}

uint32_t MusicStream::getSampleRate() const
{
    return decoder->getSampleRate();
}

uint64_t MusicStream::getLength() const
{
    return decoder->getLength();
}

bool MusicStream::close()
{
    {
        std::lock_guard<std::mutex> guard(AudioDevice::lock());
        if (AudioDevice::getManualFailures() & AudioDevice::FailStreamClose)
            return false;
        AudioDevice::removeStream(this);
        playing = false;
        quit = true;
        wake.notify_all();
    }
    delete this;
    return true;
}

void MusicStream::requestSeek(uint64_t frame)
{
    ++generation;
    seekFrame = frame;
    consumed = 0;
    ringRead = 0;
    ringCount = 0;
    decoderEnded = false;
    finished = false;
    wake.notify_all();
}

uint32_t MusicStream::mixInto(int32_t* mix, uint32_t frames, int32_t gain)
{
    const uint32_t count = std::min(frames, ringCount);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t at = ((ringRead + i) % ringCapacity) * 2;
        mix[i * 2] += static_cast<int32_t>((static_cast<int64_t>(ring[at]) * gain) >> 16);
        mix[i * 2 + 1] += static_cast<int32_t>((static_cast<int64_t>(ring[at + 1]) * gain) >> 16);
    }
    ringRead = (ringRead + count) % ringCapacity;
    ringCount -= count;
    consumed += count;
    if (ringCount == 0 && decoderEnded)
    {
        // A one-shot has played its last frame.
        playing = false;
        finished = true;
    }
    if (count > 0)
        wake.notify_all();
    return count;
}

void MusicStream::decodeLoop()
{
    const uint32_t channels = decoder->getChannels();
    Resampler resampler(decoder->getSampleRate());
    // Input frames per piece, so that one piece never gives more than
    // pieceFrames output frames.
    uint32_t inputFrames = 1;
    while (resampler.maximumOutput(inputFrames * 2) <= pieceFrames)
        inputFrames *= 2;
    std::vector<int16_t> input(static_cast<size_t>(inputFrames) * channels);
    std::vector<int16_t> stereo(static_cast<size_t>(inputFrames) * 2);
    std::vector<int16_t> output(static_cast<size_t>(resampler.maximumOutput(inputFrames)) * 2);

    uint64_t myGeneration = 0;
    bool atEnd = false;
    std::unique_lock<std::mutex> guard(AudioDevice::lock());
    for (;;)
    {
        if (quit)
            return;
        if (generation != myGeneration)
        {
            myGeneration = generation;
            const uint64_t target = seekFrame;
            guard.unlock();
            decoder->seek(target);
            resampler.reset();
            atEnd = false;
            guard.lock();
            continue;
        }
        if (!started || atEnd || ringCapacity - ringCount < pieceFrames)
        {
            wake.wait_for(guard, std::chrono::milliseconds(50));
            continue;
        }
        const bool loop = looping;
        guard.unlock();

        uint32_t produced = 0;
        bool ended = false;
        long got = decoder->read(input.data(), inputFrames);
        if (got <= 0 && loop && decoder->getLength() > 0 && decoder->seek(0))
        {
            // Straight on from the first frame: the resampler keeps its
            // state, so the seam sounds like the rest.
            got = decoder->read(input.data(), inputFrames);
        }
        if (got > 0)
        {
            const uint32_t frames = static_cast<uint32_t>(got);
            if (channels == 2)
            {
                std::copy(input.begin(), input.begin() + frames * 2, stereo.begin());
            }
            else
            {
                for (uint32_t i = 0; i < frames; ++i)
                    stereo[i * 2] = stereo[i * 2 + 1] = input[i];
            }
            produced = resampler.feed(stereo.data(), frames, output.data());
        }
        else
        {
            produced = resampler.flush(output.data());
            ended = true;
        }

        guard.lock();
        if (generation != myGeneration)
            continue;   // a seek came in meanwhile: this piece is stale
        for (uint32_t i = 0; i < produced; ++i)
        {
            const uint32_t at = ((ringRead + ringCount) % ringCapacity) * 2;
            ring[at] = output[i * 2];
            ring[at + 1] = output[i * 2 + 1];
            ++ringCount;
        }
        if (ended)
        {
            atEnd = true;
            decoderEnded = true;
        }
        AudioDevice::streamCondition().notify_all();
    }
}

} // namespace platform
