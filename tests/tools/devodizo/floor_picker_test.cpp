// The floor materials' pictures and the picker that adds, replaces or
// sets the border material from a game stage.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string>

#include "maplib/document/starter_map.h"
#include "maplib/document/text_table.h"
#include "tests/tools/devodizo/editor_panels_fixture.h"
#include "tests/tools/devodizo/side_panel_window.h"
#include "tools/devodizo/toolbar.h"

namespace am::test {
namespace {

// Drives a real App on the starter map and checks how floor materials get their pictures and how
// the picker stores a choice. Some steps click the drawn widgets, while others set pickerTarget
// and pickerSource by hand and call chooseFloorMaterial directly. The target decides where a
// choice goes: -1 appends to the palette, -2 sets the border, and 0 replaces the first palette
// entry. The palette, its layers and paintMaterial have to stay in step through all of this.
constexpr const char* kPractice = "courses/practice/practice.mod";

class FloorPickerTest : public EditorPanelsFixture {
protected:
    void SetUp() override {
        EditorPanelsFixture::SetUp();
        // A skip raised in the base SetUp returns only from that function, so without this check
        // the lines below would run on an editor that was never set up.
        if (IsSkipped()) return;
        openMap(ambrel::starterMap());
        app_.tool = kToolPaint;
        steps(2);
    }
};

TEST_F(FloorPickerTest, MaterialPicturesAreMadeOnceAndMissingOnesAreRemembered) {
    const unsigned int picture = app_.materialThumb(kPractice, 0);
    EXPECT_NE(picture, 0u);
    // The second call must hand back the same picture, not make another.
    EXPECT_EQ(app_.materialThumb(kPractice, 0), picture);
    EXPECT_EQ(app_.materialThumb(kPractice, 100000), 0u);
    EXPECT_EQ(app_.materialThumb(kPractice, -1), 0u);
    EXPECT_EQ(app_.materialThumb("courses/none/none.mod", 0), 0u);
    // The count comes first because operator[] on the next line would itself insert a null entry,
    // and the null check would then pass without the failed load having been remembered.
    ASSERT_EQ(app_.modelCache.count("courses/none/none.mod"), 1u);
    EXPECT_EQ(app_.modelCache["courses/none/none.mod"], nullptr);
    // Pictures are keyed by source, '#' and index. The failed index 100000 has an entry too, so it
    // is not tried again each time it is asked for.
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
    // ImGui hashes the whole label, so "##paintmat" and "?##paintmat" are different items. Finding
    // the first and not the second proves that the button drew a picture.
    EXPECT_TRUE(findItem("##toolrow", "##paintmat", ui_, at));
    EXPECT_FALSE(findItem("##toolrow", "?##paintmat", ui_, at));
}

TEST_F(FloorPickerTest, ThePickerListsAStagesMaterialsAndStoresTheChoiceForItsTarget) {
    // Held by reference so that the checks see the palette grow. Its entries are looked up afresh
    // each time, because growth may move them.
    auto& terrain = app_.doc.doc.terrain;
    const std::size_t before = terrain.palette.size();
    ASSERT_TRUE(click(toolOptionsWindow().c_str(), "+", ui_));
    EXPECT_EQ(app_.pickerTarget, -1);
    EXPECT_FALSE(app_.pickerOpen);
    app_.pickerSource = kPractice;
    steps(2);
    // The list is built while the picker shows the stage: ground materials first.
    ASSERT_EQ(app_.materialUsage.count(kPractice), 1u);
    // Safe to index only after the count above, since operator[] would otherwise create an empty
    // list.
    const auto& uses = app_.materialUsage[kPractice];
    ASSERT_FALSE(uses.empty());
    // Equal triangle counts may follow each other; only a rise from one entry to the next is
    // wrong.
    for (std::size_t i = 1; i < uses.size(); ++i) EXPECT_GE(uses[i - 1].floorTriangles, uses[i].floorTriangles);

    // Added: a new entry with an empty layer, chosen for painting.
    const std::int32_t changes = app_.doc.changeCount;
    app_.chooseFloorMaterial(3);
    ASSERT_EQ(terrain.palette.size(), before + 1);
    EXPECT_EQ(terrain.palette.back().source, kPractice);
    EXPECT_EQ(terrain.palette.back().index, 3);
    EXPECT_EQ(terrain.palette.back().attribute, 2);
    ASSERT_EQ(terrain.layers.size(), terrain.palette.size());
    // The palette and the layers run in parallel. The new layer has the size of the first one and
    // holds only zeros.
    EXPECT_EQ(terrain.layers.back(), std::vector<std::uint8_t>(terrain.layers.front().size(), 0));
    // The new entry's index is the old size: with 2 entries before, the added one is number 2.
    EXPECT_EQ(app_.paintMaterial, static_cast<int>(before));
    EXPECT_NE(app_.doc.changeCount, changes);

    // Replaced: the sound stays and the texture scale returns to normal.
    terrain.palette[0].attribute = 4;
    // Attribute 4 differs from the 2 an added material gets, and the scale is not zero, so both
    // keeping the one and resetting the other can be seen.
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
    // The border is stored outside the palette, so the size still counts just the one added entry.
    EXPECT_EQ(terrain.palette.size(), before + 1);
}

TEST_F(FloorPickerTest, RemovingTheChosenLastMaterialLeavesTheChoiceOnOneThatIsThere) {
    auto& palette = app_.doc.doc.terrain.palette;
    app_.pickerTarget = -1;
    app_.pickerSource = kPractice;
    while (palette.size() < 2) app_.chooseFloorMaterial(3);
    // Each pass of the loop appends one entry and chooses it. Starting from one entry it runs
    // once, and both last and paintMaterial are 1.
    const int last = static_cast<int>(palette.size()) - 1;
    ASSERT_EQ(app_.paintMaterial, last);
    // The chosen material's settings are drawn below the palette in the same frame.
    ASSERT_TRUE(click(toolOptionsWindow().c_str(), "Ajustes del suelo elegido (avanzado)", ui_));
    ImVec2 tile;
    // The tiles share the label "##p" and differ only by the index pushed before it, so the lookup
    // needs both parts.
    ASSERT_TRUE(findScopedItem(toolOptionsWindow().c_str(), {last, "##p"}, ui_, tile));
    moveMouse(tile);
    frame(ui_);
    // Press and release get a frame each, because ImGui recognises a click from the button's
    // change between frames.
    setRightMouseDown(true);
    frame(ui_);
    setRightMouseDown(false);
    // The menu opens on the release and is sized in the frame after.
    steps(2);
    ASSERT_FALSE(GImGui->OpenPopupStack.empty());
    // The menu's items hash from the popup window's own id.
    const std::string menu = GImGui->OpenPopupStack.back().Window->Name;
    ASSERT_TRUE(clickScoped(menu.c_str(), {"Quitar de la lista"}, ui_));
    ASSERT_EQ(palette.size(), static_cast<std::size_t>(last));
    // With two entries last is 1, and after the removal only index 0 exists. A choice left at 1
    // would make the open settings section read past the end of the palette.
    EXPECT_LT(app_.paintMaterial, last);
}

TEST_F(FloorPickerTest, TheBorderButtonShowsItsLookAndPicksAnotherForTheBorder) {
    // The ground tool's options whole on screen.
    setDisplaySize(1600, 1400);
    app_.config.sideSplit = 0.85f;
    app_.tool = kToolGround;
    steps(2);
    auto& border = app_.doc.doc.terrain.border;
    border.source = kPractice;
    const struct {
        std::int32_t material;
        const char* shown;
        const char* absent;
    } cases[] = {{0, "##border", "?##border"}, {100000, "?##border", "##border"}};
    // Material 0 has a picture and 100000 has none. Each case checks that one label is there and
    // that the other is gone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.material);
        border.index = c.material;
        steps(2);
        ImVec2 at;
        EXPECT_TRUE(findItem(toolOptionsWindow().c_str(), c.shown, ui_, at));
        EXPECT_FALSE(findItem(toolOptionsWindow().c_str(), c.absent, ui_, at));
    }
    // The loop ended on the missing material, whose button is called "?##border", so the click
    // below needs a material with a picture again.
    border.index = 0;
    steps(2);
    ASSERT_TRUE(click(toolOptionsWindow().c_str(), "##border", ui_));
    EXPECT_EQ(app_.pickerTarget, -2);
    // The picker opens on the stage that the border's present material comes from.
    EXPECT_EQ(app_.pickerSource, kPractice);
    const ImGuiWindow* picker = ImGui::FindWindowByName("Elige un suelo");
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->Active || picker->WasActive);
}

TEST_F(FloorPickerTest, ThePickerIsTitledInTheInterfacesLanguage) {
    ambrel::setLanguageSpanish(0);
    app_.pickerTarget = -1;
    // Opens the picker without a click, so the test does not depend on any button's label.
    app_.pickerOpen = true;
    steps(2);
    const ImGuiWindow* picker = ImGui::FindWindowByName("Choose a ground");
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->Active);
    // The title has no "###" part, so the whole text forms the window's id and each language gives
    // a different window.
    EXPECT_EQ(ImGui::FindWindowByName("Elige un suelo"), nullptr);
}

}  // namespace
}  // namespace am::test
