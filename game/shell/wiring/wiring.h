#pragma once
// The one place where the game program installs what the higher layers serve to the lower ones:
// hooks, hosts, services, catalogues and queries. One function per owning subsystem, each called
// by the start-up before the owner first uses its seam, and a check that lists every seam (and
// every call the program cannot make yet) that is still empty, with the subsystem that fills it.
// Main thread, during start-up.
#include <string>
#include <vector>

#include "game/shell/main_loop.h"

class AppFrame;
struct PadRecord;
namespace night {
struct Flower;
}

namespace ambrel::shell {

// The crash hooks of the platform (before the maintenance command line).
void wireCrash();
// The window's hooks into pointer input, prompts, audio and the run modes (before the window).
void wireWindow();
// The input layer's services, and the engine core's pad reader and rumble handler over `pads`.
void wireInput(PadRecord* pads);
// The settings' host and the content catalogues' hosts (before the settings are loaded).
void wireSettings();
// The settings rows' actions.
void wireOverlay();
// The engine core's hooks: console services, file sources, world objects, audio pump, run-mode queries.
void wireEngine();
// The GL back end's hooks: statistics, log stream, frame numbers, pads, texture packs, pointer.
void wireGraphics(PadRecord* pads);
// The renderer's present routine and swap interval, and the view frustum's simulation-pass query.
void wireRenderer();
// The run modes: the recorder's extended controls and the Versus match's host.
void wireRunModes();
// Quick Save's day recorder as the input hook's tick sink (only when Quick Save is on).
void wireQuickSave();
// The 2D screens' prompt and pointer-target records (kept by the input layer), their menus' pointer
// hooks and the run-mode and custom-map answers of their game queries.
void wireScreens();
// The saves: the memory-card worker that the application's constructor starts.
void wireSaves();
// The application object's hooks and the top-level sections under their names (after the node
// manager exists, before the application is built).
void wireWorld();
// The generators: creature deaths reach their generator; the bomb respawn setting.
void wireGameCore();
// The enemies: the enemy and boss managers of a day, the enemy generator object and the stage start
// of the kinds in use (after wireGameCore, whose hooks it completes).
void wireEnemies();
// The grown palms' flowers, which the captains' night effects make glow: written into `out` (at
// most `capacity`), their count returned.
int palmNightFlowers(night::Flower* out, int capacity);
// The captains: their settings, the game camera's questions about a captain and what the HUD
// reads of one (after wireGameCore and wireScreens, whose hooks it completes).
void wireCaptains();
// The Budlets: the settings and play-mode queries they read.
void wireCreatures();
// The missions: the day start of the custom maps menu, the command line and campaign zones, and
// the saved day the mission menu offers.
void wireMissions();
// The effects: a dying creature finishes the particle effect bound to it.
void wireEffects();
// The sound system: start-up, output step, output stop.
void wireAudio();
// The application object once it exists (the section flow's registrations join here).
void wireApplication(AppFrame& app);

// The European edition's forms in the shared code (ambrel-pal only; nothing in ambrel), and its
// start-up language mode.
void wireEuropean();

// All of the above that the start-up runs at once (after the run modes' flags are set).
void wireProgram(PadRecord* pads);

// The main loop's hooks over the four pad records; `allocatorReport` may be null.
MainLoopHooks wireMainLoop(PadRecord* pads, void (*allocatorReport)());

// One seam, or one call of the program whose caller is another subsystem's.
struct Seam {
    std::string name;
    std::string owner;  // the subsystem that fills it
    bool filled = false;
    bool ownerBuilt = false;  // false: the owner is not built yet, so the seam may stay empty
    bool byDefault = false;   // filled by its owner's own default, which does what the program needs
};
// Every seam as it stands now.
std::vector<Seam> wiringSeams();
// The check: one line per empty seam, each naming its owner and whether the owner exists.
std::string wiringReport();
// Prints the report (a debug build's start-up and deterministic runs).
void printWiringReport();

}  // namespace ambrel::shell
