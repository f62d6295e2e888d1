#pragma once
// Starting the game on a map from a tool: an independent process, not waited for.
#include <string>
#include <vector>

namespace am {

// Starts the program (UTF-8 path) in the working folder with the arguments. True when it started;
// otherwise `error` gets "could not open the game (" with the host's error code and ")".
// Throws std::range_error when a text is not valid UTF-8, before anything starts.
bool launchGame(const std::string& program, const std::string& workingFolder, const std::vector<std::string>& args,
                std::string& error);

}  // namespace am
