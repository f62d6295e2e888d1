/*
 * Reads and writes the parts a generator is made of, and draws random floats from the simulation
 * stream. A part is written as its id, its version (file form only), its own data and its
 * parameters; reading follows the same order but starts after the id. The static cacheFlag picks
 * the form in both directions, so it must have the same value when data is read as when it was
 * written.
 */
#include "game/world/gen_object.h"

#include <cstdlib>

#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "src/sysBrisel/stream/stream.h"

namespace {
constexpr int kEndOfParameters = -1;
constexpr int kByteBits = 8;
constexpr int kWordBytes = 4;
}  // namespace

std::uint32_t readReversedWord(Stream& stream) {
    std::uint32_t value = 0;
    // The first byte lands in the low bits: 6d 65 74 69 gives 0x6974656d. Casting before the shift
    // keeps a byte of 0x80 or more, moved up by 24, out of a signed int's sign bit.
    for (int i = 0; i < kWordBytes; ++i) value |= static_cast<std::uint32_t>(stream.readByte()) << (kByteBits * i);
    return value;
}

void writeReversedWord(Stream& stream, std::uint32_t value) {
    for (int i = 0; i < kWordBytes; ++i) stream.writeByte(static_cast<std::uint8_t>(value >> (kByteBits * i)));
}

float randUnit() {
    // Outside deterministic mode the stream is the runtime library's rand, with its own maximum.
    const int largest = ambrel::det::isDeterministic() ? ambrel::det::randMax() : RAND_MAX;
    // Both ends can occur, so a result scaled by n can equal n itself.
    return static_cast<float>(ambrel::det::rand()) / static_cast<float>(largest);
}

float randFloat(float x) { return x * randUnit(); }

void GenBase::writeParameters(Stream& stream) {
    for (BaseParm* parm = head; parm != nullptr; parm = parm->next) {
        // Size and id share one word, so the id's low byte must be zero: id 0x62303000 with a
        // 4-byte value gives 0x62303004.
        stream.writeInt(static_cast<int>(parm->id | static_cast<std::uint32_t>(parm->size())));
        parm->write(stream);
    }
    stream.writeInt(kEndOfParameters);
}

void GenBase::readPart(Stream& stream) {
    if (cacheFlag) {
        // The compact form stores no version; the newest is assumed, and set before the virtual
        // readers run.
        version = getLatestVersion();
        readExtra(stream);
        readCompact(stream);
    } else {
        version = readReversedWord(stream);
        readExtra(stream);
        read(stream);
    }
}

void GenBase::writePart(Stream& stream) {
    writeReversedWord(stream, id.value);
    // Every kind writes its newest form, so the newest version goes with it.
    if (!cacheFlag) writeReversedWord(stream, getLatestVersion());
    writeExtra(stream);
    if (cacheFlag) {
        writeCompact(stream);
    } else {
        writeParameters(stream);
    }
}

namespace {
template <typename Factory>
std::uint32_t latestIn(FourCharId id, std::uint32_t fallback) {
    if (Factory::factory != nullptr) {
        if (const auto* member = Factory::factory->find(id)) return member->latestVersion;
    }
    // Reached without a table as well as for an unregistered id.
    return fallback;
}
}  // namespace

std::uint32_t GenObject::getLatestVersion() { return latestIn<GenObjectFactory>(id, id.value); }
std::uint32_t GenType::getLatestVersion() { return latestIn<GenTypeFactory>(id, id.value); }
std::uint32_t GenArea::getLatestVersion() { return latestIn<GenAreaFactory>(id, id.value); }

void GenArea::writeExtra(Stream& stream) {
    stream.writeFloat(extra.x);
    stream.writeFloat(extra.y);
    stream.writeFloat(extra.z);
}

void GenArea::readExtra(Stream& stream) {
    extra.x = stream.readFloat();
    extra.y = stream.readFloat();
    extra.z = stream.readFloat();
}

GenObject* createGenObject(FourCharId id) {
    return GenObjectFactory::factory != nullptr ? GenObjectFactory::factory->create(id) : nullptr;
}
