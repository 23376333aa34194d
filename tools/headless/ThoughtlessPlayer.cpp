#include "tools/headless/ThoughtlessPlayer.h"

#include "game/Camera.h"
#include "menus/GameMenus.h"
#include "tools/headless/HeadlessGame.h"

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

ThoughtlessPlayer ThoughtlessPlayer::random(uint32_t seed)
{
    ThoughtlessPlayer p;
    p.what = Kind::Random;
    p.seed = seed;
    // Neighbouring seeds start far apart; xorshift needs a state that is not 0.
    p.state = seed * 2654435761u ^ 0x9E3779B9u;
    if (p.state == 0)
        p.state = 1;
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

} // namespace

bool ThoughtlessPlayer::parse(const std::string& text, ThoughtlessPlayer& player)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string kind = text.substr(0, colon);
    const std::string rest = text.substr(colon + 1);
    float n[3];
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
    else if (kind == "random")
    {
        char* end = nullptr;
        const unsigned long seed = std::strtoul(rest.c_str(), &end, 10);
        if (rest.empty() || *end != '\0' || seed > 0xFFFFFFFFul)
            return false;
        player = random(uint32_t(seed));
    }
    else
        return false;
    return true;
}

std::string ThoughtlessPlayer::name() const
{
    switch (what)
    {
    case Kind::Constant:
        return "const:" + number(first);
    case Kind::Switch:
        return "switch:" + number(first) + "," + number(second) + "," + number(seconds);
    case Kind::Swing:
        return "swing:" + number(first) + "," + number(seconds) + (startsLeft ? ",left" : ",right");
    case Kind::Random:
        return "random:" + std::to_string(seed);
    }
    return std::string();
}

uint32_t ThoughtlessPlayer::nextRandom()
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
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
            held = float(int(nextRandom() % 9u) * 10 - 40);
            holdEnds += float(2u + nextRandom() % 19u);
        }
        return held;
    }
    return 0.0f;
}

Outcome ThoughtlessPlayer::play(HeadlessGame& game, float longest,
                                const std::function<void(float, float, const Outcome&)>& eachSecond)
{
    // A simulation that stops moving (a camera that never reaches its
    // waypoint) ends the play after three times the frames it should take.
    const long mostFrames = long(longest / 0.016f) * 3 + 1;
    Outcome outcome;
    game.restartPace();
    GameMenus::setCurrentMenu(0);
    for (int f = 0; f < 20000 && Camera::state == 0; ++f)
        game.frame();
    float t = 0.0f;
    float heard = 0.0f;
    outcome.drops = HeadlessGame::drops();
    for (long f = 0; f < mostFrames && t < longest; ++f)
    {
        const float angle = angleAt(t);
        Camera::angle = angle;
        Camera::angularVelocity = 0.0f;
        t += game.frame();
        const unsigned now = HeadlessGame::drops();
        if (now > outcome.drops)
            ++outcome.comebacks;
        outcome.drops = now;
        outcome.seconds = t;
        if (eachSecond && t >= heard)
        {
            heard += 1.0f;
            eachSecond(t, angle, outcome);
        }
        if (HeadlessGame::won() || HeadlessGame::allWaterLost())
            break;
    }
    outcome.won = HeadlessGame::won();
    return outcome;
}

} // namespace headless
