// Cost of the software mixer: one SDL-sized block (1024 frames) with many
// effect buffers playing at odd rates, as when water, ice and steam sounds and
// level sources overlap.

#include "platform/AudioBuffer.h"
#include "platform/AudioDevice.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

// Times AudioDevice::render mixing 1024 stereo frames with state.range(0) looping voices, each
// reading the same second of 16-bit stereo samples at its own rate, volume and pan.
void BM_MixVoices(benchmark::State& state)
{
    using platform::AudioDevice;
    // The manual backend is selected before open, and this loop then drives render itself.
    AudioDevice::selectBackend(platform::AudioBackend::Manual);
    AudioDevice* device = AudioDevice::open();
    if (!device)
    {
        state.SkipWithError("no manual audio device");
        return;
    }
    platform::AudioFormat format;
    format.channels = 2;
    format.blockAlign = 4;
    format.samplesPerSecond = 22050;
    format.averageBytesPerSecond = 22050 * 4;
    std::vector<int16_t> samples(22050 * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>((i * 37) & 0x3FFF);
    std::vector<std::unique_ptr<platform::AudioBuffer>> voices;
    for (int64_t v = 0; v < state.range(0); ++v)
    {
        voices.emplace_back(device->createBuffer(format, static_cast<uint32_t>(samples.size() * 2)));
        voices.back()->write(0, samples.data(), static_cast<uint32_t>(samples.size() * 2));
        // Rates step by 1733 Hz, from 11025 Hz for voice 0 to 120204 Hz for voice 63.
        voices.back()->setFrequency(static_cast<uint32_t>(11025 + v * 1733));
        // Each voice is 50 units quieter than the last, so voice 63 sits at −3150.
        voices.back()->setVolume(-static_cast<long>(v * 50));
        // Pans wrap over −10000..10000: voice 0 is full left and voice 1 sits at −8766.
        voices.back()->setPan(static_cast<long>((v * 1234) % 20001) - 10000);
        voices.back()->play(true);
    }
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state)
    {
        AudioDevice::render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    // The items counted are frames, 1024 per render.
    state.SetItemsProcessed(state.iterations() * 1024);
    // The voice buffers are destroyed while the device is still open.
    voices.clear();
    device->release();
}
BENCHMARK(BM_MixVoices)->Arg(1)->Arg(16)->Arg(64);

} // namespace
