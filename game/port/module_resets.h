#pragma once
// The start-state resets of the run modes' records, called together by resetProcessState.

namespace ambrel::det::detail {

void resetRandomStreams();
void resetTwoPassTick();
void resetInputHook();
void resetStateHashes();
void resetStateHashLog();
void resetCoop();
void resetVersus();

}  // namespace ambrel::det::detail
