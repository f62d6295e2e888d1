#pragma once
// The maintenance command line of the game program: one request of the launcher answered without
// a window, then the program exits with the request's result.

namespace ambrel::cli {

// Carries out the first maintenance option among the arguments and gives the exit code (0 done,
// 1 refused or failed); -1 when no maintenance option was given and the game starts normally.
int runMaintenance(int argc, char** argv);

}  // namespace ambrel::cli
