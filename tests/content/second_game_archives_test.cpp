// The second game's archives: the big-endian readers, Yaz0 expansion and RARC lookups, with the
// streams and archives whose claims do not fit their bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/content/content_source.h"
#include "game/content/importers/j3d_bytes.h"
#include "game/content/importers/rarc_archive.h"
#include "game/content/importers/yaz0.h"
#include "tests/support/rarc_writer.h"

namespace ambrel::j3d {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string failure(const std::function<void()>& run) {
    try {
        run();
    } catch (const hdmodels::Error& error) {
        return error.what();
    }
    return "(no error)";
}

Bytes yaz0(std::uint32_t size, const Bytes& coded) {
    // Sized once and filled in place: appending to a short literal vector trips a false
    // out-of-bounds warning of the cross compiler.
    Bytes out(16 + coded.size(), 0);
    const std::uint8_t head[8] = {'Y',
                                  'a',
                                  'z',
                                  '0',
                                  std::uint8_t(size >> 24),
                                  std::uint8_t(size >> 16),
                                  std::uint8_t(size >> 8),
                                  std::uint8_t(size)};
    std::copy(std::begin(head), std::end(head), out.begin());
    std::copy(coded.begin(), coded.end(), out.begin() + 16);
    return out;
}

TEST(SecondGameArchivesTest, BigEndianReadersStopAtTheEnd) {
    const Bytes bytes = {0x12, 0x34, 0x56, 0x78, 0x9A};
    EXPECT_EQ(readU32(bytes, 0), 0x12345678u);
    EXPECT_EQ(readU32(bytes, 1), 0x3456789Au);
    EXPECT_EQ(readU16(bytes, 3), 0x789Au);
    for (const auto& read :
         std::vector<std::function<void()>>{[&] { readU32(bytes, 2); }, [&] { readU16(bytes, 4); },
                                            [&] { readU32(bytes, SIZE_MAX - 1); }, [&] { readU16(bytes, 6); }}) {
        EXPECT_EQ(failure(read), "Truncated Budlet 2 data.");
    }
}

TEST(SecondGameArchivesTest, Yaz0StreamsExpand) {
    Bytes notYaz0(100, 7);
    notYaz0[0] = 'Y';
    struct Case {
        const char* what;
        Bytes in;
        Bytes out;
    };
    Bytes long273(274, 'x');
    const std::vector<Case> cases = {
        {"10 bytes", Bytes(10, 3), Bytes(10, 3)},
        {"100 bytes that are no stream", notYaz0, notYaz0},
        {"size 0", yaz0(0, {0x00, 0x00}), {}},
        {"eight literals", yaz0(8, {0xFF, 1, 2, 3, 4, 5, 6, 7, 8}), {1, 2, 3, 4, 5, 6, 7, 8}},
        {"a literal and an overlapping copy", yaz0(6, {0x80, 'a', 0x30, 0x00}), Bytes(6, 'a')},
        {"a three-byte reference of 273", yaz0(274, {0x80, 'x', 0x00, 0x00, 0xFF}), long273},
        {"a reference past the size is copied whole", yaz0(4, {0x80, 'b', 0x30, 0x00}), Bytes(6, 'b')},
        {"the writer's literals", test::yaz0Literals({9, 8, 7, 6, 5, 4, 3, 2, 1}), {9, 8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(decompressYaz0(c.in), c.out) << c.what;
}

// A stream's declared size is only a claim: a huge one over a few coded bytes ends with the
// truncation error, and no more than the coded bytes can yield is held for it.
TEST(SecondGameArchivesTest, Yaz0StreamsThatDoNotFitTheirClaimsThrow) {
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {yaz0(1, {0x00, 0x10, 0x00}), "Bad Yaz0 back-reference."},             // a reference first
        {yaz0(3, {0x80, 'a', 0x00, 0x01, 0x00}), "Bad Yaz0 back-reference."},  // distance 2 after one byte
        {yaz0(10, {0xFF, 1, 2}), "Truncated Yaz0 data."},
        {yaz0(10, {0xC0, 1, 2}), "Truncated Yaz0 data."},              // the group ends
        {yaz0(100, {0x80, 'a', 0x00, 0x00}), "Truncated Yaz0 data."},  // inside a three-byte reference
        {yaz0(100, {0x80, 'a', 0x30}), "Truncated Yaz0 data."},        // inside a two-byte reference
        {yaz0(0xFFFFFFFFu, {0xFF, 1, 2, 3}), "Truncated Yaz0 data."},
        {yaz0(0xFFFFFFFFu, {}), "Truncated Yaz0 data."},
    };
    for (const auto& [in, message] : cases) EXPECT_EQ(failure([&] { decompressYaz0(in); }), message);
}

void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = std::uint8_t(value >> (24 - 8 * i));
}

constexpr std::size_t kFirstEntry = 64;  // where the writer puts the entry table

TEST(SecondGameArchivesTest, RarcFilesAreFoundByTheirExactName) {
    const Bytes archive = test::rarcArchive(
        {{"budl.bmd", "", true}, {"budl.bmd", "first"}, {"budl.bmd", "second"}, {"empty.bti", ""}, {"Case.bti", "c"}});
    EXPECT_EQ(readRarcFile(archive, "budl.bmd"), (Bytes{'f', 'i', 'r', 's', 't'}));
    EXPECT_TRUE(readRarcFile(archive, "empty.bti").empty());
    EXPECT_EQ(readRarcFile(archive, "Case.bti"), Bytes{'c'});
    EXPECT_EQ(failure([&] { readRarcFile(archive, "case.bti"); }), "Archive has no case.bti.");
    EXPECT_EQ(failure([&] { readRarcFile(archive, "budl"); }), "Archive has no budl.");
    EXPECT_EQ(failure([&] { readRarcFile(test::rarcArchive({}), "x"); }), "Archive has no x.");
}

// Every offset and size is the archive's claim: sums are formed in 64 bits and checked against
// the bytes there are.
TEST(SecondGameArchivesTest, RarcArchivesWhoseClaimsDoNotFitThrow) {
    const Bytes good = test::rarcArchive({{"a.bmd", "data"}});
    const std::size_t dataAt = readU32(good, 12) + 32;
    const std::vector<std::pair<std::function<void(Bytes&)>, std::string>> cases = {
        {[](Bytes& b) { b[0] = 'X'; }, "Not a RARC archive."},
        {[](Bytes& b) { b.resize(63); }, "Not a RARC archive."},
        {[&](Bytes& b) { put32(b, kFirstEntry + 12, std::uint32_t(b.size() - dataAt + 1)); }, "Truncated RARC entry."},
        {[](Bytes& b) { put32(b, kFirstEntry + 8, 0xFFFFFFFFu); }, "Truncated RARC entry."},
        {[](Bytes& b) { put32(b, kFirstEntry + 12, 0xFFFFFFFFu); }, "Truncated RARC entry."},
        {[](Bytes& b) { put32(b, 12, 0xFFFFFFF0u); }, "Truncated RARC entry."},
        {[](Bytes& b) {
             put32(b, 40, 0xFFFFFFFFu);
             b[kFirstEntry + 4] = 0x02;  // a folder: the search goes on past the end
         },
         "Truncated Budlet 2 data."},
        {[](Bytes& b) { put32(b, 44, 0xFFFFFFF0u); }, "Truncated Budlet 2 data."},
        {[](Bytes& b) { put32(b, 52, 0xFFFFFFF0u); }, "Archive has no a.bmd."},  // its name lies past the end
    };
    for (const auto& [change, message] : cases) {
        Bytes bytes = good;
        change(bytes);
        EXPECT_EQ(failure([&] { readRarcFile(bytes, "a.bmd"); }), message) << message;
    }
    Bytes exact = good;  // data reaching exactly to the end is whole
    put32(exact, kFirstEntry + 12, std::uint32_t(exact.size() - dataAt));
    EXPECT_EQ(readRarcFile(exact, "a.bmd").size(), exact.size() - dataAt);
    const Bytes expanded = decompressYaz0(test::yaz0Literals(good));
    EXPECT_EQ(readRarcFile(expanded, "a.bmd"), (Bytes{'d', 'a', 't', 'a'}));
}

}  // namespace
}  // namespace ambrel::j3d
