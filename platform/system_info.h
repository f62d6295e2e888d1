#pragma once
// Environment, executable path, known folders, console detection.
#include <optional>
#include <string>
#include <vector>

namespace ambrel::platform {

std::optional<std::string> getEnv(const std::string& name);
bool setEnv(const std::string& name, const std::string& value);
bool unsetEnv(const std::string& name);
// The running process's identifier.
unsigned long processId();

// The program's command-line arguments in UTF-8, argv[0] first. Windows hands `main` its arguments
// in the ANSI code page, which loses what it cannot spell; there they are read from the wide
// command line instead. Elsewhere they are argv as given.
std::vector<std::string> programArguments(int argc, char** argv);

// Absolute UTF-8 path of the running executable; empty when unknown.
std::string executablePath();
// LOCALAPPDATA on Windows, the XDG data home (XDG_DATA_HOME or ~/.local/share) elsewhere;
// empty when unknown.
std::string localAppDataDirectory();
// The user's known Downloads folder (Windows); empty where the system has no such service.
std::string knownDownloadsDirectory();
// True when standard input is a console or terminal (not a file, a pipe or nothing).
bool standardInputIsTerminal();
// Windows: the console's output and input code pages become UTF-8, so that UTF-8 text shows
// correctly. Nothing elsewhere.
void useUtf8Console();
// True when standard output goes to a console or terminal the user can see.
bool hasConsole();
// True when standard output is neither a disk file nor a pipe and no console window (no terminal)
// shows it: what the program prints would be lost.
bool standardOutputUnseen();

}  // namespace ambrel::platform
