// This file is the program's entry: SDL must not rename main to its own SDL_main (Windows).
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "platform/system_info.h"
#include "tools/rozodevoda/app/model_maker_window.h"

int main(int argc, char** argv) {
    SDL_SetMainReady();
    return mm::runModelMaker(ambrel::platform::programArguments(argc, argv));
}
