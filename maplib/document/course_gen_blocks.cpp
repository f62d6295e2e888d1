/*
 * Reads, edits and collects generator records that stay packed as bytes. Reading and editing both
 * decode the base64 text, wrap the block as a file of one record so that the ordinary generator
 * parser finds its parameters, and work from the offsets that parser reports. Edits overwrite
 * bytes in place, so a block keeps its length and the values nobody asked to change.
 * GenCollector::add puts the object's position into the block, files it in one of two lists and
 * adds to the target's enemy and boss counts.
 */
#include "maplib/document/course_gen_blocks.h"

#include <algorithm>
#include <bit>
#include <exception>

#include "maplib/document/base64.h"
#include "maplib/document/map_error.h"

namespace ambrel {

namespace {

constexpr std::size_t kPositionOffset = 48;  // x, y, z of the generator as big-endian floats
// The position's three four-byte floats fill bytes 48 to 59, so a block needs at least 60 bytes to
// take them.
constexpr std::size_t kMinBlockBytes = 60;
constexpr std::size_t kValueBytes = 4;
constexpr std::int32_t kFullTurn = 360;

constexpr char kEnemy[] = "teki";
constexpr char kBoss[] = "boss";
constexpr char kCircle[] = "circ";
constexpr char kOne[] = "1one";
constexpr char kAtOnce[] = "aton";
constexpr char kRandom[] = "irnd";

// The three characters fill the upper bytes and the lowest byte stays zero: "p00" gives
// 0x70303000.
constexpr std::uint32_t paramId(const char (&name)[4]) {
    return (std::uint32_t(std::uint8_t(name[0])) << 24) | (std::uint32_t(std::uint8_t(name[1])) << 16) |
           (std::uint32_t(std::uint8_t(name[2])) << 8);
}

const GenParam* param(const std::vector<GenParam>& params, const char (&name)[4]) {
    return findGenParam(params, paramId(name));
}

std::int32_t intOf(const GenParam& p) { return static_cast<std::int32_t>(p.u32Value()); }

bool decodeText(const std::string& text, std::vector<std::uint8_t>& block) {
    try {
        block = base64Decode(text.data(), text.size());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Has no bounds check of its own: the caller must know that four bytes fit at the offset.
void putBe32(std::vector<std::uint8_t>& block, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < kValueBytes; ++i) block[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

bool decodeGenBlock(const std::vector<std::uint8_t>& block, GenRecord& record) {
    const std::vector<std::uint8_t> file = writeGen({block});
    GenFile parsed;
    std::string error;
    if (!parseGen(file.data(), file.size(), parsed, error) || parsed.generators.size() != 1) return false;
    record = std::move(parsed.generators[0]);
    return true;
}

bool inspectCourseGen(const CourseGen& gen, CourseGenInfo& info) {
    info = CourseGenInfo{};
    std::vector<std::uint8_t> block;
    GenRecord record;
    if (!decodeText(gen.data, block) || !decodeGenBlock(block, record)) return false;
    info.objectType = hex32(record.object.kind);
    info.areaType = hex32(record.area.kind);
    info.generateType = hex32(record.type.kind);
    if (info.objectType == kEnemy) info.enemyKind = record.object.value;
    if (info.objectType == kBoss) info.bossKind = record.object.value;
    if (info.areaType == kCircle) {
        if (const GenParam* p = param(record.area.params, "p00")) {
            info.hasRadius = true;
            info.radius = p->floatValue();
        }
    }
    const std::vector<GenParam>& type = record.type.params;
    // The same parameter name has another meaning under each kind (p01 is the most for "irnd" but
    // the angle for "1one"), so the kind decides what is read.
    if (info.generateType == kAtOnce) {
        if (const GenParam* p = param(type, "p00")) info.hasCount = true, info.count = intOf(*p);
    } else if (info.generateType == kRandom) {
        if (const GenParam* p = param(type, "p00")) info.hasMinimum = true, info.minimum = intOf(*p);
        if (const GenParam* p = param(type, "p01")) info.hasCount = true, info.count = intOf(*p);
    } else if (info.generateType == kOne) {
        if (const GenParam* p = param(type, "p01")) info.hasAngle = true, info.angle = intOf(*p);
    }
    if (const GenParam* p = param(type, "b00")) info.hasRespawn = true, info.respawnDays = intOf(*p);
    return true;
}

void writeGenParam(std::vector<std::uint8_t>& block, const std::vector<GenParam>& params, const char (&name)[4],
                   std::int32_t value) {
    const GenParam* p = param(params, name);
    // The offset is compared with the size before the subtraction, which is unsigned and would
    // wrap. In a 60-byte block an offset of 57 leaves three bytes, so nothing is written.
    if (p == nullptr || p->data.size() < kValueBytes || p->offset > block.size() ||
        block.size() - p->offset < kValueBytes) {
        return;
    }
    putBe32(block, static_cast<std::size_t>(p->offset), static_cast<std::uint32_t>(value));
}

void applyCourseGenInfo(CourseGen& gen, const CourseGenInfo& info) {
    std::vector<std::uint8_t> block;
    GenRecord record;
    if (!decodeText(gen.data, block) || !decodeGenBlock(block, record)) return;
    const std::vector<GenParam>& type = record.type.params;
    if (info.hasRadius) {
        // The comparison is false for NaN too, so a negative or undefined radius is stored as 0.
        const float radius = info.radius > 0 ? info.radius : 0.0f;
        writeGenParam(block, record.area.params, "p00", std::bit_cast<std::int32_t>(radius));
    }
    if (info.generateType == kAtOnce && info.hasCount) writeGenParam(block, type, "p00", std::max(info.count, 0));
    if (info.generateType == kRandom) {
        // The most may not fall below the least: minimum 5 with count 3 stores 5 and 5.
        const std::int32_t m = std::max(info.minimum, 0);
        if (info.hasMinimum) writeGenParam(block, type, "p00", m);
        if (info.hasCount) writeGenParam(block, type, "p01", std::max(info.count, m));
    }
    if (info.generateType == kOne && info.hasAngle) {
        // Adding a full turn brings negative angles into 0..359: -90 becomes 270.
        writeGenParam(block, type, "p01", ((info.angle % kFullTurn) + kFullTurn) % kFullTurn);
    }
    if (info.hasRespawn) writeGenParam(block, type, "b00", std::max(info.respawnDays, 0));
    gen.data = base64Encode(block);
}

bool CourseGen::readObject(CourseGenInfo& info) const { return inspectCourseGen(*this, info); }

void CourseGen::writeObject(const CourseGenInfo& info) { applyCourseGenInfo(*this, info); }

void GenCollector::add(const CourseGen& gen) {
    // Decoded without decodeText, so an exception from the decoder reaches the caller and stops
    // the conversion.
    std::vector<std::uint8_t> block = base64Decode(gen.data.data(), gen.data.size());
    if (block.size() < kMinBlockBytes) failMap("generador roto");
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const float v = static_cast<float>(gen.pos[axis]);
        putBe32(block, kPositionOffset + axis * kValueBytes, std::bit_cast<std::uint32_t>(v));
    }
    (gen.file == "plants" ? plantsBlocks_ : defaultBlocks_).push_back(std::move(block));
    // The block is already filed here, so one that does not read as a record still reaches the map
    // but adds nothing to the counts.
    CourseGenInfo info;
    if (!inspectCourseGen(gen, info)) return;
    // For "irnd" the count is the largest number, so the totals are an upper bound; a kind without
    // a count adds the starting value of 1.
    const std::int32_t placed = info.generateType == kOne ? 1 : info.count;
    if (info.objectType == kEnemy) target_.genEnemies += placed;
    if (info.objectType == kBoss) target_.genBosses += placed;
}

}  // namespace ambrel
