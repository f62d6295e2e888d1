#pragma once
// What makes one enemy different from the others of its kind: where it is born, its home and
// heading, and its tuning values. Generators keep one per enemy object and copy it into each
// enemy they create.
#include <cstdint>

#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/system/four_char_id.h"

class Stream;

// The integer and float tuning values of a personality.
struct ParaMultiParameters {
    enum IntIndex { kPelletMinCount, kPelletMaxCount, kWaterMinCount, kWaterMaxCount, kParameter0, kIntCount };
    enum FloatIndex {
        kSize,
        kStrength,
        kTerritoryRange,
        kPelletAppearanceProbability,
        kWaterAppearanceProbability,
        kFloatCount
    };

    std::int32_t ints[kIntCount] = {};
    float floats[kFloatCount] = {};
};

class TekiPersonality {
public:
    static constexpr std::uint32_t kOldestVersion = 8;       // the two small values as 32-bit numbers
    static constexpr std::uint32_t kReversedIdVersion = 10;  // the id least significant byte first

    // Reads the layout of that version; older than 8 is fatal.
    void read(Stream& stream, std::uint32_t version);
    // The newest layout: the two small values a byte each, the id (reversed), then the tuning values.
    void write(Stream& stream);
    void copy(const TekiPersonality& from);

    Vector3f position;
    Vector3f homePosition;
    float direction = 0.0f;  // heading, radians
    std::int32_t kind = 0;
    std::int32_t nestKind = 0;
    FourCharId id{"none"};
    ParaMultiParameters parameters;
};
