/*
 * Fills, copies and streams the values that set one enemy apart, choosing the record layout from
 * the version number the caller passes. The constructor ties the value set to the two descriptor
 * tables and then sets defaults, so an object holds usable values before a record is read. Reading
 * accepts older layouts but writing produces the newest one, so what is written here has to be
 * read back with version 10 or later. Position, home and heading are not in the record and pass
 * between objects through copying.
 */
#include "game/enemies/teki_personality.h"

#include "game/world/gen_object.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"tekiPersonality"};

constexpr ParaDescriptor<int> kIntNames[TekiPersonality::kIntCount] = {
    {"PELLET_MIN_COUNT", -128, 127}, {"PELLET_MAX_COUNT", -128, 127}, {"WATER_MIN_COUNT", -128, 127},
    {"WATER_MAX_COUNT", -128, 127},  {"PARAMETER_0", -128, 127},
};
constexpr ParaDescriptor<float> kFloatNames[TekiPersonality::kFloatCount] = {
    {"SIZE", 0.1f, 10.0f},
    {"STRENGTH", 0.0f, 100.0f},
    {"TERRITORY_RANGE", 0.0f, 10000.0f},
    {"PELLET_APPEARANCE_PROBABILITY", 0.0f, 1.0f},
    {"WATER_APPEARANCE_PROBABILITY", 0.0f, 1.0f},
};

}  // namespace

TekiPersonality::TekiPersonality() : params(kIntCount, kIntNames, kFloatCount, kFloatNames) { setDefaults(); }

void TekiPersonality::setDefaults() {
    position = Vector3f{0.0f, 0.0f, 0.0f};
    homePosition = Vector3f{0.0f, 0.0f, 0.0f};
    direction = 0.0f;
    pelletKind = 0;
    pelletColour = 0;
    pelletId = FourCharId{"none"};
    for (int i = 0; i < kIntCount; ++i) params.setI(i, 0);
    for (int i = 0; i < kFloatCount; ++i) params.setF(i, 0.0f);
    // Size and strength start at 1, not 0; zero would also lie below SIZE's own minimum of 0.1.
    params.setF(kSize, 1.0f);
    params.setF(kStrength, 1.0f);
}

void TekiPersonality::read(Stream& stream, std::uint32_t version) {
    if (version < kOldestVersion) kLog.error("TekiPersonality::read:too old version:%d\n", int(version));
    if (version == kOldestVersion) {
        pelletKind = stream.readInt();
        pelletColour = stream.readInt();
    } else {
        // Sign-extended, so that -1 and -2 survive the byte form.
        pelletKind = static_cast<std::int8_t>(stream.readByte());
        // A stored 0xFE comes back as -2, which is kColourIsId.
        pelletColour = static_cast<std::int8_t>(stream.readByte());
    }
    // The one field stored least significant byte first, in every version.
    pelletId = FourCharId{readReversedWord(stream)};
    // Version 9 falls between the two tests: byte-sized pellet values, but still the older list
    // below.
    if (version >= kMultiParameterVersion) {
        params.read(stream);
        return;
    }
    // The older record: PELLET_MIN_COUNT, PELLET_MAX_COUNT, PARAMETER_0; then SIZE, STRENGTH,
    // TERRITORY_RANGE and PELLET_APPEARANCE_PROBABILITY. The water values did not exist yet.
    params.setI(kPelletMinCount, stream.readInt());
    params.setI(kPelletMaxCount, stream.readInt());
    params.setI(kParameter0, stream.readInt());
    params.setI(kWaterMinCount, 0);
    params.setI(kWaterMaxCount, 0);
    // A plain loop works because the old floats are indices 0 to 3 in the same order; PARAMETER_0
    // is third in the record but index 4 here.
    for (int i = 0; i < kOldFloatCount; ++i) params.setF(i, stream.readFloat());
    params.setF(kWaterAppearanceProbability, 0.0f);
}

void TekiPersonality::write(Stream& stream) {
    // Keeps the low byte alone, so values must stay within -128 to 127: 200 would read back as
    // -56.
    stream.writeByte(static_cast<std::uint8_t>(pelletKind));
    stream.writeByte(static_cast<std::uint8_t>(pelletColour));
    writeReversedWord(stream, pelletId.value);
    params.write(stream);
}

void TekiPersonality::copy(const TekiPersonality& from) {
    position = from.position;
    homePosition = from.homePosition;
    direction = from.direction;
    pelletKind = from.pelletKind;
    pelletColour = from.pelletColour;
    pelletId = from.pelletId;
    for (int i = 0; i < kIntCount; ++i) params.setI(i, from.params.getI(i));
    for (int i = 0; i < kFloatCount; ++i) params.setF(i, from.params.getF(i));
}
