#include "tools/headless/ThoughtlessPlayer.h"

#include "game/Camera.h"
#include "menus/GameMenus.h"
#include "tools/headless/HeadlessGame.h"
#include "tools/headless/SweepRules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace headless
{

ThoughtlessPlayer ThoughtlessPlayer::constant(float angle)
{
    ThoughtlessPlayer p;
    p.what = Kind::Constant;
    p.first = angle;
    return p;
}

ThoughtlessPlayer ThoughtlessPlayer::switching(float first, float second, float at)
{
    ThoughtlessPlayer p;
    p.what = Kind::Switch;
    p.first = first;
    p.second = second;
    p.seconds = at;
    return p;
}

ThoughtlessPlayer ThoughtlessPlayer::swing(float amplitude, float period, bool startsLeft)
{
    ThoughtlessPlayer p;
    p.what = Kind::Swing;
    p.first = amplitude;
    p.seconds = period;
    p.startsLeft = startsLeft;
    return p;
}

ThoughtlessPlayer ThoughtlessPlayer::random(const RandomHolds& family, uint32_t seed)
{
    ThoughtlessPlayer p;
    p.what = Kind::Random;
    p.holds = &family;
    p.seed = seed;
    // Neighbouring seeds start far apart; xorshift needs a state that is not 0.
    p.state = seed * 2654435761u ^ 0x9E3779B9u;
    if (p.state == 0)
        p.state = 1;
    return p;
}

ThoughtlessPlayer ThoughtlessPlayer::turning(Turn turn) const
{
    ThoughtlessPlayer p = *this;
    p.how = turn;
    return p;
}

namespace
{

// Numbers separated by commas, as many as `count`, and nothing after them.
bool readNumbers(const std::string& text, float* numbers, int count)
{
    const char* at = text.c_str();
    for (int i = 0; i < count; ++i)
    {
        if (i > 0 && *at++ != ',')
            return false;
        char* end = nullptr;
        numbers[i] = std::strtof(at, &end);
        if (end == at || !std::isfinite(numbers[i]))
            return false;
        at = end;
    }
    return *at == '\0';
}

std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

const char kKeysSuffix[] = "+keys";

// The seed of a random player's text, a whole number and nothing after it.
bool readSeed(const std::string& text, uint32_t& seed)
{
    char* end = nullptr;
    const unsigned long n = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || text[0] == '-' || *end != '\0' || n > 0xFFFFFFFFul)
        return false;
    seed = uint32_t(n);
    return true;
}

// The number of whole steps from the shortest hold to the longest, and one.
uint32_t holdChoices(const RandomHolds& h)
{
    return uint32_t(std::lround((h.longestHold - h.shortestHold) / h.holdStep)) + 1u;
}

} // namespace

bool ThoughtlessPlayer::parse(const std::string& whole, ThoughtlessPlayer& player)
{
    std::string text = whole;
    Turn turn = Turn::Jump;
    const std::size_t suffix = sizeof kKeysSuffix - 1;
    if (text.size() > suffix && text.compare(text.size() - suffix, suffix, kKeysSuffix) == 0)
    {
        text.resize(text.size() - suffix);
        turn = Turn::Keys;
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string kind = text.substr(0, colon);
    const std::string rest = text.substr(colon + 1);
    float n[3];
    uint32_t seed = 0;
    if (kind == "const" && readNumbers(rest, n, 1))
        player = constant(n[0]);
    else if (kind == "switch" && readNumbers(rest, n, 3))
        player = switching(n[0], n[1], n[2]);
    else if (kind == "swing")
    {
        const std::size_t comma = rest.rfind(',');
        if (comma == std::string::npos || !readNumbers(rest.substr(0, comma), n, 2) || n[1] <= 0.0f)
            return false;
        const std::string side = rest.substr(comma + 1);
        if (side != "left" && side != "right")
            return false;
        player = swing(n[0], n[1], side == "left");
    }
    else if (const RandomHolds* family = randomFamilyNamed(kind); family && readSeed(rest, seed))
        player = random(*family, seed);
    else
        return false;
    player = player.turning(turn);
    return true;
}

std::string ThoughtlessPlayer::name() const
{
    std::string text;
    switch (what)
    {
    case Kind::Constant:
        text = "const:" + number(first);
        break;
    case Kind::Switch:
        text = "switch:" + number(first) + "," + number(second) + "," + number(seconds);
        break;
    case Kind::Swing:
        text = "swing:" + number(first) + "," + number(seconds) + (startsLeft ? ",left" : ",right");
        break;
    case Kind::Random:
        text = std::string(holds->name) + ":" + std::to_string(seed);
        break;
    }
    return how == Turn::Keys ? text + kKeysSuffix : text;
}

uint32_t ThoughtlessPlayer::nextRandom()
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

float ThoughtlessPlayer::drawAngle()
{
    if (holds->side != 0 && nextRandom() % 100u < kSidePercent)
        return float(holds->side * int(1u + nextRandom() % 4u) * 10);
    if (holds->anyAngle)
        return -40.0f + 80.0f * float(nextRandom() >> 8) / float(1u << 24);
    return float(int(nextRandom() % 9u) * 10 - 40);
}

float ThoughtlessPlayer::drawHold()
{
    return holds->shortestHold + holds->holdStep * float(nextRandom() % holdChoices(*holds));
}

float ThoughtlessPlayer::angleAt(float t)
{
    switch (what)
    {
    case Kind::Constant:
        return first;
    case Kind::Switch:
        return t < seconds ? first : second;
    case Kind::Swing:
    {
        const bool firstHalf = long(std::floor(t / (seconds * 0.5f))) % 2 == 0;
        return firstHalf == startsLeft ? first : -first;
    }
    case Kind::Random:
        while (t >= holdEnds)
        {
            held = drawAngle();
            holdEnds += drawHold();
        }
        return held;
    }
    return 0.0f;
}

int ThoughtlessPlayer::turnKeyTowards(float target, float angle, float angularVelocity, float frameSeconds)
{
    // Camera::doTurning keeps k of the turning speed each frame and moves
    // the view by the rest of it: let go now, and the view runs on by the
    // sum of the speeds to come, to its rest. Letting go does not move the
    // rest; each frame the key is held moves it by the keyboard speed times
    // the frame. So the hand holds the key while that brings the rest nearer
    // the target, and it never hunts about the target.
    const float k = std::pow(Camera::rotationSmooth, frameSeconds);
    if (k >= 1.0f)
        return 0;
    // The view's stop is reached by holding the key against it.
    if (target >= Camera::maxAngle)
        return +1;
    if (target <= -Camera::maxAngle)
        return -1;
    const float rest = angle + angularVelocity * frameSeconds * k / (1.0f - k);
    const float halfStep = 0.5f * Camera::keyboardTurnSpeed * frameSeconds;
    if (rest < target - halfStep)
        return +1;
    if (rest > target + halfStep)
        return -1;
    return 0;
}

void ThoughtlessPlayer::turnTowards(HeadlessGame& game, float wanted) const
{
    if (how == Turn::Keys)
    {
        game.holdTurnKey(turnKeyTowards(wanted, Camera::angle, Camera::angularVelocity,
                                        float(kSixtyHertz.milliseconds / 1000.0)));
        return;
    }
    Camera::angle = wanted;
    Camera::angularVelocity = 0.0f;
}

Outcome ThoughtlessPlayer::play(HeadlessGame& game, float longest,
                                const std::function<void(float, float, const Outcome&)>& eachSecond)
{
    // A simulation that stops moving (a camera that never reaches its
    // waypoint) ends the play after three times the frames it should take.
    const long mostFrames = long(longest / 0.016f) * 3 + 1;
    Outcome outcome;
    game.restartPace();
    game.holdTurnKey(0);
    GameMenus::setCurrentMenu(0);
    for (int f = 0; f < 20000 && Camera::state == 0; ++f)
        game.frame();
    float t = 0.0f;
    float heard = 0.0f;
    outcome.drops = HeadlessGame::drops();
    outcome.areas = HeadlessGame::areasSetOff();
    for (long f = 0; f < mostFrames && t < longest; ++f)
    {
        const float wanted = angleAt(t);
        turnTowards(game, wanted);
        t += game.frame();
        const unsigned now = HeadlessGame::drops();
        if (now > outcome.drops)
            ++outcome.comebacks;
        outcome.drops = now;
        outcome.seconds = t;
        if (const unsigned areas = HeadlessGame::areasSetOff(); areas > outcome.areas)
        {
            outcome.areas = areas;
            outcome.lastAreaSeconds = t;
        }
        if (eachSecond && t >= heard)
        {
            heard += 1.0f;
            eachSecond(t, wanted, outcome);
        }
        if (HeadlessGame::won() || HeadlessGame::allWaterLost())
            break;
    }
    game.holdTurnKey(0);
    outcome.won = HeadlessGame::won();
    return outcome;
}

} // namespace headless
