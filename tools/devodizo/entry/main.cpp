// This file is the program's entry: SDL must not rename main to its own SDL_main (Windows).
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "platform/system_info.h"
#include "tools/devodizo/maker_window.h"

int main(int argc, char** argv) {
    // The map maker's own main: SDL's entry wrapper is not linked.
    SDL_SetMainReady();
    return am::runMapMaker(ambrel::platform::programArguments(argc, argv));
}
