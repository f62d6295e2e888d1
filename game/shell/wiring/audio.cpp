// The sound system: start-up, output step, output stop, and the scene audio's banks.
#include <cstdint>

#include "game/audio/mixer_driver.h"
#include "game/audio/scene_audio_state.h"
#include "game/audio/se_system.h"
#include "game/audio/sequence_archive.h"
#include "game/audio/sound_interface.h"
#include "game/audio/system_sounds.h"
#include "game/audio/wave_scenes.h"
#include "game/port/quicksave/quick_load.h"
#include "game/port/versus_match.h"
#include "game/shell/wiring/wiring.h"
#include "src/sysBrisel/console/audio_pump.h"
#include "src/sysBrisel/world/stick_sound_vector.h"
#include "src/sysBrisel/world/world_hooks.h"

namespace ambrel::shell {

namespace {

// A quick load replays the day from its start: what it plays on the way is not heard.
bool quickLoadReplaying() { return quicksave::audioMuted(); }

}  // namespace

// The music sequence of a music id into the next music buffer, for the section flow's preparation.
static int loadMusicBank(std::uint32_t bank, void* /*buffer*/) {
    const int n = static_cast<int>(bank);
    vaudio::loadMusicSequence(n);
    const std::uint8_t* resident = vaudio::residentSequence(n < 2 ? 2 : n);
    if (bank < static_cast<std::uint32_t>(vaudio::kBankIds)) {
        vaudio::sceneAudio().loadedBanks[bank] = const_cast<std::uint8_t*>(resident);
    }
    return resident != nullptr ? static_cast<int>(vaudio::sequenceSize(n < 2 ? 2 : n)) : 0;
}

void wireAudio() {
    WorldHooks& world = worldHooks();
    world.updateSound = [](SeContext& context) { context.update(); };
    world.playSound = [](SeContext& context, int soundId) { context.playSe(soundId); };
    world.releaseSoundEvent = [](SeContext& context) { context.releaseEvent(); };
    // The captains' steering drives the stick-following sound track.
    SeMgr::stickInput = vaudio::setStickInput;
    vaudio::SceneAudioOps& ops = vaudio::sceneAudio().ops;
    ops.mixAndQueue = vaudio::mixAndQueue;
    ops.loadBank = loadMusicBank;
    ops.loadWaveScene = [](std::uint32_t bank, int row, bool makeCurrent) {
        return vaudio::loadScene(static_cast<int>(bank), row, makeCurrent);
    };
    audioPumpHooks.pumpOutput = vaudio::pumpOutput;
    audioPumpHooks.frameUpdate = vaudio::frameUpdate;
    vs::MatchHost host = vs::matchHost();
    host.playSystemSound = playSysSeByIndex;
    vs::setMatchHost(host);
    vaudio::setReplayQuery(quickLoadReplaying);
}

}  // namespace ambrel::shell
