/*
 * Decides how many creatures a generator births at the day start, and where and how turned they
 * appear. A type's birthInitial calls back into Generator::birthOne once per creature; birthOne
 * asks the type's makeBirthInfo for the birth's description, and that in turn asks the area for a
 * position. The compact forms carry no field names, so readCompact must take the values in the
 * order and widths that writeCompact uses.
 */
#include "game/world/gen_types.h"

#include <cmath>

#include "game/world/generator.h"
#include "src/sysBrisel/stream/stream.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegreesPerHalfTurn = 180.0f;
const char* const kTimeType = "time type";
const char* const kAreaType = "area type";

// Keeps the low eight bits only: 300 is written as 44.
std::uint8_t lowByte(int value) { return static_cast<std::uint8_t>(value); }

float draw01() { return randUnit(); }

// The three types put these two inherited values ahead of their own parameters, so a change here
// moves everything after them in the compact form.
void writeIntervalAndFlag(Stream& stream, GenType& type) {
    stream.writeByte(lowByte(type.b00.value));
    stream.writeByte(lowByte(type.b01.value));
}

void readIntervalAndFlag(Stream& stream, GenType& type) {
    type.b00.value = stream.readByte();
    type.b01.value = stream.readByte();
}

// A count of zero or less births nothing. A birth that yields no creature is not retried, so fewer
// than count may appear.
void births(Generator& generator, int count) {
    for (int i = 0; i < count; ++i) generator.birthOne();
}

}  // namespace

GenTypeOne::GenTypeOne() : GenType(FourCharId{"1one"}, kTimeType, "１つだけうむ") {}
GenType* GenTypeOne::create() { return newOnGameHeap<GenTypeOne>(); }
// The id must equal the one given to the constructor, since a record's part is made by looking up
// the id read from the stream.
GenTypeFactory::Member GenTypeOne::factoryMember() {
    return {FourCharId{"1one"}, &GenTypeOne::create, "１つだけ", FourCharId{"v0.0"}.value};
}

void GenTypeOne::writeCompact(Stream& stream) {
    writeIntervalAndFlag(stream, *this);
    stream.writeShort(static_cast<std::int16_t>(p00.value));
    stream.writeShort(static_cast<std::int16_t>(p01.value));
    stream.writeShort(static_cast<std::int16_t>(p02.value));
}

void GenTypeOne::readCompact(Stream& stream) {
    readIntervalAndFlag(stream, *this);
    p00.value = stream.readShort();
    p01.value = stream.readShort();
    p02.value = stream.readShort();
}

void GenTypeOne::birthInitial(Generator& generator) { generator.birthOne(); }

void GenTypeOne::drawMarker(Graphics& /*gfx*/, Generator& /*generator*/) {
    // The direction marker shape is not loaded by anything yet; the switch has no drawing to do.
}

void GenTypeOne::makeBirthInfo(BirthInfo& info, Generator& generator) {
    // The base call fills in origin, position and generator; only the rotation is left to set
    // here.
    GenType::makeBirthInfo(info, generator);
    // Degrees to radians: 90 / 180 * pi gives about 1.5708.
    info.rotation = {static_cast<float>(p00.value) / kDegreesPerHalfTurn * kPi,
                     static_cast<float>(p01.value) / kDegreesPerHalfTurn * kPi,
                     static_cast<float>(p02.value) / kDegreesPerHalfTurn * kPi};
}

GenTypeAtOnce::GenTypeAtOnce() : GenType(FourCharId{kId}, kTimeType, "最初から全部生む") {}
GenType* GenTypeAtOnce::create() { return newOnGameHeap<GenTypeAtOnce>(); }
GenTypeFactory::Member GenTypeAtOnce::factoryMember() {
    return {FourCharId{kId}, &GenTypeAtOnce::create, "一定数最初から", FourCharId{"v0.0"}.value};
}

void GenTypeAtOnce::writeCompact(Stream& stream) {
    writeIntervalAndFlag(stream, *this);
    stream.writeByte(lowByte(p00.value));
}

void GenTypeAtOnce::readCompact(Stream& stream) {
    readIntervalAndFlag(stream, *this);
    p00.value = stream.readByte();
}

void GenTypeAtOnce::birthInitial(Generator& generator) { births(generator, p00.value); }

GenTypeInitRand::GenTypeInitRand() : GenType(FourCharId{"irnd"}, kTimeType, "最初から生む（ランダム）") {}
GenType* GenTypeInitRand::create() { return newOnGameHeap<GenTypeInitRand>(); }
GenTypeFactory::Member GenTypeInitRand::factoryMember() {
    return {FourCharId{"irnd"}, &GenTypeInitRand::create, "ランダムで最初から", FourCharId{"v0.0"}.value};
}

void GenTypeInitRand::writeCompact(Stream& stream) {
    writeIntervalAndFlag(stream, *this);
    stream.writeByte(lowByte(p00.value));
    stream.writeByte(lowByte(p01.value));
}

void GenTypeInitRand::readCompact(Stream& stream) {
    readIntervalAndFlag(stream, *this);
    p00.value = stream.readByte();
    p01.value = stream.readByte();
}

void GenTypeInitRand::birthInitial(Generator& generator) {
    // The fraction is cut off before the minimum is added: with 1 and 5, a draw of 0.5 gives 1 + 2
    // = 3 and a draw of 0.9 gives 1 + 3 = 4. Equal bounds give that number whatever the draw.
    const int count = p00.value + static_cast<int>(static_cast<float>(p01.value - p00.value) * draw01());
    births(generator, count);
}

// Has no position code of its own: GenArea::getPosition answers with the generator's origin.
GenAreaPoint::GenAreaPoint() : GenArea(FourCharId{"pint"}, kAreaType, "at a point") {}
GenArea* GenAreaPoint::create() { return newOnGameHeap<GenAreaPoint>(); }
GenAreaFactory::Member GenAreaPoint::factoryMember() {
    return {FourCharId{"pint"}, &GenAreaPoint::create, "at a point", FourCharId{"v0.0"}.value};
}

GenAreaCircle::GenAreaCircle() : GenArea(FourCharId{"circ"}, kAreaType, "inside circle") {}
GenArea* GenAreaCircle::create() { return newOnGameHeap<GenAreaCircle>(); }
GenAreaFactory::Member GenAreaCircle::factoryMember() {
    return {FourCharId{"circ"}, &GenAreaCircle::create, "distribute in a circle", FourCharId{"v0.0"}.value};
}

void GenAreaCircle::writeCompact(Stream& stream) {
    // A NaN or infinite radius is stored as 0. Others are clamped before the integer cast, which
    // is undefined for values out of range: 70000 becomes 32767 and 12.9 becomes 12.
    const float radius = std::isfinite(p00.value) ? p00.value : 0.0f;
    stream.writeShort(static_cast<std::int16_t>(
        static_cast<std::int32_t>(std::trunc(std::fmax(-32768.0f, std::fmin(32767.0f, radius))))));
}

void GenAreaCircle::readCompact(Stream& stream) { p00.value = static_cast<float>(stream.readShort()); }

void GenAreaCircle::drawMarker(Graphics& /*gfx*/, Generator& /*generator*/) {
    // The circle marker shape is not loaded by anything yet; the switch has no drawing to do.
}

Vector3f GenAreaCircle::getPosition(Generator& generator) {
    Vector3f at = generator.origin();
    // Separate statements fix the order of the draws; inside one expression the language would
    // leave it open.
    const float r1 = draw01();
    const float r2 = draw01();
    const float r3 = draw01();
    // Equals 1 - (1 - r1)(1 - r2) times the radius, so for draws from 0 to 1 the births lean
    // toward the rim: two draws of 0.5 at radius 50 give 37.5, not 25.
    const float distance = (r2 * (1.0f - r1) + r1) * p00.value;
    const float angle = r3 * kPi * 2.0f;
    // The angle is measured from +z toward +x: a third draw of 0.25 puts the whole distance on x.
    // The height stays that of the origin.
    at.x += distance * std::sin(angle);
    at.z += distance * std::cos(angle);
    return at;
}
