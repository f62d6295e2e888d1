// The engine core: console services, file sources and the run-mode queries.
#include "game/audio/sequence_stop.h"
#include "game/audio/sound_system.h"
#include "game/custom/custom_map_files.h"
#include "game/custom/mission_play.h"
#include "game/gx/gl/gx_init.h"
#include "game/port/card/card_service.h"
#include "game/port/coop_state.h"
#include "game/port/run_mode.h"
#include "game/port/speedrun_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/shell/input/recording_aids.h"
#include "game/shell/wiring/wiring.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::shell {

// Connects the engine layer to the game's card, pad, sound and run-mode code by storing function
// pointers that can be called later. The system hooks are gathered in a local struct and handed
// over in one call, so gsys must already point at a System object. The run-mode queries are
// instead assigned straight into one shared object.
void wireEngine() {
    SystemHooks hooks;
    hooks.cardInit = CARDInit;
    hooks.padInit = PADInit;
    hooks.startSoundSystem = vaudio::startSoundSystem;
    // The watcher thread only asks; the main thread's sound update stops the sequences.
    hooks.stopSoundSequences = vaudio::requestStopAllSequences;
    gsys->setHooks(hooks);
    installVirtualStageFiles();
    // These entries hold functions, not their results, so a mode is looked up when asked and not
    // frozen at wiring time.
    runModeQueries.isDeterministic = det::isDeterministic;
    runModeQueries.isFirstDrawPass = det::isFirstDrawPass;
    runModeQueries.isTwoCaptainMode = coop::isTwoCaptainMode;
    runModeQueries.missionActive = missionActive;
    runModeQueries.currentTick = det::currentTick;
    runModeQueries.isCameraOverrideActive = record::cameraOverrideActive;
    runModeQueries.isSpeedrunActive = speedrun::isActive;
    runModeQueries.saveShapeMatrices = det::saveShapeMatrix;
    runModeQueries.forceOnWhenDeterministic = det::forceOnWhenDeterministic;
}

}  // namespace ambrel::shell
