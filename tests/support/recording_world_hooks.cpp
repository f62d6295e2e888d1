/*
 * Replaces entries of the global hook table with lambdas that append to the live object's calls.
 * The lambdas capture nothing, so they reach the object through `active`. Only one object may live
 * at a time: a second would take over `active` and clear it at its end, leaving the first with no
 * further records.
 */
#include "tests/support/recording_world_hooks.h"

namespace ambrel::test {

namespace {

RecordingWorldHooks* active = nullptr;

// Subjects are kept as bare addresses, to compare and not to read through, since the object may be
// gone by then.
void record(const char* what, const void* subject, const void* other = nullptr, int value = 0) {
    if (active != nullptr) active->calls.push_back(RecordingWorldHooks::Call{what, subject, other, value});
}

}  // namespace

RecordingWorldHooks::RecordingWorldHooks() : saved_(worldHooks()) {
    active = this;
    WorldHooks& hooks = worldHooks();
    hooks.informDeath = [](Generator& g, Creature& c) { record("informDeath", &g, &c); };
    hooks.dropHeldBomb = [](Creature& bomb) { record("dropHeldBomb", &bomb); };
    hooks.updateSound = [](SeContext& context) { record("updateSound", &context); };
    hooks.playSound = [](SeContext& context, int id) { record("playSound", &context, nullptr, id); };
    hooks.releaseSoundEvent = [](SeContext& context) { record("releaseSoundEvent", &context); };
    hooks.finishBoundParticles = [](Creature& creature) { record("finishBoundParticles", &creature); };
}

RecordingWorldHooks::~RecordingWorldHooks() {
    // Puts back the whole table, so hooks a test set in the meantime go too.
    worldHooks() = saved_;
    active = nullptr;
}

int RecordingWorldHooks::count(const std::string& what) const {
    int n = 0;
    for (const Call& call : calls) n += call.what == what ? 1 : 0;
    return n;
}

std::vector<std::string> RecordingWorldHooks::names() const {
    std::vector<std::string> out;
    for (const Call& call : calls) out.push_back(call.what);
    return out;
}

}  // namespace ambrel::test
