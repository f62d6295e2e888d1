// The global singletons of the game flow, built before main in a fixed order by the one
// initialiser below. Their destructors are never run: they live until the process ends.
// Later singletons join the order here as their owners come: the stage information after the
// game flow (built), the generator-file information, then the play state, the buried-creature records
// and the load idler.
#include <new>

#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_prefs.h"
#include "game/world/flow/stage_info.h"

namespace {

template <typename T>
struct Singleton {
    alignas(T) unsigned char storage[sizeof(T)];
    T& get() { return *std::launder(reinterpret_cast<T*>(storage)); }
    void build() { new (storage) T(); }
};

Singleton<GameFlow> gGameFlow;  // with its MemoryCard and GamePrefs
Singleton<StageList> gStageList;
Singleton<PlayState> gPlayState;

bool buildSingletons() {
    gGameFlow.build();
    gStageList.build();
    gPlayState.build();
    return true;
}

const bool gBuilt = buildSingletons();

}  // namespace

GameFlow& gameflow() { return gGameFlow.get(); }

PlayState& playState() { return gPlayState.get(); }

StageList& stageList() { return gStageList.get(); }
