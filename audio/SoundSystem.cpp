#include "audio/SoundSystem.h"

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "engine/GLWindow.h"
#include "platform/AudioBuffer.h"
#include "platform/AudioDevice.h"

#include <algorithm>

platform::AudioDevice* SoundSystem::device = nullptr;
platform::AudioBuffer* SoundSystem::primaryBuffer = nullptr;
float SoundSystem::volume = 1.0f;

void SoundSystem::initialise()
{
    TRACE("SoundSystem::initialise");
    if (device)
        return;
    volume = 1.0f;
    device = platform::AudioDevice::open();
    if (!device)
    {
        GLConsole::print("\nError initialising sound subsystem.");
        return;
    }
    // The priority level the effects were written for; the output here is
    // not bound to the window, which may be re-created while sounds play.
    if (!device->setCooperativeLevel(GLWindow::windowHandle, 2))
    {
        GLConsole::print("\nError initialising sound subsystem.");
        shutdown();
        return;
    }
    primaryBuffer = device->createPrimaryBuffer();
    if (primaryBuffer)
        GLConsole::print("\nSound subsystem initialised successfully.");
    else
        GLConsole::print("\nError initialising sound subsystem.");
}

void SoundSystem::shutdown()
{
    TRACE("SoundSystem::shutdown");
    if (!device)
        return;
    delete primaryBuffer;
    primaryBuffer = nullptr;
    device->release();
    device = nullptr;
}

void SoundSystem::setVolume(float value)
{
    TRACE("SoundSystem::setVolume");
    // The comparison form also turns NaN into 0.
    volume = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}
