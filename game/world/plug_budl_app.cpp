#include "game/world/plug_budl_app.h"

#include "src/sysBrisel/system.h"

// No section exists yet, so a frame only starts the system's frame afresh.
bool PlugBudlApp::idle() {
    gsys->resetFrame();
    return true;
}
