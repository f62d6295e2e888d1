// The map maker's pictures: files into textures under the frame's budget, catalogue assets, and
// the cut-out and template pictures rendered once into the cache folder.
#include "tools/devodizo/picture_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "maplib/document/starter_map.h"
#include "maplib/gameformats/cut_id.h"
#include "maplib/history/element_ref.h"
#include "maplib/image/image_ops.h"
#include "tests/tools/devodizo/editor_panels_fixture.h"
#include "tests/tools/devodizo/side_panel_window.h"
#include "tools/devodizo/content/map_templates.h"
#include "tools/devodizo/preview/preview_compile.h"
#include "tools/devodizo/preview/preview_textures.h"
#include "tools/devodizo/toolbar.h"

namespace am::test {
namespace {

namespace platform = ambrel::platform;

constexpr const char* kPractice = "courses/practice/practice.mod";

// A template map that counts how often it is built.
int templateBuilds = 0;
ambrel::MapDoc countedTemplate() {
    ++templateBuilds;
    return ambrel::starterMap();
}

class PictureCacheTest : public EditorPanelsFixture {
protected:
    // The editor with its pictures kept in the test's folder (Windows has its own cache folder
    // whatever the environment says).
    void openEditor() {
        openMap(ambrel::starterMap());
        app_.assetIndex.cacheDir = path("cache");
    }
    std::string picture(const std::string& name) {
        RgbaImage image;
        image.width = 2;
        image.height = 2;
        image.pixels.assign(16, 200);
        const std::string file = path("pictures/" + name);
        platform::createDirectories(platform::parentDirectory(file));
        EXPECT_TRUE(writePng(file, image));
        return file;
    }
    // The practice course's fern, under its ground.
    std::string fernCut() const {
        return ambrel::makeCutId(kPractice, {-277.0f, -4.0f, 130.0f}, {-32.0f, 93.0f, 375.0f}, false);
    }
};

TEST(PictureNames, CutOutPicturesAreNamedByTheHashOfTheirId) {
    const std::string id = ambrel::makeCutId(kPractice, {-200.0f, -100.0f, -200.0f}, {200.0f, 400.0f, 200.0f}, false);
    EXPECT_EQ(cutoutPicturePath("cache", id), "cache/pieces/15894357988470460055.png");
    EXPECT_EQ(templatePicturePath("cache", "isla"), "cache/templates/isla_v4.png");
    // Every tail length reaches the hash.
    EXPECT_NE(murmurHash64A("abcdefghi", 9, 1), murmurHash64A("abcdefghj", 9, 1));
    EXPECT_NE(murmurHash64A("", 0, 1), murmurHash64A("", 0, 2));
}

TEST_F(PictureCacheTest, AtMostSixNewTexturesAFrameAndFailuresAreKept) {
    openEditor();
    app_.thumbnailLoadsThisFrame = 0;
    EXPECT_EQ(app_.textureFor(""), 0u);
    EXPECT_EQ(app_.thumbnailLoadsThisFrame, 0);
    EXPECT_EQ(app_.thumbnailTextures.count(""), 0u);

    std::vector<std::string> files;
    for (int i = 0; i < 7; ++i) files.push_back(picture("p" + std::to_string(i) + ".png"));
    for (int i = 0; i < 6; ++i) EXPECT_NE(app_.textureFor(files[static_cast<std::size_t>(i)]), 0u) << i;
    EXPECT_EQ(app_.textureFor(files[6]), 0u);
    EXPECT_EQ(app_.thumbnailTextures.count(files[6]), 0u);
    // Known files cost nothing more in the same frame.
    EXPECT_NE(app_.textureFor(files[0]), 0u);
    step();
    app_.thumbnailLoadsThisFrame = 0;
    const unsigned int seventh = app_.textureFor(files[6]);
    EXPECT_NE(seventh, 0u);
    EXPECT_EQ(app_.textureFor(files[6]), seventh);

    // A file that is no picture is remembered as none, even when a picture replaces it.
    const std::string broken = path("pictures/broken.png");
    ASSERT_TRUE(platform::writeFile(broken, "text", 4));
    EXPECT_EQ(app_.textureFor(broken), 0u);
    ASSERT_EQ(app_.thumbnailTextures.count(broken), 1u);
    const std::string png = platform::readTextFile(files[0]).value_or("");
    ASSERT_TRUE(platform::writeFile(broken, png.data(), png.size()));
    EXPECT_EQ(app_.textureFor(broken), 0u);
}

TEST_F(PictureCacheTest, AssetPicturesComeFromTheIndexAndCutOutsAreRenderedOnce) {
    openEditor();
    ASSERT_FALSE(app_.assetIndex.entries.empty());
    app_.thumbnailLoadsThisFrame = 0;
    EXPECT_EQ(app_.thumbFor("objects/none/absent.mod"), 0u);
    // An id of a cut-out never looks into the index, even when an entry has that very path.
    const std::string cut = fernCut();
    ambrel::AssetEntry impostor;
    impostor.path = cut;
    impostor.thumb = picture("impostor.png");
    app_.assetIndex.entries.push_back(impostor);
    const std::string file = cutoutPicturePath(app_.assetIndex.cacheDir, cut);
    ASSERT_FALSE(platform::pathExists(file));
    const unsigned int texture = app_.thumbFor(cut);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(app_.thumbnailTextures.count(impostor.thumb), 0u);
    RgbaImage written;
    ASSERT_TRUE(loadPictureFile(file, written));
    EXPECT_EQ(written.width, kCutoutPictureSize);
    EXPECT_EQ(written.height, kCutoutPictureSize);
    EXPECT_EQ(app_.thumbFor(cut), texture);

    // A box holding nothing of the stage gives no picture, every time.
    const std::string empty = ambrel::makeCutId(kPractice, {90000, 0, 90000}, {90100, 10, 90100}, false);
    EXPECT_EQ(app_.cutoutThumb(empty), 0u);
    EXPECT_EQ(app_.cutoutThumb(empty), 0u);
    EXPECT_FALSE(platform::pathExists(cutoutPicturePath(app_.assetIndex.cacheDir, empty)));
}

TEST_F(PictureCacheTest, ACutOutPictureThatCannotBeWrittenIsKeptAsItsTextureForTheRun) {
    openEditor();
    // A file where the pictures' folder should be: no picture can be written there.
    const std::string folder = app_.assetIndex.cacheDir + "/pieces";
    platform::createDirectories(app_.assetIndex.cacheDir);
    ASSERT_TRUE(platform::writeFile(folder, "x", 1));
    app_.thumbnailLoadsThisFrame = 0;
    const unsigned int texture = app_.cutoutThumb(fernCut());
    ASSERT_NE(texture, 0u);
    // Not rendered again: the same texture in later frames, without a new load.
    step();
    app_.thumbnailLoadsThisFrame = 0;
    EXPECT_EQ(app_.cutoutThumb(fernCut()), texture);
    EXPECT_EQ(app_.thumbnailLoadsThisFrame, 0);
}

TEST_F(PictureCacheTest, ATemplatePictureThatCannotBeWrittenIsKeptAsItsTextureForTheRun) {
    openEditor();
    // A file where the pictures' folder should be: no picture can be written there.
    platform::createDirectories(app_.assetIndex.cacheDir);
    ASSERT_TRUE(platform::writeFile(app_.assetIndex.cacheDir + "/templates", "x", 1));
    templateBuilds = 0;
    const MapTemplate counted{"counted", "Uno", "", countedTemplate, false, 1};
    unsigned int texture = 0;
    auto draw = [&] {
        app_.frame();
        texture = app_.templateThumb(counted);
    };
    frame(draw);
    const unsigned int first = texture;
    ASSERT_NE(first, 0u);
    // Not compiled and rendered again in the frames after.
    frame(draw);
    frame(draw);
    EXPECT_EQ(texture, first);
    EXPECT_EQ(templateBuilds, 1);
}

TEST_F(PictureCacheTest, OneTemplateIsBuiltAFrameAndAnExistingPictureIsUsedAsItIs) {
    openEditor();
    ambrel::MapDoc (*const blank)() = [] { return ambrel::starterMap(); };
    const MapTemplate first{"first", "Uno", "", blank, false, 1};
    const MapTemplate second{"second", "Dos", "", blank, false, 1};
    unsigned int one = 0, two = 0;
    auto both = [&] {
        app_.frame();
        app_.thumbnailLoadsThisFrame = 0;
        one = app_.templateThumb(first);
        two = app_.templateThumb(second);
    };
    frame(both);
    EXPECT_NE(one, 0u);
    EXPECT_EQ(two, 0u);
    RgbaImage written;
    ASSERT_TRUE(loadPictureFile(templatePicturePath(app_.assetIndex.cacheDir, "first"), written));
    EXPECT_EQ(written.width, kTemplatePictureSize);
    EXPECT_EQ(written.height, kTemplatePictureSize);
    EXPECT_FALSE(platform::pathExists(templatePicturePath(app_.assetIndex.cacheDir, "second")));
    frame(both);
    EXPECT_NE(two, 0u);

    // A template that does not compile writes nothing; a stored picture is taken as it is.
    ambrel::MapDoc (*const unknownStage)() = [] {
        ambrel::MapDoc map = ambrel::starterMap();
        map.baseStage = "stages/none.ini";
        return map;
    };
    const MapTemplate broken{"broken", "Rota", "", unknownStage, false, 1};
    const std::string stored = templatePicturePath(app_.assetIndex.cacheDir, "stored");
    const std::string png = platform::readTextFile(picture("old.png")).value_or("");
    ASSERT_TRUE(platform::writeFile(stored, png.data(), png.size()));
    unsigned int failed = 1, kept = 0;
    frame([&] {
        app_.frame();
        app_.thumbnailLoadsThisFrame = 0;
        failed = app_.templateThumb(broken);
        kept = app_.templateThumb(MapTemplate{"stored", "", "", nullptr, false, 1});
    });
    EXPECT_EQ(failed, 0u);
    EXPECT_FALSE(platform::pathExists(templatePicturePath(app_.assetIndex.cacheDir, broken.id)));
    EXPECT_NE(kept, 0u);
    ASSERT_TRUE(loadPictureFile(stored, written));
    EXPECT_EQ(written.width, 2);
}

TEST_F(PictureCacheTest, EveryTemplateGetsItsPictureOverTheGamesData) {
    openEditor();
    for (const MapTemplate& entry : templateList()) {
        SCOPED_TRACE(entry.id);
        ASSERT_NE(entry.build, nullptr);
        PreviewResult compiled;
        EXPECT_TRUE(compileNow(app_.config.assetsDir + "/dataDir", entry.build(), compiled) || compiled.built)
            << compiled.message;
        unsigned int texture = 0;
        frame([&] {
            app_.frame();
            app_.thumbnailLoadsThisFrame = 0;
            texture = app_.templateThumb(entry);
        });
        EXPECT_NE(texture, 0u);
        EXPECT_TRUE(platform::pathExists(templatePicturePath(app_.assetIndex.cacheDir, entry.id)));
    }
}

TEST_F(PictureCacheTest, DecorationTilesShowTheModelsPictureOrElseItsName) {
    openEditor();
    const std::string pictured = "objects/plants/clover.mod";
    const std::string named = "objects/plants/tanpopo.mod";
    auto& entries = app_.assetIndex.entries;
    std::erase_if(entries, [&](const ambrel::AssetEntry& e) { return e.path == pictured || e.path == named; });
    ambrel::AssetEntry entry;
    entry.path = pictured;
    entry.thumb = picture("clover.png");
    entries.push_back(entry);
    // The decorate tool's options whole on screen.
    setDisplaySize(1600, 1400);
    app_.config.sideSplit = 0.85f;
    app_.tool = kToolDecorate;
    steps(3);
    const std::string window = toolOptionsWindow();
    ImVec2 at;
    EXPECT_TRUE(findScopedItem(window.c_str(), {pictured.c_str(), "##s"}, ui_, at));
    EXPECT_FALSE(findScopedItem(window.c_str(), {pictured.c_str(), decorationLabel(pictured)}, ui_, at));
    EXPECT_TRUE(findScopedItem(window.c_str(), {named.c_str(), decorationLabel(named)}, ui_, at));
    ASSERT_TRUE(clickScoped(window.c_str(), {pictured.c_str(), "##s"}, ui_));
    ASSERT_FALSE(app_.decorModels.empty());
    EXPECT_EQ(app_.decorModels.back(), pictured);
}

}  // namespace
}  // namespace am::test
