#include "game/screens/file_chk_sel_mgr.h"

#include <cstdio>

namespace zen {

uxScrFileChkSelMgr* currentFileSelectScreen = nullptr;

void uxScrFileChkSelMgr::start(bool challengeFlag) {
    started = true;
    challenge = challengeFlag;
}

int uxScrFileChkSelMgr::update(Controller* /*controller*/, std::int32_t (&answer)[kAnswerWords]) {
    if (!started) return kRunning;
    started = false;
    for (std::int32_t& word : answer) word = 0;
    std::printf("[PC Port] the file select screen is not built yet: file A starts as a new file\n");
    std::fflush(stdout);
    return kFirstFile;
}

void uxScrFileChkSelMgr::draw(Graphics& /*gfx*/) {}

}  // namespace zen
