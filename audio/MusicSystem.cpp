/*
 * Plays one music track at a time through a stream opened by file name, with all state held in
 * static members shared by every caller. initialise must come first: it takes a device reference,
 * sets initialised from whether that worked and registers three console commands, and shutdown
 * undoes both. play, stop, pause and resume all work on the single stream pointer, and pause
 * stores the frame position that resume seeks back to. Volume is kept as 0..255 and is applied to
 * the device's stream volume, not to the stream itself.
 */
#include "audio/MusicSystem.h"

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "platform/AudioDevice.h"
#include "platform/MusicStream.h"

// Set only by initialise and cleared only by shutdown; play and setVolume do nothing while it is
// false.
bool MusicSystem::initialised = false;
platform::MusicStream* MusicSystem::stream = nullptr;
uint32_t MusicSystem::position = 0;
uint8_t MusicSystem::volume = 255;
platform::AudioDevice* MusicSystem::device = nullptr;

void MusicSystem::initialise()
{
    TRACE("MusicSystem::initialise");
    // A second initialise keeps the one reference it already holds.
    if (!device)
        device = platform::AudioDevice::open();
    initialised = device != nullptr;
    position = 0;
    if (initialised)
        GLConsole::print("\nMusic subsystem initialised successfully.");
    else
        GLConsole::print("\nError initialising music subsystem.");
    // The stored volume returns to 255 here but reaches the device only at the next play or
    // setVolume.
    volume = 255;
    GLConsole::addCommand("MusicSystemInitialised", &MusicSystem::conCmdMusicSystemInitialised);
    GLConsole::addCommand("MusicPlay", &MusicSystem::conCmdMusicPlay);
    GLConsole::addCommand("MusicVolume", &MusicSystem::conCmdMusicVolume);
}

void MusicSystem::shutdown()
{
    TRACE("MusicSystem::shutdown");
    if (initialised)
    {
        // The pointer is cleared only after a successful close.
        if (stream && stream->close())
            stream = nullptr;
        if (device)
            device->release();
        device = nullptr;
        initialised = false;
    }
    GLConsole::removeCommand("MusicSystemInitialised");
    GLConsole::removeCommand("MusicPlay");
    GLConsole::removeCommand("MusicVolume");
}

bool MusicSystem::stop()
{
    TRACE("MusicSystem::stop");
    if (!initialised || !stream)
        return true;
    stream->stop();
    if (!stream->close())
        return false;
    stream = nullptr;
    return true;
}

bool MusicSystem::play(const std::string& fileName, bool loop)
{
    TRACE("MusicSystem::play");
    // position is reset even when play fails, so a later resume starts from frame 0.
    position = 0;
    if (!initialised || fileName.empty())
        return false;
    if (stream && !stop())
        return false;
    stream = platform::MusicStream::open(fileName);
    if (!stream)
        return false;
    stream->setLooping(loop);
    stream->play();
    // The stored volume is applied again for every new track, so a value set earlier still holds.
    device->setStreamVolume(volume);
    return true;
}

bool MusicSystem::pause()
{
    TRACE("MusicSystem::pause");
    if (!stream)
        return false;
    // The position is read before stopping so that it is the frame reached; the stream stays open
    // for resume.
    position = stream->getPosition();
    stream->stop();
    return true;
}

bool MusicSystem::resume()
{
    TRACE("MusicSystem::resume");
    if (!stream)
        return false;
    stream->play();
    stream->setPosition(position);
    return true;
}

uint8_t MusicSystem::getVolume()
{
    TRACE("MusicSystem::getVolume");
    return initialised ? volume : 0;
}

void MusicSystem::setVolume(uint8_t value)
{
    TRACE("MusicSystem::setVolume");
    if (!initialised)
        return;
    device->setStreamVolume(value);
    volume = value;
}

bool MusicSystem::conCmdMusicSystemInitialised()
{
    TRACE("MusicSystem::conCmdMusicSystemInitialised");
    return initialised;
}

void MusicSystem::conCmdMusicPlay(std::string rest)
{
    TRACE("MusicSystem::conCmdMusicPlay");
    if (rest.empty())
    {
        GLConsole::print("\nUSAGE: MusicPlay < file name >");
        return;
    }
    // Tracks started from the console always loop.
    if (play(rest, true))
        GLConsole::print("\nFile opened successfully.");
    else
        GLConsole::print("\nFailed to open file.");
}

int MusicSystem::conCmdMusicVolume(int value, bool set)
{
    TRACE("MusicSystem::conCmdMusicVolume");
    // Clamps the console value to the uint8_t range: 300 becomes 255 and -5 becomes 0. With set
    // false nothing changes and the current volume is returned, which is 0 when not initialised.
    if (value < 0)
        value = 0;
    if (value > 255)
        value = 255;
    if (set)
        setVolume(static_cast<uint8_t>(value));
    return getVolume();
}
