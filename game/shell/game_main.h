#pragma once
// The game program's entry, shared by the USA and European editions.

namespace ambrel::shell {

struct Edition {
    const char* programName;
    bool european;
};

int runGame(int argc, char** argv, const Edition& edition);

}  // namespace ambrel::shell
