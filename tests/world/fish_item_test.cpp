// The fish school: its fish start around its place, keep together or wander, and are drawn as
// small crosses.
#include "game/world/items/fish_item.h"

#include <gtest/gtest.h>

#include <cmath>

#include "src/sysBrisel/camera/camera.h"
#include "tests/support/output_capture.h"
#include "tests/support/recording_graphics.h"
#include "tests/world/item_effects_test.h"

namespace {

namespace t = ambrel::test;

// Births a fish school at a fixed place and checks how its fish start, are drawn and move. The
// school comes from the item manager as a generic item and is cast to its own type, then
// initialised and started before a test uses it. One test looks at the fresh school and the lines
// it draws; the other rearranges the fish by hand and counts how many change heading in one
// update.
class FishItemTest : public t::ItemEffectsTest {
protected:
    FishGenerator* school() {
        auto* fish = dynamic_cast<FishGenerator*>(items_->birth(FishGenerator::kObjectType));
        EXPECT_NE(fish, nullptr);
        if (fish == nullptr) return nullptr;
        Vector3f at{100.0f, 10.0f, -50.0f};
        fish->init(at);
        fish->startAI(0);
        return fish;
    }
};

TEST_F(FishItemTest, TheFishStartWithinFortyOfThePlaceAndSwimFourAboveIt) {
    t::StdoutCapture out;
    FishGenerator* s = school();
    ASSERT_EQ(s->count, FishGenerator::kFishCount);
    for (int i = 0; i < s->count; ++i) {
        const FishGenerator::Fish& f = s->fish[i];
        // The place's z is -50, so adding 50 gives the offset from it; the small margin allows for
        // float rounding.
        EXPECT_LE(std::hypot(f.position.x - 100.0f, f.position.z + 50.0f), 40.0f + 1e-3f) << i;
        // The place's height of 10 plus 4.
        EXPECT_FLOAT_EQ(f.position.y, 14.0f);
        EXPECT_GE(f.heading, 0.0f);
        EXPECT_LE(f.heading, 6.2831855f);
    }
    t::RecordingGraphics gfx;
    Camera camera;
    camera.view.makeIdentity();
    gfx.setCamera(&camera);
    s->refresh(gfx);
    // Each fish is drawn as two lines. The first spans 4 in x, 2 units above the fish's position.
    ASSERT_EQ(gfx.lines.size(), std::size_t(2 * FishGenerator::kFishCount));
    EXPECT_FLOAT_EQ(gfx.lines[0].from.y, s->fish[0].position.y + 2.0f);
    EXPECT_FLOAT_EQ(gfx.lines[0].from.x - gfx.lines[0].to.x, 4.0f);
}

// A fish with no neighbour within 20 always wanders at the wandering speed; in a tight school a
// fish wanders on about a tenth of its steps (its heading only turns then).
TEST_F(FishItemTest, ALoneFishWandersAndASchooledOneWandersOnATenthOfItsSteps) {
    t::StdoutCapture out;
    FishGenerator* s = school();
    int turned = 0, steps = 0;
    for (int trial = 0; trial < 40; ++trial) {
        for (int i = 0; i < s->count; ++i) {
            FishGenerator::Fish& f = s->fish[i];
            const float a = 6.2831855f * static_cast<float>(i) / static_cast<float>(s->count);
            // A circle of radius 6 keeps any two of these fish at most 12 apart, well inside the
            // neighbour distance of 20.
            f.position = Vector3f{std::sin(a) * 6.0f, 0.0f, std::cos(a) * 6.0f};
            f.velocity = Vector3f{};
        }
        s->fish[0].position = Vector3f{1000.0f, 0.0f, 1000.0f};  // alone
        float headings[FishGenerator::kFishCount];
        for (int i = 0; i < s->count; ++i) headings[i] = s->fish[i].heading;
        s->update();
        EXPECT_NE(s->fish[0].heading, headings[0]) << "a lone fish always wanders";
        const Vector3f& v = s->fish[0].velocity;
        const float flat = std::hypot(v.x, v.z);
        EXPECT_GE(flat, 80.0f);
        EXPECT_LE(flat, 100.0f);
        for (int i = 1; i < s->count; ++i) {
            ++steps;
            if (s->fish[i].heading != headings[i]) ++turned;
        }
    }
    // The bounds of 4% and 20% lie widely around the expected tenth, leaving room for chance.
    EXPECT_GT(turned, steps / 25) << turned << " of " << steps;
    EXPECT_LT(turned, steps / 5) << turned << " of " << steps;
}

}  // namespace
