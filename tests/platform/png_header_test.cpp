/*
 * Runs the header check over one small valid PNG and damaged variants of it. The check separates
 * data that lacks the PNG signature (notPng) from data that has it but whose header chunk is cut,
 * misnamed or wrong (damaged).
 */
#include "platform/png_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/png_header_writer.h"
#include "tests/support/png_writer.h"

namespace {

using ambrel::platform::checkPngHeader;
using ambrel::platform::PngHeader;
using Bytes = std::vector<std::uint8_t>;

TEST(PngHeader, TheSignatureAndTheHeaderChunksCrcDecide) {
    const Bytes good = ambrel::test::pngImage(2, 2, Bytes(16, 7));
    Bytes renamed = good;
    // Bytes 0 to 7 are the signature, 8 to 11 the chunk length and 12 to 15 its type.
    renamed[12] = 'i';  // "iHDR": the first chunk is not the header
    Bytes longer = good;
    // Lowest byte of the big-endian length, which is 13 for a valid header.
    longer[11] = 14;  // the header chunk claims 14 bytes
    // Signature and header chunk take 8 + 4 + 4 + 13 + 4 = 33 bytes, so the 32-byte cut loses just
    // the last CRC byte.
    const struct Case {
        const char* name;
        Bytes bytes;
        PngHeader want;
    } cases[] = {
        {"whole", good, PngHeader::intact},
        {"header CRC", ambrel::test::pngWithBadHeaderCrc(good), PngHeader::damaged},
        {"size changed, CRC kept", ambrel::test::pngClaimingSize(good, 3, 2), PngHeader::intact},
        {"cut inside the header", Bytes(good.begin(), good.begin() + 32), PngHeader::damaged},
        {"signature only", Bytes(good.begin(), good.begin() + 8), PngHeader::damaged},
        {"first chunk not IHDR", renamed, PngHeader::damaged},
        {"header of another length", longer, PngHeader::damaged},
        {"no signature", Bytes(good.begin() + 1, good.end()), PngHeader::notPng},
        {"shorter than a signature", Bytes(good.begin(), good.begin() + 7), PngHeader::notPng},
        {"empty", Bytes{}, PngHeader::notPng},
    };
    for (const Case& c : cases) EXPECT_EQ(checkPngHeader(c.bytes.data(), c.bytes.size()), c.want) << c.name;
    EXPECT_EQ(checkPngHeader(nullptr, 0), PngHeader::notPng);
}

}  // namespace
