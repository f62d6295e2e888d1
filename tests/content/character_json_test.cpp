// Installed characters and Budlet models: the checks of character.json and the listing of item folders.
#include "game/content/character_json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

// Runs checkCharacterJson over a table of accepted and rejected records, then checks the defaults
// of a minimal one. A record passes only with a format of 1 or 2 and a skeleton that fits its
// target; otherwise the call returns false and fills in a reason. The listing tests further down
// apply the same record to folders on disk through readCharacterJson.
TEST(CharacterJson, ChecksEachItemAndGivesTheReason) {
    struct Case {
        const char* json;
        bool accepted;
        // The expected name if the record is accepted, else the full reason. Null means that only
        // the prefix of the reason is checked.
        const char* nameOrReason;
    };
    // A name of 44 characters is cut to 40. A missing format reads as 0, and so do numbers outside
    // the int range: 4294967298 is 2^32 + 2 and would pass as format 2 if cut to 32 bits, just as
    // -4294967295 would pass as 1. Text after the closing brace, even a comment, is refused.
    const Case cases[] = {
        {R"({"format": 1})", true, "Custom"},
        {R"({"format": 2, "name": "Alpha", "target": "budlet_all", "skeleton": "budlet"})", true, "Alpha"},
        {R"({"name": "12345678901234567890123456789012345678901234", "format": 1})", true,
         "1234567890123456789012345678901234567890"},
        {R"({"name": "Beta"})", false, "character.json: format 0 is newer than this version"},
        {R"({"format": 3})", false, "character.json: format 3 is newer than this version"},
        {R"({"format": -1})", false, "character.json: format -1 is newer than this version"},
        {R"({"format": 1e300})", false, "character.json: format 0 is newer than this version"},
        {R"({"format": 4294967298})", false, "character.json: format 0 is newer than this version"},
        {R"({"format": -4294967295})", false, "character.json: format 0 is newer than this version"},
        {R"({"format": 1, "skeleton": "budlet"})", false, "character.json: skeleton 'budlet' does not match 'vellick'"},
        {R"({"format": 1, "target": "budlet_all", "skeleton": "vellick"})", false,
         "character.json: skeleton 'vellick' does not match 'budlet'"},
        {R"({"format": 1, "target": "Captain"})", false, "character.json: unknown target 'Captain'"},
        {R"({"format": "1"})", false, nullptr},
        {R"({"format": 1, "id": 7})", false, nullptr},
        {R"({"format": 1} x)", false, nullptr},
        {"{\"format\": 1} // note", false, nullptr},
        {R"([1])", false, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        CharacterInfo info;
        std::string reason;
        // Stops the test at the first wrong verdict, because the checks below read either the name
        // or the reason depending on it.
        ASSERT_EQ(checkCharacterJson(c.json, info, reason), c.accepted) << c.json << " " << reason;
        if (c.accepted) {
            EXPECT_EQ(info.name, c.nameOrReason) << c.json;
            EXPECT_EQ(info.author, "") << c.json;
        } else if (c.nameOrReason != nullptr) {
            EXPECT_EQ(reason, c.nameOrReason) << c.json;
        } else {
            // Searching backwards from position 0 can match only at the start, so this is a test
            // for the prefix.
            EXPECT_EQ(reason.rfind("character.json: ", 0), 0u) << c.json << " " << reason;
        }
    }
    CharacterInfo plain;
    std::string reason;
    ASSERT_TRUE(checkCharacterJson(R"({"format": 1})", plain, reason));
    // Without a target the record is for the captain, and the skeleton follows from that.
    EXPECT_EQ(plain.target, "captain");
    EXPECT_EQ(plain.skeleton, "vellick");
    EXPECT_EQ(plain.format, 1);
}

class CharacterListing : public test::TempDirTest {
protected:
    // With model set to false the folder has a valid record but no model.ahm, which must keep it
    // out of the listing.
    void item(const std::string& id, const std::string& json, bool model = true) {
        namespace fs = std::filesystem;
        fs::create_directories(path("Characters/" + id));
        std::ofstream(path("Characters/" + id + "/character.json"), std::ios::binary) << json;
        if (model) std::ofstream(path("Characters/" + id + "/model.ahm"), std::ios::binary) << "AHM";
    }
};

TEST_F(CharacterListing, ListsAcceptedItemsOfOneKindSortedByNameAsBytes) {
    item("b", R"({"format": 2, "name": "Beta", "author": "Ann"})");
    // a2 is created before a1 with the same name, so the order expected below comes from the id
    // and not from the order of creation.
    item("a2", R"({"format": 1, "name": "Alpha"})");
    item("a1", R"({"format": 1, "name": "Alpha"})");
    // Names compare as bytes: a lower-case "a" comes after every capital letter, so "aardvark"
    // sorts behind "Beta".
    item("small", R"({"format": 1, "name": "aardvark"})");
    item("nomodel", R"({"format": 1, "name": "Gone"})", false);
    item("modeldir", R"({"format": 1, "name": "Gone"})", false);
    // Here model.ahm exists but is a directory, which does not count as a model.
    std::filesystem::create_directories(path("Characters/modeldir/model.ahm"));
    item("red", R"({"format": 1, "name": "Red", "target": "budlet_red", "skeleton": "budlet"})");
    // The launcher lists no record over 1 MiB; the game must leave out the same items.
    item("huge", R"({"format": 1, "name": "Huge", "author": ")" + std::string(1u << 20, 'x') + "\"}");
    // A record lying directly in the root, outside an item folder, is ignored.
    std::ofstream(path("Characters/loose.json")) << R"({"format": 1})";

    // The flag picks the kind: false lists captain items, true those for Budlets. The item "red"
    // must therefore appear only in the second list.
    const std::vector<CharacterInfo> captains = readCharacterJson(path("Characters"), false);
    std::vector<std::string> ids;
    for (const CharacterInfo& c : captains) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a1", "a2", "b", "small"}));
    // Guards the indexing below, where position 2 is the item "b".
    ASSERT_EQ(captains.size(), 4u);
    EXPECT_EQ(captains[2].name, "Beta");
    EXPECT_EQ(captains[2].author, "Ann");
    EXPECT_EQ(captains[2].format, 2);
    EXPECT_EQ(captains[2].folder, (std::filesystem::path(path("Characters")) / "b").string());

    const std::vector<CharacterInfo> budlets = readCharacterJson(path("Characters"), true);
    ASSERT_EQ(budlets.size(), 1u);
    EXPECT_EQ(budlets[0].id, "red");
    EXPECT_EQ(budlets[0].target, "budlet_red");
    // A missing root folder gives an empty list and is not an error.
    EXPECT_TRUE(readCharacterJson(path("Missing"), false).empty());
}

}  // namespace
}  // namespace ambrel
