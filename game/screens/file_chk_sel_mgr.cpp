#include "game/screens/file_chk_sel_mgr.h"

namespace zen {

uxScrFileChkSelMgr* currentFileSelectScreen = nullptr;

void uxScrFileChkSelMgr::start(bool challengeFlag) {
    started = true;
    challenge = challengeFlag;
    selection.saveMode = 0;
    selection.activate();
}

int uxScrFileChkSelMgr::update(Controller* controller, std::int32_t (&answer)[kAnswerWords]) {
    if (!started) return kRunning;
    ambrel::card::SaveSlotSummary chosen;
    const int code = selection.start(controller, &chosen);
    if (code <= kRunning) return kRunning;
    started = false;
    for (std::int32_t& word : answer) word = 0;
    if (code >= kFirstFile && code < kDone) {
        const int slot = code - kFirstFile;
        for (int w = 0; w < kAnswerWords; ++w) answer[w] = selection.info[slot][w];
    }
    return code;
}

// The screen's layouts come with the file-select display; the check and the selection run without.
void uxScrFileChkSelMgr::draw(Graphics& /*gfx*/) {}

}  // namespace zen
