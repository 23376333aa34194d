#pragma once
// A player who tilts the level without looking at the water: the angle the
// player wants (degrees; positive tilts the world so the water runs left) is
// a function of the time played and nothing else. A level that such a player
// wins does not ask the player to think.
//
//   const:ANGLE               the same angle all along
//   switch:A,B,T              angle A until T seconds, then B
//   swing:A,P,left|right      +A and -A in turn, changing every P/2 seconds,
//                             starting to the left (+A) or to the right
//   random:SEED               angles held for random times, drawn from the
//   short:SEED  long:SEED     seed as the random family of that name draws
//   left:SEED   right:SEED    them (tools/headless/SweepRules.h)
//   any:SEED
//
// The player's hand reaches the angle at once (the camera set to it every
// frame), or, written with "+keys" after it (swing:40,16,left+keys), holds
// Left or Right as a player at the keyboard does: the game's own turning
// (Camera::doTurning, with the camera settings' keyboard speed and
// smoothing) brings the view round, and the key is let go early enough
// that the turn, which runs on a little, comes to rest near the angle.

#include <cstdint>
#include <functional>
#include <string>

namespace headless
{

class HeadlessGame;
struct RandomHolds;

// How a play ended.
struct Outcome
{
    bool won = false;
    unsigned drops = 0;            // at the end
    float seconds = 0.0f;          // of simulated play
    unsigned comebacks = 0;        // times the water came back at a checkpoint
    unsigned areas = 0;           // trigger areas the water set off (HeadlessGame::areasSetOff)
    float lastAreaSeconds = 0.0f; // when it set off the last of them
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
    // How the hand turns the view to the angle it wants.
    enum class Turn
    {
        Jump, // at once
        Keys, // at keyboard speed
    };

    static ThoughtlessPlayer constant(float angle);
    static ThoughtlessPlayer switching(float first, float second, float at);
    static ThoughtlessPlayer swing(float amplitude, float period, bool startsLeft);
    // A player of a random family (SweepRules.h).
    static ThoughtlessPlayer random(const RandomHolds& family, uint32_t seed);
    // The same player, turning the other way.
    ThoughtlessPlayer turning(Turn how) const;
    // The player written as above ("switch:-40,30,20+keys"); false when the
    // text names no player.
    static bool parse(const std::string& text, ThoughtlessPlayer& player);

    Kind kind() const { return what; }
    Turn turn() const { return how; }
    // The random family of a random player, else null.
    const RandomHolds* randomFamily() const { return holds; }
    // The player written as parse() reads it.
    std::string name() const;

    // The angle wanted at `seconds` of play. A random player draws its holds
    // as time goes on: ask for times that never go back.
    float angleAt(float seconds);

    // The turn key a practised hand holds in the coming frame to bring the
    // view from `angle`, turning at `angularVelocity`, to `target`: +1 Left,
    // -1 Right, 0 none. The key is held while holding it brings nearer to
    // the target the angle where the turn, left to run on through the
    // camera's smoothing, would stop, so the view settles within half a
    // frame's turn (0.6 degrees at 70 degrees a second); a target at the
    // view's stop is held against it.
    static int turnKeyTowards(float target, float angle, float angularVelocity, float frameSeconds);

    // Plays the level loaded in `game` from its start: the menu closed, the
    // camera's glide to the water waited for, then this player's hand every
    // 16 ms frame until a win, until no water is left, or for `longest`
    // seconds. `eachSecond` hears the time and the angle wanted once a
    // second.
    Outcome play(HeadlessGame& game, float longest,
                 const std::function<void(float seconds, float wanted, const Outcome& sofar)>& eachSecond = {});

private:
    ThoughtlessPlayer() = default;
    uint32_t nextRandom();
    float drawAngle();
    float drawHold();
    void turnTowards(HeadlessGame& game, float wanted) const;

    Kind what = Kind::Constant;
    Turn how = Turn::Jump;
    float first = 0.0f;
    float second = 0.0f;
    float seconds = 0.0f; // the switch's time, the swing's period
    bool startsLeft = true;
    const RandomHolds* holds = nullptr;
    uint32_t seed = 0;
    uint32_t state = 0;
    float holdEnds = 0.0f;
    float held = 0.0f;
};

} // namespace headless
