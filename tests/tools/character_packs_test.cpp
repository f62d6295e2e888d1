// Character records, packs and installed characters, as the model maker and the launcher share them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "tests/support/temp_dir_test.h"
#include "tools/characters/installed_characters.h"

namespace ambrel::test {
namespace {
namespace fs = std::filesystem;

// Sixteen bytes: the tag, then three 32-bit numbers, low byte first, so version 1 becomes 01 00 00
// 00. With the default arguments checkModelFile accepts the result; the tests vary the version or
// cut a byte to get a refusal.
am::Bytes modelHeader(std::uint32_t version = 1, std::uint32_t bones = 12, std::uint32_t parts = 1) {
    am::Bytes b = {'A', 'H', 'M', '1'};
    for (std::uint32_t v : {version, bones, parts}) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    return b;
}

// Each row goes through readCharacterInfo. The large numbers guard against wrapping to 32 bits:
// 4294967298 is 2^32 + 2 and would wrap to the accepted format 2, and -4294967295 would wrap to 1.
// The reader clamps to the nearest int instead, which is why 2147483647 and -2147483648 show up in
// the messages. A fraction or a boolean is still taken as a format.
TEST(CharacterInfo, ReadsDefaultsAndRefusesWhatDoesNotFit) {
    struct Case {
        const char* json;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {R"({"format": 2})", ""},
        {R"({"format": 3, "target": "captain"})", "character.json: format 3 is newer than this version"},
        {R"({"format": 2, "target": "Captain"})", "character.json: unknown target 'Captain'"},
        {R"({"format": 2, "target": "budlet_all", "skeleton": "vellick"})",
         "character.json: skeleton 'vellick' does not match 'budlet_all'"},
        {R"({"format": 2.9})", ""},
        {R"({"format": true})", ""},
        {R"({"format": 4294967298})", "character.json: format 2147483647 is newer than this version"},
        {R"({"format": 1e30})", "character.json: format 2147483647 is newer than this version"},
        {R"({"format": -4294967295})", "character.json: format -2147483648 "},
        {R"({"format": 2,})", "character.json: "},
        {R"({"format": 2} {})", "character.json: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        am::CharacterInfo info;
        std::string error;
        const bool ok = am::readCharacterInfo(c.json, info, error);
        EXPECT_EQ(ok, std::string(c.error).empty()) << error;
        if (ok) {
            // None of the accepted rows names these three fields, so the values must be the
            // reader's defaults.
            EXPECT_EQ(info.name, "Custom");
            EXPECT_EQ(info.target, "captain");
            EXPECT_EQ(info.skeleton, "vellick");
        } else {
            // Searching backwards from position 0 can match at the start alone, so this is a
            // prefix test. Rows that end in "character.json: " leave the rest of the message open.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        }
    }
    am::CharacterInfo info;
    info.id = "zed-1234";
    // Five characters over the limit of 40; the name comes back cut after writing and reading.
    info.name = std::string(45, 'n');
    info.author = "Ana";
    // Fifteen characters reach just past the first letter of the author, which pins the line
    // break, the one-space indent and "author" as the first key.
    EXPECT_EQ(am::writeCharacterInfo(info).substr(0, 15), "{\n \"author\": \"A");
    am::CharacterInfo back;
    std::string error;
    ASSERT_TRUE(am::readCharacterInfo(am::writeCharacterInfo(info), back, error)) << error;
    EXPECT_EQ(back.name, std::string(40, 'n'));
    EXPECT_EQ(back.id, "zed-1234");
}

TEST(CharacterIds, FoldAccentsAndEndInTheChecksum) {
    // The accented letter folds to a plain e, and the multiplication sign, which has no letter to
    // fold to, becomes a dash. The literal is split because B is a hexadecimal digit and would
    // otherwise be read as part of the \x97 escape. An empty model gives the suffix 0000.
    EXPECT_EQ(am::characterId("Zo\xC3\xAB\xC3\x97"
                              "Bo",
                              {}),
              "zoe-bo-0000");
    // Leading and trailing runs of other characters leave no dash behind, and an empty name falls
    // back to "character".
    EXPECT_EQ(am::characterId("  --Rex!!  ", {}), "rex-0000");
    EXPECT_EQ(am::characterId("", {}), "character-0000");
    // The name part is cut to 32 characters; the dash and the suffix come on top of that.
    EXPECT_EQ(am::characterId(std::string(40, 'A'), {}), std::string(32, 'a') + "-0000");
    EXPECT_TRUE(am::isValidCharacterId(am::characterId("Any Name", {1, 2, 3})));
    // Empty segments and names that merely begin with two dots pass. A segment that is exactly "."
    // or "..", a leading slash, a backslash, a colon or an empty path does not.
    for (const char* name : {"a//b", "dir/", "..a"}) EXPECT_TRUE(am::isSafePackPath(name)) << name;
    for (const char* name : {"../x", "a/./b", "/x", "a\\b", "c:x", ""}) EXPECT_FALSE(am::isSafePackPath(name)) << name;
    std::string error;
    EXPECT_TRUE(am::checkModelFile(modelHeader(), error));
    am::Bytes cut = modelHeader();
    // With 15 of 16 bytes the header is incomplete, which is reported differently from a whole
    // header with a version that is not supported.
    cut.pop_back();
    EXPECT_FALSE(am::checkModelFile(cut, error));
    EXPECT_EQ(error, "model.ahm is not a model pack");
    EXPECT_FALSE(am::checkModelFile(modelHeader(4), error));
    EXPECT_EQ(error, "model.ahm: unsupported version or layout");
}

class CharacterPackTest : public TempDirTest {};

// Follows one pack from writing through reading, installing and listing to removal. The id and one
// project file are invalid on purpose, to show that they are repaired or dropped without failing
// the whole pack.
TEST_F(CharacterPackTest, APackRoundTripsInstallsListsAndRemoves) {
    am::CharacterPack pack;
    pack.info.id = "Bad Id";
    pack.info.name = "Zed";
    pack.info.target = "budlet_all";
    pack.info.skeleton = "budlet";
    pack.modelData = modelHeader();
    pack.portrait = {1, 2, 3};
    // The second name climbs out of its folder, so just the first file is left after reading.
    pack.projectFiles = {{"sub/a.json", {'{', '}'}}, {"../x", {'x'}}};
    std::string error;
    ASSERT_TRUE(am::writeCharPack(path("zed.ambrelchar"), pack, error)) << error;

    am::CharacterPack back;
    ASSERT_TRUE(am::readCharPack(path("zed.ambrelchar"), back, error)) << error;
    EXPECT_EQ(back.info.name, "Zed");
    // "Bad Id" is not a valid id, so the pack comes back with one derived from its name and model
    // bytes.
    EXPECT_EQ(back.info.id, am::characterId("Zed", pack.modelData));
    EXPECT_EQ(back.modelData, pack.modelData);
    EXPECT_EQ(back.portrait, pack.portrait);
    ASSERT_EQ(back.projectFiles.size(), 1u);
    EXPECT_EQ(back.projectFiles[0].name, "sub/a.json");

    am::CharacterInfo installed;
    ASSERT_TRUE(am::installFromPack(path("game"), path("zed.ambrelchar"), installed, error)) << error;
    EXPECT_TRUE(fs::is_regular_file(fs::path(installed.folder) / "model.ahm"));
    // The target decides the folder: a budlet_all character goes below Load/Budlet and must not
    // appear among the captains.
    EXPECT_EQ(fs::path(installed.folder).parent_path(), fs::path(path("game/Load/Budlet")));
    EXPECT_TRUE(am::listInstalledCaptains(path("game")).empty());
    const auto models = am::listInstalledBudletModels(path("game"));
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].id, back.info.id);

    // The id becomes part of a path that is deleted, so one that could lead elsewhere is refused
    // with its own message.
    EXPECT_FALSE(am::removeInstalled(path("game"), "../x", error));
    EXPECT_EQ(error, "bad character id");
    ASSERT_TRUE(am::removeInstalled(path("game"), back.info.id, error)) << error;
    EXPECT_TRUE(am::listInstalledBudletModels(path("game")).empty());
}

TEST_F(CharacterPackTest, DamagedAndForeignFilesAreRefused) {
    am::CharacterPack pack;
    pack.modelData = modelHeader();
    std::string error;
    ASSERT_TRUE(am::writeCharPack(path("c.ambrelchar"), pack, error)) << error;
    auto bytes = platform::readFile(path("c.ambrelchar")).value();
    // The model's first byte: after the record's local header, name and data and the model's header and name.
    const std::string record = am::writeCharacterInfo(pack.info);
    // Local ZIP headers are 30 bytes, "character.json" is 14 and "model.ahm" is 9. The sum holds
    // as long as the record is written first, both entries are stored uncompressed and neither
    // header has an extra field. Flipping one bit turns the tag's 'A' (0x41) into 0x40, so the
    // data no longer matches its checksum.
    bytes[30 + 14 + record.size() + 30 + 9] ^= 0x01;
    ASSERT_TRUE(platform::writeFile(path("c.ambrelchar"), bytes.data(), bytes.size()));
    am::CharacterPack back;
    EXPECT_FALSE(am::readCharPack(path("c.ambrelchar"), back, error));
    EXPECT_EQ(error, "damaged character pack (model.ahm)");
    ASSERT_TRUE(platform::replaceFile(path("x.ambrelchar"), std::string(30, 'x')));
    EXPECT_FALSE(am::readCharPack(path("x.ambrelchar"), back, error));
    EXPECT_EQ(error, "not a character pack (.ambrelchar)");
}

}  // namespace
}  // namespace ambrel::test

namespace ambrel::test {
namespace {

// A ZIP as another tool makes it: entries inside a top folder, Deflate-compressed (one stored
// Deflate block), an entry with an unknown method that is not read.
struct ZipEntry {
    std::string name;
    am::Bytes data;
    // Method 8 gets real Deflate framing in zipOf. For other values the data is written raw and
    // just the number goes into the headers, which is enough to imitate an unsupported method.
    std::uint16_t method;
};

// Appends the lowest bytes of v, low byte first: 0x04034B50 in 4 bytes gives 50 4B 03 04. The
// count must not exceed 4, the width of v.
void le(am::Bytes& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Writes the local headers with their data while collecting the central directory beside them,
// then appends the directory and the end record. Sizes and offsets are plain 32-bit fields, and a
// method 8 entry must stay below 65536 bytes because its block length has 16 bits.
am::Bytes zipOf(const std::vector<ZipEntry>& entries) {
    am::Bytes out;
    am::Bytes central;
    for (const ZipEntry& e : entries) {
        am::Bytes stored = e.data;
        if (e.method == 8) {
            // The byte 0x01 marks a final, stored block. The length and its complement follow: 16
            // bytes of data give 0x0010 and 0xFFEF, and the entry grows by 5 bytes to 21.
            stored = {0x01};
            le(stored, static_cast<std::uint32_t>(e.data.size()), 2);
            le(stored, static_cast<std::uint32_t>(~e.data.size() & 0xFFFF), 2);
            stored.insert(stored.end(), e.data.begin(), e.data.end());
        }
        // ZIP takes the checksum over the uncompressed data, so it is computed from e.data and not
        // from the framed bytes.
        const std::uint32_t crc = am::crc32(e.data.data(), e.data.size());
        // Must be taken before the local header is appended, because the central directory points
        // at the start of that header.
        const auto offset = static_cast<std::uint32_t>(out.size());
        le(out, 0x04034B50, 4);
        le(out, 20, 2);
        le(out, 0, 2);
        le(out, e.method, 2);
        le(out, 0, 4);
        le(out, crc, 4);
        le(out, static_cast<std::uint32_t>(stored.size()), 4);
        le(out, static_cast<std::uint32_t>(e.data.size()), 4);
        le(out, static_cast<std::uint32_t>(e.name.size()), 2);
        le(out, 0, 2);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), stored.begin(), stored.end());
        le(central, 0x02014B50, 4);
        le(central, 20, 2);
        le(central, 20, 2);
        le(central, 0, 2);
        le(central, e.method, 2);
        le(central, 0, 4);
        le(central, crc, 4);
        le(central, static_cast<std::uint32_t>(stored.size()), 4);
        le(central, static_cast<std::uint32_t>(e.data.size()), 4);
        le(central, static_cast<std::uint32_t>(e.name.size()), 2);
        le(central, 0, 4);  // extra and comment lengths
        le(central, 0, 4);  // disk and internal attributes
        le(central, 0, 4);  // external attributes
        le(central, offset, 4);
        central.insert(central.end(), e.name.begin(), e.name.end());
    }
    const auto centralAt = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    le(out, 0x06054B50, 4);
    le(out, 0, 4);
    le(out, static_cast<std::uint32_t>(entries.size()), 2);
    le(out, static_cast<std::uint32_t>(entries.size()), 2);
    le(out, static_cast<std::uint32_t>(central.size()), 4);
    le(out, centralAt, 4);
    le(out, 0, 2);
    return out;
}

TEST_F(CharacterPackTest, PacksOfOtherToolsReadFromATopFolderAndDeflate) {
    const std::string record = R"({"format": 2, "id": "mine", "name": "Mine"})";
    const am::Bytes recordBytes(record.begin(), record.end());
    // An ASSERT that fails in here leaves the lambda, not the test.
    const auto write = [&](const std::vector<ZipEntry>& entries) {
        const am::Bytes zip = zipOf(entries);
        ASSERT_TRUE(platform::writeFile(path("other.ambrelchar"), zip.data(), zip.size()));
    };
    // The top folder is stripped from the names. The unknown method 12 on notes.txt does no harm
    // because that entry is not needed. A project file is recognised by a whole folder called
    // "project", so "old/project/a.json" counts and "myproject/a" does not.
    write({{"mychar/character.json", recordBytes, 8},
           {"mychar/model.ahm", modelHeader(), 8},
           {"mychar/notes.txt", {'?'}, 12},
           {"old/project/a.json", {'{', '}'}, 0},
           {"myproject/a", {'x'}, 0}});
    am::CharacterPack pack;
    std::string error;
    ASSERT_TRUE(am::readCharPack(path("other.ambrelchar"), pack, error)) << error;
    // A valid id is kept as it is, even without a checksum suffix.
    EXPECT_EQ(pack.info.id, "mine");
    EXPECT_EQ(pack.modelData, modelHeader());
    ASSERT_EQ(pack.projectFiles.size(), 1u);
    EXPECT_EQ(pack.projectFiles[0].name, "a.json");

    // The same method on the model itself is fatal, since that entry has to be read.
    write({{"character.json", recordBytes, 0}, {"model.ahm", modelHeader(), 12}});
    EXPECT_FALSE(am::readCharPack(path("other.ambrelchar"), pack, error));
    EXPECT_EQ(error, "unsupported compression in the character pack");
}

}  // namespace
}  // namespace ambrel::test
