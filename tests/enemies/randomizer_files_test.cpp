// The randomizer's spoiler: written only for a spoiler run, its head and one line per catalogued
// part, naming where each part went.
#include "game/enemies/randomizer_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "game/port/randomizer_run.h"
#include "tests/support/randomizer_run_scope.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {
namespace {

class RandomizerSpoilerTest : public TempDirTest {
protected:
    std::string spoiler() {
        std::ifstream in(path("randomizer_spoiler.txt"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    RandomizerRunScope run_{0x215};
};

TEST_F(RandomizerSpoilerTest, TheSpoilerNamesWhereEachPartWent) {
    randomizer::writeSpoiler();
    const std::string text = spoiler();
    EXPECT_EQ(text.rfind("Randomizer version: 1\nCatalog version: 1\nSeed: 0123-4567-89AB-CDEF\nFlags: 00000215\n"
                         "Manifest hash: 97a84f179b4c2891\nManifest attempts: 1\n\n[Pieces]\n"
                         "Impact Site / init.gen #0: ust5 (collected at start)\n"
                         "Impact Site / init.gen #3 (enemy, was un12): un04 \n"
                         "Forest of Hope / init.gen #0 (ground, was uf01): uf05 \n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("Final Trial / init.gen #4 (boss, was un11): uf11 \n"), std::string::npos) << text;
}

TEST_F(RandomizerSpoilerTest, WithThePartsVanillaEachPartStaysAndWithoutTheFlagNoFileIsWritten) {
    randomizer::runHeader().randomizerFlags = 0x214;
    randomizer::writeSpoiler();
    std::istringstream lines(spoiler());
    int rows = 0;
    for (std::string line; std::getline(lines, line);) {
        const auto was = line.find(", was ");
        if (was == std::string::npos) continue;
        ++rows;
        EXPECT_EQ(line.substr(was + 6, 4), line.substr(line.find("): ") + 3, 4)) << line;
    }
    EXPECT_EQ(rows, 29);

    std::remove(path("randomizer_spoiler.txt").c_str());
    randomizer::runHeader().randomizerFlags = 0x015;
    randomizer::writeSpoiler();
    EXPECT_FALSE(std::ifstream(path("randomizer_spoiler.txt")).good());
}

}  // namespace
}  // namespace ambrel::test
