// Reading an HD model file into the record the game draws: what it accepts, what it refuses and
// which single line it prints for each.
#include "game/content/hd_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/content/importers/ahm_file.h"
#include "platform/files.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

// Each matrix is the identity with i as x translation in element 3, so bones can be told apart
// after loading. A name such as "bone0" takes 5 bytes; with its length byte and 16 floats of 4
// bytes the bone fills 1 + 5 + 64 = 70 bytes.
std::vector<AhmBone> bones(std::size_t count) {
    std::vector<AhmBone> list;
    for (std::size_t i = 0; i < count; ++i)
        list.push_back({"bone" + std::to_string(i), {1, 0, 0, float(i), 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}});
    return list;
}

// A 2 x 2 texture and `corners` vertices tied to bone 1.
AhmPart part(std::size_t corners, std::uint32_t flags = 0) {
    AhmPart p;
    p.vertices.resize(corners);
    for (std::size_t i = 0; i < corners; ++i) {
        // The height equals the corner's index, so a test can see that corners keep their order.
        p.vertices[i].position[1] = float(i);
        p.vertices[i].normal[2] = 1;
        p.vertices[i].u = 0.25f;
        p.vertices[i].v = 0.75f;
        p.vertices[i].joints[0] = 1;
        p.vertices[i].weights[0] = 1;
    }
    p.texture = {2, 2, std::vector<std::uint8_t>(16, 7)};
    p.flags = flags;
    return p;
}

// Overwrites four bytes in place, lowest byte first: 200001, or 0x30D41, becomes 41 0D 03 00. The
// vector must already reach at + 4.
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The version-1 image with one bone "bone0" and one part: the part's words follow the 16-byte
// header and the 70-byte bone.
constexpr std::size_t kPartWords = 16 + 70;

// The result of one load: the returned flag, the filled record and all that was printed meanwhile.
struct Loaded {
    bool ok;
    HdModel model;
    std::string out;
};

class HdModelTest : public test::TempDirTest {
protected:
    // Loads through a real file into a new record, since a record already attempted is not read
    // again. The checks at the end hold for refused files too: the attempt and the path are
    // recorded, and loaded agrees with the returned value.
    Loaded load(const std::vector<std::uint8_t>& bytes) {
        EXPECT_TRUE(platform::replaceFile("m.ahm", bytes.data(), bytes.size()));
        Loaded l;
        testing::internal::CaptureStdout();
        l.ok = loadAhm(l.model, "m.ahm");
        l.out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(l.model.attempted);
        EXPECT_EQ(l.model.path, "m.ahm");
        EXPECT_EQ(l.model.loaded, l.ok);
        return l;
    }
};

TEST_F(HdModelTest, FilesOfEachVersionLoadWithTheirFlagsBonesAndVertices) {
    const Loaded one = load(ahmImage(bones(2), {part(3), part(6)}));
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(one.out, "[HD Models] loaded m.ahm: 2 parts, 2 bones\n");
    EXPECT_EQ(one.model.flags, 0u);
    EXPECT_EQ(one.model.bones[1].name, "bone1");
    EXPECT_EQ(one.model.bones[1].matrix[3], 1.0f);
    EXPECT_EQ(one.model.bones[1].joint, -1);
    const HdPart& p = one.model.parts[1];
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(p.translucency, -1);
    EXPECT_EQ(p.width, 2u);
    EXPECT_EQ(p.texels, std::vector<std::uint8_t>(16, 7));
    ASSERT_EQ(p.vertices.size(), 6u);
    EXPECT_EQ(p.vertices[5].position[1], 5.0f);
    EXPECT_EQ(p.vertices[5].normal[2], 1.0f);
    EXPECT_EQ(p.vertices[5].st[0], 0.25f);
    EXPECT_EQ(p.vertices[5].st[1], 0.75f);
    EXPECT_EQ(p.vertices[5].bones[0], 1);
    EXPECT_EQ(p.vertices[5].weights[0], 1.0f);

    // A part without vertices is accepted and keeps its flags.
    const Loaded two = load(ahmImage(bones(1), {part(3), part(0, kAhmDoubleSided)}));
    ASSERT_TRUE(two.ok);
    EXPECT_EQ(two.model.flags, 0u);
    EXPECT_EQ(two.model.parts[1].flags, kAhmDoubleSided);
    EXPECT_TRUE(two.model.parts[1].vertices.empty());

    // Version 3 adds the model flags word after the counts.
    std::vector<std::uint8_t> three = ahmImage(bones(1), {part(3, 1)});
    // The header is four words: magic at 0, version at 4, bone count at 8 and part count at 12.
    // Setting the version alone is not enough, because a version 3 reader takes the word at 16 as
    // model flags, so 5 is inserted there and the first bone moves to 20.
    put32(three, 4, 3);
    three.insert(three.begin() + 16, {5, 0, 0, 0});
    const Loaded v3 = load(three);
    ASSERT_TRUE(v3.ok) << v3.out;
    EXPECT_EQ(v3.model.flags, 5u);
    EXPECT_EQ(v3.model.parts[0].flags, 1u);
}

TEST_F(HdModelTest, RefusedFilesGiveTheHeaderLineOrNothing) {
    const std::vector<std::uint8_t> good = ahmImage(bones(1), {part(3)});
    struct Case {
        const char* what;
        std::size_t at;  // a 32-bit word, or the byte of the name length when `byte`
        std::uint32_t value;
        bool byte;
        // True when the fault must print the invalid header line; faults in the body are refused
        // silently.
        bool header;
    };
    // The bone and part counts sit one past their limits, and the body still holds one of each.
    // The header line shows that the count itself was refused, before any body data ran out. A 2 x
    // 2 texture needs exactly 2 x 2 x 4 = 16 texel bytes, so both 15 and 17 fail.
    const std::vector<Case> cases = {
        {"version 0", 4, 0, false, true},
        {"version 4", 4, 4, false, true},
        {"no bones", 8, 0, false, true},
        {"65 bones", 8, 65, false, true},
        {"no parts", 12, 0, false, true},
        {"9 parts", 12, 9, false, true},
        {"magic", 0, 0x324d4841, false, true},
        {"name of 0 bytes", 16, 0, true, false},
        {"name of 64 bytes", 16, 64, true, false},
        {"200001 vertices", kPartWords, 200001, false, false},
        {"width 0", kPartWords + 4, 0, false, false},
        {"15 texel bytes", kPartWords + 12, 15, false, false},
        {"17 texel bytes", kPartWords + 12, 17, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case patches its own copy, so one fault can't mask the next.
        std::vector<std::uint8_t> bytes = good;
        if (c.byte)
            bytes[c.at] = static_cast<std::uint8_t>(c.value);
        else
            put32(bytes, c.at, c.value);
        const Loaded l = load(bytes);
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.out, c.header ? "[HD Models] invalid header in m.ahm\n" : "");
    }
    // Cut anywhere: in the header a header fault, in the body no line.
    for (const std::size_t size : {std::size_t{3}, std::size_t{15}, std::size_t{40}, good.size() - 1}) {
        SCOPED_TRACE(size);
        // Sizes 3 and 15 end inside the 16-byte header. Size 40 ends inside the first bone, which
        // runs from 16 to 86, and the last size loses just the final byte.
        const Loaded l = load({good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)});
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.out, size < 16 ? "[HD Models] invalid header in m.ahm\n" : "");
    }
}

TEST_F(HdModelTest, LimitsAcceptedAndATrailingByteOnlyWarns) {
    // The limits are inclusive: 64 bones, 8 parts and 200000 vertices in one part load together.
    const Loaded most =
        load(ahmImage(bones(64), {part(200000), part(3), part(3), part(3), part(3), part(3), part(3), part(3)}));
    EXPECT_TRUE(most.ok);
    EXPECT_EQ(most.out, "[HD Models] loaded m.ahm: 8 parts, 64 bones\n");

    std::vector<std::uint8_t> trailing = ahmImage(bones(1), {part(3)});
    trailing.push_back(0);
    const Loaded l = load(trailing);
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.out, "[HD Models] warning: trailing data in m.ahm\n[HD Models] loaded m.ahm: 1 parts, 1 bones\n");
}

TEST_F(HdModelTest, AMissingFileIsReportedOnceAndNotReadAgain) {
    HdModel model;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(loadAhm(model, "Models/none.ahm"));
    const std::vector<std::uint8_t> bytes = ahmImage(bones(1), {part(3)});
    // The folder has to exist before the file can be put in it.
    platform::createDirectories("Models");
    ASSERT_TRUE(platform::replaceFile("Models/none.ahm", bytes.data(), bytes.size()));
    // The file is now valid, but the record is marked as attempted, so the call returns false
    // without reading or printing. The exact match below would fail on a second line.
    EXPECT_FALSE(loadAhm(model, "Models/none.ahm"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[HD Models] disabled: Models/none.ahm not found\n");
    EXPECT_TRUE(model.attempted);
    EXPECT_FALSE(model.loaded);
}

}  // namespace
}  // namespace ambrel
