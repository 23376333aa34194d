#pragma once
// The level's sound sources: looping sources fade with the distance from
// the view centre, one-shot sources play when a trigger names their id.

#include <list>
#include <map>
#include <string>

#include "game/SoundSource.h"

class SoundSourceManager
{
public:
    static void initialise();
    static void shutdown();
    static void addSoundSource(const SoundSource& source);
    static void updateAllSounds();
    static void syncLoopingSound(SoundSource* source);
    static void playExcludedSounds(const std::list<int>& ids);
    static void getSoundSources(int id, std::list<SoundSource*>& out);
    static void playSounds(int id);
    static void stopSounds(int id);
    static void pauseAllSounds();
    static void resetSounds();
    static void debugDraw();

    static void conCmdSoundSourceCreate(std::string arguments);
    static int conCmdSoundSourceCount();
    static bool conCmdSoundSourceDraw(bool value, bool set);

    static std::map<int, std::list<SoundSource>> loopingSources;
    static std::map<int, std::list<SoundSource>> oneShotSources;
    static bool drawSources;
};
