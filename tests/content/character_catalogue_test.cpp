// The captain characters: built-in ids, installed characters by name order, and what may be chosen.
#include "game/content/character_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/content/hd_models.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {
namespace fs = std::filesystem;

// Checks which captain ids may be chosen and what paths they give. Tests write items under
// Load/Characters, relative to the temporary directory, and then call scanCharacters, which has to
// run again after each change on disk. Installed characters take the ids from 10 up in name order,
// so an id is a position and not a lasting key.
class CharacterCatalogue : public test::TempDirTest {
protected:
    static void install(const std::string& id, const std::string& name) {
        const fs::path folder = fs::path("Load") / "Characters" / id;
        fs::create_directories(folder);
        std::ofstream(folder / "character.json") << R"({"format": 2, "name": ")" + name + "\"}";
        std::ofstream(folder / "model.ahm") << "AHM";
    }
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const CharacterEntry& e : characterCatalogue()) out.push_back(e.name);
        return out;
    }
};

TEST_F(CharacterCatalogue, WithoutInstalledCharactersOrSecondGameOnlyTheBuiltInOnesAreOffered) {
    // The second game's model files alone do not make its characters available.
    for (int kind = 11; kind <= 14; ++kind) {
        fs::create_directories(fs::path(hdModelPath(kind)).parent_path());
        std::ofstream(hdModelPath(kind)) << "AHM";
    }
    scanCharacters();
    // Runs past both ends of the id range, so negative ids and those above the custom range are
    // checked as well.
    for (int id = -1; id <= 56; ++id) {
        const bool expected = (id >= 0 && id <= 4) || id == 9;
        EXPECT_EQ(characterAvailable(id), expected) << id;
    }
    EXPECT_EQ(characterModelPath(10), nullptr);
    EXPECT_EQ(characterModelPath(9), nullptr);
    EXPECT_EQ(characterPortrait(9), nullptr);
    // No character is installed here, so this tests the id range alone: 10 to 54 count as custom
    // even when nothing stands behind them.
    for (const auto& [id, custom] : {std::pair{10, true}, {54, true}, {9, false}, {55, false}, {-1, false}})
        EXPECT_EQ(isCustomCharacterId(id), custom) << id;
}

TEST_F(CharacterCatalogue, IdsFollowNameOrderAndShiftWhenACharacterSortsBefore) {
    install("beta", "Beta");
    install("alpha", "Alpha");
    std::ofstream("Load/Characters/alpha/portrait.png") << "PNG";
    // A directory with the portrait's name is no portrait, which is why id 11 gives null below.
    fs::create_directories("Load/Characters/beta/portrait.png");
    scanCharacters();
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "Beta"}));
    ASSERT_NE(characterPortrait(10), nullptr);
    // The portrait path carries a leading "@", which has to be taken off before it can be used as
    // a file name.
    EXPECT_EQ(std::string(characterPortrait(10)).substr(0, 1), "@");
    EXPECT_TRUE(fs::is_regular_file(std::string(characterPortrait(10)).substr(1)));
    EXPECT_EQ(characterPortrait(11), nullptr);
    EXPECT_TRUE(fs::is_regular_file(characterModelPath(11)));
    install("aardvark", "Aardvark");
    scanCharacters();
    EXPECT_EQ(names(), (std::vector<std::string>{"Aardvark", "Alpha", "Beta"}));
    // Aardvark took id 10 and moved Alpha to 11 and Beta to 12, so 13 is the first free id.
    EXPECT_TRUE(characterAvailable(12));
    EXPECT_FALSE(characterAvailable(13));
}

TEST_F(CharacterCatalogue, TakesAtMostFortyFiveCharacters) {
    // Adding 100 gives every number three digits, so the byte order of the names equals their
    // numeric order, from "Name 100" to "Name 145".
    for (int i = 0; i < 46; ++i) install("c" + std::to_string(i), "Name " + std::to_string(100 + i));
    scanCharacters();
    ASSERT_EQ(characterCatalogue().size(), 45u);
    EXPECT_EQ(characterCatalogue().back().name, "Name 144");  // "Name 145" sorts last
    for (int id = 10; id <= 54; ++id) EXPECT_TRUE(characterAvailable(id)) << id;
    EXPECT_FALSE(characterAvailable(55));
}

}  // namespace
}  // namespace ambrel
