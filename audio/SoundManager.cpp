/*
 * Keeps one reference-counted record per upper-cased sound file name in the static sounds map, and
 * builds each record's master buffer by reading a RIFF/WAVE PCM file. loadSound either raises an
 * existing record's count or creates a record with count 1, whose constructor reads the file
 * through createSoundBuffer; freeSound lowers the count and deletes the record at zero. initialise
 * and shutdown delete every record whatever its count, and register or remove the two console
 * commands. The reader checks each size taken from the file against the bytes left before it
 * reads, skips or allocates.
 */
#include "audio/SoundManager.h"

#include "audio/SoundSystem.h"
#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "engine/StringHelpers.h"
#include "platform/AudioBuffer.h"
#include "platform/AudioDevice.h"
#include "platform/PlatformFile.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

std::map<std::string, SoundManager::SoundInternal*> SoundManager::sounds;

namespace
{

// WAV fields are little-endian, so the bytes 44 AC 00 00 give 0xAC44 = 44100.
uint32_t wavU32(const unsigned char* p)
{
    TRACE("wavU32");
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t wavU16(const unsigned char* p)
{
    TRACE("wavU16");
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Reads exactly `count` bytes when the file still holds them. Every size
// taken from the file is compared with what is left before anything is read,
// skipped or allocated, so a lying header can neither seek nor allocate far.
bool wavRead(std::FILE* file, uint64_t& left, void* target, uint64_t count)
{
    TRACE("wavRead");
    if (count > left)
        return false;
    // fread returns a short count at end of file or on error; either case fails the read and
    // leaves left unchanged.
    if (count > 0 && std::fread(target, 1, static_cast<size_t>(count), file) != count)
        return false;
    left -= count;
    return !std::ferror(file);
}

bool wavSkip(std::FILE* file, uint64_t& left, uint64_t count)
{
    TRACE("wavSkip");
    if (count > left)
        return false;
    // count never exceeds left, which started from ftell's long, so the cast to long cannot wrap.
    if (count > 0 && std::fseek(file, static_cast<long>(count), SEEK_CUR) != 0)
        return false;
    left -= count;
    return !std::ferror(file);
}

} // namespace

SoundManager::SoundInternal::SoundInternal(const std::string& fileName)
    : buffer(nullptr), refCount(1)
{
    TRACE("SoundManager::SoundInternal::SoundInternal");
    // The record is built from the upper-cased key, so the file is opened under that spelling.
    buffer = SoundManager::createSoundBuffer(fileName);
}

SoundManager::SoundInternal::~SoundInternal()
{
    TRACE("SoundManager::SoundInternal::~SoundInternal");
    delete buffer;
    buffer = nullptr;
}

void SoundManager::deleteAllSounds()
{
    TRACE("SoundManager::deleteAllSounds");
    // Records are deleted whatever their count; a Sound that still holds a name later finds
    // nothing in freeSound, which then returns without effect.
    for (auto& entry : sounds)
        delete entry.second;
    sounds.clear();
}

void SoundManager::initialise()
{
    TRACE("SoundManager::initialise");
    deleteAllSounds();
    GLConsole::addCommand("SoundList", &SoundManager::conCmdSoundList);
    GLConsole::addCommand("SoundMemory", &SoundManager::conCmdSoundMemory);
}

void SoundManager::shutdown()
{
    TRACE("SoundManager::shutdown");
    deleteAllSounds();
    GLConsole::removeCommand("SoundList");
    GLConsole::removeCommand("SoundMemory");
}

SoundManager::SoundInternal* SoundManager::loadSound(const std::string& fileName)
{
    TRACE("SoundManager::loadSound");
    std::string key = fileName;
    // Folding case makes "snd\a.wav" and "SND\A.WAV" share one record.
    slStringUpper(key);
    auto found = sounds.find(key);
    if (found != sounds.end())
    {
        ++found->second->refCount;
        return found->second;
    }
    SoundInternal* record = new SoundInternal(key);
    sounds[key] = record;
    return record;
}

void SoundManager::freeSound(const std::string& fileName)
{
    TRACE("SoundManager::freeSound");
    std::string key = fileName;
    slStringUpper(key);
    auto found = sounds.find(key);
    if (found == sounds.end())
        return;
    // Two Sounds of one file leave the count at 1 after the first is destroyed; the second one's
    // free deletes the record.
    if (--found->second->refCount == 0)
    {
        delete found->second;
        sounds.erase(found);
    }
}

platform::AudioBuffer* SoundManager::createSoundBuffer(const std::string& fileName)
{
    TRACE("SoundManager::createSoundBuffer");
    // Without a device no buffer is built, but the record is still created and listed as "loading
    // failed".
    if (!SoundSystem::device)
        return nullptr;
    std::FILE* file = platform::openFile(fileName, "rb");
    if (!file)
        return nullptr;

    platform::AudioBuffer* buffer = nullptr;
    std::vector<unsigned char> samples;
    // The do/while(false) lets every failed check break out to the single fclose below.
    do
    {
        if (std::fseek(file, 0, SEEK_END) != 0)
            break;
        const long size = std::ftell(file);
        if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0)
            break;
        uint64_t left = static_cast<uint64_t>(size);

        // These 36 bytes cover "RIFF", its size, "WAVE", "fmt ", the format chunk's size and the
        // 16-byte PCM format block; the RIFF size at offset 4 is not used.
        unsigned char header[36];
        if (!wavRead(file, left, header, sizeof header))
            break;
        if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0 ||
            std::memcmp(header + 12, "fmt ", 4) != 0)
            break;
        const uint32_t formatSize = wavU32(header + 16);
        platform::AudioFormat format;
        format.formatTag = wavU16(header + 20);
        format.channels = wavU16(header + 22);
        format.samplesPerSecond = wavU32(header + 24);
        format.averageBytesPerSecond = wavU32(header + 28);
        format.blockAlign = wavU16(header + 32);
        format.bitsPerSample = wavU16(header + 34);
        // Accepts only format tag 1 (integer PCM) with one or two channels and a nonzero rate,
        // byte rate, block size and sample width.
        if (format.formatTag != 1 || (format.channels != 1 && format.channels != 2) ||
            format.samplesPerSecond == 0 || format.averageBytesPerSecond == 0 || format.blockAlign == 0 ||
            format.bitsPerSample == 0)
            break;
        // Format bytes beyond 16 are skipped so that the chunk scan starts on a chunk header.
        if (formatSize > 16 && !wavSkip(file, left, formatSize - 16))
            break;

        // Chunks up to the first "data"; odd sizes get no pad byte.
        bool found = false;
        bool failed = false;
        uint32_t dataSize = 0;
        while (!found && !failed)
        {
            unsigned char chunk[8];
            if (!wavRead(file, left, chunk, sizeof chunk))
            {
                failed = true;
                break;
            }
            const uint32_t chunkSize = wavU32(chunk + 4);
            if (std::memcmp(chunk, "data", 4) == 0)
            {
                // For example, a 1000-byte file has 964 bytes left after the header; an 8-byte
                // header plus a 30-byte "LIST" chunk leave 926, and the "data" header leaves 918,
                // so a data size up to 918 is accepted and 919 fails.
                if (chunkSize == 0 || chunkSize > left)
                    failed = true;
                else
                {
                    found = true;
                    dataSize = chunkSize;
                }
            }
            else if (!wavSkip(file, left, chunkSize))
            {
                failed = true;
            }
        }
        if (failed)
            break;

        try
        {
            // An allocation the allocator refuses fails this load instead of propagating the
            // exception.
            samples.resize(dataSize);
        }
        catch (const std::bad_alloc&)
        {
            break;
        }
        if (!wavRead(file, left, samples.data(), dataSize))
            break;

        buffer = SoundSystem::device->createBuffer(format, dataSize);
        if (buffer)
        {
            // The samples are copied in from offset 0; the vector is freed when the function
            // returns.
            buffer->write(0, samples.data(), dataSize);
            // The master copy is never heard; only its duplicates play.
            buffer->setVolume(platform::AudioBuffer::volumeMin);
        }
    } while (false);

    std::fclose(file);
    return buffer;
}

void SoundManager::getSoundList(std::list<std::string>& lines)
{
    TRACE("SoundManager::getSoundList");
    for (const auto& entry : sounds)
    {
        std::string line = "\n" + entry.first;
        if (!entry.second->buffer)
            line += " (loading failed)";
        lines.push_back(line);
    }
}

void SoundManager::conCmdSoundList()
{
    TRACE("SoundManager::conCmdSoundList");
    GLConsole::printTitle("Sounds in use");
    std::list<std::string> lines;
    getSoundList(lines);
    for (const std::string& line : lines)
        GLConsole::print(line);
}

void SoundManager::conCmdSoundMemory()
{
    TRACE("SoundManager::conCmdSoundMemory");
    // Counts master buffers only, each once whatever its reference count.
    unsigned int total = 0;
    if (SoundSystem::device)
    {
        for (const auto& entry : sounds)
            if (entry.second->buffer)
                total += entry.second->buffer->getSize();
    }
    GLConsole::printTitle("Sound memory used");
    GLConsole::print(total);
    GLConsole::print(" bytes.");
}
