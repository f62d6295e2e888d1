#pragma once
// The gameplay options of the game program's command line, examined in turn at start-up after the
// run modes: texture-name logging and texture replacement, a versus map, a mission map with its
// player count, a campaign with its zone and state file, and the direct co-op start with its
// captain pair. Main thread only.

namespace ambrel::shell {

// Scans the arguments from position 1; an option with a value steps over it.
void applyGameplayOptions(int argc, char** argv);

}  // namespace ambrel::shell
