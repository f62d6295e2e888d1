#include "game/world/flow/course_clear_section.h"

#include <cstdio>

#include "game/audio/se_system.h"
#include "game/world/flow/game_flow.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"GameCourseClear"};
constexpr float kFadeRate = 3.0f;
constexpr const char* kGameOverLayouts[2] = {"screen/blo/gameover.blo", "screen/blo/gameove2.blo"};
constexpr const char* kProgressLayout = "screen/blo/progre.blo";

constexpr const char* kModeNames[GameCourseClearScreen::kModeCount] = {
    "FinalResultMode",    "SaveFailureMode", "SaveMesMode",     "UfoPartsMode", "HiScoreMode",
    "CMcourseSelectMode", "CMresultMode",    "WorldMapMode",    "WMPauseMode",  "ContainerMode",
    "GameOverMode",       "CountDownMode",   "ProgressiveMode", "GameInfoMode", "HurryUpMode",
};

}  // namespace

GameCourseClearScreen* GameCourseClearScreen::create() {
    auto* screen = ambrel::heapObject<GameCourseClearScreen>();
    ambrel::heapObject<SeSystem>();  // becomes the global sound-effect system
    screen->controller = ambrel::heapObject<Controller>(1);
    gsys->fadeTarget = 1.0f;
    gsys->fadeRate = kFadeRate;
    for (int slot = 0; slot < kModeCount; ++slot) screen->setMode(slot, kModeNames[slot]);
    for (int i = 0; i < 2; ++i) {
        screen->gameOver[i] = ambrel::heapObject<zen::DrawScreen>(kGameOverLayouts[i]);
        screen->letters[i] = zen::collectGameOverLetters(screen->gameOver[i]->screen, i == 1);
    }
    screen->progress = ambrel::heapObject<zen::DrawScreen>(kProgressLayout);
    return screen;
}

void GameCourseClearScreen::setMode(int slot, const char* modeName) {
    if (slot < 0 || slot >= kModeCount) return;
    if (modes[slot].name != nullptr) kLog.error("setup twice! \n");
    modes[slot] = Mode{modeName, kModeSetUp};
}

void GameCourseClearScreen::update() {
    if (gsys->sectionChangeRequested != 0) return;
    GameFlow& flow = gameflow();
    std::printf("[PC Port] the course-clear screen is not built yet: on to one-player section %d\n",
                flow.returnSection);
    std::fflush(stdout);
    flow.nextSubSection = flow.returnSection;
    gsys->sectionChangeRequested = 1;
}
