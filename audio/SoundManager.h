#pragma once
// One shared record per sound file: the file is read once into a silent
// master buffer that is never played; every Sound holds one reference on the
// record of its file and plays its own duplicate. Static only.

#include <cstdint>
#include <list>
#include <map>
#include <string>

namespace platform
{
class AudioBuffer;
}

class SoundManager
{
public:
    struct SoundInternal
    {
        // The master buffer; null when the file did not load or there was no device.
        platform::AudioBuffer* buffer;
        int32_t refCount;

        explicit SoundInternal(const std::string& fileName);
        ~SoundInternal();
        SoundInternal(const SoundInternal&) = delete;
        SoundInternal& operator=(const SoundInternal&) = delete;
    };

    // Upper-cased file name -> record (owned). A record whose load failed
    // stays and is shared like any other.
    static std::map<std::string, SoundInternal*> sounds;

    static void initialise();
    static void shutdown();
    // One more reference on the record of the file (created on first use); never null.
    static SoundInternal* loadSound(const std::string& fileName);
    // Gives back one reference; the last one deletes the record.
    static void freeSound(const std::string& fileName);
    // Reads a RIFF/WAVE PCM file into a new silent master buffer, or null.
    static platform::AudioBuffer* createSoundBuffer(const std::string& fileName);
    // Appends "\n" + name (+ " (loading failed)") per record, in name order.
    static void getSoundList(std::list<std::string>& lines);

    static void conCmdSoundList();
    static void conCmdSoundMemory();

private:
    static void deleteAllSounds();
};
