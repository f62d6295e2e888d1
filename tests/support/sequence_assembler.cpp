/*
 * Builds a sequence as one growing byte vector, high byte first, with each emitter appending at
 * the end and returning the assembler so that calls chain. Commands go down through u8, so the
 * bytes stand in call order. Labels and the references to them are only recorded on the way. The
 * last step, build, patches the references in a copy, which lets a jump name a label that is set
 * later.
 */
#include "tests/support/sequence_assembler.h"

namespace ambrel::test {

SequenceAssembler& SequenceAssembler::u8(std::uint8_t v) {
    data_.push_back(v);
    return *this;
}
SequenceAssembler& SequenceAssembler::u16(std::uint16_t v) {
    return u8(static_cast<std::uint8_t>(v >> 8)).u8(static_cast<std::uint8_t>(v));
}
SequenceAssembler& SequenceAssembler::u24(std::uint32_t v) {
    return u8(static_cast<std::uint8_t>(v >> 16)).u16(static_cast<std::uint16_t>(v));
}
SequenceAssembler& SequenceAssembler::bytes(std::initializer_list<std::uint8_t> list) {
    data_.insert(data_.end(), list);
    return *this;
}
SequenceAssembler& SequenceAssembler::label(const std::string& name) {
    // A name used twice keeps its last position, and references emitted before the second use
    // follow it too.
    labels_[name] = here();
    return *this;
}
SequenceAssembler& SequenceAssembler::address(const std::string& name) {
    // The position is taken before the three placeholder bytes go in, so it points at the first of
    // them.
    fixups_.emplace_back(here(), name);
    return u24(0);
}

SequenceAssembler& SequenceAssembler::note(std::uint8_t key, std::uint8_t velocity, std::uint8_t gate,
                                           std::uint32_t length, std::uint8_t flags) {
    // The number of length bytes goes into bits 3 and 4 of the second byte. A length of 0x90 is
    // past 0x7F and takes two, so note(60, 100, 80, 0x90) gives 3C 10 64 50 00 90.
    const int n = length == 0 ? 0 : (length < 0x80 ? 1 : (length < 0x10000 ? 2 : 3));
    u8(key & 0x7F).u8(static_cast<std::uint8_t>((flags & 0x60) | n << 3)).u8(velocity).u8(gate);
    if (n == 1) u8(static_cast<std::uint8_t>(length));
    if (n == 2) u16(static_cast<std::uint16_t>(length));
    if (n == 3) u24(length);
    return *this;
}

SequenceAssembler& SequenceAssembler::noteOn(int slot, std::uint8_t key, std::uint8_t velocity, std::uint8_t flags) {
    // Slot 0 would read as the form that note writes, which has a gate byte that is not written
    // here.
    return u8(key & 0x7F).u8(static_cast<std::uint8_t>((flags & 0x60) | (slot & 7))).u8(velocity);
}
// Slot 0 would give 0x80, the command of the short wait.
SequenceAssembler& SequenceAssembler::noteOff(int slot) { return u8(static_cast<std::uint8_t>(0x80 + (slot & 7))); }
SequenceAssembler& SequenceAssembler::wait(std::uint32_t ticks) {
    if (ticks < 0x100) return u8(0x80).u8(static_cast<std::uint8_t>(ticks));
    // Ticks above 0xFFFF lose their high bits.
    return u8(0x88).u16(static_cast<std::uint16_t>(ticks));
}
SequenceAssembler& SequenceAssembler::loadReg(std::uint8_t reg, std::uint16_t value) {
    return u8(0xAC).u8(reg).u16(value);
}
SequenceAssembler& SequenceAssembler::addReg(std::uint8_t reg, std::int8_t value) {
    return u8(0xA5).u8(reg).u8(static_cast<std::uint8_t>(value));
}
SequenceAssembler& SequenceAssembler::openChild(std::uint8_t slotByte, const std::string& target) {
    return u8(0xC1).u8(slotByte).address(target);
}
SequenceAssembler& SequenceAssembler::call(const std::string& target) { return u8(0xC3).address(target); }
SequenceAssembler& SequenceAssembler::ret() { return u8(0xC5); }
SequenceAssembler& SequenceAssembler::jump(const std::string& target) { return u8(0xC7).address(target); }
SequenceAssembler& SequenceAssembler::loopStart(std::uint16_t count) { return u8(0xC9).u16(count); }
SequenceAssembler& SequenceAssembler::loopEnd() { return u8(0xCA); }
SequenceAssembler& SequenceAssembler::trackId(std::uint16_t high, std::uint16_t low) {
    return u8(0xD0).u16(high).u16(low);
}
SequenceAssembler& SequenceAssembler::registerTrack() { return u8(0xE5); }
SequenceAssembler& SequenceAssembler::tempo(std::uint16_t bpm) { return u8(0xFD).u16(bpm); }
SequenceAssembler& SequenceAssembler::timeBase(std::uint16_t ticks) { return u8(0xFE).u16(ticks); }
SequenceAssembler& SequenceAssembler::end() { return u8(0xFF); }

std::vector<std::uint8_t> SequenceAssembler::build() const {
    // Patching a copy leaves data_ as it was, so more can be appended and build called again.
    std::vector<std::uint8_t> out = data_;
    for (const auto& [at, name] : fixups_) {
        const auto found = labels_.find(name);
        if (found == labels_.end()) return {};
        out[at] = static_cast<std::uint8_t>(found->second >> 16);
        out[at + 1] = static_cast<std::uint8_t>(found->second >> 8);
        out[at + 2] = static_cast<std::uint8_t>(found->second);
    }
    return out;
}

}  // namespace ambrel::test
