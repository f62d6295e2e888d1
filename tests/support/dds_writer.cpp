/*
 * Assembles DDS files by writing little-endian fields at fixed offsets into a zeroed header and
 * appending the caller's level data. ddsLevels makes filler data of the size a mip chain needs,
 * ddsBytes builds the file and writeDds stores it. The data is not compared with the size and mip
 * count in the header, so the caller keeps them in step.
 */
#include "tests/support/dds_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"

namespace ambrel::test {

namespace {

// Writes in place without growing the buffer, so at + 4 must lie within it.
void putLe32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> ddsBytes(const DdsFile& file) {
    const bool dx10 = file.fourCc == "DX10";
    // 128 is the 4-byte magic plus the 124-byte header; the DX10 extension adds 20 more.
    std::vector<std::uint8_t> out(dx10 ? 148 : 128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    putLe32(out, 4, 124);  // the header's own size, as writers set it
    putLe32(out, 12, file.height);
    putLe32(out, 16, file.width);
    putLe32(out, 28, file.mipCount);
    putLe32(out, 76, 32);  // pixel format size
    if (!file.fourCc.empty()) {
        putLe32(out, 80, 4);  // "FourCC present"
        // At most four characters are copied, since the field is four bytes wide; a shorter code
        // keeps its trailing zeros.
        std::memcpy(out.data() + 84, file.fourCc.data(), std::min<std::size_t>(4, file.fourCc.size()));
    }
    if (dx10) putLe32(out, 128, file.dxgiFormat);
    out.insert(out.end(), file.data.begin(), file.data.end());
    return out;
}

bool writeDds(const std::string& path, const DdsFile& file) {
    const std::vector<std::uint8_t> bytes = ddsBytes(file);
    return platform::writeFile(path, bytes.data(), bytes.size());
}

std::vector<std::uint8_t> ddsLevels(std::uint32_t width, std::uint32_t height, std::uint32_t blockBytes, int levels,
                                    std::uint8_t fill) {
    std::size_t total = 0;
    for (int i = 0; i < levels; ++i) {
        // Block counts round up, so a level smaller than 4 x 4 still takes a whole block. Four
        // levels from 8 x 8 with 8-byte blocks take 32 + 8 + 8 + 8 = 56 bytes.
        total += blockBytes == 0 ? std::size_t(width) * height * 4
                                 : std::size_t((width + 3) / 4) * ((height + 3) / 4) * blockBytes;
        width = std::max<std::uint32_t>(1, width >> 1);
        height = std::max<std::uint32_t>(1, height >> 1);
    }
    return std::vector<std::uint8_t>(total, fill);
}

}  // namespace ambrel::test
