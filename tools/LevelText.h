/*
 * Converts a level between the binary layout the game reads, an in-memory Level made of one plain
 * struct per record kind, and a line-based text form. toBinary and fromBinary walk the same
 * sequence of fields: magic, version, then each record kind as a little-endian count followed by
 * its records, then the water and camera starts, then any leftover bytes kept as the tail. toText
 * writes a Level as text, and TextParser reads that text back into a Level, one line per record.
 * Floats and names are written so that they read back exactly. Failures in either direction throw
 * Error with a message that names where reading stopped.
 */
#pragma once
// The readable text form of a level file and its conversion to and from the
// binary form the game reads. Used by the level compiler (levelc), the dumper
// (leveldump) and the tests, which build their fixtures from text. The text
// form is described at the top of tools/levelc.cpp.
//
// Nothing here is checked the way the game's reader checks it: any 32-bit
// value can be written (a layer of 9, a surface type of 0, a negative sound
// strength), so that broken files can be made on purpose. Counts are not
// written in the text; they follow from the records.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace leveltext
{

// The file stores the number of x,y pairs, which is points.size()/2, so points holds a flat run of
// coordinates.
struct Polygon
{
    uint32_t id = 0;
    std::string texture;
    // The default of 1 is the same as the parser's fallback when a polygon line has no surface=
    // field.
    int32_t surface = 1;
    int32_t collision = 0;
    uint32_t layer = 0;
    std::vector<int32_t> points; // x0, y0, x1, y1, ...
};

struct Object
{
    uint32_t id = 0;
    std::string texture;
    uint32_t layer = 0;
    int32_t x = 0, y = 0;
    // This is a single byte in the file; the text value is cut to 8 bits, so mirror=300 is stored
    // as 44.
    uint8_t mirror = 0;
};

struct Force
{
    uint32_t id = 0;
    int32_t x = 0, y = 0;
    // The parser always requires dx, dy and strength on a force line, so these defaults apply only
    // to a Force built in code.
    float dx = 1.0f, dy = 0.0f;
    float strength = 0.0f;
};

struct Mover
{
    uint32_t id = 0;
    float speed = 0.0f;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct Trigger
{
    uint32_t target = 0;
    int32_t type = 0;
    float delay = 0.0f;
    // Four corner points in the order x0,y0,x1,y1,x2,y2,x3,y3, as the parser's error message lists
    // them.
    int32_t corners[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

struct Sound
{
    uint32_t id = 0;
    int32_t x = 0, y = 0;
    int32_t strength = 0;
    // This is one byte in the file, written between the strength and the file name.
    uint8_t loop = 0;
    std::string file;
};

struct Emitter
{
    uint32_t id = 0;
    int32_t x = 0, y = 0;
    float dx = 0.0f, dy = 0.0f;
    std::string settings;
};

struct Level
{
    // toText leaves out the magic line when the value equals this default, and a parsed Level
    // starts from this same value, so the round trip still recovers it.
    uint32_t magic = 0x008F1397u;
    uint32_t version = 12u;
    std::vector<Polygon> polygons;
    std::vector<Object> objects;
    std::vector<Force> forces;
    std::vector<Mover> movers;
    std::vector<Trigger> triggers;
    std::vector<Sound> sounds;
    std::vector<Emitter> emitters;
    // These come after every record in the binary layout but first in the text form; the parser
    // takes them from any line and keeps the last one given.
    int32_t waterX = 0, waterY = 0;
    int32_t cameraX = 0, cameraY = 0;
    std::string tail; // bytes after the camera start (never read by the game)
};

// Thrown both by BinaryReader when the data runs short and by TextParser, which puts the line
// number in front of its message.
class Error : public std::runtime_error
{
public:
    explicit Error(const std::string& what) : std::runtime_error(what) {}
};

// ---------------------------------------------------------------- binary --

inline void putU32(std::string& out, uint32_t v)
{
    // Least significant byte first, whatever the host's byte order: 0x12345678 becomes the bytes
    // 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        out.push_back((char)((v >> (8 * i)) & 0xFFu));
}
// The cast keeps the two's-complement bit pattern, so -1 is written as FF FF FF FF.
inline void putI32(std::string& out, int32_t v) { putU32(out, (uint32_t)v); }
inline void putF32(std::string& out, float f)
{
    uint32_t v;
    // The raw IEEE bits are copied, so NaN payloads and negative zero reach the file unchanged.
    std::memcpy(&v, &f, 4);
    putU32(out, v);
}
inline void putName(std::string& out, const std::string& s)
{
    // Names are a 32-bit byte count followed by the raw bytes, with no terminator.
    putU32(out, (uint32_t)s.size());
    out += s;
}

// The order and width of every field here must match fromBinary field for field; moving one write
// shifts every byte after it.
inline std::string toBinary(const Level& l)
{
    std::string out;
    putU32(out, l.magic);
    putU32(out, l.version);
    putU32(out, (uint32_t)l.polygons.size());
    for (const Polygon& p : l.polygons)
    {
        putU32(out, p.id);
        putName(out, p.texture);
        putI32(out, p.surface);
        putI32(out, p.collision);
        putU32(out, p.layer);
        // Only the pair count goes into the file, and the pairs follow as two int32 values each.
        putU32(out, (uint32_t)(p.points.size() / 2));
        for (int32_t v : p.points)
            putI32(out, v);
    }
    putU32(out, (uint32_t)l.objects.size());
    for (const Object& o : l.objects)
    {
        putU32(out, o.id);
        putName(out, o.texture);
        putU32(out, o.layer);
        putI32(out, o.x);
        putI32(out, o.y);
        out.push_back((char)o.mirror);
    }
    putU32(out, (uint32_t)l.forces.size());
    for (const Force& f : l.forces)
    {
        putU32(out, f.id);
        putI32(out, f.x);
        putI32(out, f.y);
        putF32(out, f.dx);
        putF32(out, f.dy);
        putF32(out, f.strength);
    }
    putU32(out, (uint32_t)l.movers.size());
    for (const Mover& m : l.movers)
    {
        putU32(out, m.id);
        putF32(out, m.speed);
        putI32(out, m.x1);
        putI32(out, m.y1);
        putI32(out, m.x2);
        putI32(out, m.y2);
    }
    putU32(out, (uint32_t)l.triggers.size());
    for (const Trigger& t : l.triggers)
    {
        putU32(out, t.target);
        putI32(out, t.type);
        putF32(out, t.delay);
        for (int32_t c : t.corners)
            putI32(out, c);
    }
    putU32(out, (uint32_t)l.sounds.size());
    for (const Sound& s : l.sounds)
    {
        putU32(out, s.id);
        putI32(out, s.x);
        putI32(out, s.y);
        putI32(out, s.strength);
        out.push_back((char)s.loop);
        putName(out, s.file);
    }
    putU32(out, (uint32_t)l.emitters.size());
    for (const Emitter& e : l.emitters)
    {
        putU32(out, e.id);
        putI32(out, e.x);
        putI32(out, e.y);
        putF32(out, e.dx);
        putF32(out, e.dy);
        putName(out, e.settings);
    }
    putI32(out, l.waterX);
    putI32(out, l.waterY);
    putI32(out, l.cameraX);
    putI32(out, l.cameraY);
    // The tail bytes are appended raw, so any data that fromBinary could not place is written back
    // where it was.
    out += l.tail;
    return out;
}

// Reads the structure of a binary level. Only what is needed to walk the
// file is checked (that every field is there); values are taken as they are.
class BinaryReader
{
public:
    // Only a reference to the data is kept, so the string must outlive the reader.
    BinaryReader(const std::string& data) : data(data), pos(0) {}

    uint32_t u32(const char* what)
    {
        need(4, what);
        uint32_t v = 0;
        // Each byte is cast to unsigned char before shifting, so a byte such as 0x80 is not
        // sign-extended into the higher bits.
        for (int i = 0; i < 4; ++i)
            v |= (uint32_t)(unsigned char)data[pos + i] << (8 * i);
        pos += 4;
        return v;
    }
    int32_t i32(const char* what) { return (int32_t)u32(what); }
    float f32(const char* what)
    {
        uint32_t v = u32(what);
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    uint8_t u8(const char* what)
    {
        need(1, what);
        return (uint8_t)data[pos++];
    }
    std::string name(const char* what)
    {
        uint32_t n = u32(what);
        // The length is checked against the bytes that remain before any substr, so a corrupt
        // length throws Error instead of producing a short or huge string.
        need(n, what);
        std::string s = data.substr(pos, n);
        pos += n;
        return s;
    }
    void need(std::size_t n, const char* what)
    {
        // pos never passes data.size(), so the subtraction cannot wrap.
        if (data.size() - pos < n)
        {
            std::ostringstream msg;
            msg << "file ends inside " << what << " at byte " << pos;
            throw Error(msg.str());
        }
    }
    std::size_t remaining() const { return data.size() - pos; }
    std::string rest() const { return data.substr(pos); }

private:
    const std::string& data;
    std::size_t pos;
};

// Neither the magic number nor the version is checked, and every read field goes back out in the
// same order and width, while rest() keeps whatever follows the camera start. As a result,
// toBinary(fromBinary(x)) gives back the bytes of x.
inline Level fromBinary(const std::string& data)
{
    BinaryReader r(data);
    Level l;
    l.magic = r.u32("the magic number");
    l.version = r.u32("the version");
    uint32_t n = r.u32("the polygon count");
    for (uint32_t i = 0; i < n; ++i)
    {
        Polygon p;
        p.id = r.u32("a polygon");
        p.texture = r.name("a polygon texture name");
        p.surface = r.i32("a polygon");
        p.collision = r.i32("a polygon");
        p.layer = r.u32("a polygon");
        uint32_t count = r.u32("a polygon");
        // The full byte length of the points is checked before reserve, so a corrupt count larger
        // than the file throws instead of reserving memory for it.
        r.need((std::size_t)count * 8, "polygon points");
        p.points.reserve((std::size_t)count * 2);
        for (uint32_t k = 0; k < count * 2u; ++k)
            p.points.push_back(r.i32("polygon points"));
        l.polygons.push_back(std::move(p));
    }
    n = r.u32("the object count");
    for (uint32_t i = 0; i < n; ++i)
    {
        Object o;
        o.id = r.u32("an object");
        o.texture = r.name("an object texture name");
        o.layer = r.u32("an object");
        o.x = r.i32("an object");
        o.y = r.i32("an object");
        o.mirror = r.u8("an object");
        l.objects.push_back(std::move(o));
    }
    n = r.u32("the force count");
    for (uint32_t i = 0; i < n; ++i)
    {
        Force f;
        f.id = r.u32("a force");
        f.x = r.i32("a force");
        f.y = r.i32("a force");
        f.dx = r.f32("a force");
        f.dy = r.f32("a force");
        f.strength = r.f32("a force");
        l.forces.push_back(f);
    }
    n = r.u32("the mover count");
    for (uint32_t i = 0; i < n; ++i)
    {
        Mover m;
        m.id = r.u32("a mover");
        m.speed = r.f32("a mover");
        m.x1 = r.i32("a mover");
        m.y1 = r.i32("a mover");
        m.x2 = r.i32("a mover");
        m.y2 = r.i32("a mover");
        l.movers.push_back(m);
    }
    n = r.u32("the trigger count");
    for (uint32_t i = 0; i < n; ++i)
    {
        Trigger t;
        t.target = r.u32("a trigger");
        t.type = r.i32("a trigger");
        t.delay = r.f32("a trigger");
        for (int32_t& c : t.corners)
            c = r.i32("a trigger");
        l.triggers.push_back(t);
    }
    n = r.u32("the sound source count");
    for (uint32_t i = 0; i < n; ++i)
    {
        Sound s;
        s.id = r.u32("a sound source");
        s.x = r.i32("a sound source");
        s.y = r.i32("a sound source");
        s.strength = r.i32("a sound source");
        s.loop = r.u8("a sound source");
        s.file = r.name("a sound file name");
        l.sounds.push_back(std::move(s));
    }
    n = r.u32("the emitter count");
    for (uint32_t i = 0; i < n; ++i)
    {
        Emitter e;
        e.id = r.u32("an emitter");
        e.x = r.i32("an emitter");
        e.y = r.i32("an emitter");
        e.dx = r.f32("an emitter");
        e.dy = r.f32("an emitter");
        e.settings = r.name("an emitter settings file name");
        l.emitters.push_back(std::move(e));
    }
    l.waterX = r.i32("the water start");
    l.waterY = r.i32("the water start");
    l.cameraX = r.i32("the camera start");
    l.cameraY = r.i32("the camera start");
    l.tail = r.rest();
    return l;
}

// ------------------------------------------------------------------ text --

// Names are quoted; a byte that is '%', '"', a control character or above
// 126 is written as %XX (two hex digits). Backslashes stay as they are.
inline std::string quoteName(const std::string& s)
{
    // A space is kept as it is, because split keeps spaces inside quotes. A quote character inside
    // a name becomes %22, so a"b is written as "a%22b".
    std::string out = "\"";
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : s)
    {
        if (c == '%' || c == '"' || c < 32 || c > 126)
        {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
        else
            out.push_back((char)c);
    }
    out.push_back('"');
    return out;
}

// A float as the shortest decimal that reads back to the same bits; values
// that no decimal gives back exactly (NaN payloads, negative NaN) as bits:0x...
inline std::string formatFloat(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    if (std::isnan(f))
    {
        // The default quiet NaN is written as the word nan, which strtof reads back to the same
        // bits. Every other NaN pattern goes out as bits:0x followed by eight hex digits.
        if (bits == 0x7FC00000u)
            return "nan";
        char buf[32];
        std::snprintf(buf, sizeof buf, "bits:0x%08X", bits);
        return buf;
    }
    if (std::isinf(f))
        return f > 0 ? "inf" : "-inf";
    char buf[64];
    // Whole values are written without a fraction. Negative zero passes this test and prints as
    // -0, which strtof reads back with its sign bit.
    if (f == std::floor(f) && std::fabs(f) < 1e7f)
    {
        std::snprintf(buf, sizeof buf, "%.0f", (double)f);
        return buf;
    }
    // The shortest precision whose strtof result has the same bits wins. For 0.1f, a precision of
    // 1 gives "0.1", which already matches, while writing 0.1f with 9 digits would give the longer
    // 0.100000001.
    for (int precision = 1; precision <= 9; ++precision)
    {
        std::snprintf(buf, sizeof buf, "%.*g", precision, (double)f);
        float back = std::strtof(buf, nullptr);
        uint32_t backBits;
        std::memcpy(&backBits, &back, 4);
        if (backBits == bits)
            return buf;
    }
    std::snprintf(buf, sizeof buf, "bits:0x%08X", bits);
    return buf;
}

// The magic, version, water and camera lines come first, and each kind of record follows as a
// block separated by blank lines. Within a kind, records keep their order, which is the only order
// the binary form can hold.
inline std::string toText(const Level& l)
{
    std::ostringstream o;
    o << "# Quenmere level\n";
    if (l.magic != 0x008F1397u)
        o << "magic " << l.magic << "\n";
    o << "version " << l.version << "\n";
    o << "water " << l.waterX << " " << l.waterY << "\n";
    o << "camera " << l.cameraX << " " << l.cameraY << "\n";
    for (const Polygon& p : l.polygons)
    {
        o << "\npolygon id=" << p.id << " texture=" << quoteName(p.texture) << " surface=" << p.surface
          << " collision=" << p.collision << " layer=" << p.layer << "\n";
        // Eight pairs go on each points line. For example, 10 pairs produce one line of 8 pairs
        // and a second line of 2, and the parser appends both lines to the same polygon.
        for (std::size_t i = 0; i < p.points.size(); i += 2)
        {
            o << (i % 16 == 0 ? "  points" : "") << " " << p.points[i] << " " << p.points[i + 1];
            if (i % 16 == 14 || i + 2 >= p.points.size())
                o << "\n";
        }
    }
    if (!l.objects.empty())
        o << "\n";
    for (const Object& b : l.objects)
        o << "object id=" << b.id << " texture=" << quoteName(b.texture) << " layer=" << b.layer << " x=" << b.x
          << " y=" << b.y << " mirror=" << (unsigned)b.mirror << "\n";
    if (!l.forces.empty())
        o << "\n";
    for (const Force& f : l.forces)
        o << "force id=" << f.id << " x=" << f.x << " y=" << f.y << " dx=" << formatFloat(f.dx)
          << " dy=" << formatFloat(f.dy) << " strength=" << formatFloat(f.strength) << "\n";
    if (!l.movers.empty())
        o << "\n";
    for (const Mover& m : l.movers)
        o << "mover id=" << m.id << " speed=" << formatFloat(m.speed) << " x1=" << m.x1 << " y1=" << m.y1
          << " x2=" << m.x2 << " y2=" << m.y2 << "\n";
    if (!l.triggers.empty())
        o << "\n";
    for (const Trigger& t : l.triggers)
    {
        o << "trigger target=" << t.target << " type=" << t.type << " delay=" << formatFloat(t.delay)
          << " corners=";
        for (int i = 0; i < 8; ++i)
            o << (i ? "," : "") << t.corners[i];
        o << "\n";
    }
    if (!l.sounds.empty())
        o << "\n";
    for (const Sound& s : l.sounds)
        o << "sound id=" << s.id << " x=" << s.x << " y=" << s.y << " strength=" << s.strength
          << " loop=" << (unsigned)s.loop << " file=" << quoteName(s.file) << "\n";
    if (!l.emitters.empty())
        o << "\n";
    for (const Emitter& e : l.emitters)
        o << "emitter id=" << e.id << " x=" << e.x << " y=" << e.y << " dx=" << formatFloat(e.dx)
          << " dy=" << formatFloat(e.dy) << " settings=" << quoteName(e.settings) << "\n";
    // The tail is written as one hex pair per byte, separated by spaces, in the form the tail
    // record reads back.
    if (!l.tail.empty())
    {
        o << "\ntail";
        char buf[4];
        for (unsigned char c : l.tail)
        {
            std::snprintf(buf, sizeof buf, "%02X", c);
            o << " " << buf;
        }
        o << "\n";
    }
    return o.str();
}

// Parses the text form; throws Error("line N: ...") on the first fault.
class TextParser
{
public:
    // Each call builds a new parser, because level, lineNo and havePolygon hold state from one
    // line to the next.
    static Level parse(const std::string& text)
    {
        TextParser p;
        return p.run(text);
    }

private:
    Level level;
    // This is counted before the line is split, so failures raised inside split report the right
    // line.
    int lineNo = 0;
    // True only while the most recent non-blank line was a polygon or points line. It lets several
    // points lines add to one polygon.
    bool havePolygon = false;

    // Every failure stops at the first fault; nothing after it is read.
    [[noreturn]] void fail(const std::string& msg)
    {
        std::ostringstream s;
        s << "line " << lineNo << ": " << msg;
        throw Error(s.str());
    }

    // Splits a line into words; a quoted name is one word (quotes kept).
    std::vector<std::string> split(const std::string& line)
    {
        // A '#' starts a comment only at the start of a word. Inside a word it is kept, so x=1#y
        // is a single word.
        std::vector<std::string> words;
        std::size_t i = 0;
        while (i < line.size())
        {
            char c = line[i];
            if (c == ' ' || c == '\t' || c == '\r')
            {
                ++i;
                continue;
            }
            if (c == '#')
                break;
            std::string w;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            {
                // Inside quotes, spaces and '#' are copied into the word, and the closing quote is
                // appended by the push_back below.
                if (line[i] == '"')
                {
                    w.push_back(line[i++]);
                    while (i < line.size() && line[i] != '"')
                        w.push_back(line[i++]);
                    if (i >= line.size())
                        fail("unterminated quoted name");
                }
                w.push_back(line[i++]);
            }
            words.push_back(w);
        }
        return words;
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // The quotes are removed and each %XX becomes one byte; any other character, backslash
    // included, is copied as it is.
    std::string name(const std::string& w)
    {
        if (w.size() < 2 || w.front() != '"' || w.back() != '"')
            fail("a name must be written in double quotes: " + w);
        std::string out;
        for (std::size_t i = 1; i + 1 < w.size(); ++i)
        {
            if (w[i] == '%')
            {
                // Two characters must remain before the closing quote. For "%4" (size 4, i=1), 1+3
                // > 3, so it fails, while "%41" (size 5) passes.
                if (i + 3 > w.size() - 1)
                    fail("'%' must be followed by two hex digits in " + w);
                int h = hexDigit(w[i + 1]), lo = hexDigit(w[i + 2]);
                if (h < 0 || lo < 0)
                    fail("'%' must be followed by two hex digits in " + w);
                out.push_back((char)(h * 16 + lo));
                i += 2;
            }
            else
                out.push_back(w[i]);
        }
        return out;
    }

    // Any integer from -2^31 to 2^32-1, decimal or 0x hex; stored as its
    // 32-bit pattern.
    uint32_t integer(const std::string& w)
    {
        if (w.empty())
            fail("missing number");
        errno = 0;
        char* end = nullptr;
        // Decimal, or hex after "0x"; a leading zero does not mean octal.
        const char* digits = w.c_str();
        bool negative = *digits == '-';
        const char* body = negative ? digits + 1 : digits;
        // Hex is used only after 0x or 0X, with or without a leading minus. Otherwise base 10 is
        // used, so 010 reads as 10.
        int base = (body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) ? 16 : 10;
        long long v = std::strtoll(digits, &end, base);
        // The whole word must be digits. A bare 0x stops strtoll at the x, so it fails here.
        if (*end != '\0' || end == w.c_str() || errno == ERANGE)
            fail("not an integer: " + w);
        if (v < -2147483648LL || v > 4294967295LL)
            fail("integer out of 32-bit range: " + w);
        // The cast keeps the bit pattern, so 4294967295 is stored as 0xFFFFFFFF and cast to
        // int32_t by callers to give -1.
        return (uint32_t)(int64_t)v;
    }

    float number(const std::string& w)
    {
        // The bits: prefix hands its rest to integer, so bits:0xFFC00000 gives exactly that float
        // pattern.
        if (w.compare(0, 5, "bits:") == 0)
        {
            uint32_t b = integer(w.substr(5));
            float f;
            std::memcpy(&f, &b, 4);
            return f;
        }
        if (w.empty())
            fail("missing number");
        char* end = nullptr;
        // strtof also reads nan, inf and -inf, which formatFloat writes, and accepts hex floats.
        float f = std::strtof(w.c_str(), &end);
        if (*end != '\0' || end == w.c_str())
            fail("not a number: " + w);
        return f;
    }

    // The key=value pairs of one record line, in the order written. used marks the pairs that a
    // get call has consumed.
    struct Fields
    {
        std::vector<std::pair<std::string, std::string>> items;
        std::vector<bool> used;
    };

    // Word 0 is the record kind and is skipped. A word with no '=' or with an empty key fails, and
    // so does a key given twice.
    Fields fields(const std::vector<std::string>& words)
    {
        Fields f;
        for (std::size_t i = 1; i < words.size(); ++i)
        {
            std::size_t eq = words[i].find('=');
            if (eq == std::string::npos || eq == 0)
                fail("expected key=value, found " + words[i]);
            std::string key = words[i].substr(0, eq);
            for (auto& kv : f.items)
                if (kv.first == key)
                    fail("field given twice: " + key);
            f.items.emplace_back(key, words[i].substr(eq + 1));
            f.used.push_back(false);
        }
        return f;
    }

    // The value of a field; `fallback` when it is optional and absent.
    std::string get(Fields& f, const char* key, const char* fallback)
    {
        // This lookup marks the pair as used, which is what lets done tell known keys from unknown
        // ones.
        for (std::size_t i = 0; i < f.items.size(); ++i)
            if (f.items[i].first == key)
            {
                f.used[i] = true;
                return f.items[i].second;
            }
        // A null fallback marks the field as required.
        if (!fallback)
            fail(std::string("missing field ") + key + "=");
        return fallback;
    }

    // Must be called after every get for the record; a key that no get consumed fails as unknown.
    void done(Fields& f)
    {
        for (std::size_t i = 0; i < f.items.size(); ++i)
            if (!f.used[i])
                fail("unknown field " + f.items[i].first);
    }

    // Counts values after the keyword, so water with only one value reports that 'water' takes 2
    // values.
    void expectArgs(const std::vector<std::string>& w, std::size_t n)
    {
        if (w.size() != n + 1)
        {
            std::ostringstream s;
            s << "'" << w[0] << "' takes " << n << " values";
            fail(s.str());
        }
    }

    // Lines are read one by one. Each is either a header line with fixed positions, a record with
    // key=value fields, a points line or a tail line. Records are appended to their kind's vector
    // in the order read.
    Level run(const std::string& text)
    {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line))
        {
            ++lineNo;
            std::vector<std::string> w = split(line);
            // Blank lines and comment-only lines return here before havePolygon is reset, so they
            // may stand between a polygon and its points.
            if (w.empty())
                continue;
            const std::string& k = w[0];
            if (k != "point" && k != "points")
                havePolygon = false; // points belong to the polygon line right above them
            if (k == "magic")
            {
                expectArgs(w, 1);
                level.magic = integer(w[1]);
            }
            else if (k == "version")
            {
                expectArgs(w, 1);
                level.version = integer(w[1]);
            }
            else if (k == "water")
            {
                expectArgs(w, 2);
                level.waterX = (int32_t)integer(w[1]);
                level.waterY = (int32_t)integer(w[2]);
            }
            else if (k == "camera")
            {
                expectArgs(w, 2);
                level.cameraX = (int32_t)integer(w[1]);
                level.cameraY = (int32_t)integer(w[2]);
            }
            else if (k == "polygon")
            {
                Fields f = fields(w);
                Polygon p;
                // Fallbacks are text passed through the same parsing as given values, so "\"\""
                // gives an empty texture name.
                p.id = integer(get(f, "id", "0"));
                p.texture = name(get(f, "texture", "\"\""));
                p.surface = (int32_t)integer(get(f, "surface", "1"));
                p.collision = (int32_t)integer(get(f, "collision", "0"));
                p.layer = integer(get(f, "layer", "0"));
                done(f);
                level.polygons.push_back(std::move(p));
                havePolygon = true;
            }
            else if (k == "point" || k == "points")
            {
                if (!havePolygon)
                    fail("points must follow a polygon line");
                // At least one full x y pair is needed, and an odd number of values fails.
                if (w.size() < 3 || (w.size() - 1) % 2 != 0)
                    fail("points come in x y pairs");
                for (std::size_t i = 1; i < w.size(); ++i)
                    level.polygons.back().points.push_back((int32_t)integer(w[i]));
            }
            else if (k == "object")
            {
                Fields f = fields(w);
                Object o;
                o.id = integer(get(f, "id", "0"));
                o.texture = name(get(f, "texture", nullptr));
                o.layer = integer(get(f, "layer", "0"));
                o.x = (int32_t)integer(get(f, "x", nullptr));
                o.y = (int32_t)integer(get(f, "y", nullptr));
                o.mirror = (uint8_t)integer(get(f, "mirror", "0"));
                done(f);
                level.objects.push_back(std::move(o));
            }
            else if (k == "force")
            {
                Fields f = fields(w);
                Force o;
                o.id = integer(get(f, "id", "0"));
                o.x = (int32_t)integer(get(f, "x", nullptr));
                o.y = (int32_t)integer(get(f, "y", nullptr));
                o.dx = number(get(f, "dx", nullptr));
                o.dy = number(get(f, "dy", nullptr));
                o.strength = number(get(f, "strength", nullptr));
                done(f);
                level.forces.push_back(o);
            }
            else if (k == "mover")
            {
                Fields f = fields(w);
                Mover m;
                m.id = integer(get(f, "id", nullptr));
                m.speed = number(get(f, "speed", nullptr));
                m.x1 = (int32_t)integer(get(f, "x1", nullptr));
                m.y1 = (int32_t)integer(get(f, "y1", nullptr));
                m.x2 = (int32_t)integer(get(f, "x2", nullptr));
                m.y2 = (int32_t)integer(get(f, "y2", nullptr));
                done(f);
                level.movers.push_back(m);
            }
            else if (k == "trigger")
            {
                Fields f = fields(w);
                Trigger t;
                t.target = integer(get(f, "target", "0"));
                t.type = (int32_t)integer(get(f, "type", nullptr));
                t.delay = number(get(f, "delay", "0"));
                // The corners text is taken before done and split only after it, so an unknown
                // field is reported before a bad corner.
                std::string c = get(f, "corners", nullptr);
                done(f);
                std::vector<std::string> parts;
                std::size_t start = 0;
                // Splitting on each comma, "1,,2" gives an empty part, which integer then rejects
                // as a missing number.
                for (;;)
                {
                    std::size_t comma = c.find(',', start);
                    parts.push_back(c.substr(start, comma - start));
                    if (comma == std::string::npos)
                        break;
                    start = comma + 1;
                }
                // A trailing comma makes a ninth, empty part, so eight values followed by a comma
                // fail here.
                if (parts.size() != 8)
                    fail("corners= takes eight comma-separated integers x0,y0,x1,y1,x2,y2,x3,y3");
                for (int i = 0; i < 8; ++i)
                    t.corners[i] = (int32_t)integer(parts[i]);
                level.triggers.push_back(t);
            }
            else if (k == "sound")
            {
                Fields f = fields(w);
                Sound s;
                s.id = integer(get(f, "id", "0"));
                s.x = (int32_t)integer(get(f, "x", nullptr));
                s.y = (int32_t)integer(get(f, "y", nullptr));
                s.strength = (int32_t)integer(get(f, "strength", nullptr));
                s.loop = (uint8_t)integer(get(f, "loop", "0"));
                s.file = name(get(f, "file", nullptr));
                done(f);
                level.sounds.push_back(std::move(s));
            }
            else if (k == "emitter")
            {
                Fields f = fields(w);
                Emitter e;
                e.id = integer(get(f, "id", "0"));
                e.x = (int32_t)integer(get(f, "x", nullptr));
                e.y = (int32_t)integer(get(f, "y", nullptr));
                e.dx = number(get(f, "dx", "0"));
                e.dy = number(get(f, "dy", "0"));
                e.settings = name(get(f, "settings", nullptr));
                done(f);
                level.emitters.push_back(std::move(e));
            }
            else if (k == "tail")
            {
                // Each tail line appends to what earlier tail lines gave.
                for (std::size_t i = 1; i < w.size(); ++i)
                {
                    if (w[i].size() != 2 || hexDigit(w[i][0]) < 0 || hexDigit(w[i][1]) < 0)
                        fail("tail takes bytes as two hex digits each: " + w[i]);
                    level.tail.push_back((char)(hexDigit(w[i][0]) * 16 + hexDigit(w[i][1])));
                }
            }
            else
                fail("unknown record kind '" + k + "'");
        }
        return level;
    }
};

// Throws Error naming the line of the first fault.
inline Level fromText(const std::string& text) { return TextParser::parse(text); }

// Text straight to the bytes of a level file.
inline std::string compile(const std::string& text) { return toBinary(fromText(text)); }

} // namespace leveltext
