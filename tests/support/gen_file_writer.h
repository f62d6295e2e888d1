#pragma once
// Writes generator files (.gen): the header (file version, start position, and the start angle
// in the newer header), then the generator records in their file form, each with its object,
// area and type parts. Four-character words (versions, labels, part ids) are stored in reverse
// character order, 'item' as the bytes "meti"; everything else is big-endian.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/parameter_file_writer.h"

namespace ambrel::test {

// A four-character word as the 32-bit value the game keeps, first character most significant.
std::uint32_t fourCharValue(std::string_view word);

// Latest versions of the part kinds: four-character words, except the enemy (10) and boss (2)
// kinds, whose versions are plain numbers.
inline const std::uint32_t kGenVersion00 = fourCharValue("v0.0");
inline const std::uint32_t kGenVersion01 = fourCharValue("v0.1");
inline const std::uint32_t kGenVersion03 = fourCharValue("v0.3");
constexpr std::uint32_t kTekiPartVersion = 10;
constexpr std::uint32_t kBossPartVersion = 2;

// One part: id, version, the kind's own data in the file form, the parameter block.
struct GenPart {
    std::string id;
    std::uint32_t version = 0;
    Bytes extra;
    ParmList parms;
};

using GenVector = std::array<float, 3>;

struct GenRecord {
    std::string label = "    ";
    std::uint32_t version = kGenVersion00;
    std::uint32_t reserved = 0;
    std::uint32_t flags = 0;
    std::string comment = "unset";  // at most 31 characters are kept
    GenVector position{};
    GenVector offset{};
    std::optional<GenPart> object;
    std::optional<GenPart> area;
    std::optional<GenPart> type;
};

struct GenFileDesc {
    // 'v0.1' files carry the start angle after the start position; 'v0.0' files do not.
    std::uint32_t version = kGenVersion01;
    GenVector start{};
    float startAngle = 0.0f;  // degrees
    std::vector<GenRecord> generators;
    std::optional<std::uint32_t> countOverride;  // a generator count other than the records written
};

Bytes genFile(const GenFileDesc& desc);

// The object kinds with the defaults of their parameters.
GenPart genBudl(int mode = 0, int colour = 0);
// The item named as in the object-type table ("goal", "bomb" ...); both texts are written, as the
// item kind's latest version 'v0.1' has them.
GenPart genItem(std::string_view kindName, std::array<int, 4> parms = {0, 0, 0, 3}, std::string_view text1 = " ",
                std::string_view text2 = " ");
GenPart genPellet(std::string_view pelletId);
// The enemy kind (one byte in version 10) and its personality in the newest layout.
struct GenTekiPersonality {
    int kind = 0;
    int nestKind = 0;
    std::string id = "none";
    std::array<std::int32_t, 5> ints{};
    std::array<float, 5> floats{1.0f, 1.0f, 100.0f, 0.0f, 0.0f};  // size, strength, territory, two chances
};
GenPart genTeki(int kind, const GenTekiPersonality& personality = {});
// Packed kind, a, b, c and d as the boss kind's version 2 stores them.
GenPart genBoss(int kind, int a = 0, int b = 0, int c = 0, int d = -1);
GenPart genPlant(int kind);
// The work kind and shape by name; the target position is written for the moving stone (kind 1);
// `work` is the object's health beyond its hourly part (a bridge's work per stage); `movers` is how
// many Budlets it takes to move a moving stone.
GenPart genWork(std::string_view kindName, std::string_view shapeName, std::optional<GenVector> target = std::nullopt,
                int work = 0, int movers = 10);
GenPart genDebug();
GenPart genNavi();
GenPart genActor(int kind = 0);
// A slider (0), entity (1) or none (2); the route's two ends are written when given; a slider
// leaves its start once `ridersNeeded` creatures stand on it.
GenPart genMapParts(int kind, int shapeIndex, std::optional<std::pair<GenVector, GenVector>> route = std::nullopt,
                    int ridersNeeded = 1);
GenPart genMapObject(int value = 0);

// Areas: at the point, or scattered in a circle of the radius.
GenPart genPointArea(GenVector extra = {});
GenPart genCircleArea(float radius = 50.0f, GenVector extra = {});

// Types: only one (rotation in degrees), a fixed number at once ('aton', stored as "nota"), a
// random number between two bounds. b00 is the revival interval, b01 the birth flag.
GenPart genOneType(GenVector rotation = {}, int b00 = 0, int b01 = 0);
GenPart genAtOnceType(int count = 1, int b00 = 0, int b01 = 0);
GenPart genInitRandType(int minimum = 1, int maximum = 5, int b00 = 0, int b01 = 0);

}  // namespace ambrel::test
