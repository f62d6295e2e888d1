// The captain menus' animated previews: which shape an id takes, what is loaded once, and what a
// failure or forgetting does.
#include "game/hdmodel/character_preview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "game/content/character_catalogue.h"
#include "game/content/hd_model_kinds.h"
#include "game/content/hd_models.h"
#include "game/world/budlet/budl.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "tests/hdmodel/hd_shape_fixture.h"
#include "tests/support/anim_list_writer.h"
#include "tests/support/character_item_writer.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_dir_test.h"
#include "tests/sysBrisel/shape_fixtures.h"

namespace ambrel {
namespace {
namespace fs = std::filesystem;

constexpr const char* kCaptains = "budls/nv3Model.mod";
constexpr const char* kRed = "budls/redModel.mod";
constexpr const char* kYellow = "budls/yelModel.mod";
constexpr const char* kBlue = "budls/bluModel.mod";
constexpr const char* kAnimList = "budls/animMgr.bin";

class CharacterPreviewTest : public test::ShapeTest {
protected:
    void SetUp() override {
        forgetCharacterPreviews();
        scanCharacters();
    }
    void TearDown() override { forgetCharacterPreviews(); }
    void serve(const char* path) { files.add(path, test::sampleModel().build()); }
    // The Budlet animations up to the idle motion's (motion 3 plays animation 12), without data.
    void serveAnimations() {
        test::AnimListDesc list;
        for (int i = 0; i < 13; ++i) {
            test::AnimListEntry entry;
            entry.name = "anim" + std::to_string(i) + ".dca";
            list.anims.push_back(entry);
        }
        files.add(kAnimList, test::animListFile(list));
    }
    test::TempFolder folder;
};

TEST_F(CharacterPreviewTest, IdsTakeTheirSlotsShapeWhichIsLoadedOnce) {
    serve(kCaptains);
    serve(kRed);
    serve(kBlue);
    serveAnimations();
    test::writeCharacterItem("Load/Characters", "alpha", "Alpha");
    scanCharacters();
    const struct {
        std::uint32_t id;
        bool preview;
    } cases[] = {{0, true}, {10, true}, {11, false}, {1, false}, {2, true},
                 {4, true}, {3, false}, {9, false},  {5, false}, {55, false}};
    for (const auto& c : cases) EXPECT_EQ(loadCharacterPreview(c.id), c.preview) << c.id;
    // Vellick and the installed character share the captains' shape; the red Budlet has its own.
    ASSERT_NE(characterPreview(0), nullptr);
    EXPECT_EQ(characterPreview(0), characterPreview(10));
    EXPECT_NE(characterPreview(2), characterPreview(0));
    EXPECT_EQ(files.opened(kCaptains), 2);  // the probe and the load, once for both ids
    EXPECT_EQ(characterPreview(3), nullptr);
    for (const std::uint32_t id : {0u, 2u, 4u}) EXPECT_TRUE(characterPreview(id)->ready) << id;
    // The idle motion plays on both contexts and a frame advances it.
    const CharacterPreview& red = *characterPreview(2);
    EXPECT_EQ(red.bodyAnimator.motionNumber, 3);
    EXPECT_EQ(red.upperBodyAnimator.motionNumber, 3);
    advanceCharacterPreviews();

    // Duffo takes the captains' shape once one of his model files is there.
    fs::create_directories(fs::path(hdModelPath(1)).parent_path());
    std::ofstream(hdModelPath(1)) << "AHM";
    EXPECT_TRUE(loadCharacterPreview(1));
    EXPECT_EQ(characterPreview(1), characterPreview(0));
}

TEST_F(CharacterPreviewTest, AFailedShapeIsTriedAgainOnlyAfterThePreviewsAreForgotten) {
    EXPECT_FALSE(loadCharacterPreview(3));
    serve(kYellow);
    EXPECT_FALSE(loadCharacterPreview(3));
    EXPECT_EQ(files.opened(kYellow), 0);
    forgetCharacterPreviews();
    ASSERT_TRUE(loadCharacterPreview(3));
    // Without the blue shape there are no animations: the preview stands still.
    EXPECT_FALSE(characterPreview(3)->ready);
    advanceCharacterPreviews();
}

TEST_F(CharacterPreviewTest, TheBluePreviewIsTheBaseOfTheSharedAnimations) {
    serve(kBlue);
    serve(kRed);
    serveAnimations();
    ASSERT_TRUE(loadCharacterPreview(4));
    ASSERT_TRUE(loadCharacterPreview(2));
    EXPECT_EQ(files.opened(kBlue), 2);      // the probe and the load: never loaded for the manager
    EXPECT_EQ(files.opened(kAnimList), 2);  // the probe and the manager, once for both previews
    const CharacterPreview& blue = *characterPreview(4);
    ASSERT_TRUE(blue.ready);
    ASSERT_NE(blue.bodyAnimator.mgr, nullptr);
    EXPECT_EQ(blue.bodyAnimator.mgr->shape, blue.shape);
    EXPECT_EQ(characterPreview(2)->bodyAnimator.mgr, blue.bodyAnimator.mgr);
}

// A preview is drawn in its character's look where it has one: a Budlet character takes its own
// HD kind or its colour's HD Budlet, else its plain shape, with the leaf (loaded once) on its stem
// tip; the Sporelet its plain shape without a leaf; a captain without an HD model is left to the
// caller's plain draw.
using CaptainPreviewTest = CharacterPreviewTest;
TEST_F(CaptainPreviewTest, ThePreviewTakesTheCharactersOwnLookWhereItHasOne) {
    constexpr const char* kLeaf = "budls/happas/leaf.mod";
    serve(kLeaf);
    static std::vector<std::pair<Shape*, int>> asked;
    static bool hdDraws = false;
    struct RestoredAtEnd {
        BudlModelHooks hooks = Budl::modelHooks;
        ~RestoredAtEnd() {
            Budl::modelHooks = hooks;
            resetHdModelCache();  // the missing captain model is not tried again until then
        }
    } restored;
    Budl::modelHooks = BudlModelHooks{};
    Budl::modelHooks.drawHdModel = [](Graphics&, Shape& shape, int kind, const Colour*, int) {
        asked.emplace_back(&shape, kind);
        return hdDraws;
    };
    test::HdShapeFixture body(12, {});
    test::RecordingGraphics gfx;
    gfx.beginFrame();
    Camera camera;
    gfx.currentCamera = &camera;
    const struct {
        int id;
        bool hdDraws;
        std::vector<int> kinds;  // the body's, then the leaf's
        bool drawn;              // false: left to the caller
        bool plainLeaf;
    } cases[] = {
        {2, true, {4, 6}, true, false},     {3, false, {5, 6}, true, true}, {7, true, {13, 6}, true, false},
        {8, false, {14, 4, 6}, true, true}, {9, true, {}, true, false},     {0, true, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        asked.clear();
        hdDraws = c.hdDraws;
        gfx.clearRecord();
        EXPECT_EQ(drawCharacterPreviewModel(gfx, body.shape, c.id), c.drawn);
        std::vector<int> kinds;
        for (const auto& [shape, kind] : asked) {
            kinds.push_back(kind);
            if (kind != 6) {
                EXPECT_EQ(shape, &body.shape);
            }
        }
        EXPECT_EQ(kinds, c.kinds);
        // The fixture's body has no meshes: only the leaf's own shape reaches the renderer.
        EXPECT_EQ(gfx.shapes.size(), c.plainLeaf ? 1u : 0u);
    }
    EXPECT_EQ(files.opened(kLeaf), 2) << "the probe and the load, once";
}

}  // namespace
}  // namespace ambrel
