// The view a quick load restored reaches the presentation once: only after the load noted it, only
// into a target registered during the pass, and never into the target of an earlier pass.
#include "game/port/quicksave/view_restore.h"

#include <gtest/gtest.h>

#include "tests/support/output_capture.h"

namespace ambrel::test {
namespace {

int gApplied = 0;
void countApply(void* target) { gApplied += *static_cast<int*>(target); }

TEST(ViewRestoreTest, ARestoredViewIsAppliedOnceToTheTargetOfItsPass) {
    struct Case {
        const char* name;
        bool restored;
        bool registerInPass;
        int applied;      // after the first pass
        bool stillAfter;  // pending after it
    };
    const Case cases[] = {
        {"no quick load", false, true, 0, false},
        {"no target in the pass", true, false, 0, true},
        {"restored and registered", true, true, 1, false},
    };
    int weight = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StdoutCapture quiet;
        quicksave::resetViewRestore();
        gApplied = 0;
        quicksave::registerViewTarget(&weight, countApply);  // an earlier pass's target
        if (c.restored) quicksave::noteViewRestored();
        quicksave::armViewRestore();
        if (c.registerInPass) quicksave::registerViewTarget(&weight, countApply);
        quicksave::applyViewRestore();
        EXPECT_EQ(gApplied, c.applied);
        EXPECT_EQ(quicksave::viewRestorePending(), c.stillAfter);
        quicksave::armViewRestore();
        quicksave::registerViewTarget(&weight, countApply);
        quicksave::applyViewRestore();
        EXPECT_EQ(gApplied, c.restored ? 1 : 0) << "applied once, in the first pass that had a target";
    }
    quicksave::resetViewRestore();
}

}  // namespace
}  // namespace ambrel::test
