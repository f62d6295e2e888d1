#pragma once
// Starting other programs from a tool: restarting itself, handing over to the game, and running a
// program to read what it writes on standard output. Arguments are UTF-8 and reach the child
// unchanged (an argument array on POSIX, a command line quoted by the run-time's rules on Windows).
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace am {

// Starts the program in its own folder and ends this process with exit code 0; returns only
// when the program could not be started.
void startAndExit(const std::filesystem::path& program, const std::vector<std::string>& args);
// Enters the folder, runs the program there and ends this process with the program's exit code
// (1 with a line on standard error when the folder or the program fails). Never returns.
[[noreturn]] void runInFolderAndExit(const std::filesystem::path& folder, const std::filesystem::path& program,
                                     const std::vector<std::string>& args);
// Runs the program in `workingFolder` (empty: this process's), captures its standard output
// (standard error stays this process's) and waits for it. True when it ended with exit code 0;
// otherwise `error` says why and `output` keeps what was read.
bool runAndCapture(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& workingFolder, std::string& output, std::string& error);

// The first of the names found as a regular file in a folder of PATH, in PATH's order (empty
// entries skipped, entries in double quotes searched without them), made absolute; empty when none.
std::filesystem::path findOnPath(std::initializer_list<const char*> names);

// The host's text of a path for the platform layer; "" when the path cannot be expressed.
std::string hostPath(const std::filesystem::path& path);
// An exit code as the host reports it: Windows codes are unsigned 32-bit values.
std::string exitCodeText(int code);

}  // namespace am
