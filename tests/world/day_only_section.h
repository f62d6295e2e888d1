#pragma once
// A one-player section that plays only the day: the story's set-up once (player state, stage list,
// generator cache), the first stage of stages/stages.ini, the day's clock, then the main game at once.
// The tests and the bench that run the main game over the synthetic day use it in place of the
// story's set-up and file select.
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_setup_section.h"
#include "game/world/flow/new_budl_game_setup_section.h"
#include "game/world/flow/section.h"
#include "game/world/flow/stage_info.h"
#include "game/world/generator_cache.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::test {

class DayOnlySection : public Section {
public:
    static constexpr float kDayStartHour = 7.0f;

    DayOnlySection() : Section("<OnePlayerSection>") {}
    static Section* build() { return heapObject<DayOnlySection>(); }

    void init() override {
        GameFlow& flow = gameflow();
        parent = next = child = nullptr;
        // The run's records once, as the story's set-up makes them (they outlive the soft resets).
        if (playerState == nullptr) {
            heapObject<GameSetupSection>();
            playerState->tutorialMode = 0;  // the day itself, not the tutorial
        }
        StageList& stages = stageList();
        if (stages.current == nullptr) stages.makeCurrent(stages.first());
        if (flow.day < 1) flow.day = 1;
        flow.setClockTime(flow.parameters != nullptr ? flow.parameters->dayStartHour.value : kDayStartHour);
        add(NewBudlGameSection::build());
    }

    // Forgets the run's records (the stage list's nodes lived on the test's heaps).
    static void forget() {
        playerState = nullptr;
        GeneratorCache::instance = nullptr;
        stageList().clear();
    }
};

}  // namespace ambrel::test
