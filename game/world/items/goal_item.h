#pragma once
// The Onion: its usable state, its light beam and the Budlets it stores and lets out.
#include <cstdint>

#include "game/world/items/item_mgr.h"

class Budl;
class Creature;
class Graphics;

// The item record an Onion is born in: its own answers to the creature's questions. Its frame,
// drawing and the rest are the operations below, on any item of the Onion's kind.
class GoalItem : public ItemCreature {
public:
    static constexpr float kKeepOut = 50.0f;  // nothing is placed nearer to it than this
    static constexpr float kBaseRadius = 10.0f;

    explicit GoalItem(CreatureProp* props) : ItemCreature(props) {}

    // Clear of the Onion: at least its keep-out away, measured level.
    bool isPositionClear(Vector3f& point) override;
    float getMobility() override { return 0.0f; }  // nothing pushes it
    float getBoundingRadius() override { return kBaseRadius; }
    bool isAlive() override { return true; }  // it cannot be killed
    bool needShadow() override { return false; }

    std::uint8_t started = 0;  // its start has set its home

    static constexpr std::int32_t kWaitingForTakeoff = 5;  // the Onion AI's states
    static constexpr std::int32_t kTakeoff = 6;
    static constexpr std::int32_t kBootEmit = 6;  // the woken Onion's first sprout

    // An Onion that has been visited on this stage and waits (AI state 5) takes off (state 6).
    static void startTakeoff(Creature* creature);
    // A sleeping Onion that has just been found wakes: its boot motion plays at the usual speed
    // and its AI boots (state 5), then lets its first sprout out (state 6).
    static void appear(ItemCreature& onion);
    // Makes an Onion usable at once, as at the end of its landing: a landing's flow stops, its
    // light beam stands at full width again, its colour material is lit, its way point on the
    // stage's default route group opens and its AI enters its first state.
    static void restart(ItemCreature& onion);
    // The Onion's light-beam model (the goal shape effect of its colour) at its place.
    static void startLightBeam(ItemCreature& onion);
    // After every effect has gone (the day's end), each found colour's Onions get their light
    // beams again.
    static void restartLightBeams();
    // The light beam narrows to nothing over 0.8 s from its width now.
    static void fadeLightOut(ItemCreature& onion);
    // The light beam widens again over 0.8 s to the width it had; then the Onion's AI waits.
    static void fadeLightIn(ItemCreature& onion);
    // The light beam's width is kept and the beam has none until it fades in.
    static void hideLight(ItemCreature& onion);
    // The flow out of its top opening starts (unless it already runs) and follows that opening.
    static void startFlow(ItemCreature& onion);
    // Opens or closes the Onion's way point on the stage's default route group.
    static void switchWayPoint(ItemCreature& onion, bool on);
    // The Onion's start: beam off, its way point the nearest of the default route group, its
    // Budlets the Onion stock of its colour; awake and on the routes when its colour has been
    // found, else asleep and off them; no emission.
    static void startAI(ItemCreature& onion);
    // Draws the Onion at its own scale, culled with a margin of 200, its colour material lit as
    // far as its light-up has come, shows its light beam while it is in view, and places its
    // collision parts on its posed model in the first draw pass.
    static void refresh(ItemCreature& onion, Graphics& gfx);
    // Switches an Onion's light beam on or off (the beam's effects come with the items' code).
    static void setSpotActive(ItemCreature& onion, bool on);

    // An emission request (the captain's container state): the requesting player, and `count`
    // more Budlets to let out, one every 0.04-0.06 s from the emission's next frame on.
    static void requestEmit(ItemCreature& onion, int player, int count);
    // Its AI lets the sprouts still to emit out (the caller has added the one it wants first).
    static void startEmitState(ItemCreature& onion);
    // One frame of the Onion: it stands still at its home, the light-up and the fades of its
    // light, then the emission of its pending Budlets.
    static void update(ItemCreature& onion);
    // A Budlet goes into the Onion: it is counted into the Onion's store and removed from play.
    static void enterBudl(ItemCreature& onion, Budl& budl);
    // The first sprout of a newly found Onion, flung out of it. When no sprout can be had, the
    // farthest sprout in the field (else the farthest Budlet) is stored in the Onions to make room,
    // and the sprout is tried once more; null when even that fails.
    static ItemCreature* bootEmit(ItemCreature& onion);
    // One sprout flung out of the Onion's top in the direction; null when none can be had.
    static ItemCreature* flingSprout(ItemCreature& onion, float direction);
    // A pellet drawn in: `ownSprouts` sprouts when it is of the Onion's colour, else
    // `otherSprouts`, which the Onion's graph lets out one by one (one the field has no room for
    // stays inside as a leaf); a negative count gives two fireworks instead, with their sound.
    // Answers the sprouts.
    static int acceptPellet(ItemCreature& onion, int pelletColour, int ownSprouts, int otherSprouts);
    // A Budlet kept in the Onions' stock: the colour's stage count, its Onion and the statistics.
    static void storeBudlet(int colour, int stage);
    // The same, kept in that Onion (a sprout it had no room to let out).
    static void storeBudlet(ItemCreature& onion, int stage);
    // Something went in (a Budlet or a pellet): the Onion's drawing-in effect above it and its
    // sound.
    static void absorb(ItemCreature& onion);
    // The flower stage the next emitted Budlet takes: the highest stored, else a leaf.
    static int nextFlowerStage(const ItemCreature& onion);
    // A user key of the Onion's motion (its value `key`): the effects of its landing (motions
    // 3-5), its take-off (6-8), its closing (9-11) and its sprout's birth (12) at its parts.
    static void animationKey(ItemCreature& onion, int key);
};
