/*
 * Reads generator files into records and writes stored records back behind a fresh header. One
 * ByteReader passes through the header and then through each generator's common fields, object,
 * area and type, with its position and ok flag as the shared state. No record length is read, so a
 * payload size that is wrong for one kind misplaces everything after it. Parameter offsets begin
 * as positions in the whole input and become relative to the generator's own bytes once the
 * generator is complete.
 */
#include "maplib/gameformats/gen_file.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <initializer_list>

#include "platform/files.h"

namespace ambrel {

namespace {

constexpr std::uint32_t kVersion00 = fourCc("v0.0");
constexpr std::uint32_t kVersion01 = fourCc("v0.1");
constexpr std::uint32_t kVersion02 = fourCc("v0.2");
constexpr std::uint32_t kVersion03 = fourCc("v0.3");

// Object kinds.
constexpr std::uint32_t kActor = fourCc("actr");
constexpr std::uint32_t kMapObject = fourCc("mobj");
constexpr std::uint32_t kPlant = fourCc("plnt");
constexpr std::uint32_t kBoss = fourCc("boss");
constexpr std::uint32_t kDebug = fourCc("debg");
constexpr std::uint32_t kCaptain = fourCc("navi");
constexpr std::uint32_t kBudlet = fourCc("budl");
constexpr std::uint32_t kItem = fourCc("item");
constexpr std::uint32_t kMapPart = fourCc("mpar");
constexpr std::uint32_t kEnemy = fourCc("teki");
constexpr std::uint32_t kPellet = fourCc("pelt");
constexpr std::uint32_t kWork = fourCc("work");
// Area kinds.
constexpr std::uint32_t kPoint = fourCc("pint");
constexpr std::uint32_t kCircle = fourCc("circ");
// Type kinds: one birth, a number born at once (the game registers it as 'aton'), a random number.
constexpr std::uint32_t kTypeOne = fourCc("1one");
constexpr std::uint32_t kTypeAtOnce = fourCc("aton");
constexpr std::uint32_t kTypeRandom = fourCc("irnd");

constexpr std::uint32_t kMaxGenerators = 65536;
constexpr std::size_t kNameBytes = 32;
constexpr std::size_t kSkippedWord = 4;  // the word after the generator version the tools step over
constexpr std::uint32_t kParamsEnd = 0xFFFFFFFFu;
constexpr std::uint32_t kParamIdMask = 0xFFFFFF00u;
constexpr std::uint32_t kParamLengthMask = 0xFFu;
constexpr std::uint32_t kTextTooLong = 0x80000000u;
constexpr std::size_t kIdBytes = 4;
constexpr std::size_t kHeaderBytes = 24;  // version, start (3 floats), angle, count

// Payload sizes stepped over.
constexpr std::size_t kOldBossExtra = 12;
constexpr std::size_t kItemExtra = 64;
constexpr std::size_t kMoveStoneExtra = 12;
constexpr std::size_t kMapPartGap = 4;
constexpr std::size_t kMapPartExtra = 24;
constexpr std::size_t kEnemyGap = 8;
constexpr std::size_t kEnemyShortTail = 28;
constexpr std::size_t kEnemyLongTail = 40;
constexpr std::size_t kEnemyNarrowGap = 2;
constexpr std::uint32_t kEnemyWideKindVersion = 8;  // up to 8 the enemy kind is a 32-bit number
constexpr std::uint32_t kBossKindMask = 0x0F;
constexpr std::uint32_t kBossExtraShift = 4;
constexpr std::uint32_t kBossExtraMask = 0x03;

// Gate for readGenObject: the payload size of any other kind is not known, so reading cannot
// continue past it. A kind added here without a case in that switch is read as having no payload.
bool isKnownObject(std::uint32_t kind) {
    for (const std::uint32_t k :
         {kActor, kMapObject, kPlant, kBoss, kDebug, kCaptain, kBudlet, kItem, kMapPart, kEnemy, kPellet, kWork}) {
        if (k == kind) return true;
    }
    return false;
}

// A big-endian length below 2^31 that fits in the bytes left, then the text up to its first zero.
std::string readText(ByteReader& in) {
    const std::uint32_t length = in.readU32();
    // The length is checked before a pointer is formed from it; a bad one marks the reader as
    // failed, which callers see through in.ok and not through the empty text.
    if (!in.ok || (length & kTextTooLong) != 0 || length > in.left()) {
        in.ok = false;
        return {};
    }
    const char* p = reinterpret_cast<const char*>(in.data + in.pos);
    // Moves past the full stored length even when a zero ends the text early, so that the reader
    // stands at the next field.
    in.skip(length);
    return std::string(p, std::find(p, p + length, '\0'));
}

void be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// readGenParams records reader positions; this turns them into indexes into GenRecord::raw. With a
// generator starting at 100, a value at 160 gets offset 60. It must run exactly once per list.
void relocate(std::vector<GenParam>& params, std::size_t start) {
    for (GenParam& p : params) p.offset -= start;
}

// One generator from the reader's position; false when it runs out of data or its object kind is
// unknown.
bool readGenerator(ByteReader& in, GenRecord& g) {
    const std::size_t start = in.pos;
    g.id = in.readId();
    g.version = in.readId();
    in.skip(kSkippedWord);
    g.flags = in.readU32();
    // The bytes are indexed directly below, so their presence is checked first; when they are
    // missing, the failure surfaces at the in.ok test after the object.
    if (in.has(kNameBytes)) {
        for (std::size_t i = 0; i < kNameBytes; ++i) {
            const char c = static_cast<char>(in.data[in.pos + i]);
            // Zero bytes are left out wherever they stand, so text after an embedded zero is
            // joined to what came before it.
            if (c != '\0') g.name.push_back(c);
        }
    }
    in.skip(kNameBytes);
    g.position = in.readVec3();
    g.offset = in.readVec3();
    // The kind has to be set before readGenObject, which chooses the payload layout by it.
    g.object.kind = in.readId();
    readGenObject(in, g.object);
    if (!in.ok) return false;

    // An area of a kind not listed below is taken as a bare id with nothing after it, and in.ok is
    // not tested on that path, so the end of the data has to be caught before the id is read. The
    // type part works the same way.
    if (!in.has(kIdBytes)) return false;
    g.area.kind = in.readId();
    if (g.area.kind == kPoint || g.area.kind == kCircle) {
        g.area.version = in.readId();
        g.area.vector = in.readVec3();
        readGenParams(in, g.area.params);
        if (!in.ok) return false;
    }
    if (!in.has(kIdBytes)) return false;
    g.type.kind = in.readId();
    if (g.type.kind == kTypeOne || g.type.kind == kTypeAtOnce || g.type.kind == kTypeRandom) {
        g.type.version = in.readId();
        readGenParams(in, g.type.params);
        if (!in.ok) return false;
    }
    // Taken only after all three parts are read, so it spans from the id to the last byte
    // consumed, which is the form writeGen expects of a record.
    g.raw.assign(in.data + start, in.data + in.pos);
    relocate(g.object.params, start);
    relocate(g.area.params, start);
    relocate(g.type.params, start);
    return true;
}

}  // namespace

std::uint32_t GenParam::u32Value() const {
    // Values shorter than four bytes read as 0; of longer ones only the first four bytes count.
    if (data.size() < 4) return 0;
    return (std::uint32_t{data[0]} << 24) | (std::uint32_t{data[1]} << 16) | (std::uint32_t{data[2]} << 8) | data[3];
}

// Reinterprets the stored bits and does not convert the number: 0x3F800000 gives 1.0. Data that is
// too short gives 0.0.
float GenParam::floatValue() const { return std::bit_cast<float>(u32Value()); }

// Reads entries up to the end word. Each starts with a word holding the id in its top three bytes
// and the data length in the lowest, so 0x70303004 is id 0x70303000 with 4 bytes of data. Running
// out of data before the end word is a failure, and entries already read stay in the list.
void readGenParams(ByteReader& in, std::vector<GenParam>& params) {
    while (in.ok) {
        const std::uint32_t word = in.readU32();
        // The end word is tested before the split, as it would otherwise pass for an entry with
        // 255 bytes of data.
        if (!in.ok || word == kParamsEnd) return;
        const std::size_t length = word & kParamLengthMask;
        if (!in.has(length)) {
            in.ok = false;
            return;
        }
        GenParam p;
        p.id = word & kParamIdMask;
        p.offset = in.pos;
        p.data.assign(in.data + in.pos, in.data + in.pos + length);
        in.skip(length);
        params.push_back(std::move(p));
    }
}

// Expects o.kind to be set already and reads the version, the payload for that kind and the
// parameters. Fields a kind does not store keep their defaults.
void readGenObject(ByteReader& in, GenObjectPart& o) {
    if (!isKnownObject(o.kind)) {
        in.ok = false;
        return;
    }
    o.version = in.readId();
    switch (o.kind) {
        case kActor:
        case kMapObject:
        case kPlant:
            o.value = in.readS32();
            break;
        case kBoss:
            // The version may be a four-character id or a small number, and the layout follows
            // from which it is.
            if (o.version == kVersion00) {
                o.value = in.readS32();
            } else if (o.version == 0 || o.version == 1) {
                o.value = in.readS32();
                o.extra = in.readS32();
                in.skip(kOldBossExtra);
            } else {
                // Other versions pack both numbers into one word: 0x25 gives value 5 and extra 2.
                const std::uint32_t word = in.readU32();
                o.value = static_cast<std::int32_t>(word & kBossKindMask);
                o.extra = static_cast<std::int32_t>((word >> kBossExtraShift) & kBossExtraMask);
            }
            break;
        case kItem:
            o.text = readText(in);
            if (o.version != kVersion00) in.skip(kItemExtra);
            break;
        case kMapPart: {
            o.value = in.readS32();
            in.skip(kMapPartGap);
            // The longer tail is present only when this word is exactly 1.
            if (in.readU32() == 1) in.skip(kMapPartExtra);
            break;
        }
        case kPellet:
            o.itemId = in.readId();
            break;
        case kEnemy:
            // The version is compared as a number here. Below 8 there is no item id and the tail
            // is long; 8 adds the id and has the short tail. From 9 the kind is a single byte,
            // with the short tail for 9 and the long one above.
            if (o.version <= kEnemyWideKindVersion) {
                o.value = in.readS32();
                in.skip(kEnemyGap);
                if (o.version == kEnemyWideKindVersion) {
                    o.itemId = in.readId();
                    in.skip(kEnemyShortTail);
                } else {
                    in.skip(kEnemyLongTail);
                }
            } else {
                o.value = in.readU8();
                in.skip(kEnemyNarrowGap);
                o.itemId = in.readId();
                in.skip(o.version == kEnemyWideKindVersion + 1 ? kEnemyShortTail : kEnemyLongTail);
            }
            break;
        case kWork:
            o.text = readText(in);
            // The second text is read only to move past it; its result is dropped, but a bad
            // length still fails the reader.
            if (o.version == kVersion02 || o.version == kVersion03) readText(in);
            if (o.version == kVersion03 && o.text == "move stone") in.skip(kMoveStoneExtra);
            break;
        default:  // 'debg', 'navi', 'budl': no payload
            break;
    }
    readGenParams(in, o.params);
}

bool parseGen(const std::uint8_t* bytes, std::size_t size, GenFile& file, std::string& error) {
    file = GenFile{};
    ByteReader in(bytes, bytes ? size : 0);
    file.version = in.readId();
    file.start = in.readVec3();
    if (file.version == kVersion01) file.startAngle = in.readF32();
    const std::uint32_t count = in.readU32();
    // The cap refuses an implausible count before any generator is read.
    if (!in.ok || count > kMaxGenerators) {
        error = "cabecera rota";
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        GenRecord g;
        if (!readGenerator(in, g)) {
            error = "generador " + std::to_string(i) + " de " + std::to_string(count) + " cortado o desconocido (" +
                    hex32(g.object.kind) + ")";
            return false;
        }
        file.generators.push_back(std::move(g));
    }
    return true;
}

bool readGenFile(const std::string& path, GenFile& file, std::string& error) {
    const auto bytes = platform::readFile(path);
    if (!bytes) {
        error = "no se puede abrir " + path;
        return false;
    }
    return parseGen(bytes->data(), bytes->size(), file, error);
}

// Joins the records unchanged, so each must be a complete generator as kept in GenRecord::raw. The
// count is written from the number of records passed in.
std::vector<std::uint8_t> writeGen(const std::vector<std::vector<std::uint8_t>>& records) {
    std::vector<std::uint8_t> out;
    std::size_t total = kHeaderBytes;
    for (const auto& r : records) total += r.size();
    out.reserve(total);
    // The version is an id and goes out lowest byte first, as the characters 1.0v, while the count
    // below is big-endian.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(kVersion01 >> shift));
    // Grows the output from 4 to 20 bytes, leaving the last 4 of the 24-byte header for the count.
    out.resize(kHeaderBytes - sizeof(std::uint32_t), 0);  // start 0, 0, 0 and angle 0
    be32(out, static_cast<std::uint32_t>(records.size()));
    for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
}

std::string hex32(std::uint32_t id) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<unsigned char>(id >> shift);
        // One unprintable byte turns the whole id into hexadecimal, discarding characters already
        // collected; 5 gives 0x00000005.
        if (c < 0x20 || c > 0x7E) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08x", static_cast<unsigned>(id));
            return hex;
        }
        text.push_back(static_cast<char>(c));
    }
    return text;
}

// The pointer refers into params and lasts only until the list is changed or destroyed.
const GenParam* findGenParam(const std::vector<GenParam>& params, std::uint32_t id) {
    const std::uint32_t wanted = id & kParamIdMask;
    for (const GenParam& p : params) {
        if (p.id == wanted) return &p;
    }
    return nullptr;
}

}  // namespace ambrel
