/*
 * Keeps one pending flag, one target and its callback in gView, and calls the callback only when
 * all three are set.
 */
#include "game/port/quicksave/view_restore.h"

#include <cstdio>

#include "game/port/run_mode.h"

namespace ambrel::quicksave {
namespace {

struct ViewRestore {
    bool pending = false;
    void* target = nullptr;
    ViewApply apply = nullptr;
};
ViewRestore gView;

}  // namespace

void noteViewRestored() { gView.pending = true; }

bool viewRestorePending() { return gView.pending; }

void armViewRestore() {
    // The pending flag stays, so a pass that registers no target merely delays the restore.
    gView.target = nullptr;
    gView.apply = nullptr;
}

void registerViewTarget(void* target, ViewApply apply) {
    gView.target = target;
    gView.apply = apply;
}

void applyViewRestore() {
    if (!gView.pending || gView.target == nullptr || gView.apply == nullptr) return;
    // Cleared before the call, so a restore noted inside the callback stays pending.
    gView.pending = false;
    gView.apply(gView.target);
    std::printf("[quicksave] the restored view is presented from tick %u\n", det::currentTick());
    std::fflush(stdout);
}

void resetViewRestore() { gView = ViewRestore{}; }

}  // namespace ambrel::quicksave
