// The tutorial window's start: the special numbers its messages show, then its message opened.
#include "game/screens/message_text.h"
#include "game/screens/ux_scr_message_mgr.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/stage_info.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/stream/ai_constant.h"

namespace {

constexpr int kLastDayPlusOne = 31;  // special 4 counts the days left including today
constexpr int kCourseEntries = 6;    // {1, P1..P4, 30} by course index
constexpr int kAllParts = 30;
constexpr int kFirstCourseParts = 1;
// The parts that open the next courses, the AI constants 'p19'-'p22', read as the window opens;
// their defaults while none are loaded.
constexpr int kDefaultThresholds[4] = {6, 12, 29, 30};
// The values shown without a running game.
constexpr int kTestNumbers[5] = {1, 10, 30, 1, 77};

}  // namespace

void TutorialWindow::start(int number) {
    if (playerState != nullptr) {
        const int day = gameflow().day;
        const int collected = playerState->getCurrParts();
        int course = 0;
        if (const StageInfo* stage = stageList().current; stage != nullptr && stage->courseId < kCourseEntries) {
            course = stage->courseId;
        }
        zen::setSpecialNumber(1, day - 1);
        zen::setSpecialNumber(2, collected);
        zen::setSpecialNumber(3, playerState->partCapacity - collected);
        zen::setSpecialNumber(4, kLastDayPlusOne - day);
        int courseParts[kCourseEntries] = {kFirstCourseParts,     kDefaultThresholds[0], kDefaultThresholds[1],
                                           kDefaultThresholds[2], kDefaultThresholds[3], kAllParts};
        if (AIConstant::instance != nullptr) {
            const AIConstant::Parms& p = AIConstant::instance->parms;
            courseParts[1] = p.p19.value;
            courseParts[2] = p.p20.value;
            courseParts[3] = p.p21.value;
            courseParts[4] = p.p22.value;
        }
        zen::setSpecialNumber(5, courseParts[course] - collected);
    } else {
        for (int n = 0; n < 5; ++n) zen::setSpecialNumber(n + 1, kTestNumbers[n]);
    }
    if (manager != nullptr) {
        const int page = number >= 0 ? manager->firstPageOfGroup(number) : 0;
        manager->status = zen::uxScrMessageMgr::kOpening;
        manager->openFrames = zen::uxScrMessageMgr::kOpenFrames;
        manager->fadeTime = 0.0f;
        manager->firstPage = 1;
        manager->prompt->hide();
        if (number >= 0) manager->setMessagePage(page);
    }
    state = 1;
}
