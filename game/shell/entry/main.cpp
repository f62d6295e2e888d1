#include "game/shell/game_main.h"

int main(int argc, char** argv) {
#ifdef AMBREL_EUROPEAN_EDITION
    return ambrel::shell::runGame(argc, argv, {"ambrel-pal", true});
#else
    return ambrel::shell::runGame(argc, argv, {"ambrel", false});
#endif
}
