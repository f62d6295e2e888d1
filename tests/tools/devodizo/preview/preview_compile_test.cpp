// The editor's in-memory compile of the edited map through the game's level compiler, on the
// level compiler's small game data written to a temporary data folder.
#include "tools/devodizo/preview/preview_compile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "maplib/document/text_table.h"
#include "maplib/gameformats/model_pose.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "tests/maplib/level_fixture.h"
#include "tests/maplib/model_fixture.h"
#include "tests/support/temp_dir_test.h"

namespace am::test {
namespace {

namespace platform = ambrel::platform;

// The parent folders come first, so a nested name such as "meshes/rock.mod" can be written into an
// empty temporary folder. ASSERT_TRUE needs a void function and ends just this helper, so after a
// failed write the calling test runs on with the failure recorded.
void writeBytes(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    platform::createDirectories(platform::parentDirectory(file));
    ASSERT_TRUE(platform::writeFile(file, bytes.data(), bytes.size())) << file;
}

// SetUp writes the level data under data/ in the temporary folder and the tests compile against
// that copy. The language switch belongs to no object, so TearDown puts it back to 0; otherwise
// tests run later in the same process would start with 1.
class PreviewCompile : public ambrel::test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ambrel::setLanguageSpanish(1);
        for (const auto& [name, bytes] : ambrel::test::LevelData().files) writeBytes(path("data/" + name), bytes);
        dataDir_ = path("data");
    }
    void TearDown() override {
        ambrel::setLanguageSpanish(0);
        TempDirTest::TearDown();
    }
    // A new map with the one versus piece it needs to be playable.
    static ambrel::MapDoc playableMap() {
        ambrel::MapDoc doc;
        doc.pieces = {ambrel::VsPiece{0, 300, 0, ""}};
        return doc;
    }
    // A saved map with one rock of its own folder.
    ambrel::MapDoc mapWithRock() {
        // The model has to be on disk before a compile, since the document holds just its name.
        // "map:" stands for doc.folder, so "map:meshes/rock.mod" is read from map/meshes/rock.mod.
        writeBytes(path("map/meshes/rock.mod"), ambrel::test::toolSampleModel().build());
        ambrel::MapDoc doc = playableMap();
        doc.folder = path("map");
        ambrel::MapProp rock;
        rock.asset = "map:meshes/rock.mod";
        rock.pos = {100, 0, -200};
        doc.props = {rock};
        return doc;
    }
    std::string dataDir_;
};

TEST_F(PreviewCompile, AMapWithoutPropsIsCompiledOnceAndViewedWhole) {
    PreviewResult out;
    // The compile fills in the caller's result but leaves the generation alone: 17 goes in and 17
    // comes out.
    out.generation = 17;
    ASSERT_TRUE(compileDoc(dataDir_, nullptr, playableMap(), out)) << out.message;
    EXPECT_EQ(out.generation, 17u);
    EXPECT_TRUE(out.built && out.playable);
    EXPECT_EQ(out.message, "");
    EXPECT_GT(out.vertexCount, 0u);
    EXPECT_GT(out.collisionTriangleCount, 0u);
    EXPECT_EQ(out.propCount, 0u);
    EXPECT_EQ(out.routes.points.size(), out.routePointCount);
    EXPECT_GT(out.modelBytes, 0u);
    // With no props there is nothing to leave out of the view model, so it must agree with the
    // full one in size and in triangles.
    EXPECT_EQ(out.viewModel.positions.size(), out.fullModel.positions.size());
    EXPECT_EQ(out.viewModel.materials.size(), out.fullModel.materials.size());
    EXPECT_EQ(out.viewModel.textTail, out.fullModel.textTail);
    EXPECT_EQ(ambrel::posedTriangles(out.viewModel).size(), ambrel::posedTriangles(out.fullModel).size());
}

TEST_F(PreviewCompile, PropsAreInTheFullModelOnly) {
    // The bare map is the yardstick: with the rock added, the view model must still have as many
    // materials as the bare map's full model.
    PreviewResult bare;
    ASSERT_TRUE(compileNow(dataDir_, playableMap(), bare)) << bare.message;
    PreviewResult out;
    ASSERT_TRUE(compileNow(dataDir_, mapWithRock(), out)) << out.message;
    EXPECT_GT(out.propCount, 0u);
    EXPECT_GT(out.fullModel.materials.size(), out.viewModel.materials.size());
    EXPECT_EQ(out.viewModel.materials.size(), bare.fullModel.materials.size());
    EXPECT_GT(ambrel::posedTriangles(out.fullModel).size(), ambrel::posedTriangles(out.viewModel).size());
    EXPECT_GT(out.vertexCount, bare.vertexCount);  // the counts describe the full compile
}

// A false return does not always mean that there is no model. Without versus pieces the geometry
// is still built and can be viewed, so built is true and playable false; without a map folder or a
// base stage nothing is built.
TEST_F(PreviewCompile, OutcomesOfFailingSteps) {
    struct Case {
        const char* what;
        std::function<void(ambrel::MapDoc&)> change;
        bool built;
        std::string messageStart;
    };
    const Case cases[] = {
        {"versus check fails", [](ambrel::MapDoc& d) { d.pieces.clear(); }, true, "vs: "},
        {"map file of a map never saved", [](ambrel::MapDoc& d) { d.folder.clear(); }, false, ""},
        {"base stage missing", [](ambrel::MapDoc& d) { d.terrainSource = "courses/none/none.mod"; }, false, ""},
    };
    for (const Case& c : cases) {
        // A fresh document for each case keeps one change out of the next. The text put into the
        // result beforehand shows that a failure replaces an old message.
        ambrel::MapDoc doc = mapWithRock();
        c.change(doc);
        PreviewResult out;
        out.message = "left from before";
        EXPECT_FALSE(compileNow(dataDir_, doc, out)) << c.what;
        EXPECT_EQ(out.built, c.built) << c.what;
        EXPECT_FALSE(out.message.empty()) << c.what;
        EXPECT_NE(out.message, "left from before") << c.what;
        EXPECT_EQ(out.message.substr(0, c.messageStart.size()), c.messageStart) << c.what << ": " << out.message;
        if (c.built) {
            EXPECT_FALSE(out.playable) << c.what;
            EXPECT_FALSE(out.fullModel.positions.empty()) << c.what;
            EXPECT_FALSE(out.viewModel.positions.empty()) << c.what;
        }
    }
}

// "../x.mod" would reach the file beside the data folder and "a..b.mod" is an ordinary name inside
// it, so neither refusal can be put down to a missing file. A refusal leaves both the caller's
// bytes and the cache as they were.
TEST_F(PreviewCompile, NamesWithTwoDotsAreRefusedUnread) {
    writeBytes(path("data/a..b.mod"), {1, 2, 3});
    writeBytes(path("x.mod"), {4, 5});
    FileCache cache;
    for (const char* name : {"a..b.mod", "meshes/../x.mod", "../x.mod", ".."}) {
        std::vector<std::uint8_t> out{9};
        EXPECT_FALSE(readAssetFile(dataDir_, &cache, name, out)) << name;
        EXPECT_EQ(out, std::vector<std::uint8_t>{9}) << name;
    }
    EXPECT_TRUE(cache.empty());
}

// The first read stores the bytes under the asset's name, and later reads with that cache return
// them without regard to the disk. Whoever keeps a cache must therefore drop it when the data may
// have changed.
TEST_F(PreviewCompile, TheCacheAnswersForAChangedOrDeletedFile) {
    writeBytes(path("data/objects/a.bin"), {1, 2, 3});
    FileCache cache;
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(readAssetFile(dataDir_, &cache, "objects/a.bin", out));
    writeBytes(path("data/objects/a.bin"), {7});
    ASSERT_TRUE(readAssetFile(dataDir_, &cache, "objects/a.bin", out));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_TRUE(platform::removeFile(path("data/objects/a.bin")));
    // Five bytes go in and three come out, so a cached answer replaces the old content instead of
    // writing over its start.
    out = {5, 5, 5, 5, 5};
    ASSERT_TRUE(readAssetFile(dataDir_, &cache, "objects/a.bin", out));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3}));
    // Without a cache the disk answers.
    EXPECT_FALSE(readAssetFile(dataDir_, nullptr, "objects/a.bin", out));
}

// The cache outlives the first compile and holds the base stage, yet no name with the "map:"
// prefix. With the rock's file deleted the second compile fails, which shows that the map's own
// files were looked up on disk again.
TEST_F(PreviewCompile, FilesOfTheMapsFolderAreReadFreshAtEveryCompile) {
    const ambrel::MapDoc doc = mapWithRock();
    FileCache cache;
    PreviewResult first;
    ASSERT_TRUE(compileDoc(dataDir_, &cache, doc, first)) << first.message;
    EXPECT_EQ(cache.count("courses/practice/practice.mod"), 1u);
    for (const auto& [name, bytes] : cache) EXPECT_NE(name.substr(0, 4), "map:") << name;
    ASSERT_TRUE(platform::removeFile(path("map/meshes/rock.mod")));
    PreviewResult second;
    EXPECT_FALSE(compileDoc(dataDir_, &cache, doc, second));
    EXPECT_FALSE(second.built);
}

}  // namespace
}  // namespace am::test
