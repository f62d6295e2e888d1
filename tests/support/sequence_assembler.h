#pragma once
// Assembles sequence data for the sound library's tracks: commands, notes and labels resolved into
// 24-bit addresses, so that tests write their own sequences.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ambrel::test {

class SequenceAssembler {
public:
    SequenceAssembler& u8(std::uint8_t v);
    SequenceAssembler& u16(std::uint16_t v);
    SequenceAssembler& u24(std::uint32_t v);
    SequenceAssembler& bytes(std::initializer_list<std::uint8_t> list);
    // Marks the current position; `address` emits a label's 24-bit address (resolved by build).
    SequenceAssembler& label(const std::string& name);
    SequenceAssembler& address(const std::string& name);
    std::uint32_t here() const { return static_cast<std::uint32_t>(data_.size()); }

    // A slot-0 note: key, velocity, gate percentage and a length of up to 3 bytes (0 = until the
    // voice ends); flags add tie (0x20) or slide (0x40).
    SequenceAssembler& note(std::uint8_t key, std::uint8_t velocity, std::uint8_t gate, std::uint32_t length,
                            std::uint8_t flags = 0);
    // A held note in slot 1..7 (no gate, no length).
    SequenceAssembler& noteOn(int slot, std::uint8_t key, std::uint8_t velocity, std::uint8_t flags = 0);
    SequenceAssembler& noteOff(int slot);
    SequenceAssembler& wait(std::uint32_t ticks);                                    // 0x80 or 0x88
    SequenceAssembler& loadReg(std::uint8_t reg, std::uint16_t value);               // 0xAC
    SequenceAssembler& addReg(std::uint8_t reg, std::int8_t value);                  // 0xA5
    SequenceAssembler& openChild(std::uint8_t slotByte, const std::string& target);  // 0xC1
    SequenceAssembler& call(const std::string& target);                              // 0xC3
    SequenceAssembler& ret();                                                        // 0xC5
    SequenceAssembler& jump(const std::string& target);                              // 0xC7
    SequenceAssembler& loopStart(std::uint16_t count);                               // 0xC9
    SequenceAssembler& loopEnd();                                                    // 0xCA
    SequenceAssembler& trackId(std::uint16_t high, std::uint16_t low);               // 0xD0
    SequenceAssembler& registerTrack();                                              // 0xE5
    SequenceAssembler& tempo(std::uint16_t bpm);                                     // 0xFD
    SequenceAssembler& timeBase(std::uint16_t ticks);                                // 0xFE
    SequenceAssembler& end();                                                        // 0xFF

    // The bytes with every label reference filled in; an unknown label is an error (empty result).
    std::vector<std::uint8_t> build() const;

private:
    std::vector<std::uint8_t> data_;
    std::map<std::string, std::uint32_t> labels_;
    std::vector<std::pair<std::uint32_t, std::string>> fixups_;
};

}  // namespace ambrel::test
