// The Place tool putting its item into the map, and the placement lists kept in the settings.
#include "tools/devodizo/placing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maplib/document/map_json.h"
#include "maplib/document/text_table.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/temp_dir_test.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/content/stage_lists.h"

namespace am::test {
namespace {

// One lasting empty map: a temporary one trips mingw GCC 12's uninitialised warning.
const ambrel::MapDoc& emptyMap() {
    static const ambrel::MapDoc empty;
    return empty;
}

using ambrel::test::ScopedEnv;

// Calls the App's placing methods directly, with no window. Each test sets up app_.doc or the
// lists in app_.config, acts, and compares the document, the selection or the settings read back
// from storage. Snapping is fixed at 25 so that expected positions can be worked out by hand.
class PlacingTest : public ambrel::test::TempDirTest {
protected:
    void SetUp() override {
        // Has to come first, since path() below leads into the folder this prepares.
        TempDirTest::SetUp();
        // Keeps the settings these tests save and load in the test's own folder, so one test's
        // lists do not reach another.
        env_.set("APPDATA", path("appdata"));
        // The language is shared by the whole process, and other tests change it.
        ambrel::setLanguageSpanish(0);
        app_.config.snap = true;
        app_.config.snapStep = 25.0f;
    }
    void placeAt(std::uint32_t kind, const std::string& model, const std::string& id, float x = 0, float z = 0) {
        app_.place = {kind, model, id};
        // The height 7 matches no expected value, so a placement that copied it would be noticed.
        app_.placeAt(x, 7.0f, z);
    }
    ScopedEnv env_;
    App app_;
};

TEST_F(PlacingTest, SnappedPointSelectsTheNewElementAndCountsAChange) {
    struct Case {
        float x, z;
        double placedX, placedZ;
    };
    // Steps of 25, with halves rounded away from zero: 112.4 is 4.496 steps and goes to 100, -37.5
    // is -1.5 steps and goes to -50, -12.5 goes to -25 and 12.5 to 25.
    for (const Case& c : {Case{112.4f, -37.5f, 100, -50}, Case{-12.5f, 12.5f, -25, 25}}) {
        App& app = app_;
        // A fresh document for each case keeps the new prop at index 0, which the selection check
        // depends on.
        app.doc.reset(emptyMap(), "");
        placeAt(9, "objects/rock.mod", "", c.x, c.z);
        ASSERT_EQ(app.doc.doc.props.size(), 1u);
        const ambrel::MapProp& prop = app.doc.doc.props[0];
        EXPECT_EQ(prop.pos[0], c.placedX);
        EXPECT_EQ(prop.pos[1], 0.0);  // the ground's height, not the point's
        EXPECT_EQ(prop.pos[2], c.placedZ);
        EXPECT_TRUE(prop.collide);
        EXPECT_FALSE(prop.ground);
        EXPECT_EQ(app.doc.selection, std::vector<ElementRef>{makeRef(ElementKind::Prop, 0)});
        EXPECT_TRUE(app.doc.pending);
        // The saved map holds the snapped point.
        const std::string text = ambrel::writeMapJson(app.doc.doc);
        // Reading the written text back shows that the rounded position is in the document itself
        // and not just in what is displayed.
        ambrel::MapDoc read;
        std::string error;
        ASSERT_TRUE(ambrel::parseMapJson(text.data(), text.size(), read, error)) << error;
        EXPECT_EQ(read.props[0].pos[0], c.placedX);
        EXPECT_EQ(read.props[0].pos[2], c.placedZ);
    }
}

TEST_F(PlacingTest, WhatTheDocumentCannotTakeChangesNothing) {
    struct Case {
        std::int32_t modes;
        bool story;
        PlaceItem item;
    };
    const Case cases[] = {
        {ambrel::kModeSolo, true, {1, "", ""}},                     // a rocket without versus
        {ambrel::kModeSolo, true, {7, "", ""}},                     // the big piece
        {ambrel::kModeVs, false, {17, "", "3"}},                    // a story Onion without a story
        {ambrel::kModeVs | ambrel::kModeSolo, true, {19, "", ""}},  // no element kind
        {ambrel::kModeVs, true, {14, "", "teki:404"}},              // no such game object
    };
    for (const Case& c : cases) {
        ambrel::MapDoc map;
        map.modes = c.modes;
        map.story.enabled = c.story;
        app_.doc.reset(map, "");
        // Plants a selection, so that a refusal which cleared or replaced it would show.
        app_.doc.selection = {makeRef(ElementKind::VsBase, 1)};
        // Comparing the whole map as text catches a change in any saved part of it, not just in
        // the list for this kind.
        const std::string before = ambrel::writeMapJson(app_.doc.doc);
        placeAt(c.item.kind, c.item.model, c.item.id, 50, 50);
        EXPECT_EQ(ambrel::writeMapJson(app_.doc.doc), before) << c.item.kind;
        EXPECT_FALSE(app_.doc.pending) << c.item.kind;
        EXPECT_EQ(app_.doc.selection, std::vector<ElementRef>{makeRef(ElementKind::VsBase, 1)});
    }
}

TEST_F(PlacingTest, EachKindKeepsItsIdAndMapModelsAreGround) {
    ambrel::MapDoc map;
    // Versus mode together with a story lets one map accept both the versus part, kind 6, and the
    // mission part, kind 18.
    map.modes = ambrel::kModeVs;
    map.story.enabled = true;
    app_.doc.reset(map, "");
    placeAt(5, "", "pr10");
    placeAt(6, "", "uf02");
    placeAt(12, "", "frog");
    placeAt(13, "", "gate");
    placeAt(18, "", "uf07");
    placeAt(9, "map:meshes/rock.mod", "");
    const CutoutPiece& solid = cutoutCatalog()[0];
    // The catalogue's collision setting applies when the id names a piece and the model is that
    // piece's own. The last placement below breaks the second condition.
    placeAt(9, cutoutAssetId(solid), solid.id);
    const CutoutPiece* twig = findCutout("ramita");
    ASSERT_NE(twig, nullptr);
    placeAt(9, cutoutAssetId(*twig), twig->id);
    placeAt(9, "cut:other", twig->id);  // the id's piece is another model: a plain cut-out

    const ambrel::MapDoc& d = app_.doc.doc;
    EXPECT_EQ(d.pellets.back().id, "pr10");
    EXPECT_EQ(d.pieces.back().part, "uf02");
    EXPECT_EQ(d.enemies.back().type, "frog");
    EXPECT_EQ(d.objects.back().kind, "gate");
    EXPECT_EQ(d.story.parts.back().id, "uf07");
    ASSERT_EQ(d.props.size(), 4u);
    // Collide and ground for the four props in placing order: the map's own mesh, the first
    // catalogue piece, the twig, and the cut-out whose id does not fit its model. The catalogue
    // pieces are not ground; the other two collide and are ground.
    const bool expected[4][2] = {{true, true}, {solid.collide != 0, false}, {false, false}, {true, true}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(d.props[i].collide, expected[i][0]) << i;
        EXPECT_EQ(d.props[i].ground, expected[i][1]) << i;
    }
    EXPECT_EQ(app_.doc.selection, std::vector<ElementRef>{makeRef(ElementKind::Prop, 3)});
}

TEST_F(PlacingTest, RecentPlacementsAreUniqueMostRecentFirstAndReadBack) {
    // Eleven entries for a list of ten: m0 falls out, leaving m10 down to m1.
    for (int i = 0; i < 11; ++i) app_.rememberPlacement({9, "objects/m" + std::to_string(i) + ".mod", ""});
    // m5 is already listed, so it moves to the front and the length stays ten, with m1 still last.
    app_.rememberPlacement({9, "objects/m5.mod", ""});
    ASSERT_EQ(app_.config.placeRecents.size(), 10u);
    // An entry is kind, model and id joined by bars. The last bar is written even when the id is
    // empty, and reading requires it.
    EXPECT_EQ(app_.config.placeRecents.front(), "9|objects/m5.mod|");
    EXPECT_EQ(app_.config.placeRecents.back(), "9|objects/m1.mod|");  // m0 dropped
    EXPECT_EQ(std::count(app_.config.placeRecents.begin(), app_.config.placeRecents.end(), "9|objects/m5.mod|"), 1);
    Config saved;
    ASSERT_TRUE(saved.load());
    EXPECT_EQ(saved.placeRecents, app_.config.placeRecents);

    ambrel::MapDoc solo;
    solo.modes = ambrel::kModeSolo;
    // The list is filtered by what the open map can take, so the map is set before the entries are
    // read.
    app_.doc.reset(solo, "");
    app_.config.placeRecents = {"9|objects/plants/hae.mod",
                                "9|objects/plants/hae.mod|",
                                " +12|| a|b",
                                "1||",
                                "-3|x|",
                                "99999999999999999999|x|",
                                "x5|m|i"};
    const std::vector<PlaceItem> items = app_.recentPlacements();
    // Left out: one bar, a rocket in a solo map, kinds no element has, and no digits (kind 0, a
    // versus base).
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, 9u);
    EXPECT_EQ(items[0].model, "objects/plants/hae.mod");
    EXPECT_EQ(items[0].id, "");
    EXPECT_EQ(placeEntryName(items[0].kind, items[0].model, items[0].id), "hae");
    EXPECT_EQ(items[1].kind, 12u);
    // The text " +12|| a|b" splits at its first two bars: kind 12, despite the space and plus
    // sign, then an empty model, then the rest as the id with its own space and bar kept.
    EXPECT_EQ(items[1].id, " a|b");
}

TEST_F(PlacingTest, ChoosingAPropRemembersItsModel) {
    // Seventeen models for a list of sixteen: m0 falls out, and choosing m3 again moves it to the
    // front without lengthening the list.
    for (int i = 0; i < 17; ++i) app_.choosePlaceItem({9, "objects/m" + std::to_string(i) + ".mod", ""});
    app_.choosePlaceItem({9, "objects/m3.mod", "x"});
    // Neither this nor the next choice enters the recents: one has a model but is not a prop, the
    // other is a prop without a model. The place item still changes, as the next checks show.
    app_.choosePlaceItem({12, "objects/enemy.mod", "frog"});
    app_.choosePlaceItem({9, "", "y"});
    EXPECT_EQ(app_.place.kind, 9u);
    EXPECT_EQ(app_.place.id, "y");
    ASSERT_EQ(app_.config.recents.size(), 16u);
    EXPECT_EQ(app_.config.recents.front(), "objects/m3.mod");
    EXPECT_EQ(app_.config.recents.back(), "objects/m1.mod");  // m0 dropped
    Config saved;
    ASSERT_TRUE(saved.load());
    EXPECT_EQ(saved.recents, app_.config.recents);
}

TEST(PlaceEntryNameTest, NamesComeFromTheCataloguesOrTheModel) {
    ambrel::setLanguageSpanish(1);
    struct Case {
        std::uint32_t kind;
        const char* model;
        const char* id;
        const char* name;
    };
    // A catalogue id gives its translated name, and an unknown id stands for itself. A prop with
    // an id is named by that id even when it has a model; without one, it takes the model's file
    // name with no folder or ending.
    const Case cases[] = {
        {12, "", "frog", "Plonktoad amarillo"},
        {12, "", "nobody", "nobody"},
        {13, "", "nothing", "nothing"},
        {9, "objects/plants/hae.mod", "", "hae"},
        {9, "objects/plants/hae.mod", "ramita", "ramita"},
        {5, "", "pr10", "pr10"},
    };
    for (const Case& c : cases) EXPECT_EQ(placeEntryName(c.kind, c.model, c.id), c.name) << c.id;
    // Puts the process-wide language back for the tests that follow.
    ambrel::setLanguageSpanish(0);
}

TEST_F(PlacingTest, DecorationFilterReadsTheIndexOrThePath) {
    ambrel::AssetEntry light;
    light.path = "objects/plants/light.mod";
    light.category = "plants";
    // The two entries sit on either side of the first size limit, 1000 against 1001 triangles, and
    // also differ in category and in having collision triangles.
    light.triangles = 1000;
    light.collisionTris = 4;
    ambrel::AssetEntry heavy = light;
    heavy.path = "objects/heavy.mod";
    heavy.category = "objects";
    heavy.triangles = 1001;
    heavy.collisionTris = 0;
    app_.assetIndex.entries = {light, heavy};
    // This path has no index entry, so its category can come from the path alone and its triangle
    // counts are unknown.
    const std::string missing = "tekis/frog/frog.mod";
    struct Case {
        DecorFilter filter;
        bool light, heavy, missing;
    };
    // The filter's fields are, in order, the list, the category, the size limit and collision
    // only. An unindexed model passes the size limits but fails the collision filter, and its
    // tekis folder puts it in category 3. The row with list 1 passes nothing because no favourites
    // are set yet.
    const Case cases[] = {
        {{0, 0, 0, false}, true, true, true},   {{1, 0, 0, false}, false, false, false},
        {{0, 0, 1, false}, true, false, true},  {{0, 0, 2, false}, true, true, true},
        {{0, 0, 0, true}, true, false, false},  {{0, 1, 0, false}, true, false, false},
        {{0, 2, 0, false}, false, true, false}, {{0, 3, 0, false}, false, false, true},
    };
    for (const Case& c : cases) {
        app_.decorFilter = c.filter;
        // The pointer difference is the row's index in the table, printed when a check fails.
        EXPECT_EQ(app_.passesDecorFilters(light.path), c.light) << &c - cases;
        EXPECT_EQ(app_.passesDecorFilters(heavy.path), c.heavy) << &c - cases;
        EXPECT_EQ(app_.passesDecorFilters(missing), c.missing) << &c - cases;
    }
    // One model in each list, so list 1, the favourites, and list 2, the recents, must give
    // opposite answers.
    app_.config.favorites = {heavy.path};
    app_.config.recents = {light.path};
    app_.decorFilter = {1, 0, 0, false};
    EXPECT_TRUE(app_.passesDecorFilters(heavy.path));
    EXPECT_FALSE(app_.passesDecorFilters(light.path));
    app_.decorFilter = {2, 0, 0, false};
    EXPECT_TRUE(app_.passesDecorFilters(light.path));
    EXPECT_FALSE(app_.passesDecorFilters(heavy.path));
}

}  // namespace
}  // namespace am::test
