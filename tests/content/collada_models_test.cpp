// The HD model builders on synthetic COLLADA packages: the parts, bones, flags and textures of the
// files they write, what a package that cannot be read leaves behind, and installing one.
#include "game/content/importers/collada_models.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/content/hd_models.h"
#include "game/content/importers/ahm_file.h"
#include "game/content/importers/collada_reader.h"
#include "game/content/model_zip_kinds.h"
#include "platform/files.h"
#include "tests/content/memory_source.h"
#include "tests/support/collada_pack_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

AhmModel readBack(const std::string& path) {
    const std::optional<std::vector<std::uint8_t>> bytes = platform::readFile(path);
    EXPECT_TRUE(bytes) << path;
    const std::optional<AhmModel> model = bytes ? readAhm(*bytes) : std::nullopt;
    EXPECT_TRUE(model) << path;
    return model.value_or(AhmModel{});
}

std::string failure(const std::function<void()>& run) {
    try {
        run();
    } catch (const hdmodels::Error& error) {
        return error.what();
    }
    return "(no error)";
}

class ColladaModelsTest : public test::TempDirTest {};

TEST_F(ColladaModelsTest, CaptainsGetBodyHeadAndGlassPartsOnTheStandardBones) {
    const test::MemorySource pack(test::captainPack("playerE"));
    testing::internal::CaptureStdout();
    hdmodels::zipKinds()[0].build(pack, "out");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[HD Models] wrote out/vellick_hd.ahm: 9 vertices, 3 parts (v2)\n");
    const AhmModel model = readBack("out/vellick_hd.ahm");
    EXPECT_EQ(model.version, 2u);
    ASSERT_EQ(model.bones.size(), 11u);
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(model.bones[i].name, dae::standardJointNames[i]);
        EXPECT_EQ(model.bones[i].matrix[3], float(i));  // each joint's own inverse bind matrix
    }
    ASSERT_EQ(model.parts.size(), 3u);
    EXPECT_EQ(model.parts[0].flags, 0u);
    EXPECT_EQ(model.parts[1].flags, kAhmUntinted);
    EXPECT_EQ(model.parts[2].flags, kAhmUntinted);
    EXPECT_EQ(model.parts[0].vertices[0].joints[0], 1.0f);   // the body triangle leans on bone 1
    EXPECT_EQ(model.parts[1].vertices[0].joints[0], 5.0f);   // the head one on headjnt
    EXPECT_EQ(model.parts[2].vertices[0].joints[0], 10.0f);  // the glass one on rhandjnt
    EXPECT_EQ(model.parts[1].vertices[0].position[0], 2.0f);
    // Repeat wrap of (0.25, 0.75): u 0.25, v 1 - 0.75.
    EXPECT_FLOAT_EQ(model.parts[0].vertices[2].u, 0.25f);
    EXPECT_FLOAT_EQ(model.parts[0].vertices[2].v, 0.25f);
    EXPECT_EQ(model.parts[0].texture.width, 4u);
    EXPECT_EQ(model.parts[1].texture.width, 2u);
    // The glass is the body texture with alpha 72.
    EXPECT_EQ(model.parts[2].texture.rgba[4], model.parts[0].texture.rgba[4]);
    EXPECT_EQ(model.parts[0].texture.rgba[3], 255);
    EXPECT_EQ(model.parts[2].texture.rgba[3], 72);
}

TEST_F(ColladaModelsTest, PackagesThatCannotBeReadWriteNothing) {
    struct Case {
        const char* what;
        std::vector<test::ZipEntry> files;
        std::string message;
    };
    std::vector<test::ZipEntry> noHead = test::captainPack("playerD");
    noHead.pop_back();
    std::vector<test::ZipEntry> badTexture = test::captainPack("playerD");
    badTexture.back().data = "no image";
    const std::vector<Case> cases = {
        {"no controllers", test::captainPack("playerD", false), "No <library_controllers>."},
        {"no head texture", noHead, "The archive is missing playerD_head.png."},
        {"an undecodable texture", badTexture, "Could not decode playerD_head.png."},
        {"a cut document", {{"playerD.dae", "<COLLADA><library_controllers>"}}, "Unexpected end of XML."},
    };
    for (const Case& c : cases) {
        const test::MemorySource pack(c.files);
        EXPECT_EQ(failure([&] { hdmodels::zipKinds()[2].build(pack, "out"); }), c.message) << c.what;
        EXPECT_FALSE(platform::directoryExists("out") && platform::fileExists("out/duffo_hd.ahm")) << c.what;
    }
}

// A captain package installed from its zip: the installed message, the file where the game
// looks for it, and the same package without controllers refused with the reader's message.
TEST_F(ColladaModelsTest, InstallingACaptainZipWritesItsModel) {
    const std::vector<std::uint8_t> zip = test::zipArchive(test::captainPack("playerE"));
    ASSERT_TRUE(platform::writeFile("vellick.zip", zip.data(), zip.size()));
    char message[hdmodels::kMessageSize] = {};
    testing::internal::CaptureStdout();
    EXPECT_EQ(hdmodels::installModelZip("vellick.zip", 0, message), 1);
    testing::internal::GetCapturedStdout();
    const std::uint64_t size = platform::fileSize(hdModelPath(0)).value_or(0);
    ASSERT_GT(size, 1000u);
    ASSERT_LT(size, 2000u);
    char kilobytes[16];
    std::snprintf(kilobytes, sizeof kilobytes, "%.1f KB", static_cast<double>(size) / 1000);
    EXPECT_EQ(std::string(message), std::string("Vellick HD installed: ") + kilobytes +
                                        " in Load/Models/VellickHD. Restart the game to use it.");
    EXPECT_TRUE(hdmodels::isInstalled(0));

    const std::vector<std::uint8_t> bare = test::zipArchive(test::captainPack("playerD", false));
    ASSERT_TRUE(platform::writeFile("duffo.zip", bare.data(), bare.size()));
    EXPECT_EQ(hdmodels::installModelZip("duffo.zip", 2, message), 0);
    EXPECT_STREQ(message, "No <library_controllers>.");
    EXPECT_FALSE(hdmodels::isInstalled(2));
}

}  // namespace
}  // namespace ambrel
