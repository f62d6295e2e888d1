/*
 * Runs a pop-in animation over numbered panes, with each entry holding a pointer to its current
 * state function. After init has found the panes, startPop puts the entries into the wait state
 * with staggered delays; update then calls each entry's function, which moves itself on from
 * waiting to wobbling. The wobble has no end state and goes on until startPop or init sets
 * another.
 */
#include "game/screens/pane_anim_list.h"

#include <algorithm>
#include <cstdio>

#include "game/port/random_streams.h"
#include "game/screens/q2d_pane.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

constexpr float kWobblePeriod = 4.0f;  // seconds between the random kicks of a wobble
constexpr float kKickBase = 0.02f;
constexpr float kKickRange = 0.05f;
constexpr float kDamping = 0.95f;
constexpr float kMaxScale = 2.0f;

void setScale(Q2DPane* pane, float s) { pane->scale[0] = pane->scale[1] = pane->scale[2] = s; }

void nothing(PaneAnimList& /*list*/) {}

}  // namespace

void PaneAnimList::idleState(Entry& /*entry*/) {}

void PaneAnimList::waitState(Entry& entry) {
    entry.timer += gsys->frameDt;
    if (entry.timer <= entry.delay) return;
    entry.stateOperation = wobbleState;
    entry.timer = 0.0f;
}

void PaneAnimList::wobbleState(Entry& entry) {
    const float dt = gsys->frameDt;
    entry.timer += dt;
    // Subtracting the period instead of clearing the timer keeps the overshoot, so the kicks hold
    // their average rhythm.
    if (entry.timer > kWobblePeriod) {
        entry.timer -= kWobblePeriod;
        const float r = static_cast<float>(ambrel::det::randUi()) / static_cast<float>(ambrel::det::randMax());
        // A kick adds between 0.02 and 0.07 to the speed.
        entry.speed += kKickBase + kKickRange * r;
    }
    // A damped spring: the pull grows with the distance from scale 1. From rest at scale 0 with dt
    // 0.1, the speed becomes 0.1 x 0.95 = 0.095.
    entry.speed = (dt * (1.0f - entry.scale) + entry.speed) * kDamping;
    entry.scale = std::clamp(entry.scale + entry.speed, 0.0f, kMaxScale);
    setScale(entry.pane, entry.scale);
}

void PaneAnimList::init(Q2DPane* root) {
    anchor = root->search(Q2DPane::tagOf("best"), false);
    if (anchor == nullptr) anchor = root->search(Q2DPane::tagOf("root"), true);
    anchor->pivotToCentre();
    const auto tagOfEntry = [](int n) {
        char name[16];
        std::snprintf(name, sizeof name, "b_%02d", n);
        return Q2DPane::tagOf(name);
    };
    // Counting stops at the first gap: with b_00, b_01 and b_03 the count is 2.
    count = 0;
    while (count < kMaxEntries && root->search(tagOfEntry(count), false) != nullptr) ++count;
    for (int i = 0; i < count; ++i) {
        Entry& e = entries[i];
        e = Entry{};
        e.pane = root->search(tagOfEntry(i), true);
        e.pane->pivotToCentre();
        e.stateOperation = idleState;
        setScale(e.pane, 0.0f);
    }
    state = 0;
    // An empty function rather than null, because update calls the operation without a test.
    listOperation = nothing;
}

void PaneAnimList::update() {
    for (int i = 0; i < count; ++i) entries[i].stateOperation(entries[i]);
    listOperation(*this);
}

void PaneAnimList::startPop() {
    anchor->show();
    state = 1;
    for (int i = 0; i < count; ++i) {
        Entry& e = entries[i];
        e.timer = 0.0f;
        e.scale = 0.0f;
        setScale(e.pane, 0.0f);
        e.stateOperation = waitState;
        // Entry 0 starts on the first update with a positive frame time, entry 3 after 0.75
        // seconds.
        e.delay = static_cast<float>(i) * kPopInterval;
    }
}

}  // namespace zen
