// The floor materials' pictures and the picker that adds, replaces or
// sets the border material from a game stage.
#include <gtest/gtest.h>

#include <string>

#include "maplib/document/starter_map.h"
#include "tests/tools/devodizo/editor_panels_fixture.h"
#include "tests/tools/devodizo/side_panel_window.h"
#include "tools/devodizo/toolbar.h"

namespace am::test {
namespace {

constexpr const char* kPractice = "courses/practice/practice.mod";

class FloorPickerTest : public EditorPanelsFixture {
protected:
    void SetUp() override {
        EditorPanelsFixture::SetUp();
        if (IsSkipped()) return;
        openMap(ambrel::starterMap());
        app_.tool = kToolPaint;
        steps(2);
    }
};

TEST_F(FloorPickerTest, MaterialPicturesAreMadeOnceAndMissingOnesAreRemembered) {
    const unsigned int picture = app_.materialThumb(kPractice, 0);
    EXPECT_NE(picture, 0u);
    EXPECT_EQ(app_.materialThumb(kPractice, 0), picture);
    EXPECT_EQ(app_.materialThumb(kPractice, 100000), 0u);
    EXPECT_EQ(app_.materialThumb(kPractice, -1), 0u);
    EXPECT_EQ(app_.materialThumb("courses/none/none.mod", 0), 0u);
    ASSERT_EQ(app_.modelCache.count("courses/none/none.mod"), 1u);
    EXPECT_EQ(app_.modelCache["courses/none/none.mod"], nullptr);
    EXPECT_EQ(app_.materialThumbs.count(std::string(kPractice) + "#100000"), 1u);
    // The practice course was read once for all its materials.
    EXPECT_EQ(app_.modelCache.count(kPractice), 1u);
}

TEST_F(FloorPickerTest, TheToolRowShowsThePictureOfTheMaterialPaintedWith) {
    const auto& palette = app_.doc.doc.terrain.palette;
    ASSERT_FALSE(palette.empty());
    ASSERT_NE(app_.materialThumb(palette[0].source, palette[0].index), 0u);
    app_.paintMaterial = 0;
    ImVec2 at;
    EXPECT_TRUE(findItem("##toolrow", "##paintmat", ui_, at));
    EXPECT_FALSE(findItem("##toolrow", "?##paintmat", ui_, at));
}

TEST_F(FloorPickerTest, ThePickerListsAStagesMaterialsAndStoresTheChoiceForItsTarget) {
    auto& terrain = app_.doc.doc.terrain;
    const std::size_t before = terrain.palette.size();
    ASSERT_TRUE(click(toolOptionsWindow().c_str(), "+", ui_));
    EXPECT_EQ(app_.pickerTarget, -1);
    EXPECT_FALSE(app_.pickerOpen);
    app_.pickerSource = kPractice;
    steps(2);
    // The list is built while the picker shows the stage: ground materials first.
    ASSERT_EQ(app_.materialUsage.count(kPractice), 1u);
    const auto& uses = app_.materialUsage[kPractice];
    ASSERT_FALSE(uses.empty());
    for (std::size_t i = 1; i < uses.size(); ++i) EXPECT_GE(uses[i - 1].floorTriangles, uses[i].floorTriangles);

    // Added: a new entry with an empty layer, chosen for painting.
    const std::int32_t changes = app_.doc.changeCount;
    app_.chooseFloorMaterial(3);
    ASSERT_EQ(terrain.palette.size(), before + 1);
    EXPECT_EQ(terrain.palette.back().source, kPractice);
    EXPECT_EQ(terrain.palette.back().index, 3);
    EXPECT_EQ(terrain.palette.back().attribute, 2);
    ASSERT_EQ(terrain.layers.size(), terrain.palette.size());
    EXPECT_EQ(terrain.layers.back(), std::vector<std::uint8_t>(terrain.layers.front().size(), 0));
    EXPECT_EQ(app_.paintMaterial, static_cast<int>(before));
    EXPECT_NE(app_.doc.changeCount, changes);

    // Replaced: the sound stays and the texture scale returns to normal.
    terrain.palette[0].attribute = 4;
    terrain.palette[0].uvScale = 0.005;
    app_.pickerTarget = 0;
    app_.chooseFloorMaterial(7);
    EXPECT_EQ(terrain.palette[0].index, 7);
    EXPECT_EQ(terrain.palette[0].attribute, 4);
    EXPECT_EQ(terrain.palette[0].uvScale, 0.0);

    // The border sounds like rock.
    app_.pickerTarget = -2;
    app_.chooseFloorMaterial(5);
    EXPECT_EQ(terrain.border.index, 5);
    EXPECT_EQ(terrain.border.attribute, 1);
    EXPECT_EQ(terrain.palette.size(), before + 1);
}

}  // namespace
}  // namespace am::test
