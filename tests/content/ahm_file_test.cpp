// The HD model file: what the writer puts in it, what it refuses to write, how it replaces a file,
// and what a reader accepts.
#include "game/content/importers/ahm_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/content/content_source.h"
#include "platform/files.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

// Builds small models in memory, writes them with writeAhm or ahmImage and reads them back with
// readAhm, so writer and reader are held to the same limits. The helpers supply a valid model, and
// a test then breaks one property of it at a time. On the writing side a broken limit must throw
// and leave the disk as it was; on the reading side it must give no model. The file tests use
// relative paths and rely on the temporary folder of their fixture.
std::vector<float> translation(float x) { return {1, 0, 0, x, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Makes a part that passes all limits. Each corner carries its index as x, so a corner can be
// recognised after reading back, and the texture has the 8 bytes that 2 x 1 RGBA texels need.
AhmPart part(std::size_t corners, std::uint32_t flags = 0) {
    AhmPart p;
    p.vertices.resize(corners);
    for (std::size_t i = 0; i < corners; ++i) {
        p.vertices[i].position[0] = static_cast<float>(i);
        p.vertices[i].u = 0.5f;
        p.vertices[i].weights[0] = 1;
    }
    p.texture = {2, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
    p.flags = flags;
    return p;
}

// Gives each bone a name and a translation made from its index, so bones that were swapped or
// mixed up show in a comparison.
std::vector<AhmBone> bones(std::size_t count) {
    std::vector<AhmBone> list;
    for (std::size_t i = 0; i < count; ++i) list.push_back({"bone" + std::to_string(i), translation(float(i))});
    return list;
}

// An unreadable file gives an empty vector, which readAhm then refuses.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    return platform::readFile(path).value_or(std::vector<std::uint8_t>{});
}

class AhmFileTest : public test::TempDirTest {};

TEST_F(AhmFileTest, WrittenFilesReadBackWithTheirVersionFlagsAndLogLine) {
    testing::internal::CaptureStdout();
    writeAhm("Models/plain.ahm", bones(2), {part(3), part(6)});
    // One flagged part is enough to make the whole file version 2; a model without flags stays at
    // version 1.
    writeAhm("Models/flagged.ahm", bones(11), {part(3), part(0, kAhmUntinted), part(3), part(3)});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[HD Models] wrote Models/plain.ahm: 9 vertices, 2 parts (v1)\n"
              "[HD Models] wrote Models/flagged.ahm: 9 vertices, 4 parts (v2)\n");

    const std::vector<std::uint8_t> plain = fileBytes("Models/plain.ahm");
    // Header, two bones of 1 + 5 + 64 bytes, two parts of 16 header bytes, 52 per corner, 8 texel bytes.
    EXPECT_EQ(plain.size(), 16u + 2 * 70 + 2 * (16 + 8) + 9 * 52);
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + 4), "AHM1");
    const std::optional<AhmModel> one = readAhm(plain);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->version, 1u);
    EXPECT_EQ(one->bones[1].name, "bone1");
    EXPECT_EQ(one->bones[1].matrix, translation(1));
    EXPECT_EQ(one->parts[1].vertices[5].position[0], 5.0f);
    EXPECT_EQ(one->parts[0].texture.rgba, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(one->trailing);

    const std::optional<AhmModel> two = readAhm(fileBytes("Models/flagged.ahm"));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->version, 2u);
    ASSERT_EQ(two->parts.size(), 4u);
    EXPECT_EQ(two->parts[0].flags, 0u);
    EXPECT_EQ(two->parts[1].flags, kAhmUntinted);
    EXPECT_TRUE(two->parts[1].vertices.empty());  // a part without corners is a valid part
}

// The fraction is dropped first and the low byte kept: 300 becomes 300 - 256 = 44, and -1 becomes
// 255. NaN and 1e30 are stored as 0, because converting them directly to an integer is undefined
// in C++.
TEST_F(AhmFileTest, JointsAreStoredTruncatedToTheirLowByte) {
    const std::vector<std::pair<float, float>> cases = {
        {2.9f, 2}, {300.0f, 44}, {10.0f, 10}, {-1.0f, 255}, {0.99f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
        {1e30f, 0}};
    AhmPart p = part(0);
    for (const auto& [joint, stored] : cases) {
        AhmVertex v;
        v.joints[1] = joint;
        p.vertices.push_back(v);
    }
    const std::optional<AhmModel> model = readAhm(ahmImage(bones(1), {p}));
    ASSERT_TRUE(model);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(model->parts[0].vertices[i].joints[1], cases[i].second) << cases[i].first;
}

// A model the readers would refuse is never written: the call throws and an earlier file stays.
TEST_F(AhmFileTest, ModelsOutsideTheFormatsLimitsAreRefusedAndWriteNothing) {
    AhmPart wide = part(3), mismatched = part(3), huge = part(3);
    wide.texture.width = 0;
    mismatched.texture.rgba.pop_back();
    huge.texture = {4097, 4096, {}};
    // One column more than 4096 x 4096 makes 67125248 bytes, 16384 over 64 MiB. The buffer has
    // exactly the size the dimensions ask for, so the total is the only limit broken.
    huge.texture.rgba.resize(std::size_t{4097} * 4096 * 4);
    std::vector<AhmBone> longName = bones(1), shortMatrix = bones(1), noName = bones(1);
    longName[0].name = std::string(64, 'n');
    shortMatrix[0].matrix.pop_back();
    noName[0].name.clear();
    struct Case {
        const char* what;
        std::vector<AhmBone> bones;
        std::vector<AhmPart> parts;
    };
    const std::vector<Case> cases = {
        {"65 bones", bones(65), {part(3)}},
        {"no bones", {}, {part(3)}},
        {"9 parts", bones(1), std::vector<AhmPart>(9, part(3))},
        {"no parts", bones(1), {}},
        {"a 64-byte name", longName, {part(3)}},
        {"an empty name", noName, {part(3)}},
        {"15 matrix values", shortMatrix, {part(3)}},
        {"200001 corners", bones(1), {part(200001)}},
        {"a 0-wide texture", bones(1), {wide}},
        {"7 texel bytes for 2 x 1", bones(1), {mismatched}},
        {"over 64 MiB of texels", bones(1), {huge}},
    };
    // Written before the loop, so each refused model is also tried on a path that already holds a
    // file.
    writeAhm("old.ahm", bones(1), {part(3)});
    const std::vector<std::uint8_t> old = fileBytes("old.ahm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ahmLimitFault(c.bones, c.parts).empty());
        EXPECT_THROW(writeAhm("new.ahm", c.bones, c.parts), hdmodels::Error);
        EXPECT_THROW(writeAhm("old.ahm", c.bones, c.parts), hdmodels::Error);
        EXPECT_FALSE(platform::fileExists("new.ahm"));
        EXPECT_EQ(fileBytes("old.ahm"), old);
    }
    // The limits themselves are allowed, and corners count per part: eight parts of 200000 pass.
    // Only the check is called, so no large file is written.
    EXPECT_EQ(ahmLimitFault(bones(64), std::vector<AhmPart>(8, part(200000))), "");
}

TEST_F(AhmFileTest, AnExistingFileIsReplacedAndAnUnwritableOneNamed) {
    writeAhm("m/model.ahm", bones(3), {part(3)});
    // Fewer bones and more corners than before, so leftovers of the first file would show.
    writeAhm("m/model.ahm", bones(1), {part(6, 2)});
    const std::optional<AhmModel> model = readAhm(fileBytes("m/model.ahm"));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->bones.size(), 1u);
    EXPECT_EQ(platform::listDirectory("m"), std::vector<std::string>{"model.ahm"});  // no temporary left

    // A plain file stands where the folder would have to be, so the model cannot be written at
    // all.
    ASSERT_TRUE(platform::writeFile("file", "x", 1));
    try {
        writeAhm("file/model.ahm", bones(1), {part(3)});
        // Without this line a call that does not throw would pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const hdmodels::Error& error) {
        EXPECT_STREQ(error.what(), "Could not write file/model.ahm.");
    }
    // Here the folder is writable but a directory occupies the target name, so the failure comes
    // at the replacing step and has its own message.
    ASSERT_TRUE(platform::createDirectories("m/folder.ahm"));
    try {
        writeAhm("m/folder.ahm", bones(1), {part(3)});
        ADD_FAILURE() << "no error";
    } catch (const hdmodels::Error& error) {
        EXPECT_STREQ(error.what(), "Could not replace m/folder.ahm.");
    }
}

// Overwrites four bytes in place, lowest byte first, as the format stores its numbers.
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(AhmReaderTest, FilesBreakingALimitAreRefused) {
    const std::vector<std::uint8_t> good = ahmImage(bones(1), {part(3)});
    // The untouched image has to be accepted first, otherwise the refusals below would prove
    // nothing.
    ASSERT_TRUE(readAhm(good));
    // The header holds the magic, version, bone count and part count in four bytes each. The
    // bone's name length is at 16 and the part starts at 86, with its corner count first, the
    // texture width at +4 and the texel byte count at +12.
    constexpr std::size_t kBone = 16, kPart = 16 + 1 + 5 + 64;  // after the header, after the bone
    const std::vector<std::pair<const char*, std::function<void(std::vector<std::uint8_t>&)>>> cases = {
        {"magic", [](auto& b) { b[3] = '2'; }},
        {"version 4", [](auto& b) { put32(b, 4, 4); }},
        {"65 bones", [](auto& b) { put32(b, 8, 65); }},
        {"9 parts", [](auto& b) { put32(b, 12, 9); }},
        {"a 64-byte name", [](auto& b) { b[kBone] = 64; }},
        {"200001 corners", [](auto& b) { put32(b, kPart, 200001); }},
        {"a 0-wide texture", [](auto& b) { put32(b, kPart + 4, 0); }},
        {"a byte count off by one", [](auto& b) { put32(b, kPart + 12, 7); }},
        {"a cut last texel", [](auto& b) { b.pop_back(); }},
        {"version 3 without its options word", [](auto& b) { b.resize(16), put32(b, 4, 3); }},
    };
    for (const auto& [what, change] : cases) {
        // Each change works on a fresh copy, so a refusal comes from that one change alone.
        std::vector<std::uint8_t> bytes = good;
        change(bytes);
        EXPECT_FALSE(readAhm(bytes)) << what;
    }
    // Extra bytes after the last part do not make a file invalid; the reader accepts it and
    // reports them in the trailing flag.
    std::vector<std::uint8_t> trailing = good;
    trailing.push_back(0);
    ASSERT_TRUE(readAhm(trailing));
    EXPECT_TRUE(readAhm(trailing)->trailing);
}

}  // namespace
}  // namespace ambrel
