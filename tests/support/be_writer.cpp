/*
 * Appends big-endian values to one growing buffer; wider numbers are built from narrower writes,
 * so the byte order is decided in u16 and u32 alone. The appending methods return the writer
 * itself, so chained calls read in file order, and saveTo puts the bytes collected so far on disk.
 */
#include "tests/support/be_writer.h"

#include <cstring>

#include "platform/files.h"

namespace ambrel::test {

BeWriter& BeWriter::u8(std::uint8_t v) {
    data_.push_back(v);
    return *this;
}
BeWriter& BeWriter::u16(std::uint16_t v) {
    return u8(static_cast<std::uint8_t>(v >> 8)).u8(static_cast<std::uint8_t>(v));
}
BeWriter& BeWriter::u32(std::uint32_t v) {
    return u16(static_cast<std::uint16_t>(v >> 16)).u16(static_cast<std::uint16_t>(v));
}
BeWriter& BeWriter::f32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return u32(bits);
}
BeWriter& BeWriter::bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    data_.insert(data_.end(), p, p + n);
    return *this;
}
BeWriter& BeWriter::zeros(std::size_t n) {
    data_.insert(data_.end(), n, 0);
    return *this;
}
BeWriter& BeWriter::str(std::string_view text) {
    // Rounds up to a multiple of four, and the length word includes the padding: "abcde" is
    // written with length 8 and three zero bytes.
    const std::size_t len = (text.size() + 3) & ~std::size_t{3};
    u32(static_cast<std::uint32_t>(len));
    bytes(text.data(), text.size());
    return zeros(len - text.size());
}
BeWriter& BeWriter::id(std::string_view fourCC) {
    for (std::size_t i = 0; i < 4; ++i) u8(i < fourCC.size() ? static_cast<std::uint8_t>(fourCC[i]) : ' ');
    return *this;
}
std::uint32_t BeWriter::parmId(std::string_view id3) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 3; ++i) v = (v << 8) | (i < id3.size() ? static_cast<std::uint8_t>(id3[i]) : 0);
    // Leaves the low byte free for the size that the parm methods OR in: "a01" gives 0x61303100.
    return v << 8;
}
BeWriter& BeWriter::parmInt(std::string_view id3, std::int32_t v) { return u32(parmId(id3) | 4).s32(v); }
BeWriter& BeWriter::parmFloat(std::string_view id3, float v) { return u32(parmId(id3) | 4).f32(v); }
BeWriter& BeWriter::parmString(std::string_view id3, std::string_view text) {
    // The leading 4 counts the length word that str writes: a five-character text gives 4 + 8 =
    // 12.
    const std::size_t len = 4 + ((text.size() + 3) & ~std::size_t{3});
    return u32(parmId(id3) | static_cast<std::uint32_t>(len & 0xFF)).str(text);
}
BeWriter& BeWriter::parmRaw(std::string_view id3, const std::vector<std::uint8_t>& value) {
    u32(parmId(id3) | static_cast<std::uint32_t>(value.size() & 0xFF));
    return bytes(value.data(), value.size());
}

bool BeWriter::saveTo(const std::string& path) const {
    const auto slash = path.find_last_of("/\\");
    // The folder is created before the write; a bare file name or one directly under the root
    // needs none.
    if (slash != std::string::npos && slash > 0) platform::createDirectories(path.substr(0, slash));
    return platform::writeFile(path, data_.data(), data_.size());
}

}  // namespace ambrel::test
