/*
 * Holds the game thread in a loop that draws the banner and keeps sound and window events going
 * until the time is up or a quit is requested. The hooks supply clock, events and quit test, and
 * may replace the drawing.
 */
#include "game/world/flow/stage_banner_wait.h"

#include "game/world/flow/game_flow.h"
#include "src/sysBrisel/console/audio_pump.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/system/system.h"

namespace {

StageBannerHooks gHooks;

void drawBannerFrame() {
    gsys->startFrameRender();
    if (gsys->gfx != nullptr) gameflow().loadIdler.draw(*gsys->gfx);
    gsys->retracesSinceFrameStart = 0;
    gsys->busyDrawing = 0;
    if (gsys->renderer != nullptr) gsys->renderer->endFrame();
}

}  // namespace

void setStageBannerHooks(const StageBannerHooks& hooks) { gHooks = hooks; }
const StageBannerHooks& stageBannerHooks() { return gHooks; }

int showStageBanner(double seconds) {
    GameFlow& flow = gameflow();
    if (flow.bannerTexture == nullptr || gHooks.nowSeconds == nullptr) return 0;
    const double start = gHooks.nowSeconds();
    int frames = 0;
    // The test comes after the frame, so even `seconds` = 0 draws one frame. The time runs from
    // before the first frame, and the last one may end past the limit.
    do {
        flow.bannerAlpha = 1.0f;
        if (gHooks.drawFrame != nullptr) {
            gHooks.drawFrame();
        } else {
            drawBannerFrame();
        }
        ++frames;
        if (ambrel::audioPumpHooks.frameUpdate != nullptr) ambrel::audioPumpHooks.frameUpdate();
        if (ambrel::audioPumpHooks.pumpOutput != nullptr) ambrel::audioPumpHooks.pumpOutput();
        if (gHooks.pumpEvents != nullptr) gHooks.pumpEvents();
    } while (!(gHooks.shouldQuit != nullptr && gHooks.shouldQuit()) && gHooks.nowSeconds() < start + seconds);
    return frames;
}
