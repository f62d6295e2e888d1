// The Budlet model catalogue: which models each colour may use, their ids by position, and the
// choice of the settings resolved to a model file.
#include "game/content/budlet_models.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/character_item_writer.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

// Checks the catalogue of Budlet models and how a chosen id is resolved for a colour. The fixture
// installs six items, points the settings hook at this array, indexed by colour, and scans; tests
// then change a choice and look it up again. Choices are read at lookup time, but changes on disk
// need another scanBudletModels. The array, hook and catalogue outlive a test, so SetUp and
// TearDown reset them.
std::string gChoice[3];

class BudletModelsTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        test::writeCharacterItem("Load/Budlet", "a-red-only", "Red only", "budlet_red");
        test::writeCharacterItem("Load/Budlet", "b-every", "Red only", "budlet_all");  // ties go by id
        test::writeCharacterItem("Load/Budlet", "blue-only", "Sky", "budlet_blue");
        test::writeCharacterItem("Load/Budlet", "red-two", "Two", "budlet_red");
        test::writeCharacterItem("Load/Budlet", "yellow", "Yellow", "budlet_yellow");
        // Its target is no Budlet, so the catalogue holds five of the six items.
        test::writeCharacterItem("Load/Budlet", "captain", "Captain", "captain");
        for (std::string& choice : gChoice) choice.clear();
        budletModelSetting = [](int colour) -> const std::string* { return &gChoice[colour]; };
        // The scan has to come after the items are written, or the catalogue would miss them.
        scanBudletModels();
    }
    void TearDown() override {
        budletModelSetting = nullptr;
        TempDirTest::TearDown();
        // Scanning after the base class has cleaned up keeps this test's models from staying in
        // the catalogue for the next one.
        scanBudletModels();
    }
};

TEST_F(BudletModelsTest, AColourUsesItsOwnModelsAndThoseForEveryColourInCatalogueOrder) {
    EXPECT_EQ(budletModelCatalogue().size(), 5u);
    // Sorted by name, then id, the catalogue is a-red-only, b-every, blue-only, red-two, yellow.
    // Red may use its own at 0 and 3 and the shared one at 1.
    EXPECT_EQ(budletModelsForColour(kRedBudlet), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(budletModelsForColour(kBlueBudlet), (std::vector<int>{1, 2}));
    EXPECT_EQ(budletModelsForColour(kYellowBudlet), (std::vector<int>{1, 4}));
    EXPECT_EQ(budletModelsForColour(3), (std::vector<int>{}));
    // The position counts within the colour's own list: entry 2 of {0, 1, 3} is catalogue index 3.
    EXPECT_EQ(budletModelName(kRedBudlet, 2), "red-two");
    EXPECT_EQ(budletModelName(kBlueBudlet, 0), "b-every");
    // Yellow has two models, so position 2 is one past the end; that, a negative position and an
    // unknown colour all give an empty name.
    EXPECT_EQ(budletModelName(kYellowBudlet, 2), "");
    EXPECT_EQ(budletModelName(kRedBudlet, -1), "");
    EXPECT_EQ(budletModelName(3, 0), "");
}

TEST_F(BudletModelsTest, TheSettingsChoiceResolvesToAModelUsableForThatColour) {
    gChoice[kBlueBudlet] = "a-red-only";  // installed, but not for blue
    gChoice[kRedBudlet] = "a-red-only";
    gChoice[kYellowBudlet] = "b-every";
    EXPECT_EQ(selectedBudletModel(kBlueBudlet), nullptr);
    EXPECT_FALSE(selectedBudletModelIsAll(kBlueBudlet));
    ASSERT_NE(selectedBudletModel(kRedBudlet), nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(selectedBudletModel(kRedBudlet)));
    EXPECT_FALSE(selectedBudletModelIsAll(kRedBudlet));
    EXPECT_TRUE(selectedBudletModelIsAll(kYellowBudlet));
    EXPECT_EQ(selectedBudletModelEntry(3), nullptr);
    EXPECT_EQ(selectedBudletModel(3), nullptr);
    EXPECT_FALSE(selectedBudletModelIsAll(3));

    // A changed choice counts at the next lookup; a removed folder after the next scan.
    gChoice[kRedBudlet] = "red-two";
    EXPECT_EQ(selectedBudletModelEntry(kRedBudlet)->info.name, "Two");
    std::filesystem::remove_all("Load/Budlet/red-two");
    // The folder is gone, yet the lookup still answers from the catalogue of the last scan.
    EXPECT_NE(selectedBudletModel(kRedBudlet), nullptr);
    scanBudletModels();
    EXPECT_EQ(selectedBudletModel(kRedBudlet), nullptr);
    gChoice[kRedBudlet].clear();
    EXPECT_EQ(selectedBudletModel(kRedBudlet), nullptr);
}

}  // namespace
}  // namespace ambrel
