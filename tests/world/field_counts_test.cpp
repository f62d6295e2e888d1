// The game statistics follow every Budlet through its day: born from a sprout or an Onion, joining
// and leaving the party, dying, going home or stored at the day's end, each counted in exactly one
// place and never below zero.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/items/budl_head_item.h"
#include "game/world/items/goal_item.h"
#include "game/world/items/item_mgr.h"
#include "tests/support/output_capture.h"
#include "tests/world/budlet_world_test.h"

namespace {

namespace t = ambrel::test;
// Plays scripted lives of a red Budlet and, after each step, compares the red counters with an
// expected line of text. The fixture adds an item manager and one red Onion to the Budlet world,
// and its helpers supply a sprout or let a Budlet out of that Onion. Each life is a row of steps
// that hand one Budl pointer along, so a step relies on those before it. The fixture is rebuilt
// before each life, because the statistics are static and the items and Budlets of one life must
// not reach the next.
constexpr int kRed = 1;

class FieldCountsTest : public t::BudletWorldTest {
public:  // the table's steps reach in
    using BudletWorldTest::captain_;
    FieldCountsTest() : BudletWorldTest(4, true) {}
    // The stage counts are static and outlive the fixture, so they are zeroed both here and on
    // release.
    void configure() override { clearStock(); }
    void SetUp() override {
        BudletWorldTest::SetUp();
        items_.emplace();
        // The global points into items_, so it is set after the manager exists and cleared in
        // releaseOthers before the manager is destroyed.
        itemMgr = &*items_;
        onion_ = items_->birth(ItemMgr::kGoal);
        onion_->colour = kRed;
    }
    void releaseOthers() override {
        itemMgr = nullptr;
        items_.reset();
        clearStock();
    }
    static void clearStock() {
        for (auto& colour : GameStat::containerStages) colour[0] = colour[1] = colour[2] = 0;
    }

    // A started red sprout in the ground, ready to pluck.
    BudlHeadItem* sprout() {
        auto* head = dynamic_cast<BudlHeadItem*>(items_->birth(ItemMgr::kSprout));
        EXPECT_NE(head, nullptr);
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // by the EXPECT and null is returned by hand.
        if (head == nullptr) return nullptr;
        Vector3f at{100.0f, 0.0f, 0.0f};
        head->init(at);
        head->colour = kRed;
        head->startAI(0);
        head->transit(BudlHeadItem::kWait);
        // Later steps get only the fixture and the Budl pointer, so they reach the sprout through
        // this field.
        sprout_ = head;
        return head;
    }
    // One red leaf Budlet let out of the Onion; the Budl that came out.
    Budl* emitOne() {
        // The single Budlet is entered in the Onion's own stock, the stage table and the container
        // counter alike, so the three agree before the Onion is asked to let it out.
        onion_->stored[0] = GameStat::containerStages[kRed][0] = 1;
        GameStat::container.values[kRed] = 1;
        GameStat::update();
        GoalItem::requestEmit(*onion_, 0, 1);
        const int before = budls_->getSize();
        // Stops at the first update that changes the number of Budlets; after 300 updates without
        // a change the search below still runs.
        for (int frame = 0; frame < 300 && budls_->getSize() == before; ++frame) itemMgr->update();
        for (int i = budls_->getFirst(); !budls_->isDone(i); i = budls_->getNext(i)) {
            auto* budl = static_cast<Budl*>(budls_->getObject(i));
            // The mode tells the Budlet that has just come out from others in the manager. If none
            // is found the caller gets null, which the test's ASSERT reports.
            if (budl->mode == BudlMode::kAfterOnion) return budl;
        }
        return nullptr;
    }

    // The red counters as "free formation work me container", and whether any counter of any
    // colour went below zero.
    static std::string red() {
        std::string text;
        for (const GameStat::Counter* c :
             {&GameStat::free, &GameStat::formation, &GameStat::work, &GameStat::me, &GameStat::container}) {
            if (!text.empty()) text += ' ';
            text += std::to_string(c->values[kRed]);
            for (int colour = 0; colour < GameStat::kColours; ++colour) {
                // The mark is added for a negative count of any colour, though only red values are
                // printed. No expected text contains it, so a yellow count of -1 fails a step
                // whose red numbers are all right.
                if (c->values[colour] < 0) text += "(negative)";
            }
        }
        return text;
    }

    std::optional<ItemMgr> items_;
    ItemCreature* onion_ = nullptr;
    BudlHeadItem* sprout_ = nullptr;  // the last one started
};

TEST_F(FieldCountsTest, EachBudletIsCountedInOnePlaceFromBirthToItsEnd) {
    struct Step {
        const char* what;
        // The Budl pointer is passed by reference, so a step that creates the Budlet can hand it
        // to the steps after it.
        std::function<void(FieldCountsTest&, Budl*&)> run;
        const char* counts;  // free formation work me container
    };
    const auto plucked = [](FieldCountsTest& f, Budl*& b) { b = f.sprout()->pluck(f.captain_); };
    const auto roams = [](FieldCountsTest& f, Budl*& b) { b = ItemCreature::sproutToBudl(*f.sprout_, true); };
    const auto joins = [](FieldCountsTest& f, Budl*& b) { b->startFormation(f.captain_); };
    const auto dismissed = [](FieldCountsTest& f, Budl*& b) { b->startFree(f.captain_); };
    const auto held = [](FieldCountsTest&, Budl*& b) { b->abandonAction(); };
    const auto dies = [](FieldCountsTest&, Budl*& b) { b->kill(false); };
    const auto goesHome = [](FieldCountsTest& f, Budl*& b) { GoalItem::enterBudl(*f.onion_, *b); };
    const auto emitted = [](FieldCountsTest& f, Budl*& b) { b = f.emitOne(); };
    const auto dayEnds = [](FieldCountsTest&, Budl*&) { GameCoreSection::exitDayEnd(); };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } lifecycles[] = {
        {"born free, joins, dismissed, dies",
         {{"sprout", [](FieldCountsTest& f, Budl*&) { f.sprout(); }, "0 0 0 1 0"},
          {"out of the ground", roams, "1 0 0 0 0"},
          {"joins", joins, "0 1 0 0 0"},
          {"dismissed", dismissed, "1 0 0 0 0"},
          {"dies", dies, "0 0 0 0 0"}}},
        {"plucked, follows, thrown, rejoins, enters the Onion",
         {{"plucked", plucked, "0 0 1 0 0"},
          {"follows", joins, "0 1 0 0 0"},
          {"told to follow again", joins, "0 1 0 0 0"},
          {"held", held, "0 0 1 0 0"},
          {"rejoins", joins, "0 1 0 0 0"},
          {"goes home", goesHome, "0 0 0 0 1"}}},
        {"out of the Onion, joins, stored at the day's end",
         {{"let out", emitted, "0 0 1 0 0"}, {"joins", joins, "0 1 0 0 0"}, {"day ends", dayEnds, "0 0 0 0 1"}}},
        {"out of the Onion, set free, dies in the party",
         {{"let out", emitted, "0 0 1 0 0"},
          {"free", dismissed, "1 0 0 0 0"},
          {"joins", joins, "0 1 0 0 0"},
          {"dies", dies, "0 0 0 0 0"}}},
        {"a sprout withers away",
         {{"sprout", [](FieldCountsTest& f, Budl*&) { f.sprout(); }, "0 0 0 1 0"},
          {"gone",
           [](FieldCountsTest& f, Budl*&) {
               // The sprout is killed only when the manager still lists it, so the stored pointer
               // is compared before it is used.
               for (int i = f.items_->getFirst(); !f.items_->isDone(i); i = f.items_->getNext(i)) {
                   if (f.items_->getObject(i) == f.sprout_) f.sprout_->kill(false);
               }
           },
           "0 0 0 0 0"}}},
    };
    for (const auto& lifecycle : lifecycles) {
        // The framework has already run SetUp once, so each life first takes that world down. The
        // framework's own TearDown then pairs with the last SetUp here.
        TearDown();
        SetUp();
        sprout_ = nullptr;
        Budl* budl = nullptr;
        for (const Step& step : lifecycle.steps) {
            step.run(*this, budl);
            EXPECT_EQ(red(), step.counts) << lifecycle.name << ": " << step.what;
            const std::string what = step.what;
            // Stops before a later step would use a null Budl. Only the steps labelled "sprout"
            // and "gone" may leave it null, so renaming either label changes this check.
            ASSERT_TRUE(budl != nullptr || what == "sprout" || what == "gone") << lifecycle.name << ": " << what;
            EXPECT_EQ(GameStat::all.total(), GameStat::map.total() + GameStat::container.total());
        }
    }
}

}  // namespace
