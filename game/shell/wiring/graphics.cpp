// The GL back end: statistics, log stream, frame numbers, pads, texture packs, pointer.
#include <cstdint>
#include <string>
#include <vector>

#include "game/content/texture_packs.h"
#include "game/content/texture_replacement.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/frame_replay.h"
#include "game/gx/gl/gl_options.h"
#include "game/gx/gl/gx_init.h"
#include "game/gx/gl/log_hooks.h"
#include "game/gx/gl/perf_hooks.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/textures/texture_cache.h"
#include "game/gx/textures/texture_pack_index.h"
#include "game/port/two_pass_tick.h"
#include "game/shell/input/pointer_input.h"
#include "game/shell/tick_stats.h"
#include "game/shell/wiring/wiring.h"
#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/system/module_log.h"

namespace ambrel::shell {

namespace {

bool pendingClick(float& x, float& y) { return input::pendingPointerClick(&x, &y); }

bool pointerPosition(float& x, float& y) { return input::pointerPosition(&x, &y); }

// Lines of the GL back end meant for the game's log stream (dropped while it does not exist).
void writeGameLog(const char* text) {
    if (gLogStream == nullptr) return;
    std::size_t length = 0;
    while (text[length] != '\0') ++length;
    gLogStream->write(text, static_cast<int>(length));
}

std::uint64_t applicationFrameNumber() { return det::framesStarted(); }

bool texturePackSwitchOn() { return texpack::textureReplacement.replacementOn; }

std::string activePackName() { return texpack::textureReplacement.activePack; }

std::vector<gl::TexturePackFolder> scanTexturePacks(const std::string& folder) {
    std::vector<gl::TexturePackFolder> folders;
    for (const texpack::PackEntry& pack : texpack::scanPacks(folder, false))
        folders.push_back({pack.name, pack.folder});
    return folders;
}

}  // namespace

void wireGraphics(PadRecord* pads) {
    gl::perfHooks() = {perf::tickStatsEnabled, perf::pushSample};
    gl::setLogHooks({writeGameLog});
    gl::applicationFrameNumberHook() = applicationFrameNumber;
    gl::textureFiltering() = {gl::textureNames, gl::flushBatch, gl::applyTextureFilter};
    gl::setPadRecordMemory(pads);
    gx::setArenaRange(os::getArenaLo(), os::getArenaHi());

    // The replacement index is built at the renderer's start from the catalogue, which sits above it.
    gl::TexturePackCatalogue catalogue;
    catalogue.switchOn = texturePackSwitchOn;
    catalogue.activePackName = activePackName;
    catalogue.scanPacks = scanTexturePacks;
    catalogue.isGameIdFolder = texpack::isGameIdFolder;
    gl::setTexturePackCatalogue(catalogue);

    ambrel::gx::context().pointerInput = {pendingClick, input::clearPointerClick, pointerPosition};
}

}  // namespace ambrel::shell
