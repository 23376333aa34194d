#pragma once
// Builders of sound and music files for the audio tests: RIFF/WAVE files laid
// out byte by byte (so a test can also write broken ones), PCM sample
// patterns, Ogg Vorbis encoding, and a temporary folder that a test can make
// the working directory.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace audiotest
{

// How buildWav lays a file out. Sizes left at their "auto" value are made
// consistent with the rest.
struct WavLayout
{
    std::string riffId = "RIFF";
    std::string waveId = "WAVE";
    std::string formatId = "fmt ";
    uint32_t formatSize = 16;          // bytes beyond 16 are written as zeros
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t samplesPerSecond = 44100;
    uint32_t averageBytesPerSecond = 0;  // 0: samplesPerSecond * blockAlign
    uint16_t blockAlign = 0;             // 0: channels * bits / 8
    uint16_t bitsPerSample = 16;
    // Chunks between the format chunk and "data": identifier and contents
    // (the size written is the contents' size; no pad bytes).
    std::vector<std::pair<std::string, std::vector<uint8_t>>> chunks;
    bool hasData = true;
    std::vector<uint8_t> data;
    int64_t declaredDataSize = -1;       // -1: data.size()
    std::vector<uint8_t> trailing;       // bytes after the data chunk
};

std::vector<uint8_t> buildWav(const WavLayout& layout);

// 16-bit little-endian samples.
std::vector<uint8_t> pcm16(const std::vector<int16_t>& samples);
// `frames` frames, every channel at `value`.
std::vector<int16_t> constantSamples(int16_t value, uint32_t frames, uint16_t channels = 1);
// Mono ramp: sample i = start + i * increment (wrapping in 16 bits).
std::vector<int16_t> rampSamples(uint32_t frames, int16_t start, int16_t increment);

// A plain mono or stereo 16-bit PCM file.
std::vector<uint8_t> simpleWav(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate);

// Encodes interleaved 16-bit samples as Ogg Vorbis (quality 0.5). False on failure.
bool writeOgg(const std::string& path, const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate);

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// A fresh folder under the test temporary folder, removed with its contents
// at the end. enter() makes it the working directory until destruction.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return folder; }
    std::string file(const std::string& name) const { return folder + "/" + name; }
    void makeFolder(const std::string& name) const;
    void enter();

private:
    std::string folder;
    std::string previousDirectory;
};

} // namespace audiotest
