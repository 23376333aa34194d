/*
 * Implements a process-wide software mixer whose state lives in a single DeviceState that is never
 * destroyed, guarded by two mutexes. lifeMutex orders open, release and backend selection. The
 * device mutex guards everything the mixer reads. When both are needed, lifeMutex is always taken
 * first. open() and release() keep a reference count, and only the first open and last release
 * touch SDL. Buffers and streams register themselves through addVoice/addStream while holding the
 * device lock. Mixing happens in mix(), which is reached either from SDL's callback thread or from
 * render() on the manual backend.
 */
#include "platform/AudioDevice.h"

#include "platform/AudioBuffer.h"
#include "platform/MusicStream.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace platform
{

namespace
{

// The mixer works through the output in pieces of at most this many frames,
// so its accumulator is allocated once, when the output opens.
const uint32_t mixChunkFrames = 2048;

struct DeviceState
{
    // Held by sdlCallback and render for the whole mix, so voices, streams, primary and
    // streamVolume may only be changed under it.
    std::mutex mutex;                   // the device lock: callers and mixing
    std::mutex lifeMutex;               // open / release / backend choice
    std::condition_variable streamCondition;
    AudioBackend backend = AudioBackend::Sdl;
    unsigned manualFailures = AudioDevice::FailNone;
    int openCount = 0;
    // Cleared by release before SDL closes, so a callback that still runs after that produces
    // silence and no voice can be added.
    bool outputOpen = false;            // the mixer may run
    bool sdlOpen = false;
    std::vector<AudioBuffer*> voices;   // buffers that play now
    std::vector<MusicStream*> streams;  // every open stream
    AudioBuffer* primary = nullptr;
    int streamVolume = 255;
    // Interleaved left/right 32-bit sums for one piece of at most mixChunkFrames frames. It is
    // sized once in open() so mix() never allocates.
    std::vector<int32_t> accumulator;
};

// Never destroyed: sounds held in static objects may release their buffers
// after every other static is gone.
DeviceState& state()
{
    static DeviceState* s = new DeviceState;
    return *s;
}

} // namespace

bool AudioDevice::selectBackend(AudioBackend backend, unsigned manualFailures)
{
    DeviceState& s = state();
    std::lock_guard<std::mutex> life(s.lifeMutex);
    // The backend is fixed for as long as any reference is held; switching it mid-session would
    // leave sdlOpen and the SDL subsystem out of step.
    if (s.openCount > 0)
        return false;
    std::lock_guard<std::mutex> guard(s.mutex);
    s.backend = backend;
    s.manualFailures = manualFailures;
    return true;
}

AudioBackend AudioDevice::getBackend()
{
    DeviceState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    return s.backend;
}

void AudioDevice::setManualFailures(unsigned manualFailures)
{
    DeviceState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.manualFailures = manualFailures;
}

unsigned AudioDevice::getManualFailures()
{
    // Read under the lock by the callers that need it; a plain read here
    // would race with setManualFailures.
    return state().backend == AudioBackend::Manual ? state().manualFailures : FailNone;
}

AudioDevice* AudioDevice::open()
{
    DeviceState& s = state();
    std::lock_guard<std::mutex> life(s.lifeMutex);
    // One object stands for the output; it has no state of its own.
    static AudioDevice device;
    // Later opens only count a reference: they neither reinitialise SDL nor consult FailOpen
    // again.
    if (s.openCount > 0)
    {
        ++s.openCount;
        return &device;
    }

    if (s.backend == AudioBackend::Manual)
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        if (s.manualFailures & FailOpen)
            return nullptr;
    }
    else
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
            return nullptr;
        SDL_AudioSpec desired;
        std::memset(&desired, 0, sizeof desired);
        desired.freq = static_cast<int>(outputRate);
        desired.format = AUDIO_S16SYS;
        desired.channels = 2;
        // 1024 frames per callback; with 16-bit stereo the callback receives 4096 bytes, which
        // sdlCallback turns back into 1024 frames.
        desired.samples = 1024;
        desired.callback = &AudioDevice::sdlCallback;
        desired.userdata = nullptr;
        // No obtained format: SDL converts our format to the card's if needed.
        if (SDL_OpenAudio(&desired, nullptr) < 0)
        {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
    }

    {
        std::lock_guard<std::mutex> guard(s.mutex);
        s.accumulator.assign(mixChunkFrames * 2, 0);
        s.voices.reserve(256);
        s.streamVolume = 255;
        s.outputOpen = true;
        // The accumulator holds 2 x 2048 = 4096 slots. Everything is set before SDL_PauseAudio(0)
        // starts the callback, so the first callback already sees an open output.
        s.sdlOpen = s.backend == AudioBackend::Sdl;
    }
    s.openCount = 1;
    if (s.sdlOpen)
        SDL_PauseAudio(0);
    return &device;
}

void AudioDevice::release()
{
    DeviceState& s = state();
    std::lock_guard<std::mutex> life(s.lifeMutex);
    // An unbalanced release with no reference held is ignored rather than driving the count
    // negative.
    if (s.openCount <= 0)
        return;
    if (--s.openCount > 0)
        return;
    bool closeSdl = false;
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        s.outputOpen = false;
        closeSdl = s.sdlOpen;
        s.sdlOpen = false;
        // Playing buffers fall silent; they stay valid objects.
        for (AudioBuffer* voice : s.voices)
            voice->inMix = false;
        s.voices.clear();
    }
    // Outside the device lock: closing waits for SDL's audio thread, which may
    // be waiting for that lock in the callback.
    if (closeSdl)
    {
        SDL_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

int AudioDevice::getOpenCount()
{
    DeviceState& s = state();
    std::lock_guard<std::mutex> life(s.lifeMutex);
    return s.openCount;
}

bool AudioDevice::setCooperativeLevel(unsigned long, int)
{
    std::lock_guard<std::mutex> guard(state().mutex);
    // getManualFailures reads the shared fields itself, so the device lock is taken here around
    // it.
    return (getManualFailures() & FailCooperativeLevel) == 0;
}

AudioBuffer* AudioDevice::createPrimaryBuffer()
{
    DeviceState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    if (getManualFailures() & FailPrimaryBuffer)
        return nullptr;
    AudioBuffer* buffer = new AudioBuffer;
    buffer->primary = true;
    buffer->format = AudioFormat();
    buffer->updateGains();
    // The latest primary buffer is the one whose gainLeft mix() uses as master gain.
    s.primary = buffer;
    return buffer;
}

AudioBuffer* AudioDevice::createBuffer(const AudioFormat& format, uint32_t bytes)
{
    if (!AudioBuffer::isFormatSupported(format, bytes))
        return nullptr;
    AudioBuffer* buffer = new AudioBuffer;
    buffer->format = format;
    // Silence is the midpoint of the sample range: 0x80 for unsigned 8-bit data, 0 for signed
    // 16-bit. For example, 4000 bytes with blockAlign 4 give frameCount 1000.
    buffer->samples = std::make_shared<std::vector<uint8_t>>(bytes, format.bitsPerSample == 8 ? 0x80 : 0x00);
    buffer->frameCount = bytes / format.blockAlign;
    buffer->frequency = format.samplesPerSecond;
    buffer->updateGains();
    buffer->updateStep();
    return buffer;
}

AudioBuffer* AudioDevice::duplicateBuffer(const AudioBuffer* source)
{
    if (!source)
        return nullptr;
    std::lock_guard<std::mutex> guard(state().mutex);
    if (source->primary)
        return nullptr;
    AudioBuffer* buffer = new AudioBuffer;
    buffer->format = source->format;
    // The shared_ptr is copied, so both buffers read one sample vector and the samples stay alive
    // while either buffer exists.
    buffer->samples = source->samples;
    buffer->frameCount = source->frameCount;
    buffer->volume = source->volume;
    buffer->pan = source->pan;
    buffer->frequency = source->frequency;
    buffer->gainLeft = source->gainLeft;
    buffer->gainRight = source->gainRight;
    buffer->step = source->step;
    return buffer;
}

void AudioDevice::setStreamVolume(int volume)
{
    std::lock_guard<std::mutex> guard(state().mutex);
    state().streamVolume = std::clamp(volume, 0, 255);
}

int AudioDevice::getStreamVolume() const
{
    std::lock_guard<std::mutex> guard(state().mutex);
    return state().streamVolume;
}

std::mutex& AudioDevice::lock()
{
    return state().mutex;
}

std::condition_variable& AudioDevice::streamCondition()
{
    return state().streamCondition;
}

void AudioDevice::addVoice(AudioBuffer* buffer)
{
    DeviceState& s = state();
    // Adding twice is a no-op thanks to inMix. While the output is closed, a buffer asked to play
    // is simply never mixed.
    if (buffer->inMix || !s.outputOpen)
        return;
    s.voices.push_back(buffer);
    buffer->inMix = true;
}

void AudioDevice::removeVoice(AudioBuffer* buffer)
{
    DeviceState& s = state();
    // Clearing primary makes mix() fall back to a master gain of 65536 (unity) once the primary
    // buffer goes away.
    if (s.primary == buffer)
        s.primary = nullptr;
    if (!buffer->inMix)
        return;
    // Swap-and-pop removal: the order of voices is not preserved, which mix() does not depend on.
    auto it = std::find(s.voices.begin(), s.voices.end(), buffer);
    if (it != s.voices.end())
    {
        *it = s.voices.back();
        s.voices.pop_back();
    }
    buffer->inMix = false;
}

void AudioDevice::addStream(MusicStream* stream)
{
    DeviceState& s = state();
    if (std::find(s.streams.begin(), s.streams.end(), stream) == s.streams.end())
        s.streams.push_back(stream);
}

void AudioDevice::removeStream(MusicStream* stream)
{
    DeviceState& s = state();
    auto it = std::find(s.streams.begin(), s.streams.end(), stream);
    if (it != s.streams.end())
        s.streams.erase(it);
}

void AudioDevice::mix(int16_t* out, uint32_t frames)
{
    DeviceState& s = state();
    // Gains are 16.16 fixed point with 65536 as unity; with no primary buffer, voices are mixed
    // unscaled.
    const int32_t masterGain = s.primary ? s.primary->gainLeft : 65536;
    // 255 maps onto exactly 1.0 so that full volume passes samples unchanged.
    const int32_t streamGain = static_cast<int32_t>((static_cast<int64_t>(s.streamVolume) * 65536 + 127) / 255);
    while (frames > 0)
    {
        // Output longer than the accumulator is done in pieces: 5000 frames become 2048, 2048 and
        // 904.
        const uint32_t n = std::min(frames, mixChunkFrames);
        int32_t* acc = s.accumulator.data();
        std::fill(acc, acc + n * 2, 0);

        if (s.outputOpen)
        {
            for (size_t i = 0; i < s.voices.size();)
            {
                AudioBuffer* voice = s.voices[i];
                // A false return means the voice has finished. It is swapped out in place and i is
                // not advanced, so the voice moved into slot i is still mixed in this piece.
                if (voice->mixInto(acc, n, masterGain))
                {
                    ++i;
                    continue;
                }
                voice->inMix = false;
                s.voices[i] = s.voices.back();
                s.voices.pop_back();
            }
            for (MusicStream* stream : s.streams)
                if (stream->playing)
                    stream->mixInto(acc, n, streamGain);
        }

        // Two loud sounds clip at full scale rather than wrap around.
        for (uint32_t i = 0; i < n * 2; ++i)
            out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
        // out advances by samples, two per stereo frame.
        out += n * 2;
        frames -= n;
    }
}

void AudioDevice::sdlCallback(void*, uint8_t* stream, int length)
{
    std::lock_guard<std::mutex> guard(state().mutex);
    // length is in bytes; each stereo frame is two 16-bit samples, hence the division by 4.
    mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(length) / 4);
}

bool AudioDevice::render(int16_t* out, uint32_t frames)
{
    DeviceState& s = state();
    std::unique_lock<std::mutex> guard(s.mutex);
    // On the SDL backend the callback owns the mix. Pulling it here as well would consume voice
    // positions, so silence is returned instead.
    if (s.backend != AudioBackend::Manual || !s.outputOpen)
    {
        std::fill(out, out + static_cast<size_t>(frames) * 2, int16_t(0));
        return false;
    }
    while (frames > 0)
    {
        const uint32_t n = std::min(frames, mixChunkFrames);
        // Deterministic output: wait for every playing stream's decoder to
        // have caught up with what this piece needs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (size_t i = 0; i < s.streams.size(); ++i)
        {
            MusicStream* stream = s.streams[i];
            // wait_until releases the device lock while it waits, which lets decoder threads add
            // samples and signal. After the shared deadline passes, the piece is mixed with
            // whatever is ready.
            s.streamCondition.wait_until(guard, deadline, [stream, n] {
                return !stream->playing || stream->framesReady() >= n || stream->decoderEnded;
            });
        }
        // The lock is held again here, as mix() requires.
        mix(out, n);
        out += n * 2;
        frames -= n;
    }
    return true;
}

} // namespace platform
