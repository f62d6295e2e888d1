#pragma once
// What makes one enemy different from the others of its kind: where it is born, its home and
// heading, its size and strength, its territory and what it drops. Generators keep one per enemy
// object and copy it into each enemy they create.
#include <cstdint>

#include "game/enemies/para_parameters.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/system/four_char_id.h"

class Stream;

class TekiPersonality {
public:
    enum IntIndex { kPelletMinCount, kPelletMaxCount, kWaterMinCount, kWaterMaxCount, kParameter0, kIntCount };
    enum FloatIndex {
        kSize,
        kStrength,
        kTerritoryRange,
        kPelletAppearanceProbability,
        kWaterAppearanceProbability,
        kFloatCount
    };
    static constexpr std::uint32_t kOldestVersion = 8;           // the two small values as 32-bit numbers
    static constexpr std::uint32_t kMultiParameterVersion = 10;  // five integers and five floats
    static constexpr int kOldIntCount = 3;
    static constexpr int kOldFloatCount = 4;
    static constexpr std::int32_t kColourRandom = -1;
    static constexpr std::int32_t kColourIsId = -2;  // pelletKind holds a pellet id

    TekiPersonality();
    TekiPersonality(const TekiPersonality& other) : TekiPersonality() { copy(other); }
    TekiPersonality& operator=(const TekiPersonality& other) {
        copy(other);
        return *this;
    }

    // Reads the layout of that version; older than 8 is fatal.
    virtual void read(Stream& stream, std::uint32_t version);
    // The newest layout: the two small values a byte each, the id (reversed), then five integers
    // and five floats.
    virtual void write(Stream& stream);
    void copy(const TekiPersonality& from);
    void setDefaults();

    std::int32_t getI(int index) const { return params.getI(index); }
    float getF(int index) const { return params.getF(index); }

    Vector3f position;
    Vector3f homePosition;
    float direction = 0.0f;         // heading, radians
    std::int32_t pelletKind = 0;    // size index 0..3 of dropped pellets, or a pellet id
    std::int32_t pelletColour = 0;  // 0 blue, 1 red, 2 yellow, -1 random, -2 pelletKind is an id
    FourCharId pelletId{"none"};    // carried and released at death; 'u...' is a ship part
    ParaMultiParameters params;
};
