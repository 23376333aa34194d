#pragma once
// A player who tilts the level without looking at the water: the camera's
// angle (degrees; positive tilts the world so the water runs left) is a
// function of the time played and nothing else. A level that such a player
// wins does not ask the player to think.
//
//   const:ANGLE               the same angle all along
//   switch:A,B,T              angle A until T seconds, then B
//   swing:A,P,left|right      +A and -A in turn, changing every P/2 seconds,
//                             starting to the left (+A) or to the right
//   random:SEED               angles from -40 to 40 in steps of 10, each held
//                             for 2 to 20 whole seconds, drawn from the seed

#include <cstdint>
#include <functional>
#include <string>

namespace headless
{

class HeadlessGame;

// How a play ended.
struct Outcome
{
    bool won = false;
    unsigned drops = 0;     // at the end
    float seconds = 0.0f;   // of simulated play
    unsigned comebacks = 0; // times the water came back at a checkpoint
};

class ThoughtlessPlayer
{
public:
    enum class Kind
    {
        Constant,
        Switch,
        Swing,
        Random,
    };

    static ThoughtlessPlayer constant(float angle);
    static ThoughtlessPlayer switching(float first, float second, float at);
    static ThoughtlessPlayer swing(float amplitude, float period, bool startsLeft);
    static ThoughtlessPlayer random(uint32_t seed);
    // The player written as above ("switch:-40,30,20"); false when the text
    // names no player.
    static bool parse(const std::string& text, ThoughtlessPlayer& player);

    Kind kind() const { return what; }
    // The player written as parse() reads it.
    std::string name() const;

    // The angle at `seconds` of play. The random player draws its holds as
    // time goes on: ask for times that never go back.
    float angleAt(float seconds);

    // Plays the level loaded in `game` from its start: the menu closed, the
    // camera's glide to the water waited for, then this player's angle every
    // 16 ms frame until a win, until no water is left, or for `longest`
    // seconds. `eachSecond` hears the time and the angle once a second.
    Outcome play(HeadlessGame& game, float longest,
                 const std::function<void(float seconds, float angle, const Outcome& sofar)>& eachSecond = {});

private:
    ThoughtlessPlayer() = default;
    uint32_t nextRandom();

    Kind what = Kind::Constant;
    float first = 0.0f;
    float second = 0.0f;
    float seconds = 0.0f; // the switch's time, the swing's period
    bool startsLeft = true;
    uint32_t seed = 0;
    uint32_t state = 0;
    float holdEnds = 0.0f;
    float held = 0.0f;
};

} // namespace headless
