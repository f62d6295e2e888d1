#pragma once
// The view a quick load restored, handed to the presentation: the load notes that it restored the
// day's camera and view values; the presentation pass of a two-pass tick registers, while it draws,
// the target that shows them; after the pass they are applied to that target once. Main thread only.
namespace ambrel::quicksave {

using ViewApply = void (*)(void* target);

// A quick load restored its saved view: the next presentation pass that registers a target gets it.
void noteViewRestored();
bool viewRestorePending();
// Before the presentation pass: forgets the target an earlier pass registered.
void armViewRestore();
// During the pass: the target that draws the day's view and how the saved values go into it.
void registerViewTarget(void* target, ViewApply apply);
// After the pass: with a restored view pending and a target registered, applies it once.
void applyViewRestore();
// Forgets the pending view and the target (a new load, the end of the day).
void resetViewRestore();

}  // namespace ambrel::quicksave
