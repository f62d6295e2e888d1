// The loading screen and the retrace callback that drives it.
#include "src/sysBrisel/system/loading_screen.h"

#include "game/gx/draw/gl_appliers.h"
#include "game/gx/state/gx_enums.h"
#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/system/delegate.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"System"};

constexpr ambrel::os::OSMessage kNewFrame = fourCharId("NEWF");
constexpr ambrel::os::OSMessage kQuit = fourCharId("QUIT");  // the loading screen is over
constexpr ambrel::os::OSMessage kDone = fourCharId("DONE");  // the loader's answer: it took the screen's frames
constexpr ambrel::os::OSMessage kExit = fourCharId("EXIT");  // the loader thread ends
constexpr int kJoined = 1;  // endLoadingScreen's answer when a loading screen was running
constexpr Colour kDimColour{0, 0, 0, 0x20};

// One host thread serves every loading screen of the system: made by the first, it waits between
// screens, so that a screen begun during a frame of the day (a cut scene's) makes no thread.
ambrel::os::OSThread gLoaderThread;
System* gLoaderOwner = nullptr;  // the system whose queues the loader thread waits on; null when none runs

// Takes the frames until told a screen is over, answers, and waits for the next screen's frames;
// the frames themselves are drawn on the main thread.
void* runLoader(void* argument) {
    System& system = *static_cast<System*>(argument);
    for (;;) {
        ambrel::os::OSMessage message = 0;
        ambrel::os::queueReceiveMessage(&system.loaderQueue, &message);
        if (message == kExit) return nullptr;
        if (message == kQuit) ambrel::os::queueSendMessage(&system.loaderReplyQueue, kDone, true);
    }
}

void stopLoaderThread() {
    if (gLoaderOwner == nullptr) return;
    ambrel::os::queueSendMessage(&gLoaderOwner->loaderQueue, kExit, true);
    ambrel::os::joinThread(&gLoaderThread);
    gLoaderOwner = nullptr;
}

void drawLoadingFrame(System& system) {
    BGXGraphics* const gfx = system.renderer;
    if (gfx == nullptr || system.busyDrawing != 0) return;  // nothing to draw with, or a frame is being drawn

    ambrel::gx::setDepthMode(true, ambrel::gx::kLessEqual, true);
    ++system.loaderFrame;
    const bool idlerShown = system.loaderFrame >= system.loaderDelay;
    ambrel::gx::flushAndClear(system.loaderDim != 0 && idlerShown);
    system.startFrameRender();
    gfx->setOrthogonal(gfx->screen());
    if (system.loaderDim != 0) {
        gfx->setPrimaryColour(kDimColour);
        gfx->fillRect(gfx->screen());
    }
    if (idlerShown && system.loaderIdler != nullptr) system.loaderIdler->draw(*gfx);
    if (system.loadingScreenDraw != nullptr) system.loadingScreenDraw->invoke(*gfx);
    system.busyDrawing = 0;
}

}  // namespace

void System::initialiseQueues() {
    if (gLoaderOwner == this) stopLoaderThread();  // it waits on the loader queue made again here
    ambrel::os::queueInit(&retraceQueue, &retraceMessage);
    ambrel::os::queueInit(&loaderQueue, &loaderMessage);
    ambrel::os::queueInit(&loaderReplyQueue, &loaderReplyMessage);
}

void System::beginLoadingScreen(LoadIdler* idler, int dim, int delay) {
    loadingScreenEnded = 0;
    if (loaderRunning.load() != 0) return;
    loaderDelay = delay;
    loaderDim = static_cast<std::uint8_t>(dim);
    loaderIdler = idler;
    loaderFrame = 0;
    if (idler != nullptr) idler->start();
    if (gLoaderOwner != this) {
        stopLoaderThread();  // another system's
        // No thread waits on the loader queues now, so they can still be made here.
        if (loaderQueue.buffer == nullptr) ambrel::os::queueInit(&loaderQueue, &loaderMessage);
        if (loaderReplyQueue.buffer == nullptr) ambrel::os::queueInit(&loaderReplyQueue, &loaderReplyMessage);
        ambrel::os::createThread(&gLoaderThread, &runLoader, this);
        gLoaderOwner = this;
        OSResumeThread(&gLoaderThread);
    }
    loaderRunning.store(1);
}

int System::endLoadingScreen() {
    loadingScreenEnded = 1;
    if (loaderRunning.load() == 0) return 0;
    ambrel::os::queueSendMessage(&loaderQueue, kQuit, true);
    ambrel::os::queueReceiveMessage(&loaderReplyQueue, nullptr);  // it has taken every frame sent before
    loaderRunning.store(0);
    loaderDim = 0;
    loaderIdler = nullptr;
    return kJoined;
}

void System::startFrameRender() {
    if (busyDrawing != 0) kLog.error("still busy with GP!\n");
    busyDrawing = 1;
    retracesSinceFrameStart = 0;
    if (renderer != nullptr) renderer->beginFrameRender();
}

namespace {
System::DiscMessageDraw gDiscMessageDraw = nullptr;
}

void System::setDiscMessageDraw(DiscMessageDraw draw) { gDiscMessageDraw = draw; }
System::DiscMessageDraw System::discMessageDraw() { return gDiscMessageDraw; }

// Only a disc error has a message, and the disc is always ready here (the state stays -1).
void System::drawDiscMessage(Graphics& gfx) {
    if (gDiscMessageDraw != nullptr) gDiscMessageDraw(*this, gfx);
}

void System::retraceCallback(std::uint32_t /*retraceCount*/) {
    System& system = *gsys;
    ambrel::os::queueSendMessage(&system.retraceQueue, kNewFrame, false);
    if (system.loaderRunning.load() != 0) {
        drawLoadingFrame(system);
        ambrel::os::queueSendMessage(&system.loaderQueue, kNewFrame, false);
        return;
    }
    ++system.retracesSinceFrameStart;
    BGXGraphics* const gfx = system.renderer;
    if (gfx != nullptr && gfx->frameWaitCountdown != 0 && --gfx->frameWaitCountdown == 0) {
        ambrel::os::queueSendMessage(&gfx->frameWaitQueue, BGXGraphics::kFrameDone, false);
    }
}
