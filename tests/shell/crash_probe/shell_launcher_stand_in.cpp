// Stands in for the launcher: writes its arguments, one a line, to "launcher_args.txt" in its
// working folder, so that the crash tests can see how it was started.
#include <string>

#include "platform/files.h"

int main(int argc, char** argv) {
    std::string lines;
    for (int i = 1; i < argc; ++i) lines += std::string(argv[i]) + "\n";
    return ambrel::platform::replaceFile("launcher_args.txt", lines) ? 0 : 1;
}
