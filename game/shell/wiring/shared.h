#pragma once
// What more than one file of the wiring uses: the application object once it exists, the main
// loop's hooks, and the adapters that several owners' seams take. Private to this folder.
#include <cstdint>

#include "game/shell/main_loop.h"

class AppFrame;

namespace ambrel::shell {

extern bool gCrashWired;
extern const AppFrame* gApplication;
extern MainLoopHooks gMainLoopHooks;
// The settings panel or the options overlay is open.
bool settingsFrontEndOpen();
std::uint32_t windowTicks();
void pumpWindowEvents();
double nowSeconds();

}  // namespace ambrel::shell
