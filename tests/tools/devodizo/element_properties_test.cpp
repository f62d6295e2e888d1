// The element properties and the reaction editor driven on records made here: the pellet and
// reaction chips, the reaction choices and what they keep, the construction picker, the curved
// wall and the day limits.
#include "tools/devodizo/element_properties.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "maplib/document/text_table.h"
#include "tests/tools/devodizo/editor_fixture.h"
#include "tools/devodizo/app.h"

namespace am::test {
namespace {

// The a end stays at the origin, so the wall runs from (0, 0) to (300, 400): length 500, midpoint
// (150, 200). Curving puts the arc's centre on that midpoint and makes the radius half the length,
// 250.
TEST(ElementProperties, CurvingAWallKeepsItsPlaceAndStraighteningAcrossTheCentre) {
    ambrel::MapWall wall;
    wall.bx = 300;
    wall.bz = 400;
    setWallCurved(wall, true);
    EXPECT_TRUE(wall.arc);
    EXPECT_DOUBLE_EQ(wall.centerX, 150);
    EXPECT_DOUBLE_EQ(wall.centerZ, 200);
    EXPECT_DOUBLE_EQ(wall.radius, 250);
    EXPECT_DOUBLE_EQ(wall.from, 0);
    EXPECT_DOUBLE_EQ(wall.to, 90);
    EXPECT_EQ(wall.segments, 6);
    // Straightening doesn't bring back the old ends. It lays the wall along x through the centre,
    // one radius to each side: 150 - 250 = -100 and 150 + 250 = 400, both at z 200.
    setWallCurved(wall, false);
    EXPECT_FALSE(wall.arc);
    EXPECT_DOUBLE_EQ(wall.ax, -100);
    EXPECT_DOUBLE_EQ(wall.az, 200);
    EXPECT_DOUBLE_EQ(wall.bx, 400);
    EXPECT_DOUBLE_EQ(wall.bz, 200);

    ambrel::MapWall shortWall;  // both ends at the origin: the smallest arc
    setWallCurved(shortWall, true);
    // Half of a zero length would give radius 0, so the radius is held at a minimum of 60.
    EXPECT_DOUBLE_EQ(shortWall.radius, 60);
    // The expected counts fit one segment per 15 degrees, whatever the sign of the sweep: 360 / 15
    // = 24, -90 gives 6, and 40 / 15 = 2.67 comes out as 3.
    for (const auto& [closes, segments] : {std::pair{40.0, 3}, std::pair{360.0, 24}, std::pair{-90.0, 6}}) {
        shortWall.to = shortWall.from + closes;
        EXPECT_EQ(curvedWallSegments(shortWall), segments) << closes;
    }
}

// Draws one piece of the editor's interface in a panel and works it by its visible labels. The
// helpers redraw through ui_, so a test calls show first, and whatever its lambda captures by
// reference has to outlive the later frames.
class PropertiesPanel : public EditorAppFixture {
protected:
    void show(std::function<void()> body) { showPanel(std::move(body), ImVec2(420.0f, 880.0f)); }
    bool shown(const char* window, const char* label) {
        ImVec2 centre;
        return findItem(window, label, ui_, centre);
    }
    // Opens the combo and picks the entry.
    bool choose(const char* combo, const char* entry) {
        if (!click("panel", combo, ui_)) return false;
        frame(ui_);  // the list shows its entries from its second frame on
        // Dear ImGui names a combo's popup window by its nesting depth; 00 is one opened outside
        // any other popup.
        return click("##Combo_00", entry, ui_);
    }
    bool type(const char* slider, const char* text) { return typeInto("panel", {slider}, text); }
};

TEST_F(PropertiesPanel, PelletChipsRebuildTheIdFromTheOtherHalf) {
    ambrel::MapDoc map;
    map.pellets = {{"py10", 100, 100}};
    app_.doc.reset(map, {});
    app_.doc.selection = {makeRef(ElementKind::Pellet, 0)};
    show([this] { app_.drawSelectionProperties(); });
    // Taken after the first draw, so the + 2 below counts just the two chip clicks, one change
    // each.
    const std::int32_t before = app_.doc.changeCount;
    ASSERT_TRUE(click("panel", "Azul", ui_));
    EXPECT_EQ(app_.doc.doc.pellets[0].id, "pb10");
    ASSERT_TRUE(click("panel", "20", ui_));
    EXPECT_EQ(app_.doc.doc.pellets[0].id, "pb20");
    EXPECT_EQ(app_.doc.changeCount, before + 2);

    // An id with neither colour nor amount: the chip supplies 5, written with two digits as 05,
    // and the missing colour falls back to r.
    app_.doc.doc.pellets[0].id = "p";
    ASSERT_TRUE(click("panel", "5", ui_));
    EXPECT_EQ(app_.doc.doc.pellets[0].id, "pr05");
}

TEST_F(PropertiesPanel, ReactionChoicesFitTheIdAndNothingResetsIt) {
    ambrel::Reaction reaction{"enemy", "ruzidi", 5, 300};
    bool changed = false;
    // A click spans several frames, so the results are or-ed together; a plain assignment would
    // let a later unchanged frame wipe out the true.
    show([&] { changed |= app_.drawReactionEditor(reaction); });
    ASSERT_TRUE(choose("Entonces ocurre", "Aparecen pellets"));
    EXPECT_TRUE(changed);
    EXPECT_EQ(reaction.action, "pellet");
    // "ruzidi" is no pellet id, so the new action replaces it with a default one.
    EXPECT_EQ(reaction.value, "pr01");
    ASSERT_TRUE(click("panel", "20", ui_));
    ASSERT_TRUE(click("panel", "Amarilla", ui_));
    EXPECT_EQ(reaction.value, "py20");
    EXPECT_TRUE(shown("panel", "Separación al aparecer"));

    // The same choice again changes nothing.
    changed = false;
    ASSERT_TRUE(choose("Entonces ocurre", "Aparecen pellets"));
    EXPECT_FALSE(changed);
    EXPECT_EQ(reaction.value, "py20");

    ASSERT_TRUE(choose("Entonces ocurre", "Aparecen rocas bomba"));
    EXPECT_EQ(reaction.value, "");
    ASSERT_TRUE(choose("Entonces ocurre", "No ocurre nada"));
    EXPECT_EQ(reaction.action, "");
    // Count and radius go back from 5 and 300 along with the action, so no old amounts linger
    // behind the hidden sliders.
    EXPECT_EQ(reaction.count, 1);
    EXPECT_DOUBLE_EQ(reaction.radius, 60);
    EXPECT_FALSE(shown("panel", "Cantidad que aparece"));

    // An action the editor does not know reads as nothing happening: no sliders.
    reaction = {"boom", "", 3, 100};
    frame(ui_);
    EXPECT_FALSE(shown("panel", "Cantidad que aparece"));
    // Only the action differs from the record above, so the slider's return depends on the action
    // being a known one.
    reaction.action = "ambrel";
    frame(ui_);
    EXPECT_TRUE(shown("panel", "Cantidad que aparece"));
}

// Dear ImGui lets typed input pass a slider's ends unless told to clamp it, so typing tests limits
// that dragging can't.
TEST_F(PropertiesPanel, TypedReactionAmountsStayWhereTheMapReaderTakesThem) {
    // The reader refuses a map whose reaction count leaves 1..8 or whose radius leaves 0..1000.
    ambrel::Reaction reaction{"enemy", "ruzidi", 2, 100};
    show([&] { app_.drawReactionEditor(reaction); });
    ASSERT_TRUE(type("Separación al aparecer", "5000"));
    // The slider's own top, 400, is stricter than the reader's 1000.
    EXPECT_DOUBLE_EQ(reaction.radius, 400);
    for (const auto& [typed, count] : {std::pair{"9", 8}, std::pair{"0", 1}}) {
        SCOPED_TRACE(typed);
        // Starting from 2, which is neither expected result, makes an ignored entry fail the
        // check.
        reaction.count = 2;
        frame(ui_);
        ASSERT_TRUE(type("Cantidad que aparece", typed));
        EXPECT_EQ(reaction.count, count);
    }
}

TEST_F(PropertiesPanel, TheConstructionPickerNumbersTheMapsConstructionsFromOne) {
    ambrel::MapDoc map;
    map.objects.resize(3);
    std::int32_t index = 3;  // past the last one: shown as none
    bool changed = false;
    show([&] { changed |= constructionPicker(map, index); });
    // The visible number is one-based and the hidden id after ## zero-based: "2." with
    // construction1 stores index 1.
    ASSERT_TRUE(choose("Construcción", "2. Puente##construction1"));
    EXPECT_TRUE(changed);
    EXPECT_EQ(index, 1);
    ASSERT_TRUE(choose("Construcción", "3. Puente##construction2"));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(shown("##Combo_00", "4. Puente##construction3"));
}

TEST_F(PropertiesPanel, EnemyDaysEndNoEarlierThanTheyStart) {
    ambrel::MapDoc map;
    map.story.enabled = true;
    map.enemies.resize(2);
    map.enemies[0].fromDay = 5;
    map.enemies[0].untilDay = 3;
    map.enemies[1].fromDay = 5;
    app_.doc.reset(map, {});
    app_.doc.selection = {makeRef(ElementKind::Enemy, 0)};
    show([this] { app_.drawSelectionProperties(); });
    // Drawing the properties is enough to raise the last day from 3 to 5; nothing is clicked.
    EXPECT_EQ(app_.doc.doc.enemies[0].untilDay, 5);
    app_.doc.selection = {makeRef(ElementKind::Enemy, 1)};
    frame(ui_);
    // A last day of 0 is left alone, not raised to the first day, 5.
    EXPECT_EQ(app_.doc.doc.enemies[1].untilDay, 0);
    EXPECT_TRUE(shown("panel", "Sale desde el día"));
    // Without the story mode there are no day controls.
    app_.doc.doc.story.enabled = false;
    frame(ui_);
    EXPECT_FALSE(shown("panel", "Sale desde el día"));
}

TEST_F(PropertiesPanel, TypedEnemyDaysStayWhereTheMapReaderTakesThem) {
    // The reader refuses respawn days outside 1..30 and negative first or last days.
    ambrel::MapDoc map;
    map.story.enabled = true;
    map.enemies.resize(1);
    map.enemies[0].respawn = "days";
    map.enemies[0].respawnDays = 5;
    app_.doc.reset(map, {});
    app_.doc.selection = {makeRef(ElementKind::Enemy, 0)};
    show([this] { app_.drawSelectionProperties(); });
    // The reference points into the document's own list, so it is taken after reset and holds only
    // while enemies isn't resized or replaced.
    const ambrel::MapEnemy& enemy = app_.doc.doc.enemies[0];
    ASSERT_TRUE(type("Días hasta que vuelve", "0"));
    EXPECT_EQ(enemy.respawnDays, 1);
    ASSERT_TRUE(type("Días hasta que vuelve", "40"));
    EXPECT_EQ(enemy.respawnDays, 30);
    ASSERT_TRUE(type("Sale desde el día", "-3"));
    EXPECT_EQ(enemy.fromDay, 0);
}

}  // namespace
}  // namespace am::test
