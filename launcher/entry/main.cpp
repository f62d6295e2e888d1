// This file is the program's entry: SDL must not rename main to its own SDL_main (Windows).
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "launcher/install/launcher_main.h"

int main(int argc, char** argv) {
    // The launcher's own main: SDL's entry wrapper is not linked.
    SDL_SetMainReady();
    return budlet::launcher::runLauncher(argc, argv);
}
