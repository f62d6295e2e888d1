// The Budlet model catalogue: which models each colour may use, and their ids by position.
#include "game/content/budlet_models.h"

#include <gtest/gtest.h>

namespace ambrel {
namespace {

class BudletModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        budletModelCatalogue() = {
            {"red-only", "Red only", kRedBudlet},
            {"every", "Every colour", kEveryBudlet},
            {"blue-only", "Blue only", kBlueBudlet},
            {"red-two", "Red two", kRedBudlet},
        };
    }
    void TearDown() override { budletModelCatalogue().clear(); }
};

TEST_F(BudletModelsTest, AColourUsesItsOwnModelsAndThoseForEveryColourInCatalogueOrder) {
    EXPECT_EQ(budletModelsForColour(kRedBudlet), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(budletModelsForColour(kBlueBudlet), (std::vector<int>{1, 2}));
    EXPECT_EQ(budletModelsForColour(kYellowBudlet), (std::vector<int>{1}));
    EXPECT_EQ(budletModelName(kRedBudlet, 2), "red-two");
    EXPECT_EQ(budletModelName(kBlueBudlet, 0), "every");
    EXPECT_EQ(budletModelName(kYellowBudlet, 1), "");
    EXPECT_EQ(budletModelName(kRedBudlet, -1), "");
}

TEST_F(BudletModelsTest, ScanningKeepsWhatTheCatalogueHolds) {
    scanBudletModels();
    scanBudletModels();
    EXPECT_EQ(budletModelCatalogue().size(), 4u);
}

}  // namespace
}  // namespace ambrel
