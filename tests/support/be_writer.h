#pragma once
// Builds big-endian game data in memory, the way the streams read it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ambrel::test {

class BeWriter {
public:
    BeWriter& u8(std::uint8_t v);
    BeWriter& u16(std::uint16_t v);
    BeWriter& u32(std::uint32_t v);
    BeWriter& s32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    BeWriter& f32(float v);
    BeWriter& bytes(const void* data, std::size_t n);
    BeWriter& zeros(std::size_t n);
    // A stream string: u32 length rounded up to 4, the text, zero padding.
    BeWriter& str(std::string_view text);
    // A four-character id, first character most significant.
    BeWriter& id(std::string_view fourCC);

    // Parameter records: header = three-character id << 8 | size byte, then the value.
    BeWriter& parmInt(std::string_view id3, std::int32_t v);
    BeWriter& parmFloat(std::string_view id3, float v);
    BeWriter& parmString(std::string_view id3, std::string_view text);
    BeWriter& parmRaw(std::string_view id3, const std::vector<std::uint8_t>& value);
    BeWriter& parmEnd() { return u32(0xFFFFFFFFu); }

    const std::vector<std::uint8_t>& data() const { return data_; }
    std::size_t size() const { return data_.size(); }
    // Writes the bytes to a file (making its folders); false on failure.
    bool saveTo(const std::string& path) const;

    static std::uint32_t parmId(std::string_view id3);

private:
    std::vector<std::uint8_t> data_;
};

}  // namespace ambrel::test
