#pragma once
// Starting the project's own programs from tests, natively and under wine.
#include <string>
#include <vector>

#include "platform/process.h"

namespace ambrel::test {

// A built program's path as the test program must name it: under wine the host's root is drive Z:.
std::string hostProgram(std::string path);

// Runs a program; under wine a start that fails outright, or whose process the loader ends before
// the program runs (several test programs starting programs side by side now and then see both),
// is tried once more. For a program that may end without output.
platform::ProcessResult runStartedProgram(const std::string& program, const std::vector<std::string>& args,
                                          const platform::ProcessOptions& options = {});

// Runs a program that always prints before it ends (the game, the assets tool, a test program).
// Under wine a start now and then fails, or ends at once with nothing printed and no exit code of
// the program's own (-1, or the loader's failure status), when several test programs start
// programs side by side; such a run never reached the program, so it is started once more. A
// start that still fails says so, with the host's error code, at the end of the output.
platform::ProcessResult runPrintingProgram(const std::string& program, const std::vector<std::string>& args,
                                           const platform::ProcessOptions& options);

}  // namespace ambrel::test
