#include "game/enemies/teki_personality.h"

#include "game/world/gen_object.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"

namespace {
const ambrel::ModuleLog kLog{"tekiPersonality"};
}  // namespace

void TekiPersonality::read(Stream& stream, std::uint32_t version) {
    if (version < kOldestVersion) kLog.error("TekiPersonality::read:too old version:%d", int(version));
    if (version == kOldestVersion) {
        kind = stream.readInt();
        nestKind = stream.readInt();
    } else {
        kind = static_cast<std::int8_t>(stream.readByte());
        nestKind = static_cast<std::int8_t>(stream.readByte());
    }
    // From version 10 on the id is stored least significant byte first, as generator words are.
    id = FourCharId{version >= kReversedIdVersion ? readReversedWord(stream)
                                                  : static_cast<std::uint32_t>(stream.readInt())};
    for (std::int32_t& value : parameters.ints) value = stream.readInt();
    for (float& value : parameters.floats) value = stream.readFloat();
}

void TekiPersonality::write(Stream& stream) {
    stream.writeByte(static_cast<std::uint8_t>(kind));
    stream.writeByte(static_cast<std::uint8_t>(nestKind));
    writeReversedWord(stream, id.value);
    for (std::int32_t value : parameters.ints) stream.writeInt(value);
    for (float value : parameters.floats) stream.writeFloat(value);
}

void TekiPersonality::copy(const TekiPersonality& from) { *this = from; }
