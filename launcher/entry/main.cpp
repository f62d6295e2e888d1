#include <SDL.h>

#include "launcher/install/launcher_main.h"

int main(int argc, char** argv) {
    // The launcher's own main: SDL's entry wrapper is not linked.
    SDL_SetMainReady();
    return budlet::launcher::runLauncher(argc, argv);
}
