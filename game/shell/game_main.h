#pragma once
// The game program's entry, shared by the USA and European editions: the start-up in its fixed
// order (logging, crash hooks, maintenance command line, run modes, audio self-test, options,
// window, presence, settings, quick save, game system, menu resources, application), then the
// main loop until it ends.
//
// Where the process-wide objects live: nothing built before main reads a file, the environment or
// the command line, or starts a thread. The System object and its pointer gsys are constant-
// initialised (src/sysBrisel/system/system_object.cpp), so they exist before any dynamic initialiser of
// the program runs. The settings records, the run-mode records and the other state of each unit
// are plain globals of that unit; records that need more (the presence text under its lock, the
// fixed camera of the deterministic tick) are made on first use. The game-flow singletons come
// with the section flow of the application; none exists yet.

namespace ambrel {

// True when the variable is set and its value is exactly the single character 1.
bool envIsOne(const char* name);

}  // namespace ambrel

namespace ambrel::shell {

struct Edition {
    const char* programName;
    bool european;
};

// The edition the running program is (set first of all by runGame; the USA edition before).
const Edition& currentEdition();

// What only the game programs themselves link, handed in by their main.
struct LinkedParts {
    void (*allocatorReport)() = nullptr;  // the replaced global allocator's statistics report
};

// The whole life of the game program; returns its exit code.
int runGame(int argc, char** argv, const Edition& edition, const LinkedParts& parts = {});

}  // namespace ambrel::shell
