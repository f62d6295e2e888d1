#pragma once
// The strategies of the first family of enemy kinds, built by the stage start for the kinds in use.
#include "game/enemies/b_teki.h"
#include "game/enemies/teki_strategy.h"

class TekiParameters;

// The kind's strategy, or null for a kind whose strategy lives elsewhere.
TekiStrategy* makeFirstFamilyStrategy(int kind, TekiParameters& parameters);

TekiStrategy* makeRuzidiStrategy(TekiParameters& parameters);
TekiStrategy* makePalmStrategy(TekiParameters& parameters);
TekiStrategy* makeOtimotiStrategy(TekiParameters& parameters);
TekiStrategy* makeSwallowStrategy(TekiParameters& parameters);
TekiStrategy* makeHollecStrategy(TekiParameters& parameters);

// The jumping enemies' leap: the lower flick, then a parabola toward the target (at most 0.7 of
// the attackable reach away at its top, its launch speed at most 1000).
class TaiOtimotiJumpingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
};

// The jumping enemies' landing on their prey: the press to every captain and Budl beneath, the
// upper flick, and the thump felt through the camera and the pads.
class TaiOtimotiPressingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    bool actByEvent(TekiEvent& event) override;
};

TekiStrategy* makeNapkidStrategy(TekiParameters& parameters);

// Whether the napkid tries to flick its clingers off: it does when the chance of its sticker
// count is at most a fresh random fraction.
class TaiNapkidFlickAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
    // 0.15 n - 0.05, within 0.1 to 0.7.
    static float probability(int stickers);
};

TekiStrategy* makeKinokoStrategy(TekiParameters& parameters);

// The kinoko's flight at its territory's edge: beyond the danger range it runs along the edge,
// between the going-home and the danger range it turns 45 degrees off the outward direction.
class TaiKinokoTerritoryRunningAwayAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

// The kinoko's spores: the upper flick on the motion's first cue, on its burst the spore to every
// captain and Budl within its attack range and a rumble for the captains near it.
class TaiKinokoDischargingSporesAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

TekiStrategy* makeShellStrategy(TekiParameters& parameters);
TekiStrategy* makePearlStrategy(TekiParameters& parameters);

TekiStrategy* makeIwagenStrategy(TekiParameters& parameters);
TekiStrategy* makeIwagonStrategy(TekiParameters& parameters);

// The launcher's shot on its motion's action key: a boulder of its SPAWN_TYPE from its spawn
// point, at SPAWN_VELOCITY times its strength along its facing.
class TaiIwagenShootingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        teki.velocity = Vector3f{};
        teki.targetVelocity = Vector3f{};
    }
    bool act(BTeki& teki) override;
};

TekiStrategy* makeMizinkoStrategy(TekiParameters& parameters);
TekiStrategy* makeMizigenStrategy(TekiParameters& parameters);
// The qurione's fade at its flight's time (timer 0 the time left): it grows over FADE_PERIOD from
// the start and shrinks over FADE_PERIOD to the end.
float tekiMizinkoFade(BTeki& teki);
TekiStrategy* makeCollecStrategy(TekiParameters& parameters);
