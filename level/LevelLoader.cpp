/*
 * Reads a binary level from a file or a memory buffer into a ParsedLevel, then hands it over to
 * the level and its managers. Cursor walks the bytes, decodes little-endian fields and throws
 * ReadFailure when a field would run past the end. parse reads the sections in a fixed order, and
 * loadFromBytes catches any failure before handOver runs, so a bad file never reaches Level::clear
 * or the managers. The reason for the last failure is kept in one static string, which lastFailure
 * reads and a successful load empties.
 */
#include "level/LevelLoader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <list>
#include <vector>

#include "audio/Sound.h"
#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "engine/GLTexture.h"
#include "engine/GLWindow.h"
#include "engine/MathHelpers.h"
#include "engine/Timer.h"
#include "fluid/ForceManager.h"
#include "fluid/FxParticleEmitter.h"
#include "fluid/FxParticleManager.h"
#include "fluid/Mover.h"
#include "fluid/MoverManager.h"
#include "game/SoundSource.h"
#include "game/SoundSourceManager.h"
#include "game/TriggerManager.h"
#include "level/Level.h"
#include "level/LevelObject.h"
#include "level/LevelObjectsManager.h"
#include "level/Polygon2D.h"
#include "level/SurfaceTypeManager.h"
#include "platform/PlatformFile.h"

namespace
{

// A failure while reading: the reason text, thrown and caught by the reader
// itself only.
struct ReadFailure
{
    // Points to a string literal, which is copied into loaderFailure's string when the failure is
    // caught.
    const char* reason;
};

// Reads forward through a byte buffer it does not own. pos only grows and never passes size,
// because every read checks the space left first.
class Cursor
{
public:
    Cursor(const unsigned char* data, std::size_t size) : data(data), size(size), pos(0)
    {
        TRACE("Cursor::Cursor");
    }

    void bytes(void* out, std::size_t n)
    {
        TRACE("Cursor::bytes");
        // size - pos is the number of bytes left and cannot wrap, because pos stays at or below
        // size. Testing it, rather than pos + n, keeps a huge n from overflowing the sum.
        if (size - pos < n)
            throw ReadFailure{"Unable to read file"};
        // A zero-length read skips memcpy, so out may be null in that case.
        if (n)
            std::memcpy(out, data + pos, n);
        pos += n;
    }
    uint32_t u32()
    {
        TRACE("Cursor::u32");
        unsigned char b[4];
        bytes(b, 4);
        // The result is little-endian on any host: bytes 01 02 00 00 give 0x0201, that is 513.
        return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
    }
    int32_t i32()
    {
        TRACE("Cursor::i32");
        // The same bits are reinterpreted as signed, so 0xFFFFFFFF reads as -1.
        return (int32_t)u32();
    }
    float f32()
    {
        TRACE("Cursor::f32");
        uint32_t v = u32();
        float f;
        // The 32 bits are taken as the float's own bit pattern, with no numeric conversion.
        std::memcpy(&f, &v, 4);
        return f;
    }
    uint8_t u8()
    {
        TRACE("Cursor::u8");
        uint8_t b;
        bytes(&b, 1);
        return b;
    }
    // A stored name: its bytes up to the first zero byte.
    std::string name(uint32_t length)
    {
        TRACE("Cursor::name");
        if (size - pos < length)
            throw ReadFailure{"Unable to read file"};
        const char* start = reinterpret_cast<const char*>(data + pos);
        pos += length;
        // The cursor moves by the whole length even when a zero byte comes earlier: a length of 4
        // over 'a', 'b', zero, 'c' yields "ab" and still skips 4 bytes.
        return std::string(start, strnlen(start, length));
    }

private:
    const unsigned char* data;
    std::size_t size;
    std::size_t pos;
};

// Holds every section until parsing has finished, so nothing reaches the live level before the
// whole input has been read.
struct ParsedLevel
{
    std::list<Polygon2D> polygons;
    std::list<LevelObject> objects;
    std::list<LevelLoader::ForceRecord> forces;
    std::vector<LevelLoader::MoverRecord> movers;
    std::vector<LevelLoader::TriggerRecord> triggers;
    std::list<SoundSource> sounds;
    std::list<FxParticleEmitter> emitters;
    int32_t waterX = 0, waterY = 0, cameraX = 0, cameraY = 0;
};

// A count above 65535 ends the read with the given reason.
void checkCount(uint32_t count, const char* reason)
{
    TRACE("checkCount");
    if (count > 65535u)
        throw ReadFailure{reason};
}

// The sections come in a fixed order: header, polygons, objects, forces, movers, triggers, sounds,
// emitters, then the water and camera starts. Each list begins with a count that checkCount
// limits. Bytes left after the last field are not checked.
void parse(Cursor& in, ParsedLevel& level)
{
    TRACE("LevelLoader::parse");
    // The first field must equal LevelLoader::magicNumber and the second LevelLoader::fileVersion;
    // a version mismatch prints both numbers before failing.
    if (in.u32() != LevelLoader::magicNumber)
        throw ReadFailure{"Not a QVM level file."};
    uint32_t version = in.u32();
    if (version != LevelLoader::fileVersion)
    {
        GLConsole::print("\nInvalid level file version. Version is ");
        GLConsole::print((int)version);
        GLConsole::print(". Version used by game is ");
        GLConsole::print((int)LevelLoader::fileVersion);
        GLConsole::print(".");
        throw ReadFailure{"Invalid level file version."};
    }

    uint32_t count = in.u32();
    checkCount(count, "Too many polygons in level.");
    // These buffers are reused across polygons, so their storage only grows to fit the largest
    // polygon.
    std::vector<int32_t> pointBuffer;
    std::vector<float> xs, ys;
    for (uint32_t i = 0; i < count; ++i)
    {
        // The polygon is added before its fields are read, so a failure partway leaves a partial
        // polygon in the parsed list, which is discarded along with the list.
        level.polygons.emplace_back();
        Polygon2D& poly = level.polygons.back();
        poly.id = in.u32();
        uint32_t length = in.u32();
        if (length > 65535u)
            throw ReadFailure{"\nPolygon texture name too long."};
        // A zero length leaves the polygon's default texture.
        if (length != 0)
            poly.texture = GLTexture(in.name(length));
        int32_t surface = in.i32();
        if (!SurfaceTypeManager::validSurfaceType(surface))
            throw ReadFailure{"Invalid surface type encountered."};
        poly.setFrictionLevel(SurfaceTypeManager::getSurfaceTypeFriction(surface));
        int32_t mode = in.i32();
        // Mode 1 draws without collision, 2 collides without drawing, 3 does neither, and any
        // other value does both.
        poly.collideable = mode != 1 && mode != 3;
        poly.drawStatic = mode != 2 && mode != 3;
        poly.layer = in.u32();
        if (poly.layer > 4)
            throw ReadFailure{"Invalid polygon layer."};
        uint32_t points = in.u32();
        if (points > 65535u)
            throw ReadFailure{"Too many polygon points."};
        if (points != 0)
        {
            pointBuffer.resize((std::size_t)points * 2);
            // Reads 8 bytes per point, x then y, so 3 points take 24 bytes. The int32 buffer only
            // holds the raw bytes, which are decoded one byte at a time below, so the host's byte
            // order does not matter.
            in.bytes(pointBuffer.data(), (std::size_t)points * 8);
            xs.resize(points);
            ys.resize(points);
            for (uint32_t k = 0; k < points; ++k)
            {
                // The block holds little-endian 32-bit integers.
                unsigned char* b = reinterpret_cast<unsigned char*>(&pointBuffer[2 * k]);
                int32_t x = (int32_t)((uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) |
                                      ((uint32_t)b[3] << 24));
                int32_t y = (int32_t)((uint32_t)b[4] | ((uint32_t)b[5] << 8) | ((uint32_t)b[6] << 16) |
                                      ((uint32_t)b[7] << 24));
                xs[k] = (float)x;
                ys[k] = (float)y;
            }
            poly.addPoints(xs.data(), ys.data(), points);
        }
        // GLWindow::run is called after each polygon, object and sound record, but not inside the
        // force, mover, trigger or emitter loops.
        GLWindow::run();
    }

    count = in.u32();
    checkCount(count, "Too many objects in level");
    for (uint32_t i = 0; i < count; ++i)
    {
        level.objects.emplace_back();
        LevelObject& object = level.objects.back();
        object.id = in.u32();
        uint32_t length = in.u32();
        // Object names are limited to 65534 bytes. A zero length reads an empty name, which is
        // still passed to setTexture.
        if (length > 65534u)
            throw ReadFailure{"Object texture name too long."};
        object.setTexture(in.name(length));
        object.layer = in.u32();
        if (object.layer > 4)
            throw ReadFailure{"Invalid polygon layer."};
        object.x = (float)in.i32();
        object.y = (float)in.i32();
        object.mirrored = in.u8() != 0;
        GLWindow::run();
    }

    count = in.u32();
    checkCount(count, "Too many forces in level.");
    for (uint32_t i = 0; i < count; ++i)
    {
        LevelLoader::ForceRecord f;
        f.id = in.u32();
        f.x = (float)in.i32();
        f.y = (float)in.i32();
        Vector2D dir;
        dir.x = in.f32();
        dir.y = in.f32();
        // The direction is normalised before it is stored, and the strength is scaled by 10, so a
        // stored 2.5 becomes 25.
        normalise2D(&dir);
        f.dirX = dir.x;
        f.dirY = dir.y;
        f.strength = in.f32() * 10.0f;
        level.forces.push_back(f);
    }

    count = in.u32();
    checkCount(count, "Too many movers in level.");
    for (uint32_t i = 0; i < count; ++i)
    {
        LevelLoader::MoverRecord m;
        m.id = in.u32();
        m.speed = in.f32();
        // Mover end points stay integers until handOver converts them to floats.
        m.startX = in.i32();
        m.startY = in.i32();
        m.endX = in.i32();
        m.endY = in.i32();
        level.movers.push_back(m);
    }

    count = in.u32();
    checkCount(count, "Too many triggers in level.");
    for (uint32_t i = 0; i < count; ++i)
    {
        LevelLoader::TriggerRecord t;
        t.targetId = in.u32();
        t.type = in.i32();
        t.delay = in.f32();
        // Four corners, each stored as an x and then a y.
        for (int k = 0; k < 4; ++k)
        {
            t.cornerX[k] = in.i32();
            t.cornerY[k] = in.i32();
        }
        level.triggers.push_back(t);
    }

    count = in.u32();
    checkCount(count, "Too many sounds in level.");
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t id = in.u32();
        int32_t x = in.i32();
        int32_t y = in.i32();
        int32_t strength = in.i32();
        // Negative strengths are refused; zero is accepted.
        if (strength < 0)
            throw ReadFailure{"Invalid sound source strenght."};
        bool looping = in.u8() != 0;
        uint32_t length = in.u32();
        if (length > 65535u)
            throw ReadFailure{"Sound source sound name too long."};
        std::string file = in.name(length);
        Sound sound(file);
        // The new list element is default-built and then assigned the source made from the loaded
        // Sound.
        level.sounds.emplace_back();
        level.sounds.back() = SoundSource(sound, (float)x, (float)y, looping, (int)id, (float)strength);
        GLWindow::run();
    }

    count = in.u32();
    checkCount(count, "Too many emitters in level.");
    for (uint32_t i = 0; i < count; ++i)
    {
        level.emitters.emplace_back();
        FxParticleEmitter& emitter = level.emitters.back();
        emitter.id = in.u32();
        emitter.position.x = (float)in.i32();
        emitter.position.y = (float)in.i32();
        float dx = in.f32();
        float dy = in.f32();
        // The direction goes to setDirection as read, whereas force directions are normalised in
        // this function.
        emitter.setDirection(dx, dy);
        uint32_t length = in.u32();
        if (length > 65535u)
            throw ReadFailure{"Emitter settings file name too long."};
        emitter.loadEmitterSettings(in.name(length));
    }

    // Four trailing integers: the water start, then the camera start, each an x and then a y.
    level.waterX = in.i32();
    level.waterY = in.i32();
    level.cameraX = in.i32();
    level.cameraY = in.i32();
}

// Level::clear runs first, and each manager is initialised before its records are added. splice
// relinks the parsed list's nodes into Level::polygons without copying them, which leaves
// level.polygons empty.
void handOver(ParsedLevel& level)
{
    TRACE("LevelLoader::handOver");
    Level::clear();
    Level::polygons.splice(Level::polygons.end(), level.polygons);
    Level::waterStart = Vector2D((float)level.waterX, (float)level.waterY);
    Level::cameraStart = Vector2D((float)level.cameraX, (float)level.cameraY);

    LevelObjectsManager::initialise();
    for (const LevelObject& object : level.objects)
        LevelObjectsManager::addObject(object);

    ForceManager::initialise();
    for (const LevelLoader::ForceRecord& f : level.forces)
        ForceManager::addForce((int)f.id, f.x, f.y, f.dirX, f.dirY, f.strength);

    SoundSourceManager::initialise();
    for (const SoundSource& source : level.sounds)
        SoundSourceManager::addSoundSource(source);

    MoverManager::initialise();
    for (const LevelLoader::MoverRecord& record : level.movers)
    {
        Mover mover;
        mover.id = record.id;
        mover.speed = record.speed;
        mover.setStartPoint((float)record.startX, (float)record.startY);
        mover.setEndPoint((float)record.endX, (float)record.endY);
        MoverManager::addMover(mover);
    }

    FxParticleManager::initalise();
    for (const FxParticleEmitter& emitter : level.emitters)
        FxParticleManager::addEmitter(emitter);

    TriggerManager::initialise();
    for (const LevelLoader::TriggerRecord& t : level.triggers)
    {
        // The corners are rebuilt as vectors and passed by address; they exist only for this
        // iteration.
        Vector2D corners[4];
        for (int k = 0; k < 4; ++k)
            corners[k] = Vector2D((float)t.cornerX[k], (float)t.cornerY[k]);
        TriggerManager::addTrigger(t.type, (int)t.targetId, t.delay, &corners[0], &corners[1], &corners[2],
                                   &corners[3]);
    }
}

// A function-local static, so one string is shared by every loader call.
std::string& loaderFailure()
{
    TRACE("loaderFailure");
    static std::string reason;
    return reason;
}

// The timer is read after parsing succeeds and before handOver, so the reported time covers the
// work since the timer was created but not the hand-over.
bool loadFromBytes(const unsigned char* data, std::size_t size, const std::string& path, Timer& timer)
{
    TRACE("LevelLoader::loadFromBytes");
    ParsedLevel level;
    try
    {
        Cursor in(data, size);
        parse(in, level);
    }
    catch (const ReadFailure& failure)
    {
        loaderFailure() = failure.reason;
        GLConsole::print("\nError reading level file '");
        GLConsole::print(path);
        GLConsole::print("'");
        GLConsole::print("\nReason: ");
        GLConsole::print(failure.reason);
        return false;
    }
    // A success empties the failure reason before the level is handed over.
    loaderFailure().clear();
    GLConsole::print("\nLevel '");
    GLConsole::print(path);
    GLConsole::print("' loaded successfully..");
    timer.update();
    GLConsole::print("\nLevel loading took ");
    GLConsole::print(timer.elapsedSeconds);
    GLConsole::print(" seconds.");
    handOver(level);
    return true;
}

} // namespace

// Failing to open, to read or to parse each sets a reason and returns false, with nothing handed
// over.
bool LevelLoader::loadLevel(std::string fileName)
{
    TRACE("LevelLoader::loadLevel");
    std::FILE* file = platform::openFile(fileName, "rb");
    if (!file)
    {
        loaderFailure() = "Unable to open level file";
        GLConsole::print("\nUnable to open level file '");
        GLConsole::print(fileName);
        GLConsole::print("'");
        return false;
    }
    Timer timer;
    // The whole file is read first; the fields are then taken from memory.
    std::vector<unsigned char> data;
    // Reads 64 KiB at a time. A short read ends the loop, and ferror tells an error apart from the
    // end of the file. A 150,000-byte file takes reads of 65536, 65536 and 18928 bytes.
    unsigned char chunk[65536];
    bool readError = false;
    for (;;)
    {
        std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        data.insert(data.end(), chunk, chunk + got);
        if (got < sizeof chunk)
        {
            readError = std::ferror(file) != 0;
            break;
        }
    }
    std::fclose(file);
    if (readError)
    {
        GLConsole::print("\nError reading level file '");
        GLConsole::print(fileName);
        GLConsole::print("'");
        loaderFailure() = "Unable to read file";
        GLConsole::print("\nReason: ");
        GLConsole::print("Unable to read file");
        return false;
    }
    return loadFromBytes(data.data(), data.size(), fileName, timer);
}

// The caller's buffer is only read, and only during this call.
bool LevelLoader::loadLevelFromMemory(const unsigned char* data, std::size_t size, const std::string& name)
{
    TRACE("LevelLoader::loadLevelFromMemory");
    Timer timer;
    return loadFromBytes(data, size, name, timer);
}

// Empty after a successful load.
const std::string& LevelLoader::lastFailure()
{
    TRACE("LevelLoader::lastFailure");
    return loaderFailure();
}
