/*
 * Turns rows of texels into a whole PNG. png() puts a filter byte before each row, wraps the rows
 * in a zlib stream of stored blocks and passes that to chunk(), which adds the length and CRC.
 * Nothing is compressed, so no deflate library is needed. The public functions differ only in the
 * colour type and channel count they pass, and those two must agree.
 */
#include "tests/support/png_writer.h"

#include <algorithm>
#include <array>
#include <string>

namespace ambrel::test {

namespace {

// CRC-32 of the bytes from `from` to the end. The table is built on the first call and then
// shared; the polynomial is in its reflected form, so bits leave at the low end.
std::uint32_t crc(const std::vector<std::uint8_t>& bytes, std::size_t from) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void putBe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    putBe32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers type and data but not the length, so its range starts after the length is
    // written.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBe32(out, crc(out, start));
}

std::vector<std::uint8_t> png(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& texels,
                              std::uint8_t colourType, std::uint32_t channels) {
    std::vector<std::uint8_t> raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        const auto row = texels.begin() + static_cast<std::ptrdiff_t>(y * width * channels);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(width * channels));
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    // A stored block's length field has 16 bits, so this is the most one block can hold.
    constexpr std::size_t kBlock = 65535;
    std::size_t at = 0;
    // The body runs at least once, so an image without rows still gets the final block the stream
    // needs. 70000 bytes make two blocks, 65535 and 4465, and only the second carries the final
    // flag.
    do {
        const std::size_t size = std::min(kBlock, raw.size() - at);
        z.push_back(at + size == raw.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(size));
        z.push_back(static_cast<std::uint8_t>(size >> 8));
        // The length is repeated as its one's complement, which a decoder checks: 5 is stored as
        // 05 00 FA FF.
        z.push_back(static_cast<std::uint8_t>(~size));
        z.push_back(static_cast<std::uint8_t>(~size >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    } while (at < raw.size());
    // Adler-32 of the unpacked bytes, filter bytes included. For the bytes 0, 1 the sums end at a
    // = 2, b = 3, stored as 00 03 00 02.
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBe32(z, (b << 16) | a);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putBe32(header, width);
    putBe32(header, height);
    // Eight bits a channel, the colour type, then zeros for the compression method, filter method
    // and no interlacing.
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

}  // namespace

std::vector<std::uint8_t> pngImage(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba) {
    return png(width, height, rgba, 6, 4);
}

std::vector<std::uint8_t> pngImageRgb(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgb) {
    return png(width, height, rgb, 2, 3);
}

}  // namespace ambrel::test
