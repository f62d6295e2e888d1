/*
 * Serialises a particle definition in two stages. The colour-key table is built in its own buffer
 * first, because the header stores the generator record's offset, which depends on the table's
 * size. The record follows in fixed order, its flags word choosing between single values and key
 * tables and announcing the optional blocks at the end.
 */
#include "tests/support/pcr_writer.h"

#include "tests/support/be_writer.h"

namespace ambrel::test {

namespace {

constexpr std::uint32_t kRateKeys = 0x40 | 0x80;
constexpr std::uint32_t kRadiusKeys = 0x100 | 0x200;
constexpr std::uint32_t kSpeedKeys = 0x400 | 0x800;

void vec(BeWriter& w, const PcrVec& v) { w.f32(v.x).f32(v.y).f32(v.z); }

// The count comes from the times alone and is one byte, so both vectors need equal length, at most
// 255 entries. When keyed, the single value is not written.
void value(BeWriter& w, bool keyed, float single, const PcrKeyTable& keys) {
    if (!keyed) {
        w.f32(single);
        return;
    }
    w.u8(std::uint8_t(keys.times.size())).zeros(3);
    for (float t : keys.times) w.f32(t);
    for (float v : keys.values) w.f32(v);
}

}  // namespace

// The common header takes 8 bytes; streaks add two floats, giving 16. This must match what
// writePcr puts before the table.
std::size_t pcrKeyTableOffset(const PcrDefinition& d) { return d.sprite ? 8 : 16; }

std::vector<std::uint8_t> writePcr(const PcrDefinition& d) {
    BeWriter keys;
    keys.u8(d.blend).u8(d.keyLength).u8(d.mode).u8(std::uint8_t(d.keys.size()));
    // Keys are stored by column: all times, then all colours, then all env values.
    for (const PcrColourKey& k : d.keys) keys.f32(k.time);
    for (const PcrColourKey& k : d.keys) keys.bytes(k.colour.data(), 4);
    for (const PcrColourKey& k : d.keys) keys.bytes(k.env.data(), 4);

    // With the default sprite and two keys the table is 4 + 2 * 12 = 28 bytes, so the record
    // starts at 8 + 28 = 36.
    const std::size_t recordAt = pcrKeyTableOffset(d) + keys.size();
    BeWriter w;
    w.id("PCR1").u16(std::uint16_t(recordAt)).u8(d.sprite ? 1 : 0).u8(0);
    if (!d.sprite) w.f32(d.streakLength).f32(d.streakOffset);
    w.bytes(keys.data().data(), keys.size());

    const std::uint32_t f = d.flags;
    w.u32(f);
    vec(w, d.offset);
    vec(w, d.direction);
    vec(w, d.extent);
    w.f32(d.spread);
    value(w, (f & kRateKeys) != 0, d.rate, d.rateKeys);
    w.f32(d.rateJitter).f32(d.innerRadius);
    value(w, (f & kRadiusKeys) != 0, d.radius, d.radiusKeys);
    value(w, (f & kSpeedKeys) != 0, d.speed, d.speedKeys);
    w.f32(d.speedJitter).f32(d.drag).f32(d.dragJitter).f32(d.maxSpeed);
    w.f32(d.scaleInEnd).f32(d.scaleOutStart).f32(d.scaleBirth).f32(d.scaleDeath);
    w.f32(d.size).f32(d.sizeJitter).f32(d.alphaInEnd).f32(d.alphaOutStart).f32(d.alphaFlicker).f32(d.lifetimeJitter);
    // The casts keep the bit pattern of negative values: -1 is written as 0xFFFF.
    w.u16(std::uint16_t(d.rotationSpeed)).u16(std::uint16_t(d.rotationSpeedJitter)).u16(std::uint16_t(d.rotationRange));
    w.u16(std::uint16_t(d.lifetime)).u16(std::uint16_t(d.cycleLength));
    w.u8(d.forceDelay).u8(d.randomByteRange).u8(d.cycleCount).u8(d.blendMode).u8(d.depthMode).u8(0);
    if (f & 0x10000) vec(w, d.acceleration);
    if (f & 0x20000) vec(w, d.drift);
    if (f & 0x40000) {
        vec(w, d.vortexAxis);
        w.f32(d.vortexAngle).f32(d.vortexPull).f32(d.vortexRadius).f32(d.vortexSoftness);
    }
    if (f & 0x80000) {
        vec(w, d.attractor);
        w.f32(d.attractorStrength);
    }
    if (f & 0x100000) {
        vec(w, d.attractor2);
        w.f32(d.attractor2Strength);
    }
    if (f & 0x200000) {
        vec(w, d.turbulenceStrength);
        w.u8(d.turbulenceShift).u8(d.turbulenceIndex).u8(d.turbulenceOffset).u8(0);
    }
    if (f & 0x400000) w.f32(d.jitter);
    if (f & 0x800000) {
        vec(w, d.columnAxis);
        w.f32(d.columnLift).f32(d.columnPull);
    }
    // This block comes last although its flag is the lowest of the optional ones.
    if (f & 0x2000) {
        w.f32(d.childSize).f32(d.childAlpha).f32(d.childScatter).bytes(d.childColour.data(), 4);
        w.u8(d.childLifetime).u8(d.childInterval).zeros(2);
    }
    return w.data();
}

bool savePcr(const PcrDefinition& definition, const std::string& path) {
    BeWriter w;
    const std::vector<std::uint8_t> bytes = writePcr(definition);
    w.bytes(bytes.data(), bytes.size());
    return w.saveTo(path);
}

}  // namespace ambrel::test
