/*
 * Builds a generator file in memory, front to back, from a plain description. The gen... functions
 * each fill a GenPart through make(), putting the bytes special to that kind in extra and the rest
 * in parms. genFile() then writes the header and the records, and part() serialises each part a
 * record has. Nothing is patched afterwards, so the order of the write calls is the file layout.
 */
#include "tests/support/gen_file_writer.h"

#include <algorithm>

#include "tests/support/be_writer.h"

namespace ambrel::test {

namespace {

constexpr std::size_t kCommentBytes = 32;
constexpr std::size_t kTextBytes = 32;  // the item's two texts

// Least significant byte first: the game's reversed four-character words.
void reversed(BeWriter& out, std::uint32_t value) {
    // 'v0.1' is 0x76302E31 and leaves as 31 2E 30 76, while the plain version 10 leaves as 0A 00
    // 00 00.
    for (int shift = 0; shift < 32; shift += 8) out.u8(static_cast<std::uint8_t>(value >> shift));
}

// A text field of `bytes` zero-padded bytes; `terminated` keeps room for a terminating zero.
void fixedText(BeWriter& out, std::string_view text, std::size_t bytes, bool terminated = true) {
    // A 40-character text in a 32-byte field keeps 31 characters and a zero when terminated, or 32
    // characters and no zero when not. Longer text is cut, so the field size never changes.
    const std::size_t kept = std::min(text.size(), terminated ? bytes - 1 : bytes);
    out.bytes(text.data(), kept).zeros(bytes - kept);
}

void vector3(BeWriter& out, const GenVector& v) { out.f32(v[0]).f32(v[1]).f32(v[2]); }

// No size is written for extra, so its bytes must be exactly those that the id and version call
// for; one byte too many would shift the parameter block and all that follows.
void part(BeWriter& out, const GenPart& p) {
    reversed(out, fourCharValue(p.id));
    reversed(out, p.version);
    out.bytes(p.extra.data(), p.extra.size());
    const Bytes block = parameterList(p.parms);
    out.bytes(block.data(), block.size());
}

GenPart make(std::string_view id, std::uint32_t version, const BeWriter& extra, ParmList parms = {}) {
    return GenPart{std::string(id), version, extra.data(), std::move(parms)};
}

}  // namespace

std::uint32_t fourCharValue(std::string_view word) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Short words are padded with spaces and long ones cut: "ab" gives 0x61622020. The cast
        // keeps a character above 0x7F from being sign-extended over the bytes already gathered.
        value = value << 8 | static_cast<std::uint8_t>(i < word.size() ? word[i] : ' ');
    }
    return value;
}

Bytes genFile(const GenFileDesc& desc) {
    BeWriter out;
    reversed(out, desc.version);
    vector3(out, desc.start);
    // The older header has no gap for the angle; the count follows the start position at once.
    if (desc.version == kGenVersion01) out.f32(desc.startAngle);
    // An override changes this number alone; the loop still writes every record in the list.
    out.u32(desc.countOverride ? *desc.countOverride : static_cast<std::uint32_t>(desc.generators.size()));
    for (const GenRecord& g : desc.generators) {
        reversed(out, fourCharValue(g.label));
        reversed(out, g.version);
        reversed(out, g.reserved);
        out.u32(g.flags);
        fixedText(out, g.comment, kCommentBytes, false);  // the comment may fill its field
        vector3(out, g.position);
        vector3(out, g.offset);
        // The order object, area, type is fixed. An absent part leaves no bytes and no mark in its
        // place.
        for (const auto* p : {&g.object, &g.area, &g.type}) {
            if (*p) part(out, **p);
        }
    }
    return out.data();
}

GenPart genBudl(int mode, int colour) { return make("budl", kGenVersion00, {}, {{"p00", mode}, {"p01", colour}}); }

GenPart genItem(std::string_view kindName, std::array<int, 4> parms, std::string_view text1, std::string_view text2) {
    BeWriter extra;
    extra.str(kindName);
    fixedText(extra, text1, kTextBytes);
    fixedText(extra, text2, kTextBytes);
    return make("item", kGenVersion01, extra,
                {{"p00", parms[0]}, {"p01", parms[1]}, {"p02", parms[2]}, {"p03", parms[3]}});
}

GenPart genPellet(std::string_view pelletId) {
    BeWriter extra;
    reversed(extra, fourCharValue(pelletId));
    return make("pelt", kGenVersion00, extra);
}

GenPart genTeki(int kind, const GenTekiPersonality& personality) {
    BeWriter extra;
    extra.u8(static_cast<std::uint8_t>(kind));  // one byte from version 9 on
    extra.u8(static_cast<std::uint8_t>(personality.kind)).u8(static_cast<std::uint8_t>(personality.nestKind));
    reversed(extra, fourCharValue(personality.id));  // version 10 stores it least significant byte first
    for (std::int32_t v : personality.ints) extra.s32(v);
    for (float v : personality.floats) extra.f32(v);
    return make("teki", kTekiPartVersion, extra);
}

GenPart genBoss(int kind, int a, int b, int c, int d) {
    constexpr int kKindBits = 0, kABits = 4, kBBits = 6, kCBits = 8, kDBits = 12;  // the packed word's fields
    // Kind 2 with a 1, b 0, c 3 and d 4 packs to 2 + 0x10 + 0x300 + 0x5000 = 0x5312. The first
    // four are masked to their widths, so an a of 5 is stored as 1. Adding one to d makes the
    // default -1 a zero field.
    const auto packed = static_cast<std::uint32_t>((kind & 0xF) << kKindBits | (a & 3) << kABits | (b & 3) << kBBits |
                                                   (c & 0xF) << kCBits) |
                        static_cast<std::uint32_t>(d + 1) << kDBits;
    BeWriter extra;
    extra.u32(packed);
    return make("boss", kBossPartVersion, extra);
}

GenPart genPlant(int kind) {
    BeWriter extra;
    extra.s32(kind);
    return make("plnt", kGenVersion00, extra);
}

GenPart genWork(std::string_view kindName, std::string_view shapeName, std::optional<GenVector> target, int work,
                int movers) {
    BeWriter extra;
    extra.str(kindName).str(shapeName);
    // Without a target no bytes are written, which differs from writing a zero vector.
    if (target) vector3(extra, *target);
    return make("work", kGenVersion03, extra, {{"p00", 0}, {"p01", work}, {"p02", movers}, {"p03", 30.0f}});
}

GenPart genDebug() { return make("debg", kGenVersion00, {}, {{"p00", 0}, {"p01", 0}, {"p02", 0}, {"p03", 0}}); }

GenPart genNavi() { return make("navi", kGenVersion00, {}); }

GenPart genActor(int kind) {
    BeWriter extra;
    extra.s32(kind);
    return make("actr", kGenVersion00, extra);
}

GenPart genMapParts(int kind, int shapeIndex, std::optional<std::pair<GenVector, GenVector>> route, int ridersNeeded) {
    BeWriter extra;
    // The third word tells whether the six route floats follow, so it must agree with the
    // condition below.
    extra.s32(kind).s32(shapeIndex).s32(route ? 1 : 0);
    if (route) {
        vector3(extra, route->first);
        vector3(extra, route->second);
    }
    return make("mpar", kGenVersion00, extra,
                {{"p00", ridersNeeded}, {"p01", 100}, {"p02", 0.0f}, {"p04", 2.0f}, {"p03", 60.0f}});
}

GenPart genMapObject(int value) {
    BeWriter extra;
    extra.s32(value);
    return make("mobj", kGenVersion00, extra);
}

GenPart genPointArea(GenVector extra) {
    BeWriter data;
    vector3(data, extra);
    return make("pint", kGenVersion00, data);
}

GenPart genCircleArea(float radius, GenVector extra) {
    BeWriter data;
    vector3(data, extra);
    return make("circ", kGenVersion00, data, {{"p00", radius}});
}

GenPart genOneType(GenVector rotation, int b00, int b01) {
    // The rotation is stored in whole degrees, cut toward zero: 45.9 becomes 45.
    return make("1one", kGenVersion00, {},
                {{"b00", b00},
                 {"b01", b01},
                 {"p00", static_cast<std::int32_t>(rotation[0])},
                 {"p01", static_cast<std::int32_t>(rotation[1])},
                 {"p02", static_cast<std::int32_t>(rotation[2])}});
}

GenPart genAtOnceType(int count, int b00, int b01) {
    return make("aton", kGenVersion00, {}, {{"b00", b00}, {"b01", b01}, {"p00", count}});
}

GenPart genInitRandType(int minimum, int maximum, int b00, int b01) {
    return make("irnd", kGenVersion00, {}, {{"b00", b00}, {"b01", b01}, {"p00", minimum}, {"p01", maximum}});
}

}  // namespace ambrel::test
