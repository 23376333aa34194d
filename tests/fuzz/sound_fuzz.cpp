// Fuzz target for sound files: any bytes as a WAV file, loaded by the sound
// manager into a shared buffer on the manual mixer, then played once and
// looped at other frequencies, and mixed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "platform/AudioDevice.h"
#include "platform/PlatformFile.h"
#include "tests/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::AudioDevice::selectBackend(platform::AudioBackend::Manual);
    SoundSystem::initialise();
    SoundManager::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzfiles::writeInput("fuzz.wav", data, size);
    platform::clearPathCache();
    std::vector<int16_t> out(2 * 2048);
    {
        Sound once("fuzz.wav");
        Sound looped("fuzz.wav");
        once.setVolume(0.8f);
        once.setPan(-0.5f);
        once.play();
        looped.setFrequency(0.9f);
        looped.loop();
        platform::AudioDevice::render(out.data(), 2048);
        looped.setFrequency(-1.0f);
        looped.rewind();
        platform::AudioDevice::render(out.data(), 2048);
        once.stop();
        looped.stop();
    }
    return 0;
}
