// The one system object of the program and the global pointer to it, both set before main,
// and the system's start of a frame.
#include "src/sysBrisel/node/node_mgr.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/stream/text_tokenizer.h"
#include "src/sysBrisel/system/system.h"

namespace {
constinit System gSystemObject;
}  // namespace

constinit System* gsys = &gSystemObject;
NodeMgr* nodeMgr = nullptr;

void StdSystem::resetFrame() {
    TextTokenizer::resetSharedWindow();
    currentBundleShape = nullptr;
}

void System::resetFrame() {
    loadingScreenEnded = 0;
    TextTokenizer::resetSharedWindow();
    currentBundleShape = nullptr;
    if (renderer != nullptr) {
        renderer->rewindDisplayList();
        renderer->retraceCount = ambrel::vi::getRetraceCount();
    }
}
