#pragma once
// The launcher program's whole run: the command line, the folders it finds, the hand-over to an
// installation elsewhere, the install loop and finishing. Returns the exit code.
namespace budlet::launcher {

int runLauncher(int argc, char** argv);

}  // namespace budlet::launcher
