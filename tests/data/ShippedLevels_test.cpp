// The shipped levels played through by the game loop on the built data
// folder, without a window: a scripted player tilts the camera as a person
// would, and each level must end in a win within the time a player has, on
// a fast screen and on a slow machine alike, and with a less exact hand.
// QUENMERE_LEVEL_TRACE=1 prints where the water is as it goes.

#include "support/EnteredFolder.h"
#include "ShippedDataKeys.h"

#include "audio/MusicSystem.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "engine/GLConsole.h"
#include "engine/GLTextureManager.h"
#include "engine/MathHelpers.h"
#include "platform/AudioDevice.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/MoverManager.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "game/GameRules.h"
#include "game/SoundSourceManager.h"
#include "game/TriggerFunctions.h"
#include "game/TriggerManager.h"
#include "level/Level.h"
#include "level/LevelObjectsManager.h"
#include "menus/GameMenus.h"
#include "platform/PlatformFile.h"
#include "tools/LevelText.h"
#include "tools/headless/HeadlessGame.h"
#include "tools/headless/ThoughtlessPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <sstream>
#include <list>
#include <set>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

const std::string kDataDir = std::string(QUENMERE_BINARY_DIR) + "/data";

std::string g_scratch;

void removeScratch()
{
    if (!g_scratch.empty())
        fs::remove_all(g_scratch);
}

// The folder the levels are played in: the build's data folder, or, in a
// build that does not make one (the sanitizer build), a folder made here
// once per run from the sources: the configuration files and texts, the levels
// compiled in-process, and the textures, fonts and sounds written by this
// build's generators. Music and video are left out there; empty when even
// that cannot be made.
const std::string& dataFolder()
{
    static const std::string folder = []() -> std::string {
        if (fs::is_directory(kDataDir + "/maps"))
            return kDataDir;
        for (const char* tool : {"gentextures", "gensounds", "genfont"})
            if (!fs::is_regular_file(std::string(QUENMERE_BINARY_DIR) + "/tools/" + tool))
                return std::string();
        char pattern[] = "/tmp/quenmere-data-test-XXXXXX";
        if (!mkdtemp(pattern))
            return std::string();
        g_scratch = pattern;
        std::atexit(removeScratch);
        fs::copy(std::string(QUENMERE_SOURCE_DIR) + "/data/cfg", g_scratch + "/cfg", fs::copy_options::recursive);
        if (fs::is_directory(std::string(QUENMERE_SOURCE_DIR) + "/data/txt"))
            fs::copy(std::string(QUENMERE_SOURCE_DIR) + "/data/txt", g_scratch + "/txt", fs::copy_options::recursive);
        for (const char* tool : {"gentextures", "gensounds", "genfont"})
        {
            std::string command = std::string(QUENMERE_BINARY_DIR) + "/tools/" + tool + " " + g_scratch;
            if (std::system(command.c_str()) != 0)
                return std::string();
        }
        fs::create_directories(g_scratch + "/maps");
        for (const auto& e : fs::directory_iterator(std::string(QUENMERE_SOURCE_DIR) + "/data/maps"))
        {
            if (e.path().extension() != ".txt")
                continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            std::ofstream out(g_scratch + "/maps/" + e.path().stem().string() + ".brel", std::ios::binary);
            out << leveltext::compile(text.str());
        }
        return g_scratch;
    }();
    return folder;
}

bool builtFolder() { return dataFolder() == kDataDir; }

} // namespace

// Found by the argument's namespace, as the printer of a test's parameters
// looks for it.
namespace headless
{
void PrintTo(const FramePace& pace, std::ostream* os) { *os << pace.label << " ms"; }
} // namespace headless

namespace
{

using headless::FramePace;
using headless::HeadlessGame;
using headless::kSixtyHertz;

Vector2D waterCentre() { return HeadlessGame::waterCentre(); }

// Drops inside the polygons that the mover of that id carries, where they
// stand now (their bounds, widened by a drop's radius).
unsigned dropsIn(uint32_t id)
{
    unsigned count = 0;
    for (const Polygon2D& polygon : Level::polygons)
    {
        if (polygon.id != id || polygon.outlineX.empty())
            continue;
        const float x0 = *std::min_element(polygon.outlineX.begin(), polygon.outlineX.end());
        const float x1 = *std::max_element(polygon.outlineX.begin(), polygon.outlineX.end());
        const float y0 = *std::min_element(polygon.outlineY.begin(), polygon.outlineY.end());
        const float y1 = *std::max_element(polygon.outlineY.begin(), polygon.outlineY.end());
        const Vector2D& o = polygon.offset;
        for (const Particle& p : ParticleManager::particles)
            if (p.position.x >= x0 + o.x - 2.0f && p.position.x <= x1 + o.x + 2.0f && p.position.y >= y0 + o.y - 2.0f &&
                p.position.y <= y1 + o.y + 2.0f)
                ++count;
    }
    return count;
}

// How far the mover of that id has gone along its path (0 when missing).
float moverProgress(uint32_t id)
{
    for (const Mover& m : MoverManager::movers)
        if (m.id == id)
            return m.progress;
    return 0.0f;
}

// One step of a player's plan: hold the camera at an angle (degrees;
// positive tilts the world so the water runs left) until a condition holds,
// for at most maxSeconds of simulated time. The steps of one crossing (a
// ferry, a lift, a grate) share a number: no drop may be lost over them, and
// the tray or bucket that carried the water (the mover id `carrier`, 0 for
// none) must hold no drop when the last of them is done. A step that starts
// at a decision point (a basin to hold, a ride to board, a fork, a freezer
// or a heater to use or pass by) is marked kStopToThink: the water that
// arrives there must be able to wait while the player looks.
struct Step
{
    const char* what;
    float angle;
    std::function<bool()> done;
    float maxSeconds;
    int crossing = 0;
    uint32_t carrier = 0;
    bool stopToThink = false;
};

constexpr bool kStopToThink = true;

// How a player meets the decision points: straight on, as the script does,
// or stopping at each with the tilt brought level for a while before going
// on, having come there at the script's angle or at full tilt (the camera's
// limit, its way).
struct Pauses
{
    const char* label;
    bool stopToThink;
    bool arriveAtFullTilt;
};

const Pauses kNoPauses = {"no pauses", false, false};

// A player who stops to think levels the tilt for this long at each decision
// point; by its last two seconds the water's middle moves no farther than
// this.
constexpr float kThinkingTime = 10.0f;
constexpr float kRestingDrift = 12.0f;
// Water lost at a decision comes back at the flag before it; the camera's
// glide there must not keep the player waiting.
constexpr float kLongestGlideBack = 3.5f;

// How a player's hand differs from the plan: every angle scaled, then moved.
struct Hand
{
    const char* label;
    float scale;
    float offset;
};

const Hand kScriptedHand = {"the scripted angles", 1.0f, 0.0f};

class ShippedLevelTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        if (dataFolder().empty())
            GTEST_SKIP() << "no data folder and no generators to make one";
        ASSERT_TRUE(folder.enter(dataFolder()));
        // The game never seeds its generator: a play's drops splash as they
        // would in a game just started, whichever plays ran before this one.
        setRandomState(0);
        game.start();
        trace = std::getenv("QUENMERE_LEVEL_TRACE") != nullptr;
    }
    void TearDown() override
    {
        if (!folder.entered())
            return;
        game.stop();
    }

    // Plays the plan at the given frame pace; returns the seconds of
    // simulated time used, or a negative number when a step ran out of time.
    float play(const std::vector<Step>& plan, const FramePace& pace = kSixtyHertz, const Hand& hand = kScriptedHand,
               const Pauses& pauses = kNoPauses)
    {
        float total = 0.0f;
        game.restartPace();
        // A level load shows the main menu; the player closes it and plays.
        GameMenus::setCurrentMenu(0);
        // The camera's glide to the water first.
        for (int f = 0; f < 20000 && Camera::state == 0; ++f)
            frame(pace);
        std::size_t crossingKills = 0;
        std::set<const void*> laggards;
        for (std::size_t i = 0; i < plan.size(); ++i)
        {
            const Step& step = plan[i];
            if (step.crossing != 0 && (i == 0 || plan[i - 1].crossing != step.crossing))
            {
                crossingKills = kills.size();
                laggards = dropsLeftBehind();
            }
            const bool beforeAStop = pauses.stopToThink && i + 1 < plan.size() && plan[i + 1].stopToThink;
            float angle = step.angle * hand.scale + hand.offset;
            if (beforeAStop && pauses.arriveAtFullTilt && step.angle != 0.0f)
                angle = std::copysign(Camera::maxAngle, step.angle);
            float t = 0.0f;
            float traced = 0.0f;
            while (!step.done())
            {
                Camera::angle = angle;
                Camera::angularVelocity = 0.0f;
                t += frame(pace);
                noteKills();
                if (trace && t >= traced)
                {
                    traced += 1.0f;
                    Vector2D c = waterCentre();
                    Vector2D v(0.0f, 0.0f);
                    for (const Particle& p : ParticleManager::particles)
                        v = Vector2D(v.x + p.velocity.x, v.y + p.velocity.y);
                    const float n = std::max<float>(1.0f, float(ParticleManager::particles.size()));
                    std::printf("%-28s t=%6.2f centre=(%7.1f,%7.1f) velocity=(%6.1f,%6.1f) free=%3zu ice=%zu count=%u\n",
                                step.what, total + t, c.x, c.y, v.x / n, v.y / n, ParticleManager::particles.size(),
                                ParticleGroupMover::particleGroups.size(), GameRules::getParticleCount());
                }
                if (t > step.maxSeconds)
                {
                    ADD_FAILURE() << "step '" << step.what << "' did not finish within " << step.maxSeconds << " s";
                    return -1.0f;
                }
            }
            total += t;
            if (step.crossing != 0 && (i + 1 == plan.size() || plan[i + 1].crossing != step.crossing))
            {
                std::size_t lost = 0;
                for (std::size_t k = crossingKills; k < kills.size(); ++k)
                    lost += laggards.count(kills[k]) == 0 ? 1 : 0;
                EXPECT_EQ(lost, 0u) << "drops lost on the crossing that ends with '" << step.what << "'";
                if (step.carrier != 0)
                {
                    EXPECT_EQ(dropsIn(step.carrier), 0u)
                        << "drops left behind in the carrier " << step.carrier << " after '" << step.what << "'";
                }
            }
            if (beforeAStop)
                total += stopToThink(plan[i + 1].what, pace);
            if (trace)
            {
                std::printf("%-28s done at %6.2f s keeping %u drops", step.what, total, GameRules::getParticleCount());
                const Vector2D c = waterCentre();
                for (const Particle& p : ParticleManager::particles)
                    if (std::fabs(p.position.x - c.x) + std::fabs(p.position.y - c.y) > 150.0f)
                        std::printf(" straggler (%.0f,%.0f)", p.position.x, p.position.y);
                std::printf("\n");
            }
        }
        return total;
    }

    float frame(const FramePace& pace = kSixtyHertz) { return game.frame(pace); }

    // The player stops before the decision `next`, brings the tilt level and
    // looks for kThinkingTime: the water must lose no drop, come to rest and
    // stay in view all the while. Returns the simulated seconds spent.
    float stopToThink(const char* next, const FramePace& pace)
    {
        const std::size_t killedBefore = kills.size();
        float t = 0.0f;
        Vector2D settled = waterCentre();
        float drift = 0.0f;
        float outOfView = 0.0f;
        while (t < kThinkingTime)
        {
            Camera::angle = 0.0f;
            Camera::angularVelocity = 0.0f;
            t += frame(pace);
            noteKills();
            // The view follows the water with a lag: it must have caught up
            // after a few seconds, and the water must have stopped moving by
            // the last two.
            if (t > kThinkingTime - 2.0f)
            {
                const Vector2D c = waterCentre();
                drift = std::max(drift, std::hypot(c.x - settled.x, c.y - settled.y));
                outOfView = std::max(outOfView, farthestOutOfView());
            }
            else
                settled = waterCentre();
        }
        EXPECT_EQ(kills.size() - killedBefore, 0u) << "drops lost while the tilt was level before '" << next << "'";
        EXPECT_LE(drift, kRestingDrift) << "the water did not come to rest before '" << next << "'";
        EXPECT_LE(outOfView, 0.0f) << "water out of view before '" << next << "'";
        const float glideBack = glideSeconds(Camera::position, GameRules::checkPoint);
        EXPECT_LE(glideBack, kLongestGlideBack)
            << "water lost at the decision '" << next << "' would come back at a flag too far away";
        if (trace)
            std::printf("%-28s stopped to think at (%.0f,%.0f): drift %.1f, farthest out of view %.0f, "
                        "glide back from a loss here %.1f s\n",
                        next, waterCentre().x, waterCentre().y, drift, outOfView, glideBack);
        return t;
    }

    // The seconds the camera's glide takes from `from` to water standing at
    // `to`, as it glides at 60 Hz after all the water was lost.
    static float glideSeconds(Vector2D from, Vector2D to)
    {
        const Vector2D saved = Camera::position;
        Camera::position = from;
        float t = 0.0f;
        while (!Camera::moveToWaypoint(to.x, to.y, 1.0f / 60.0f) && t < 60.0f)
            t += 1.0f / 60.0f;
        Camera::position = saved;
        return t;
    }

    // How far the drop or ice body farthest outside the view lies beyond its
    // edge (0 or less when all the water is in view), with the view level.
    static float farthestOutOfView()
    {
        float worst = -1e9f;
        for (const Particle& p : ParticleManager::particles)
            worst = std::max(worst, outOfView(p.position));
        for (const ParticleGroup& g : ParticleGroupMover::particleGroups)
            worst = std::max(worst, outOfView(g.centre));
        return worst;
    }

    // How far a point lies beyond the view's edge (0 or less when in view),
    // with the view level.
    static float outOfView(const Vector2D& p)
    {
        const float halfW = Game::getViewAreaX() * Camera::zoom * 0.5f;
        const float halfH = Game::getViewAreaY() * Camera::zoom * 0.5f;
        const float cx = Camera::position.x + Camera::shakeOffset.x;
        const float cy = Camera::position.y + Camera::shakeOffset.y;
        return std::max(std::fabs(p.x - cx) - halfW, std::fabs(p.y - cy) - halfH);
    }

    // Every drop and ice body the spikes or the crushers have killed so far,
    // in turn, by address: a record keeps its place until it is erased, and a
    // fading one takes a few frames to go.
    void noteKills()
    {
        auto note = [this](const void* record) {
            if (std::find(kills.begin(), kills.end(), record) != kills.end())
                return false;
            kills.push_back(record);
            return true;
        };
        for (const Particle& p : ParticleManager::particles)
            if (p.killed && note(&p) && trace)
                std::printf("    a drop is lost at (%.0f,%.0f)\n", p.position.x, p.position.y);
        for (const ParticleGroup& g : ParticleGroupMover::particleGroups)
            if (g.killed)
                note(&g);
    }

    // The drops far behind the water: a crossing is not to blame for those
    // that were left behind before it began (in a fan's draught, say) and
    // fall into its pit when they come later.
    static std::set<const void*> dropsLeftBehind()
    {
        std::set<const void*> behind;
        const Vector2D c = waterCentre();
        for (const Particle& p : ParticleManager::particles)
            if (std::hypot(p.position.x - c.x, p.position.y - c.y) > 200.0f)
                behind.insert(&p);
        return behind;
    }

    HeadlessGame game;
    std::vector<const void*> kills;
    foldertest::EnteredFolder folder;
    bool trace = false;
};

bool centreRightOf(float x) { return waterCentre().x > x; }

// How long the scripted run, which wastes no time, may take at 60 Hz: such a
// run earns the whole time score (full up to 160 s, none from 480 s), and a
// new player, slower, earns a part of it, so the time score tells runs apart.
// On a slow machine's long frames the same play may take a little longer.
// The run keeps nearly all the water: no crossing may cost a drop.
constexpr float kFastestRun = 100.0f;
constexpr float kSlowestGoodRun = 200.0f;
constexpr float kSlowestRunOnLongFrames = 260.0f;
constexpr unsigned kWaterKept = 120;
// A level is a puzzle only if its play turns the level both ways, again and
// again: the scripted run changes the direction of the tilt at least so often.
constexpr int kFewestTiltReversals = 6;

// Each shipped level's scripted run, written by its script in tools/levels/.

// testLevel: the first level: three shelves, a bucket called down by water held in a basin at the left, and a
// ferry called over by water held against a step at the right.
std::vector<Step> theLongTiltPlan()
{
    return {
        {"shelf 1 right", -30.0f, [] { return waterCentre().y > 60.0f; }, 40.0f},
        {"shelf 2 left", 30.0f, [] { return waterCentre().y > 200.0f; }, 40.0f},
        {"shelf 3 right", -30.0f, [] { return waterCentre().y > 340.0f; }, 40.0f},
        {"along the floor", -25.0f, [] { return centreRightOf(1036.0f); }, 40.0f},
        {"over the step", -10.0f, [] { return waterCentre().y > 570.0f; }, 40.0f},
        {"up into the basin", 40.0f, [] { return moverProgress(22) >= 459.0f; }, 40.0f, 0, 0, kStopToThink},
        {"into the bucket", -30.0f, [] { return centreRightOf(1466.0f); }, 40.0f, 1, 22},
        {"ride the bucket", -10.0f, [] { return moverProgress(22) <= 0.0f; }, 25.0f, 1, 22},
        {"pour out of the bucket", 30.0f, [] { return !centreRightOf(1286.0f); }, 40.0f, 1, 22},
        {"hold against the step", -40.0f, [] { return moverProgress(23) >= 199.0f; }, 40.0f, 0, 0, kStopToThink},
        {"into the ferry", 30.0f, [] { return moverProgress(23) <= 198.0f; }, 10.0f, 2, 23},
        {"ride the ferry", 6.0f, [] { return moverProgress(123) <= 0.0f; }, 25.0f, 2, 23},
        {"pour out of the ferry", 30.0f, [] { return !centreRightOf(660.0f); }, 40.0f, 2, 23},
        {"into the whirlpool", 30.0f, [] { return GameRules::finished != 0; }, 60.0f},
    };
}

// trial2_sieve: a cold store before a grate, a hollow where the ice melts over a drain, and three cold basins
// whose ice, held on a grate until it melts, calls a tray under it.
std::vector<Step> theSievePlan()
{
    return {
        {"up into the cold store", 30.0f, [] { return ParticleManager::particles.empty() && !ParticleGroupMover::particleGroups.empty(); }, 40.0f, 0, 0, kStopToThink},
        {"ice over the first grate", -25.0f, [] { return centreRightOf(520.0f); }, 40.0f, 1, 0},
        {"ice down into the hollow", 0.0f, [] { return waterCentre().y > 150.0f; }, 20.0f, 1, 0},
        {"wait for the ice to melt", 0.0f, [] { return ParticleGroupMover::particleGroups.empty(); }, 30.0f, 1, 0},
        {"down the drain", 40.0f, [] { return ParticleManager::particles.empty() && !ParticleGroupMover::particleGroups.empty(); }, 20.0f, 0, 0, kStopToThink},
        {"hold the ice on the grate", -40.0f, [] { return ParticleGroupMover::particleGroups.empty(); }, 25.0f, 0, 0, kStopToThink},
        {"ride the tray", -6.0f, [] { return moverProgress(32) <= 0.0f; }, 25.0f, 2, 32},
        {"out of the tray", 30.0f, [] { return waterCentre().y > 776.0f; }, 40.0f, 2, 32},
        {"into the second cold corner", 0.0f, [] { return ParticleManager::particles.empty() && !ParticleGroupMover::particleGroups.empty(); }, 20.0f},
        {"hold the ice on the second grate", -40.0f, [] { return ParticleGroupMover::particleGroups.empty(); }, 25.0f, 0, 0, kStopToThink},
        {"ride the second tray", -6.0f, [] { return moverProgress(34) <= 0.0f; }, 25.0f, 3, 34},
        {"out of the second tray", 30.0f, [] { return waterCentre().y > 1356.0f; }, 40.0f, 3, 34},
        {"into the third cold corner", 0.0f, [] { return ParticleManager::particles.empty() && !ParticleGroupMover::particleGroups.empty(); }, 20.0f},
        {"hold the ice on the third grate", -40.0f, [] { return ParticleGroupMover::particleGroups.empty(); }, 25.0f, 0, 0, kStopToThink},
        {"ride the third tray", -6.0f, [] { return moverProgress(35) <= 0.0f; }, 25.0f, 4, 35},
        {"out of the third tray", 25.0f, [] { return !centreRightOf(-1000.0f); }, 20.0f, 4, 35},
        {"into the lift", 25.0f, [] { return moverProgress(33) >= 40.0f; }, 30.0f, 5, 33},
        {"ride the lift", 0.0f, [] { return moverProgress(33) >= 590.0f; }, 30.0f, 5, 33},
        {"off the lift", 30.0f, [] { return !centreRightOf(-1260.0f); }, 40.0f, 5, 33},
        {"into the whirlpool", 30.0f, [] { return GameRules::finished != 0; }, 60.0f},
    };
}

// trial3_steamworks: a heated well behind the start, three pistons held up from basins, hot plates
// between the first two, and a last loft back to the left.
std::vector<Step> steamworksPlan()
{
    return {
        {"back into the heated well", 30.0f, [] { return !centreRightOf(-80.0f); }, 30.0f},
        {"boil up behind the start", -20.0f, [] { return waterCentre().y < -226.0f; }, 60.0f},
        {"along the loft", -30.0f, [] { return waterCentre().y > -136.0f; }, 40.0f},
        {"down to the hollow", -20.0f, [] { return waterCentre().y > -60.0f; }, 30.0f},
        {"hold the water in the basin", 40.0f, [] { return moverProgress(44) >= 229.0f; }, 40.0f, 0, 0, kStopToThink},
        {"over the piston at once", -40.0f, [] { return centreRightOf(1860.0f); }, 30.0f},
        {"ease off before the flag", 20.0f, [] { return centreRightOf(2200.0f); }, 30.0f},
        {"back behind the shelf", 30.0f, [] { return !centreRightOf(2150.0f); }, 30.0f},
        {"over the hot plates", -30.0f, [] { return centreRightOf(3248.0f); }, 30.0f, 0, 0, kStopToThink},
        {"down into the second hollow", -20.0f, [] { return waterCentre().y > 380.0f; }, 30.0f},
        {"hold the water in the second basin", 40.0f, [] { return moverProgress(47) >= 229.0f; }, 40.0f, 0, 0, kStopToThink},
        {"over the second piston at once", -40.0f, [] { return centreRightOf(4318.0f); }, 30.0f},
        {"down into the third hollow", -40.0f, [] { return waterCentre().y > 860.0f; }, 30.0f},
        {"hold the water in the third basin", 40.0f, [] { return moverProgress(49) >= 229.0f; }, 40.0f, 0, 0, kStopToThink},
        {"over the third piston at once", -40.0f, [] { return centreRightOf(5958.0f); }, 30.0f},
        {"into the last well", -30.0f, [] { return centreRightOf(6858.0f); }, 60.0f},
        {"boil up the last chimney", 20.0f, [] { return waterCentre().y < 734.0f; }, 60.0f},
        {"back left to the whirlpool", 30.0f, [] { return GameRules::finished != 0; }, 60.0f},
    };
}

// trial4_still: a cup held against the way on, whose bridge stays out while the water crosses, two notches whose
// bridges come only for a block of ice of most of the water, a still that boils the water up to a loft, and a
// dish held within a few degrees of level, whose bridge comes only for a pool of most of the water, whose gate
// holds the water coming in at full tilt until the bridge is out and whose pocket takes water held back at its
// chute's foot, and a sink past it whose gate to the whirlpool sinks only for water held back right in its corner.
std::vector<Step> theStillPlan()
{
    return {
        {"off the start", -10.0f, [] { return centreRightOf(90.0f); }, 10.0f},
        {"on to the first cup", -20.0f, [] { return centreRightOf(270.0f); }, 30.0f, 0, 0, kStopToThink},
        {"into the first cup", -5.0f, [] { return centreRightOf(440.0f); }, 30.0f, 1, 0},
        {"hold the water in the first cup", 32.0f, [] { return moverProgress(53) >= 352.0f; }, 30.0f, 1, 0},
        {"over the first cup bridge", -30.0f, [] { return centreRightOf(1080.0f); }, 30.0f, 1, 0},
        {"on to the notch", -20.0f, [] { return centreRightOf(1620.0f); }, 30.0f},
        {"into the notch to freeze", -10.0f, [] { return !ParticleGroupMover::particleGroups.empty(); }, 30.0f, 2, 0},
        {"hold the ice in the notch", 10.0f, [] { return moverProgress(55) >= 489.0f; }, 25.0f, 2, 0, kStopToThink},
        {"roll the ice over the bridge", -40.0f, [] { return centreRightOf(2488.0f); }, 20.0f, 2, 0},
        {"thaw beyond the notch", -15.0f, [] { return ParticleGroupMover::particleGroups.empty(); }, 30.0f, 2, 0},
        {"into the still", -20.0f, [] { return centreRightOf(3048.0f); }, 30.0f},
        {"boil up the still", -20.0f, [] { return waterCentre().y < -448.0f; }, 40.0f},
        {"condense in the loft", 25.0f, [] { return !centreRightOf(2828.0f); }, 30.0f},
        {"on to the second notch", 20.0f, [] { return !centreRightOf(2378.0f); }, 30.0f},
        {"into the second notch to freeze", 10.0f, [] { return !ParticleGroupMover::particleGroups.empty(); }, 30.0f},
        {"hold the ice in the second notch", -15.0f, [] { return moverProgress(57) >= 489.0f; }, 25.0f, 3, 0, kStopToThink},
        {"roll the ice over the second bridge", 40.0f, [] { return !centreRightOf(1524.0f); }, 20.0f, 3, 0},
        {"thaw beyond the second notch", 15.0f, [] { return ParticleGroupMover::particleGroups.empty(); }, 30.0f, 3, 0},
        {"on to the dish", 40.0f, [] { return !centreRightOf(784.0f); }, 30.0f},
        {"hold the water still in the dish", 0.0f, [] { return moverProgress(59) >= 209.0f; }, 25.0f, 4, 0, kStopToThink},
        {"over the dish bridge", 35.0f, [] { return !centreRightOf(389.0f); }, 20.0f, 4, 0},
        {"into the sink", 30.0f, [] { return !centreRightOf(72.0f); }, 20.0f},
        {"hold the water in the sink", -14.0f, [] { return moverProgress(71) >= 197.0f; }, 30.0f, 0, 0, kStopToThink},
        {"into the whirlpool", 30.0f, [] { return GameRules::finished != 0; }, 60.0f},
    };
}

// trial5_fans: fan shafts up a tower, presses to wait for, a lift that waits for the water, a draught
// that opens a gate only while it holds the water up level, a last shaft whose top forks, and a dip beyond it
// that opens the last gate while the water lies still in it.
std::vector<Step> fanShaftsPlan()
{
    return {
        {"at the start", 0.0f, [] { return waterCentre().y > -100.0f; }, 10.0f},
        {"to the first shaft", -20.0f, [] { return centreRightOf(380.0f); }, 20.0f, 0, 0, kStopToThink},
        {"up the first shaft", -5.0f, [] { return waterCentre().y < -310.0f; }, 20.0f},
        {"out of the first shaft", -30.0f, [] { return centreRightOf(600.0f); }, 20.0f},
        {"into the pocket before the press", -20.0f, [] { return centreRightOf(700.0f); }, 20.0f},
        {"wait for the first press to come down", 5.0f, [] { return moverProgress(66) <= 2.0f; }, 30.0f, 0, 0, kStopToThink},
        {"wait for the first press to rise", 5.0f, [] { return moverProgress(66) >= 20.0f; }, 30.0f},
        {"under the first press", -30.0f, [] { return centreRightOf(1269.0f); }, 20.0f},
        {"on to the lift", -12.0f, [] { return centreRightOf(1781.0f); }, 20.0f},
        {"ride the lift", 0.0f, [] { return moverProgress(68) >= 487.0f; }, 25.0f},
        {"off the lift", 30.0f, [] { return !centreRightOf(1661.0f); }, 10.0f, 0, 0, kStopToThink},
        {"into the pocket before the second shaft", 20.0f, [] { return !centreRightOf(1401.0f); }, 20.0f},
        {"to the second shaft", 40.0f, [] { return !centreRightOf(1224.0f); }, 20.0f, 0, 0, kStopToThink},
        {"up the second shaft", 0.0f, [] { return waterCentre().y < -1116.0f; }, 20.0f},
        {"hold it up in the draught", 0.0f, [] { return moverProgress(69) >= 111.0f; }, 40.0f},
        {"out of the second shaft to the right", -30.0f, [] { return centreRightOf(1384.0f); }, 20.0f, 0, 0, kStopToThink},
        {"into the pocket before the second press", -20.0f, [] { return centreRightOf(1784.0f); }, 20.0f},
        {"wait for the second press to come down", 5.0f, [] { return moverProgress(67) <= 2.0f; }, 30.0f, 0, 0, kStopToThink},
        {"wait for the second press to rise", 5.0f, [] { return moverProgress(67) >= 20.0f; }, 30.0f},
        {"under the second press", -40.0f, [] { return centreRightOf(2121.0f); }, 20.0f},
        {"into the pocket before the last shaft", -20.0f, [] { return centreRightOf(2293.0f); }, 20.0f},
        {"to the last shaft", -40.0f, [] { return centreRightOf(2523.0f); }, 20.0f, 0, 0, kStopToThink},
        {"up the last shaft", 20.0f, [] { return waterCentre().y < -1461.0f; }, 20.0f},
        {"hold it up under the hood", 0.0f, [] { return moverProgress(70) >= 110.0f; }, 35.0f, 0, 0, kStopToThink},
        {"out of the last shaft to the left", 30.0f, [] { return !centreRightOf(2253.0f); }, 20.0f},
        {"hold it still in the dip", 0.0f, [] { return moverProgress(86) >= 99.0f; }, 30.0f, 0, 0, kStopToThink},
        {"past the last gate", 30.0f, [] { return !centreRightOf(2033.0f); }, 20.0f},
        {"into the whirlpool", 30.0f, [] { return GameRules::finished != 0; }, 60.0f},
    };
}

// trial6_foundry: a bridge held out from a basin; a crucible whose basin raises the piston only after a first basin
// has slid the block out of its corner; a ramp up to the whirlpool, held the whole way.
std::vector<Step> theFoundryPlan()
{
    return {
        {"off the start", -30.0f, [] { return waterCentre().y > 380.0f; }, 30.0f},
        {"hold the water in the basin", 40.0f, [] { return moverProgress(73) >= 579.0f; }, 40.0f, 0, 0, kStopToThink},
        {"over the bridge", -40.0f, [] { return centreRightOf(1870.0f); }, 30.0f},
        {"down to the first basin of the crucible", -30.0f, [] { return waterCentre().y > 780.0f; }, 30.0f},
        {"hold the water in the first basin", 40.0f, [] { return moverProgress(77) >= 239.0f; }, 40.0f, 0, 0, kStopToThink},
        {"down into the crucible at once", -40.0f, [] { return waterCentre().y > 1180.0f; }, 30.0f},
        {"hold the water in the crucible", 40.0f, [] { return moverProgress(75) >= 229.0f; }, 40.0f, 0, 0, kStopToThink},
        {"over the piston", -40.0f, [] { return centreRightOf(3890.0f); }, 30.0f},
        {"off the end of the floor", -30.0f, [] { return waterCentre().y > 1590.0f; }, 30.0f, 0, 0, kStopToThink},
        {"into the whirlpool", -30.0f, [] { return GameRules::finished != 0; }, 60.0f},
    };
}

struct ShippedLevel
{
    const char* name;
    std::vector<Step> (*plan)();
};

// The levels the map menu lists, in its order, with their scripted runs.
const ShippedLevel kShippedLevels[] = {
    {"testLevel", theLongTiltPlan},  {"trial2_sieve", theSievePlan}, {"trial3_steamworks", steamworksPlan},
    {"trial4_still", theStillPlan}, {"trial5_fans", fanShaftsPlan}, {"trial6_foundry", theFoundryPlan},
};

std::string levelPath(const ShippedLevel& level) { return std::string("maps\\") + level.name + ".brel"; }

// The frame lengths a player's machine may give: from a fast screen's to a
// slow machine's beyond the 1/30 s cap; 75 Hz and 60 Hz screens as the
// millisecond clock reads them (13 or 14 ms a frame; 16, 17 and 17 ms in
// turn), and each with frames that wander a little. Read in blocks of 16
// frames, a 60 Hz screen gives the game frame times of 0.016625, 0.0166875
// and, with the wander, 0.01675 s: the last two a hair over 1/60 s.
const FramePace kFramePaces[] = {
    {"4", 4.0, 0.0},
    {"7", 7.0, 0.0},
    {"10", 10.0, 0.0},
    {"13", 13.0, 0.0},
    {"13.33", 40.0 / 3.0, 0.0},
    {"13.33±0.2", 40.0 / 3.0, 0.2},
    {"16", 16.0, 0.0},
    {"16.67", 50.0 / 3.0, 0.0, {16.0, 17.0, 17.0}},
    {"16.67±0.2", 50.0 / 3.0, 0.2},
    {"20", 20.0, 0.0},
    {"25", 25.0, 0.0},
    {"33", 33.0, 0.0},
    {"40", 40.0, 0.0},
};

// A failing case names its level, its frame length and its hand, not the
// bytes of its parameters.
void PrintTo(const ShippedLevel& level, std::ostream* os) { *os << level.name; }
void PrintTo(const Hand& hand, std::ostream* os) { *os << hand.label; }
void PrintTo(const Pauses& pauses, std::ostream* os) { *os << pauses.label; }

// Each level played by its script at each frame pace must be won in one to
// five minutes, keeping the water: the same play works on any screen.
class ShippedLevelAtFramePace : public ShippedLevelTest,
                                public ::testing::WithParamInterface<std::tuple<ShippedLevel, FramePace>>
{
};

TEST_P(ShippedLevelAtFramePace, IsWonInTimeKeepingTheWater)
{
    const ShippedLevel& level = std::get<0>(GetParam());
    const FramePace& pace = std::get<1>(GetParam());
    Game::initialise(levelPath(level));
    ASSERT_TRUE(Game::running);
    ASSERT_EQ(ParticleManager::particles.size(), 128u);
    float played = play(level.plan(), pace);
    ASSERT_GT(played, 0.0f);
    ASSERT_TRUE(GameRules::finished) << "not won";
    const float seconds = GameRules::levelTimer.elapsedMilliseconds / 1000.0f;
    const unsigned water = GameRules::getParticleCount();
    std::printf("%s at %s ms: won in %.1f s of game time keeping %u of 128 drops\n", level.name, pace.label, seconds,
                water);
    RecordProperty("seconds", std::to_string(seconds));
    RecordProperty("drops", std::to_string(water));
    EXPECT_GE(seconds, kFastestRun) << "too short to be a level";
    EXPECT_LE(seconds, pace.milliseconds <= 1000.0 / 60.0 ? kSlowestGoodRun : kSlowestRunOnLongFrames);
    EXPECT_GE(water, kWaterKept) << "water lost on the way";
}

// The scripted runs tilt the level one way and then the other, not one way
// all the time: the count of changes from a tilt to the right to one to the
// left or back, steps held level between them not counting.
TEST(ShippedLevelPlans, TurnTheLevelBothWaysAgainAndAgain)
{
    for (const ShippedLevel& level : kShippedLevels)
    {
        int reversals = 0;
        float last = 0.0f;
        for (const Step& step : level.plan())
        {
            if (step.angle == 0.0f)
                continue;
            if (last != 0.0f && (step.angle > 0.0f) != (last > 0.0f))
                ++reversals;
            last = step.angle;
        }
        EXPECT_GE(reversals, kFewestTiltReversals) << level.name;
    }
}

std::string paceName(const FramePace& pace)
{
    std::string name;
    for (const char* c = pace.label; std::isdigit(static_cast<unsigned char>(*c)) || *c == '.'; ++c)
        name += *c == '.' ? '_' : *c;
    return name + (pace.jitter > 0.0 ? "ms_jittered" : "ms");
}

std::string paceTestName(const ::testing::TestParamInfo<std::tuple<ShippedLevel, FramePace>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_at_" + paceName(std::get<1>(info.param));
}

// The sanitizer build, many times slower, plays the 60 Hz column only.
#if defined(__SANITIZE_ADDRESS__)
INSTANTIATE_TEST_SUITE_P(ShippedLevels, ShippedLevelAtFramePace,
                         ::testing::Combine(::testing::ValuesIn(kShippedLevels), ::testing::Values(kSixtyHertz)),
                         paceTestName);
#else
INSTANTIATE_TEST_SUITE_P(ShippedLevels, ShippedLevelAtFramePace,
                         ::testing::Combine(::testing::ValuesIn(kShippedLevels), ::testing::ValuesIn(kFramePaces)),
                         paceTestName);
#endif

// A player's hand is not the script's: the same plans played with every
// angle at 60%, and with every angle 4 degrees off either way, at 60 Hz and
// at 40 Hz, must still win, keeping the water (in the normal build only).
const Hand kPlayersHands[] = {
    {"60% of the scripted angles", 0.6f, 0.0f},
    {"every angle 4 degrees further left", 1.0f, 4.0f},
    {"every angle 4 degrees further right", 1.0f, -4.0f},
};

class ShippedLevelByHand : public ShippedLevelTest,
                           public ::testing::WithParamInterface<std::tuple<ShippedLevel, FramePace, Hand>>
{
};

TEST_P(ShippedLevelByHand, IsWonKeepingTheWater)
{
    const ShippedLevel& level = std::get<0>(GetParam());
    const FramePace& pace = std::get<1>(GetParam());
    const Hand& hand = std::get<2>(GetParam());
    Game::initialise(levelPath(level));
    ASSERT_TRUE(Game::running);
    float played = play(level.plan(), pace, hand);
    ASSERT_GT(played, 0.0f);
    ASSERT_TRUE(GameRules::finished) << "not won";
    const float seconds = GameRules::levelTimer.elapsedMilliseconds / 1000.0f;
    const unsigned water = GameRules::getParticleCount();
    std::printf("%s at %s ms with %s: won in %.1f s of game time keeping %u of 128 drops\n", level.name, pace.label,
                hand.label, seconds, water);
    EXPECT_GE(water, kWaterKept) << "water lost on the way";
}

std::string handTestName(const ::testing::TestParamInfo<std::tuple<ShippedLevel, FramePace, Hand>>& info)
{
    const Hand& hand = std::get<2>(info.param);
    const char* how = hand.scale != 1.0f ? "gentle" : hand.offset > 0.0f ? "4_left" : "4_right";
    return std::string(std::get<0>(info.param).name) + "_at_" + paceName(std::get<1>(info.param)) + "_" + how;
}

#if defined(__SANITIZE_ADDRESS__)
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ShippedLevelByHand);
#else
INSTANTIATE_TEST_SUITE_P(ShippedLevels, ShippedLevelByHand,
                         ::testing::Combine(::testing::ValuesIn(kShippedLevels),
                                            ::testing::Values(kSixtyHertz, FramePace{"25", 25.0, 0.0}),
                                            ::testing::ValuesIn(kPlayersHands)),
                         handTestName);
#endif

// A player stops at every decision point, brings the tilt level and looks
// for ten seconds: the water waits there, in view and losing nothing, and
// the level is still won, whether the water came there at the script's angle
// or at full tilt; on a 60 Hz and on a 75 Hz screen.
const Pauses kPlayersPauses[] = {
    {"stopping to think", true, false},
    {"stopping to think after arriving at full tilt", true, true},
};

class ShippedLevelWithPauses : public ShippedLevelTest,
                               public ::testing::WithParamInterface<std::tuple<ShippedLevel, FramePace, Pauses>>
{
};

TEST_P(ShippedLevelWithPauses, WaitsAtEveryDecisionAndIsStillWon)
{
    const ShippedLevel& level = std::get<0>(GetParam());
    const FramePace& pace = std::get<1>(GetParam());
    const Pauses& pauses = std::get<2>(GetParam());
    const std::vector<Step> plan = level.plan();
    ASSERT_GT(std::count_if(plan.begin(), plan.end(), [](const Step& s) { return s.stopToThink; }), 0)
        << "a level without a decision";
    Game::initialise(levelPath(level));
    ASSERT_TRUE(Game::running);
    ASSERT_GT(play(plan, pace, kScriptedHand, pauses), 0.0f);
    ASSERT_TRUE(GameRules::finished) << "not won";
    EXPECT_GE(GameRules::getParticleCount(), kWaterKept) << "water lost on the way";
}

std::string pausesTestName(const ::testing::TestParamInfo<std::tuple<ShippedLevel, FramePace, Pauses>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_at_" + paceName(std::get<1>(info.param)) +
           (std::get<2>(info.param).arriveAtFullTilt ? "_arriving_at_full_tilt" : "");
}

#if defined(__SANITIZE_ADDRESS__)
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ShippedLevelWithPauses);
#else
INSTANTIATE_TEST_SUITE_P(ShippedLevels, ShippedLevelWithPauses,
                         ::testing::Combine(::testing::ValuesIn(kShippedLevels),
                                            ::testing::Values(kFramePaces[7], kFramePaces[4]),
                                            ::testing::ValuesIn(kPlayersPauses)),
                         pausesTestName);
#endif

// Before play the camera glides from the level's camera start to the water.
// The glide is the player's first look at the level: for at least
// kReadableOpening seconds it must show the level away from the water (more
// than half a view's width from it) passing at under a view's width a
// second, and it must be over within kLongestOpening.
TEST_F(ShippedLevelTest, TheOpeningShowsTheWayAtAPaceAPlayerCanRead)
{
    constexpr float kReadableOpening = 3.0f;
    constexpr float kLongestOpening = 12.0f;
    constexpr float kFrame = 0.016f;
    for (const ShippedLevel& shipped : kShippedLevels)
    {
        SCOPED_TRACE(shipped.name);
        Game::initialise(levelPath(shipped));
        ASSERT_TRUE(Game::running);
        game.restartPace();
        GameMenus::setCurrentMenu(0);
        const float viewWidth = Game::getViewAreaX();
        float readable = 0.0f;
        float glide = 0.0f;
        for (int f = 0; f < 20000 && Camera::state == 0; ++f)
        {
            const Vector2D before = Camera::position;
            frame(kSixtyHertz);
            glide += kFrame;
            const Vector2D water = waterCentre();
            const float moved = std::hypot(Camera::position.x - before.x, Camera::position.y - before.y);
            const float away = std::hypot(Camera::position.x - water.x, Camera::position.y - water.y);
            if (away > viewWidth * 0.5f && moved / kFrame < viewWidth)
                readable += kFrame;
        }
        std::printf("%s: the opening glide takes %.1f s, %.1f s of it readable\n", shipped.name, glide, readable);
        EXPECT_GE(readable, kReadableOpening);
        EXPECT_LE(glide, kLongestOpening);
        Game::shutdown();
    }
}

// Water lost comes back at the last flag passed, and the view glides there.
// A player still holding the tilt that lost it must not see it run straight
// back into the trap: at every flag the water that comes back waits there for
// a moment after the glide, held at full tilt either way.
TEST_F(ShippedLevelTest, WaterThatComesBackAtAFlagWaitsThereAMomentAtAnyTilt)
{
    constexpr float kMoment = 3.0f;
    for (const ShippedLevel& shipped : kShippedLevels)
    {
        Game::initialise(levelPath(shipped));
        ASSERT_TRUE(Game::running);
        const std::size_t flags = std::size_t(std::count_if(TriggerManager::triggers.begin(), TriggerManager::triggers.end(),
                                                            [](const Trigger& t) { return t.type == 901; }));
        EXPECT_GT(flags, 0u) << shipped.name << " has no flag";
        for (std::size_t k = 0; k < flags; ++k)
            for (float side : {-1.0f, 1.0f})
            {
                SCOPED_TRACE(std::string(shipped.name) + ", flag " + std::to_string(k + 1) +
                             (side > 0.0f ? ", tilted left" : ", tilted right"));
                Game::initialise(levelPath(shipped));
                game.restartPace();
                GameMenus::setCurrentMenu(0);
                for (int f = 0; f < 20000 && Camera::state == 0; ++f)
                    frame();
                auto flag = TriggerManager::triggers.begin();
                for (std::size_t seen = 0; flag->type != 901 || seen++ < k;)
                    ++flag;
                trigFuncCheckPoint(&*flag, nullptr, 0, 0.0f);
                for (Particle& p : ParticleManager::particles)
                    ParticleManager::killParticle(&p);
                for (ParticleGroup& g : ParticleGroupMover::particleGroups)
                    ParticleGroupMover::killGroup(&g);
                auto hold = [&] {
                    Camera::angle = side * Camera::maxAngle;
                    Camera::angularVelocity = 0.0f;
                    return frame();
                };
                for (int f = 0; f < 2000 && (HeadlessGame::drops() != 128u || Camera::state != 0); ++f)
                    hold();
                for (int f = 0; f < 20000 && Camera::state == 0; ++f)
                    hold();
                ASSERT_EQ(HeadlessGame::drops(), 128u) << "the water did not come back";
                bool lost = false;
                for (float t = 0.0f; t < kMoment && !lost;)
                {
                    t += hold();
                    for (const Particle& p : ParticleManager::particles)
                        lost = lost || p.killed;
                    for (const ParticleGroup& g : ParticleGroupMover::particleGroups)
                        lost = lost || g.killed;
                }
                EXPECT_FALSE(lost) << "water back at the flag is lost again within " << kMoment << " s";
            }
    }
}

TEST(ShippedLevelParameters, PrintAsTheLevelTheFrameLengthAndTheHand)
{
    EXPECT_EQ(::testing::PrintToString(std::make_tuple(kShippedLevels[1], kFramePaces[8])),
              "(trial2_sieve, 16.67±0.2 ms)");
    EXPECT_EQ(::testing::PrintToString(std::make_tuple(kShippedLevels[0], kFramePaces[0], kPlayersHands[2])),
              "(testLevel, 4 ms, every angle 4 degrees further right)");
}

// Water lost while the bucket of The Long Tilt is on its way down comes back
// at the flag on the middle shelf, and the bucket, stranded half-way, goes
// back up for it: nothing else sends it up but water in it or in the valley,
// so the level can still be won only because the flag calls it.
TEST_F(ShippedLevelTest, WaterLostWhileTheBucketComesDownComesBackAndTheBucketReturnsForIt)
{
    Game::initialise("maps\\testLevel.brel");
    ASSERT_TRUE(Game::running);
    float seconds = play({
        {"shelf 1 right", -30.0f, [] { return waterCentre().y > 60.0f; }, 40.0f},
        {"shelf 2 left", 30.0f, [] { return waterCentre().y > 200.0f; }, 40.0f},
        {"shelf 3 right", -30.0f, [] { return waterCentre().y > 340.0f; }, 40.0f},
        {"along the floor", -25.0f, [] { return centreRightOf(1036.0f); }, 40.0f},
        {"over the step", -10.0f, [] { return waterCentre().y > 570.0f; }, 40.0f},
        {"up into the basin", 30.0f, [] { return moverProgress(22) >= 300.0f; }, 40.0f},
        {"all of it lost", 30.0f,
         [] {
             for (Particle& p : ParticleManager::particles)
                 ParticleManager::killParticle(&p);
             return true;
         },
         1.0f},
        {"back at the flag", 0.0f,
         [] { return GameRules::getParticleCount() == 128u && !centreRightOf(400.0f) && Camera::state != 0; }, 20.0f},
        {"the bucket goes back up", 0.0f, [] { return moverProgress(22) <= 0.0f; }, 20.0f},
        {"shelf 2 left again", 30.0f, [] { return waterCentre().y > 200.0f; }, 40.0f},
        {"shelf 3 right again", -30.0f, [] { return waterCentre().y > 340.0f; }, 40.0f},
        {"along the floor again", -25.0f, [] { return centreRightOf(1036.0f); }, 40.0f},
        {"over the step again", -10.0f, [] { return waterCentre().y > 570.0f; }, 40.0f},
        {"up into the basin again", 30.0f, [] { return moverProgress(22) >= 459.0f; }, 40.0f},
        {"into the bucket", -30.0f, [] { return centreRightOf(1466.0f); }, 40.0f, 1, 22},
        {"ride the bucket", -10.0f, [] { return moverProgress(22) <= 0.0f; }, 25.0f, 1, 22},
        {"pour out of the bucket", 30.0f, [] { return !centreRightOf(1286.0f); }, 40.0f, 1, 22},
    });
    ASSERT_GT(seconds, 0.0f);
    EXPECT_GE(GameRules::getParticleCount(), 120u);
}

// A condition that holds once `seconds` of game time have passed since it
// was first asked.
std::function<bool()> after(float seconds)
{
    return [seconds, start = -1.0f]() mutable {
        const float now = GameRules::levelTimer.elapsedMilliseconds / 1000.0f;
        if (start < 0.0f)
            start = now;
        return now - start >= seconds;
    };
}

// The step of a plan the tests cut it at, by its name; plan.end() when the
// plan has no such step (it was renamed: the test then says so).
std::vector<Step>::iterator stepNamed(std::vector<Step>& plan, const std::string& what)
{
    return std::find_if(plan.begin(), plan.end(), [&what](const Step& s) { return s.what == what; });
}

// Drops lying between x1 and x2 below `top`: in a pit, or on a floor.
unsigned dropsBelow(float x1, float x2, float top)
{
    unsigned n = 0;
    for (const Particle& p : ParticleManager::particles)
        n += p.position.x > x1 && p.position.x < x2 && p.position.y > top ? 1 : 0;
    return n;
}

// Drops still on the floor before the lift of Fan Shafts, left of its well.
unsigned dropsBeforeTheFanShaftsLift()
{
    return dropsBelow(-1e9f, 1761.0f, -330.0f);
}

// The lift of Fan Shafts as players have met lifts: water tilted off at the
// top at any moment (before it is quite up, as it arrives, after a wait,
// much later, at full tilt) goes on along the loft; water that boards split,
// some of it tipped back onto the floor, keeps the lift waiting until it is
// tilted on as well. Each way the level is still won keeping the water.
TEST_F(ShippedLevelTest, FanShaftsLiftTakesTheWaterUpHoweverItIsBoardedAndLeft)
{
    const auto top = [] { return moverProgress(68) >= 487.0f; };
    const auto off = [] { return !centreRightOf(1661.0f); };
    const auto boarded = [] { return centreRightOf(1781.0f); };
    struct Way
    {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Way> ways = {
        {"tilted off before it is up",
         {{"on to the lift", -12.0f, boarded, 20.0f},
          {"wait level in the well", 0.0f, [] { return moverProgress(68) >= 420.0f; }, 25.0f},
          {"tilt off early", 30.0f, off, 20.0f}}},
        {"tilted off as it arrives",
         {{"on to the lift", -12.0f, boarded, 20.0f}, {"wait level", 0.0f, top, 25.0f}, {"tilt off", 30.0f, off, 10.0f}}},
        {"tilted off after a wait at the top",
         {{"on to the lift", -12.0f, boarded, 20.0f},
          {"wait level", 0.0f, top, 25.0f},
          {"look a while", 0.0f, after(3.0f), 10.0f},
          {"tilt off", 30.0f, off, 10.0f}}},
        {"tilted off long after",
         {{"on to the lift", -12.0f, boarded, 20.0f},
          {"wait level", 0.0f, top, 25.0f},
          {"look a long while", 0.0f, after(30.0f), 40.0f},
          {"tilt off", 30.0f, off, 10.0f}}},
        {"tilted off at full tilt",
         {{"on to the lift", -40.0f, boarded, 20.0f},
          {"wait level", 0.0f, top, 25.0f},
          {"tilt off hard", 40.0f, [] { return !centreRightOf(1501.0f); }, 10.0f}}},
        {"boarded split, some of the water tipped back onto the floor",
         {{"on to the lift", -12.0f, boarded, 20.0f},
          {"tip some of it back", 30.0f, [] { return dropsBeforeTheFanShaftsLift() >= 10; }, 5.0f},
          {"level with the rest behind", 0.0f, after(2.0f), 5.0f},
          {"tilt the rest on", -20.0f, [top] { return dropsBeforeTheFanShaftsLift() == 0 && top(); }, 40.0f},
          {"tilt off", 30.0f, off, 10.0f}}},
    };
    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.name);
        std::vector<Step> plan = fanShaftsPlan();
        const auto first = stepNamed(plan, "on to the lift");
        const auto last = stepNamed(plan, "into the pocket before the second shaft");
        ASSERT_TRUE(first != plan.end() && last != plan.end());
        plan.insert(plan.erase(first, last), way.steps.begin(), way.steps.end());
        setRandomState(0);
        Game::initialise("maps\\trial5_fans.brel");
        ASSERT_TRUE(Game::running);
        ASSERT_GT(play(plan), 0.0f);
        EXPECT_TRUE(GameRules::finished) << "not won";
        EXPECT_GE(GameRules::getParticleCount(), kWaterKept);
    }
}

// The draught of Fan Shafts as players have met it. Held up there with the
// tilt level, the water gathers under the valve in the roof, and the valve,
// the gauge, the gate's gear and the sign on beyond are in view with it at
// the usual zoom, not a widened view that draws the water too small to find;
// the gate rises. Tilted half-way either way (the roof's slope is about 12
// degrees), the water slides off the valve and the gate sinks back: what the
// gauge shows is undone, in view.
TEST_F(ShippedLevelTest, FanShaftsDraughtShowsItsValveGaugeAndGateAndUndoesThemWhenTilted)
{
    const std::vector<std::pair<const char*, Vector2D>> seen = {
        {"the valve in the roof", Vector2D(1084.0f, -1195.0f)},
        {"the gauge", Vector2D(1324.0f, -1146.0f)},
        {"the gauge's lamp", Vector2D(1324.0f, -1280.0f)},
        {"the sign on beyond", Vector2D(1404.0f, -1108.0f)},
    };
    const auto gateGear = [] {
        for (const LevelObject& o : LevelObjectsManager::staticObjects)
            if (o.id == 69)
                return Vector2D(o.x + o.offsetX, o.y + o.offsetY);
        for (const LevelObject& o : LevelObjectsManager::animatedObjects)
            if (o.id == 69)
                return Vector2D(o.x + o.offsetX, o.y + o.offsetY);
        return Vector2D(0.0f, 0.0f);
    };
    for (const float tilt : {-20.0f, 20.0f})
    {
        SCOPED_TRACE(tilt);
        std::vector<Step> plan = fanShaftsPlan();
        const auto held = stepNamed(plan, "hold it up in the draught");
        ASSERT_TRUE(held != plan.end());
        plan.erase(held, plan.end());
        plan.push_back({"hold it level a while", 0.0f, [] { return moverProgress(69) >= 40.0f; }, 30.0f});
        setRandomState(0);
        Game::initialise("maps\\trial5_fans.brel");
        ASSERT_TRUE(Game::running);
        ASSERT_GT(play(plan), 0.0f);
        EXPECT_EQ(Camera::zoom, 1.0f) << "the view is widened while the water is held in the draught";
        EXPECT_LE(farthestOutOfView(), 0.0f) << "water out of view";
        for (const auto& [what, where] : seen)
            EXPECT_LE(outOfView(where), 0.0f) << what << " out of view";
        const Vector2D gear = gateGear();
        EXPECT_LT(gear.y, -1106.0f) << "the gate's gear is not seen rising";
        EXPECT_LE(outOfView(gear), 0.0f) << "the gate's gear out of view";
        const float raised = moverProgress(69);
        ASSERT_GT(play({{"tilt half-way", tilt, after(6.0f), 10.0f}}), 0.0f);
        EXPECT_LT(moverProgress(69), raised - 10.0f) << "the gate did not sink with the water off the valve";
        EXPECT_EQ(GameRules::getParticleCount(), 128u) << "water lost while tilted in the draught";
    }
}

// The draught of Fan Shafts as a player who does not yet know it meets it:
// the water, some of it lost on the way, is pressed into a corner under the
// roof by a tilt held either way, and only then is the tilt levelled. From
// either corner it slides back under the valve, and the gate's gear is seen
// moving within a few seconds, early enough for a player who holds level
// only that long to see the hold work; held on, the gate opens, and the
// water tilted on goes out over the loft without losing a drop.
TEST_F(ShippedLevelTest, FanShaftsDraughtAnswersAShortLevelHoldFromEitherCornerWithSomeWaterLost)
{
    struct Meeting
    {
        unsigned lost;
        float corner;
    };
    const Meeting meetings[] = {{0, -30.0f}, {0, 30.0f}, {28, -40.0f}, {28, 40.0f}};
    for (const Meeting& m : meetings)
    {
        SCOPED_TRACE(testing::Message() << m.lost << " drops lost, pressed into the corner at " << m.corner);
        std::vector<Step> plan = fanShaftsPlan();
        const auto held = stepNamed(plan, "hold it up in the draught");
        const auto lift = stepNamed(plan, "into the pocket before the second shaft");
        ASSERT_TRUE(held != plan.end() && lift != plan.end());
        std::vector<Step> toTheLoft(plan.begin(), lift);
        std::vector<Step> upTheShaft(lift, held);
        setRandomState(0);
        Game::initialise("maps\\trial5_fans.brel");
        ASSERT_TRUE(Game::running);
        ASSERT_GT(play(toTheLoft), 0.0f);
        // The drops farthest back are the ones a player loses on the way.
        std::vector<Particle*> drops;
        for (Particle& p : ParticleManager::particles)
            drops.push_back(&p);
        std::sort(drops.begin(), drops.end(), [](const Particle* a, const Particle* b) { return a->position.x > b->position.x; });
        ASSERT_GE(drops.size(), m.lost);
        for (unsigned k = 0; k < m.lost; ++k)
            ParticleManager::killParticle(drops[k]);
        ASSERT_GT(play(upTheShaft), 0.0f);
        const unsigned arrived = GameRules::getParticleCount();
        EXPECT_EQ(arrived, 128u - m.lost);
        ASSERT_GT(play({{"press it into a corner", m.corner, after(6.0f), 10.0f}}), 0.0f);
        EXPECT_LE(moverProgress(69), 0.0f) << "the gate rose with the water pressed into a corner";
        ASSERT_GT(play({{"hold level a moment", 0.0f, after(5.0f), 10.0f}}), 0.0f);
        EXPECT_GE(moverProgress(69), 8.0f) << "nothing seen to move after five seconds level";
        ASSERT_GT(play({{"hold level until the gate is up", 0.0f, [] { return moverProgress(69) >= 111.0f; }, 30.0f},
                        {"out to the right", -30.0f, [] { return centreRightOf(1384.0f); }, 20.0f}}),
                  0.0f);
        EXPECT_EQ(GameRules::getParticleCount(), arrived) << "water lost in the draught";
    }
}

// The Sieve's first tray once it is home with the water: poured out after a
// look, or at once after a ride at full tilt, it is poured out whole. Kept in
// it until the second gate has risen, the water stays in the tray behind that
// gate however it is tipped; tipped towards the low lip before the tray is
// home, it goes into the pit under the tray's way. Either way it lies alive
// and no flag gives it back: a home that stayed open, or opened again, would
// let a player who only tilts wait for a lucky moment.
TEST_F(ShippedLevelTest, TheSievesTrayIsPouredOutOnlyWhileItsHomeIsOpen)
{
    struct Place
    {
        float x1, x2, top, bottom;
    };
    const Place inTheTrayAtHome = {170.0f, 410.0f, 600.0f, 670.0f};
    const Place inThePit = {178.0f, 572.0f, 700.0f, 920.0f};
    struct Way
    {
        const char* name;
        std::vector<Step> steps;
        bool won;
        Place lies = {}; // where the water ends, when not won
        float rideTo = 0.0f; // where along its way home the tray is when the steps begin
        float rideAngle = 0.0f; // the ride's tilt, when not the script's
    };
    // the tray comes home at 400/10 a second
    const float threeSecondsOut = 3.0f * 400.0f / 10.0f;
    const std::vector<Way> ways = {
        {"poured out after a look", {{"look at it home", 0.0f, after(4.0f), 10.0f, 2, 32}}, true},
        {"ridden at full tilt and poured out at once", {}, true, {}, 0.0f, -40.0f},
        {"kept in it, leaning on the high rim, until its home has closed",
         {{"lean on the rim", -6.0f, after(12.0f), 20.0f},
          {"tip it", 30.0f, after(5.0f), 10.0f},
          {"look", 0.0f, after(20.0f), 30.0f}},
         false,
         inTheTrayAtHome},
        {"tipped towards the low lip three seconds before it is home",
         {{"tip it", 30.0f, after(5.0f), 10.0f}, {"look", 0.0f, after(20.0f), 30.0f}},
         false,
         inThePit,
         threeSecondsOut},
    };
    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.name);
        std::vector<Step> plan = theSievePlan();
        const auto pour = stepNamed(plan, "out of the tray");
        ASSERT_TRUE(pour != plan.end());
        if (way.rideAngle != 0.0f)
            std::prev(pour)->angle = way.rideAngle;
        if (way.won)
            plan.insert(pour, way.steps.begin(), way.steps.end());
        else
        {
            // the ride ends with the water still in the tray
            std::prev(pour)->crossing = 0;
            const float rideTo = way.rideTo;
            std::prev(pour)->done = [rideTo] { return moverProgress(32) <= rideTo; };
            plan.insert(plan.erase(pour, plan.end()), way.steps.begin(), way.steps.end());
        }
        setRandomState(0);
        Game::initialise("maps\\trial2_sieve.brel");
        ASSERT_TRUE(Game::running);
        ASSERT_GT(play(plan), 0.0f);
        if (way.won)
        {
            EXPECT_TRUE(GameRules::finished) << "not won";
            EXPECT_GE(GameRules::getParticleCount(), kWaterKept);
        }
        else
        {
            // every drop there, alive, with nothing to bring it back; not a
            // drop on towards the second cold corner
            const Place& at = way.lies;
            unsigned there = 0;
            for (const Particle& p : ParticleManager::particles)
                there += p.position.x > at.x1 && p.position.x < at.x2 && p.position.y > at.top &&
                                 p.position.y < at.bottom
                             ? 1
                             : 0;
            EXPECT_EQ(GameRules::getParticleCount(), 128u);
            EXPECT_EQ(there, 128u);
            EXPECT_TRUE(ParticleGroupMover::particleGroups.empty()) << "ice in the second cold corner";
        }
    }
}

// Ice held up on a cold basin's grate melts a fixed time after it left the
// cold corner, and the tray it called must be under the grate well before
// then: water that melts first slides down the far wall, and whether it lands
// in the tray arriving under it is a matter of luck. A player who pushes the
// ice up more gently calls the tray later, so the margin is taken at a
// gentler tilt than the script's too.
TEST_F(ShippedLevelTest, TheSievesTraysAreUnderTheirGratesBeforeTheIceMelts)
{
    struct Basin
    {
        const char* hold; // the scripted step that holds the ice on the grate
        uint32_t tray;
        float x1, x2, grate; // the grate's ends and its near end's top
    };
    const Basin basins[] = {
        {"hold the ice on the grate", 32, 580.0f, 800.0f, 460.0f},
        {"hold the ice on the second grate", 34, 80.0f, 300.0f, 1040.0f},
        {"hold the ice on the third grate", 35, -420.0f, -200.0f, 1620.0f},
    };
    for (const Basin& basin : basins)
        for (const float angle : {-40.0f, -25.0f, -20.0f})
        {
            SCOPED_TRACE(std::string(basin.hold) + " at " + std::to_string(int(angle)));
            std::vector<Step> plan = theSievePlan();
            auto hold = stepNamed(plan, basin.hold);
            ASSERT_TRUE(hold != plan.end() && std::next(hold) != plan.end());
            // the hold and the ride that follows it, when the melted water falls
            plan.erase(std::next(hold, 2), plan.end());
            hold->angle = angle;
            hold->stopToThink = false;
            float arrived = -1.0f, firstDrop = -1.0f;
            for (auto step = hold; step != plan.end(); ++step)
            {
                step->crossing = 0; // the ride is cut short: the tray still holds the water
                step->done = [&, basin, inner = step->done] {
                    const float now = GameRules::levelTimer.elapsedMilliseconds / 1000.0f;
                    if (arrived < 0.0f && moverProgress(basin.tray) >= 399.0f)
                        arrived = now;
                    if (firstDrop < 0.0f && dropsBelow(basin.x1, basin.x2, basin.grate + 20.0f) > 0)
                        firstDrop = now;
                    return inner();
                };
            }
            setRandomState(0);
            Game::initialise("maps\\trial2_sieve.brel");
            ASSERT_TRUE(Game::running);
            ASSERT_GT(play(plan), 0.0f);
            ASSERT_GE(firstDrop, 0.0f) << "the ice never melted";
            ASSERT_GE(arrived, 0.0f) << "the tray never came";
            EXPECT_GE(firstDrop - arrived, 2.0f) << "the tray came " << arrived << " s, the first drop fell "
                                                 << firstDrop << " s into the level";
        }
}

// Past the first piston of Steamworks, water tilted over a pit before its
// piston is up is not given back: it lies in the pit in sight, nothing kills
// it, no flag brings it back, and held there it keeps the piston down however
// the level is tilted after. A pit that returned the water would let a player
// who tilts at random try until it came right.
TEST_F(ShippedLevelTest, SteamworksLaterPitsKeepWaterThatGoesTooSoon)
{
    struct Pit
    {
        const char* decision; // the scripted step this play leaves out
        uint32_t piston;
        float x1, x2, floor;
    };
    const Pit pits[] = {
        {"hold the water in the second basin", 47, 3688.0f, 4188.0f, 400.0f},
        {"hold the water in the third basin", 49, 5328.0f, 5828.0f, 880.0f},
    };
    for (const Pit& pit : pits)
    {
        SCOPED_TRACE(pit.decision);
        std::vector<Step> plan = steamworksPlan();
        const auto at = stepNamed(plan, pit.decision);
        ASSERT_TRUE(at != plan.end());
        plan.erase(at, plan.end());
        plan.push_back({"level in the hollow", 0.0f, after(3.0f), 5.0f});
        plan.push_back({"over the pit too soon", -40.0f, after(8.0f), 10.0f});
        plan.push_back({"level and wait for a flag", 0.0f, after(10.0f), 12.0f});
        setRandomState(0);
        Game::initialise("maps\\trial3_steamworks.brel");
        ASSERT_TRUE(Game::running);
        ASSERT_GT(play(plan), 0.0f);
        const unsigned kept = GameRules::getParticleCount();
        EXPECT_GE(kept, kWaterKept) << "the water died in the pit";
        EXPECT_GE(dropsBelow(pit.x1, pit.x2, pit.floor), kept - kept / 10) << "the water is not in the pit";
        ASSERT_GT(play({{"hold it left, as if the basin were held", 40.0f, after(30.0f), 32.0f},
                        {"and right", -40.0f, after(10.0f), 12.0f}}),
                  0.0f);
        EXPECT_LE(moverProgress(pit.piston), 1.0f) << "the piston rose for water lying on it";
        EXPECT_EQ(GameRules::getParticleCount(), kept) << "the water was given back or lost";
        EXPECT_GE(dropsBelow(pit.x1, pit.x2, pit.floor), kept - kept / 10) << "the water left the pit";
        EXPECT_FALSE(GameRules::finished);
    }
}

// The Long Tilt's bucket pours the water onto a ledge that ends in a step
// down into the dip before the ferry's pit. A player coming off the lift may
// hold any tilt as the water goes over the step: turned there with the keys
// at their own speed, held a moment after the water goes over (up to a second
// and a half) and then brought level with the keys, the water must come
// to rest in the dip with no drop over its rim, and stay there however long
// the player thinks, in view together with what the decision there needs: the
// valve, its gauge, the pit and where the tray comes in.
TEST_F(ShippedLevelTest, LongTiltDipStopsWaterComingOffTheLiftAtAnyTilt)
{
    // The dip, from the top of its far rim to the step, below the ledge.
    constexpr float kRim = 1016.0f, kStep = 1316.0f, kLedge = 120.0f;
    // The water that pours out left of this has gone over the step.
    constexpr float kOverTheStep = 1316.0f;
    // Long enough for water that creeps over a rim, slowly, to have done so.
    constexpr float kLevelFor = 20.0f;
    const struct
    {
        const char* what;
        Vector2D at;
    } mustBeSeen[] = {
        {"the valve", {1276.0f, 160.0f}},
        {"the gauge's lamp", {1376.0f, -54.0f}},
        {"the spikes in the pit", {866.0f, 294.0f}},
        {"the tray's far end, where it comes in", {898.0f, 228.0f}},
    };
    // A 60 Hz screen, and a 75 Hz one, which one new player had. Each case
    // replays the level up to the lift, so the sanitizer build, many times
    // slower, plays only the extremes at 60 Hz.
#if defined(__SANITIZE_ADDRESS__)
    const FramePace paces[] = {kSixtyHertz};
    const std::initializer_list<float> tilts = {40.0f, -40.0f}, holds = {0.0f, 1.5f};
#else
    const FramePace paces[] = {kSixtyHertz, {"13.33", 40.0 / 3.0, 0.0}};
    const std::initializer_list<float> tilts = {40.0f, 20.0f, 0.0f, -20.0f, -40.0f}, holds = {0.0f, 0.5f, 1.0f, 1.5f};
#endif
    for (const FramePace& pace : paces)
    {
        const float frameSeconds = float(pace.milliseconds / 1000.0);
        for (float tilt : tilts)
            for (float held : holds)
            {
                SCOPED_TRACE("off the lift at " + std::to_string(int(tilt)) + " degrees, held " +
                             std::to_string(held).substr(0, 3) + " s after the water goes over the step, frames of " +
                             pace.label + " ms");
                std::vector<Step> plan = theLongTiltPlan();
                const auto top = stepNamed(plan, "ride the bucket");
                ASSERT_TRUE(top != plan.end());
                plan.erase(std::next(top), plan.end());
                // The ride ends here with the water still in the bucket.
                for (Step& step : plan)
                    step.crossing = 0;
                setRandomState(0);
                kills.clear();
                Game::initialise("maps\\testLevel.brel");
                ASSERT_TRUE(Game::running);
                ASSERT_GT(play(plan, pace), 0.0f);
                const unsigned kept = GameRules::getParticleCount();
                const std::size_t killedBefore = kills.size();
                // A tilt to the right pours nothing out of the bucket: the player
                // who comes off at one pours the water out to the left first.
                const float pour = tilt > 0.0f ? tilt : 30.0f;
                auto steer = [&](float target) {
                    game.holdTurnKey(headless::ThoughtlessPlayer::turnKeyTowards(
                        target, Camera::angle, Camera::angularVelocity, frameSeconds));
                    const float t = frame(pace);
                    noteKills();
                    return t;
                };
                float t = 0.0f;
                while (waterCentre().x > kOverTheStep && t < 10.0f)
                    t += steer(pour);
                ASSERT_LT(t, 10.0f) << "the water did not go over the step";
                for (t = 0.0f; t < held;)
                    t += steer(tilt);
                Vector2D settled = waterCentre();
                float drift = 0.0f;
                float farthestLeft = 1e9f;
                float outOfSight = -1e9f;
                std::vector<float> hidden(std::size(mustBeSeen), -1e9f);
                for (t = 0.0f; t < kLevelFor;)
                {
                    t += steer(0.0f);
                    for (const Particle& p : ParticleManager::particles)
                        farthestLeft = std::min(farthestLeft, p.position.x);
                    if (trace)
                        std::printf("levelling t=%5.2f angle=%6.1f centre=(%7.1f,%7.1f) farthest left %7.1f\n", t,
                                    Camera::angle, waterCentre().x, waterCentre().y, farthestLeft);
                    if (t > kLevelFor - 2.0f)
                    {
                        drift = std::max(drift, std::hypot(waterCentre().x - settled.x, waterCentre().y - settled.y));
                        outOfSight = std::max(outOfSight, farthestOutOfView());
                        for (std::size_t i = 0; i < std::size(mustBeSeen); ++i)
                            hidden[i] = std::max(hidden[i], outOfView(mustBeSeen[i].at));
                    }
                    else
                        settled = waterCentre();
                }
                game.holdTurnKey(0);
                EXPECT_LT(std::fabs(Camera::angle), 1.0f) << "the keys did not bring the view level";
                EXPECT_EQ(kills.size(), killedBefore) << "water lost after it came off the lift";
                EXPECT_EQ(GameRules::getParticleCount(), kept);
                EXPECT_GT(farthestLeft, kRim) << "water went over the dip's rim";
                EXPECT_EQ(dropsBelow(kRim, kStep, kLedge), kept) << "water not in the dip";
                EXPECT_LE(drift, kRestingDrift) << "the water did not come to rest";
                EXPECT_LE(outOfSight, 0.0f) << "water out of view";
                for (std::size_t i = 0; i < std::size(mustBeSeen); ++i)
                    EXPECT_LE(hidden[i], 0.0f) << mustBeSeen[i].what << " is out of view";
            }
    }
}

// The dip's rim holds water that is levelled soon, not water that is tipped
// left on purpose: held left at the scripted angle, or more gently, before the
// tray has come, the water goes over it into the pit: the miss at the ferry
// stays final, and chance cannot park the water in the dip tilted left.
TEST_F(ShippedLevelTest, LongTiltDipLetsWaterTippedLeftBeforeTheTrayIntoThePit)
{
    for (float tilt : {30.0f, 24.0f})
    {
        SCOPED_TRACE("held at " + std::to_string(int(tilt)) + " degrees");
        std::vector<Step> plan = theLongTiltPlan();
        const auto at = stepNamed(plan, "hold against the step");
        ASSERT_TRUE(at != plan.end());
        plan.erase(at, plan.end());
        setRandomState(0);
        kills.clear();
        Game::initialise("maps\\testLevel.brel");
        ASSERT_TRUE(Game::running);
        ASSERT_GT(play(plan), 0.0f);
        const std::size_t killedBefore = kills.size();
        const unsigned kept = GameRules::getParticleCount();
        ASSERT_GT(play({{"tipped left", tilt, after(8.0f), 9.0f}}), 0.0f);
        EXPECT_LT(moverProgress(23), 1.0f) << "the tray moved";
        EXPECT_GE(kills.size() - killedBefore, kept - kept / 10) << "the water was not lost in the pit";
    }
}

// Steamworks' second and third hollows lie under a drop from the floor
// before them. Water that lands there at any tilt to the right, brought
// level with the keys at their own speed as it lands or up to a second
// after, so that the view is level 0.6 to 1.6 s after the landing, comes to
// rest in the hollow: none of it reaches the pit's edge, where it would call
// the piston down and fall in, with no flag to give it back.
TEST_F(ShippedLevelTest, SteamworksHollowsStopWaterLevelledSoonAfterItLands)
{
    struct Hollow
    {
        const char* arrival; // the scripted step that ends as the water lands
        float basinWall, floor, pitEdge;
    };
    const Hollow hollows[] = {
        {"down into the second hollow", 2868.0f, 400.0f, 3688.0f},
        {"down into the third hollow", 4508.0f, 880.0f, 5328.0f},
    };
    // The piston's pit calls it down from this far before its edge.
    constexpr float kEdgeArea = 100.0f;
    // The keys are pressed as the water lands or up to a second after, as a
    // player who watches it fall does: a turn of the whole 40 degrees takes
    // them about 0.6 s more. The sanitizer build, many times slower, plays
    // the quickest and the slowest hand only.
#if defined(__SANITIZE_ADDRESS__)
    const std::initializer_list<float> reactions = {0.0f, 1.0f};
#else
    const std::initializer_list<float> reactions = {0.0f, 0.4f, 0.7f, 1.0f};
#endif
    for (const Hollow& hollow : hollows)
        for (float tilt : {-20.0f, -Camera::maxAngle})
            for (float reaction : reactions)
            {
                SCOPED_TRACE(std::string(hollow.arrival) + " at " + std::to_string(int(tilt)) +
                             " degrees, the keys pressed " + std::to_string(reaction).substr(0, 3) + " s after it lands");
                std::vector<Step> plan = steamworksPlan();
                const auto at = stepNamed(plan, hollow.arrival);
                ASSERT_TRUE(at != plan.end());
                plan.erase(std::next(at), plan.end());
                // Full tilt all the way from the piston or the plates before.
                if (tilt == -Camera::maxAngle)
                    std::prev(at)->angle = tilt;
                at->angle = tilt;
                plan.push_back({"a moment to see it land", tilt, after(reaction), reaction + 1.0f});
                setRandomState(0);
                kills.clear();
                Game::initialise("maps\\trial3_steamworks.brel");
                ASSERT_TRUE(Game::running);
                ASSERT_GT(play(plan), 0.0f);
                const unsigned kept = GameRules::getParticleCount();
                float farthest = -1e9f;
                Vector2D settled = waterCentre();
                float drift = 0.0f;
                const std::size_t killedBefore = kills.size();
                for (float t = 0.0f; t < kThinkingTime;)
                {
                    game.holdTurnKey(headless::ThoughtlessPlayer::turnKeyTowards(
                        0.0f, Camera::angle, Camera::angularVelocity, float(kSixtyHertz.milliseconds / 1000.0)));
                    t += frame();
                    noteKills();
                    for (const Particle& p : ParticleManager::particles)
                        farthest = std::max(farthest, p.position.x);
                    if (trace)
                        std::printf("levelling t=%5.2f angle=%6.1f centre=(%7.1f,%7.1f) farthest %7.1f\n", t, Camera::angle,
                                    waterCentre().x, waterCentre().y, farthest);
                    if (t > kThinkingTime - 2.0f)
                        drift = std::max(drift, std::hypot(waterCentre().x - settled.x, waterCentre().y - settled.y));
                    else
                        settled = waterCentre();
                }
                game.holdTurnKey(0);
                EXPECT_LT(std::fabs(Camera::angle), 1.0f) << "the keys did not bring the view level";
                EXPECT_EQ(kills.size(), killedBefore) << "water lost after it landed";
                EXPECT_LT(farthest, hollow.pitEdge - kEdgeArea) << "water reached the pit's edge";
                EXPECT_EQ(dropsBelow(hollow.basinWall, hollow.pitEdge - kEdgeArea, hollow.floor - 100.0f), kept)
                    << "water not in the hollow or on its slope";
                EXPECT_LE(drift, kRestingDrift) << "the water did not come to rest";
            }
}

// Steamworks' heated wells: whatever tilt a player holds while the water
// boils, the steam goes up the chimney, never out sideways into the way in
// under the loft, where it would turn back into water out of reach.
TEST_F(ShippedLevelTest, SteamworksWellsSendTheSteamUpTheChimneyAtAnyTilt)
{
    struct Well
    {
        const char* entry; // the scripted step that brings the water into the well
        float mouth;       // the side of the shaft that opens onto the way in
        float side;        // +1: the way in lies right of the shaft
        float loft;        // the underside of the loft over the way in
    };
    const Well wells[] = {
        {"back into the heated well", -100.0f, 1.0f, -216.0f},
        {"into the last well", 6828.0f, -1.0f, 744.0f},
    };
    for (const Well& well : wells)
        for (float tilt : {-40.0f, -20.0f, 0.0f, 20.0f, 40.0f})
        {
            SCOPED_TRACE(std::string(well.entry) + ", then " + std::to_string(int(tilt)) + " degrees");
            std::vector<Step> plan = steamworksPlan();
            const auto at = stepNamed(plan, well.entry);
            ASSERT_TRUE(at != plan.end());
            plan.erase(std::next(at), plan.end());
            setRandomState(0);
            Game::initialise("maps\\trial3_steamworks.brel");
            ASSERT_TRUE(Game::running);
            ASSERT_GT(play(plan), 0.0f);
            unsigned escaped = 0;
            unsigned risen = 0;
            for (float t = 0.0f; t < 12.0f;)
            {
                Camera::angle = tilt;
                Camera::angularVelocity = 0.0f;
                t += frame();
                unsigned out = 0;
                for (const Particle& p : ParticleManager::particles)
                {
                    const bool steam = p.temperature >= 100.0f;
                    const bool wayIn = (p.position.x - well.mouth) * well.side > 0.0f && p.position.y > well.loft;
                    out += steam && wayIn ? 1 : 0;
                    risen += steam && p.position.y < well.loft - 40.0f ? 1 : 0;
                }
                escaped = std::max(escaped, out);
            }
            EXPECT_EQ(escaped, 0u) << "steam out in the way in";
            EXPECT_GT(risen, 0u) << "no steam rose up the chimney";
        }
}

// The Still's second notch pushed as players push it: once its gauge is
// full, the tilt is turned with the keys from the hold to a gentle push
// (a little past level the way on) or to a firm one. Every push rolls the
// ice out of the notch, under the gate and over the bridge, and the bridge
// and the gate stay where they are until the ice is across; the rest of the
// level is then won keeping the water, as after the scripted push.
TEST_F(ShippedLevelTest, TheStillsSecondNotchAnswersAGentlePushAsAFirmOne)
{
    constexpr uint32_t kBridge = 57, kGate = 63;
    for (float push : {15.0f, 20.0f, 25.0f, 40.0f})
    {
        SCOPED_TRACE("pushed at " + std::to_string(int(push)) + " degrees");
        std::vector<Step> plan = theStillPlan();
        const auto hold = stepNamed(plan, "hold the ice in the second notch");
        const auto roll = stepNamed(plan, "roll the ice over the second bridge");
        ASSERT_TRUE(hold != plan.end() && roll == std::next(hold));
        const std::function<bool()> across = roll->done;
        const std::vector<Step> rest(std::next(roll), plan.end());
        plan.erase(roll, plan.end());
        setRandomState(0);
        kills.clear();
        Game::initialise("maps\\trial4_still.brel");
        ASSERT_TRUE(Game::running);
        ASSERT_GT(play(plan), 0.0f);
        ASSERT_FALSE(ParticleGroupMover::particleGroups.empty()) << "no ice in the notch";
        const float bridgeOut = moverProgress(kBridge);
        const float gateUp = moverProgress(kGate);
        const std::size_t killedBefore = kills.size();
        float bridgeLeast = bridgeOut, gateLeast = gateUp;
        float t = 0.0f, traced = 0.0f;
        for (; t < 20.0f && !across(); t += frame())
        {
            game.holdTurnKey(headless::ThoughtlessPlayer::turnKeyTowards(
                push, Camera::angle, Camera::angularVelocity, float(kSixtyHertz.milliseconds / 1000.0)));
            noteKills();
            bridgeLeast = std::min(bridgeLeast, moverProgress(kBridge));
            gateLeast = std::min(gateLeast, moverProgress(kGate));
            if (trace && t >= traced && (traced += 0.25f) > 0.0f)
                std::printf("pushing t=%5.2f angle=%6.1f ice=(%7.1f,%7.1f) bridge %5.1f gate %5.1f\n", t, Camera::angle,
                            waterCentre().x, waterCentre().y, moverProgress(kBridge), moverProgress(kGate));
        }
        game.holdTurnKey(0);
        noteKills();
        EXPECT_TRUE(across()) << "the ice did not cross within 20 s";
        EXPECT_EQ(kills.size(), killedBefore) << "water lost on the way over";
        EXPECT_GE(bridgeLeast, bridgeOut - 1.0f) << "the bridge drew back under the ice";
        EXPECT_GE(gateLeast, gateUp - 1.0f) << "the gate came down in front of the ice";
        if (!across())
            continue;
        EXPECT_GT(play(rest), 0.0f);
        EXPECT_TRUE(GameRules::finished) << "not won";
        EXPECT_GE(GameRules::getParticleCount(), kWaterKept);
    }
}

// The same notch pushed too soon, a third of the way through the wait: the
// block climbs out, lies against the gate and sends the bridge and the gate
// back, in view, losing nothing; tilted back it rolls into the notch, the
// wait starts over, and the level is still won.
TEST_F(ShippedLevelTest, TheStillsSecondNotchSendsBackABlockPushedTooSoon)
{
    std::vector<Step> plan = theStillPlan();
    const auto hold = stepNamed(plan, "hold the ice in the second notch");
    ASSERT_TRUE(hold != plan.end());
    const std::function<bool()> across = std::next(hold)->done;
    plan.insert(hold, {{"a third of the wait", -15.0f, after(7.0f), 10.0f},
                       {"pushed on too soon", 20.0f, after(12.0f), 15.0f},
                       {"back into the notch", -15.0f, after(3.0f), 5.0f}});
    Game::initialise("maps\\trial4_still.brel");
    ASSERT_TRUE(Game::running);
    kills.clear();
    // Played step by step up to the push, to look at the bridge there.
    const auto push = stepNamed(plan, "pushed on too soon");
    ASSERT_GT(play(std::vector<Step>(plan.begin(), push)), 0.0f);
    const float before = moverProgress(57);
    EXPECT_GT(before, 100.0f) << "the bridge had not begun to come";
    const std::size_t killedBefore = kills.size();
    ASSERT_GT(play({*push}), 0.0f);
    EXPECT_FALSE(across()) << "a block pushed too soon crossed";
    EXPECT_LT(moverProgress(57), before - 50.0f) << "the bridge stayed for a block against the gate";
    EXPECT_LT(moverProgress(63), 240.0f) << "the gate stayed up for a block against it";
    EXPECT_EQ(kills.size(), killedBefore) << "water lost against the gate";
    EXPECT_LE(farthestOutOfView(), 0.0f) << "the block against the gate is out of view";
    ASSERT_GT(play(std::vector<Step>(std::next(push), plan.end())), 0.0f);
    EXPECT_TRUE(GameRules::finished) << "not won";
    EXPECT_GE(GameRules::getParticleCount(), kWaterKept);
}

// The second notch asks for a share of the water: a block of 82 drops
// brings its bridge all the way out, one of 72 does not move it.
TEST_F(ShippedLevelTest, TheStillsSecondNotchAsksForMostOfTheWater)
{
    const std::pair<unsigned, bool> blocks[] = {{82u, true}, {72u, false}};
    for (const auto& [drops, comes] : blocks)
    {
        SCOPED_TRACE(std::to_string(drops) + " drops");
        std::vector<Step> plan = theStillPlan();
        const auto freeze = stepNamed(plan, "into the second notch to freeze");
        ASSERT_TRUE(freeze != plan.end());
        plan.erase(std::next(freeze, 2), plan.end());
        std::next(freeze)->done = after(25.0f);
        std::next(freeze)->maxSeconds = 30.0f;
        plan.insert(freeze, {"some of the water lost", 0.0f,
                             [drops] {
                                 unsigned alive = GameRules::getParticleCount();
                                 for (Particle& p : ParticleManager::particles)
                                     if (alive > drops && !p.killed)
                                     {
                                         ParticleManager::killParticle(&p);
                                         --alive;
                                     }
                                 return true;
                             },
                             1.0f});
        setRandomState(0);
        Game::initialise("maps\\trial4_still.brel");
        ASSERT_TRUE(Game::running);
        ASSERT_GT(play(plan), 0.0f);
        EXPECT_EQ(GameRules::getParticleCount(), drops);
        if (comes)
            EXPECT_GE(moverProgress(57), 489.0f) << "the bridge did not come for most of the water";
        else
            EXPECT_LT(moverProgress(57), 1.0f) << "the bridge came for a few drops";
    }
}
} // namespace

namespace
{

// The game started on each shipped level, with a sound device, loads every
// texture, sound and music file it is given and reports nothing missing.
TEST_F(ShippedLevelTest, EveryLevelStartsWithNothingMissing)
{
    ASSERT_TRUE(platform::AudioDevice::selectBackend(platform::AudioBackend::Manual));
    SoundSystem::initialise();
    SoundManager::initialise();
    MusicSystem::initialise();
    for (const ShippedLevel& shipped : kShippedLevels)
    {
        const std::string level = levelPath(shipped);
        SCOPED_TRACE(level);
        GLConsole::clear();
        GLConsole::loadConfiguration();
        Game::initialise(level);
        ASSERT_EQ(Game::mapName, level);
        if (builtFolder())
        {
            EXPECT_TRUE(MusicSystem::play(Game::music, true));
            EXPECT_TRUE(MusicSystem::play("vid\\intro.ogg", false));
        }
        MusicSystem::stop();
        // Let the level run a little, so that sounds and effects start.
        for (int f = 0; f < 300; ++f)
            frame();

        std::string console = GLConsole::getOutputText();
        for (const char* bad : {"Could not open", "Unable to", "Error", "rror reading", "failed"})
            EXPECT_EQ(console.find(bad), std::string::npos) << "the console says: " << bad;
        std::list<std::string> textures;
        GLTextureManager::getTextureList(textures);
        EXPECT_GT(textures.size(), 20u);
        for (const std::string& t : textures)
            EXPECT_EQ(t.find("loading failed"), std::string::npos) << t;
        std::list<std::string> sounds;
        SoundManager::getSoundList(sounds);
        EXPECT_GE(sounds.size(), 35u) << "the sounds of the level, the rules and the water, ice and steam effects";
        for (const std::string& line : sounds)
            EXPECT_EQ(line.find("loading failed"), std::string::npos) << line;
        Game::shutdown();
    }
    MusicSystem::shutdown();
    SoundManager::shutdown();
    SoundSystem::shutdown();
    platform::AudioDevice::selectBackend(platform::AudioBackend::Manual);
}

} // namespace

namespace
{

// The map menu lists the folder's levels by name; the first level a new
// player meets, the one the game starts with, comes first, and every level
// listed has its scripted run here.
TEST_F(ShippedLevelTest, TheMapMenuListsTheLevelsInTheirOrder)
{
    std::vector<std::string> listed;
    for (const platform::DirectoryEntry& e : platform::searchDirectory("maps\\*.brel"))
        listed.push_back("maps\\" + e.name);
    std::vector<std::string> shipped;
    for (const ShippedLevel& level : kShippedLevels)
        shipped.push_back(levelPath(level));
    EXPECT_EQ(listed, shipped);
}

// Authoring faults the game would swallow silently: an outline that crosses
// itself gets no triangles and is invisible and solid nowhere; a trigger
// whose target id names nothing does nothing; a mover that carries nothing
// moves nothing.
TEST_F(ShippedLevelTest, EveryLevelIsConsistent)
{
    const std::set<int> soundTypes = {100, 101};
    const std::set<int> targetTypes = {3, 4, 5, 200, 201, 202, 203, 300, 301, 401, 402, 403, 404, 405,
                                       406, 407, 408, 409, 410, 501, 502, 503};
    for (const ShippedLevel& shipped : kShippedLevels)
    {
        const std::string level = levelPath(shipped);
        SCOPED_TRACE(level);
        ASSERT_TRUE(Level::load(level));
        for (const Polygon2D& p : Level::polygons)
            if (!p.isDegenerate())
            {
                EXPECT_GT(p.triangleCount, 0u) << "polygon with id " << p.id << " has no triangles";
            }
        int triggersWithTargets = 0;
        for (const Trigger& t : TriggerManager::triggers)
        {
            if (soundTypes.count(t.type))
            {
                bool found = SoundSourceManager::loopingSources.count(t.targetId) ||
                             SoundSourceManager::oneShotSources.count(t.targetId);
                EXPECT_TRUE(found) << "type " << t.type << " trigger plays no sound: id " << t.targetId;
            }
            else if (targetTypes.count(t.type))
            {
                EXPECT_FALSE(t.targets.empty()) << "type " << t.type << " trigger has no target with id " << t.targetId;
                ++triggersWithTargets;
            }
        }
        EXPECT_GT(triggersWithTargets, 0);
        for (const Mover& m : MoverManager::movers)
        {
            bool carries = MoverManager::moverPolygons.count(const_cast<Mover*>(&m)) &&
                           !MoverManager::moverPolygons[const_cast<Mover*>(&m)].empty();
            EXPECT_TRUE(carries) << "mover " << m.id << " carries no polygon";
        }
        Level::clear();
    }
}

// A ride is a pause between stretches of play: no ferry, lift, bridge or
// gate of a shipped level takes more than 20 s from its start to its stop.
TEST_F(ShippedLevelTest, NoRideKeepsThePlayerWaiting)
{
    constexpr float kLongestRide = 20.0f;
    std::size_t movers = 0;
    for (const ShippedLevel& shipped : kShippedLevels)
    {
        const std::string level = levelPath(shipped);
        SCOPED_TRACE(level);
        ASSERT_TRUE(Level::load(level));
        for (const Mover& m : MoverManager::movers)
        {
            ASSERT_GT(m.speed, 0.0f) << "mover " << m.id;
            EXPECT_LE(m.length / m.speed, kLongestRide) << "mover " << m.id << " goes " << m.length << " units at "
                                                        << m.speed << " a second";
            ++movers;
        }
        Level::clear();
    }
    EXPECT_GT(movers, 0u);
}

} // namespace
