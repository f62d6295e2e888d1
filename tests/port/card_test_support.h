#pragma once
// Card tests run with their own save folder (AMBREL_SAVE_DIR) inside the test's temporary folder,
// in ordinary play, with the trace off.
#include <cstdint>
#include <string>
#include <vector>

#include "game/port/card/card_trace.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/randomizer_seed.h"
#include "game/port/speedrun_mode.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {

class CardTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        env_.set("AMBREL_SAVE_DIR", path("save"));
        resetModes();
    }
    void TearDown() override {
        resetModes();
        TempDirTest::TearDown();
    }
    static void resetModes() {
        card::resetSaveFolderForTests();
        card::setTraceForTests(false);
        speedrun::setActive(false);
        speedrun::setCategory(0);
        randomizer::setEnabledForNewRun(false);
    }
    std::string slot0() const { return path("save/card0"); }

    ScopedEnv env_;
};

}  // namespace ambrel::test
