/*
 * Checks small files that each hold one path on their first line, and the move of these files
 * between the portable config folder and the per-user folder. Reading and writing turn values from
 * relative to absolute form and back depending on the folder, copying is built on that, and
 * adoption and moving fill in missing keys. Marker files in the game folder decide which location
 * is in force. A move therefore touches both key files and marker, and the tests look at both as
 * well as at the message.
 */
#include "game/shell/paths/key_files.h"

#include <gtest/gtest.h>

#include "game/shell/paths/game_folders.h"
#include "tests/shell/folder_tree.h"

namespace ambrel::paths {
namespace {

namespace fs = std::filesystem;

// Compared in full with the marker file, so any change to its wording or line breaks has to be
// made here too.
constexpr const char* kPortableOffText =
    "While this file is here, Free Ambrel keeps its settings in your user folder\n"
    "instead of this game folder. Delete it, or turn on \"Keep settings in the\n"
    "game folder\" in the launcher, to keep them here again.\n";

// An installed game folder "game" (the program's folder) with its portable "config" folder,
// and the per-user data folder beside it.
class KeyFileTest : public test::FolderTreeTest {
protected:
    void SetUp() override {
        FolderTreeTest::SetUp();
        install(game());
    }
    fs::path game() const { return root() / "game"; }
    fs::path config() const { return game() / "config"; }
    static fs::path canonical(const fs::path& p) { return fs::weakly_canonical(p); }
    // The result is dereferenced without a check, so this is only for paths that have a UTF-8
    // form.
    static std::string text(const fs::path& p) { return *utf8Text(p); }
};

// The base is the game folder, not the config folder that holds the file: ../other leads to a
// folder beside the game, whereas from config it would end up inside the game folder.
TEST_F(KeyFileTest, RelativeValueInPortableConfigIsResolvedAgainstTheGameFolder) {
    touch(config() / "budlet2_dir", "../other\nsecond line is ignored\n");
    fs::create_directories(root() / "other");
    const fs::path value = readKeyFile(config() / "budlet2_dir");
    EXPECT_EQ(value, canonical(root() / "other"));
    // Written back it stays absolute: its relative form would climb out of the game folder.
    ASSERT_TRUE(writeKeyFile(config() / "budlet2_dir", value));
    EXPECT_EQ(contents(config() / "budlet2_dir"), text(value) + "\n");
}

// A relative value lets the game folder be moved as a whole, which only makes sense for files
// stored inside it; the user folder gets the absolute path. The stored form uses forward slashes,
// as in tools/DolphinTool.
TEST_F(KeyFileTest, ValueInsideTheGameFolderIsStoredRelativeOnlyInPortableConfig) {
    const fs::path second = game() / "budlet2";
    ASSERT_TRUE(writeKeyFile(config() / "budlet2_dir", second));
    EXPECT_EQ(contents(config() / "budlet2_dir"), "budlet2\n");
    EXPECT_EQ(readKeyFile(config() / "budlet2_dir"), canonical(second));

    ASSERT_TRUE(writeKeyFile(game() / "config" / "dolphin_tool", game() / "tools" / "DolphinTool"));
    EXPECT_EQ(contents(config() / "dolphin_tool"), "tools/DolphinTool\n");

    ASSERT_TRUE(writeKeyFile(userData() / "budlet2_dir", second));
    EXPECT_EQ(contents(userData() / "budlet2_dir"), text(second) + "\n");
    EXPECT_EQ(readKeyFile(userData() / "budlet2_dir"), second);
}

// Only the first line counts, even when it is blank: the /x on the second line of one case is not
// picked up. Blanks, tabs and carriage returns go from the end in any mixture. An empty result
// also stands for a missing file.
TEST_F(KeyFileTest, FirstLineIsTrimmed) {
    const std::string absolute = text(root() / "somewhere");
    struct Case {
        const char* name;
        std::string content;
        fs::path expected;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"blanks and tabs", " \t  \t\n/x\n", {}},
        {"carriage return and blanks", absolute + " \r  \r\n", root() / "somewhere"},
        {"leading blanks", " \t" + absolute + "\n", root() / "somewhere"},
        {"no line end", absolute, root() / "somewhere"},
    };
    for (const Case& c : cases) {
        touch(userData() / "budlet2_dir", c.content);
        EXPECT_EQ(readKeyFile(userData() / "budlet2_dir"), c.expected) << c.name;
    }
    EXPECT_TRUE(readKeyFile(userData() / "missing").empty());
}

// Without a portable config folder there is no base to resolve against, so the text comes back
// unchanged and keyFileBase is empty.
TEST_F(KeyFileTest, RelativeValueOutsidePortableConfigIsReturnedAsItIs) {
    touch(userData() / "budlet2_dir", "some/folder\n");
    EXPECT_EQ(readKeyFile(userData() / "budlet2_dir"), fs::path("some/folder"));
    touch(game() / "Config" / "budlet2_dir", "some/folder\n");
    EXPECT_EQ(readKeyFile(game() / "Config" / "budlet2_dir"), fs::path("some/folder")) << "the name is matched exactly";
    EXPECT_TRUE(keyFileBase(game() / "Config" / "budlet2_dir").empty());
    EXPECT_EQ(keyFileBase(config() / "budlet2_dir"), game());
}

TEST_F(KeyFileTest, TextThatIsNotUtf8IsAnErrorForTheCaller) {
    // The byte e9 starts a three-byte UTF-8 sequence, and the line end after it breaks that
    // sequence.
    touch(config() / "budlet2_dir", "caf\xe9\n");
    std::error_code error;
    fs::path value;
    EXPECT_NO_THROW(value = readKeyFile(config() / "budlet2_dir", error));
    EXPECT_TRUE(value.empty());
    EXPECT_EQ(error, std::make_error_code(std::errc::illegal_byte_sequence));
    EXPECT_NO_THROW(EXPECT_TRUE(readKeyFile(config() / "budlet2_dir").empty()));

    touch(config() / "budlet2_dir", "caf\xc3\xa9\n");
    EXPECT_EQ(readKeyFile(config() / "budlet2_dir", error), canonical(game() / *pathFromUtf8("caf\xc3\xa9")));
    // The variable still held the failure from the first read, so this also shows that a
    // successful read clears it.
    EXPECT_FALSE(error);
}

#ifdef _WIN32
TEST_F(KeyFileTest, ValueOutsideUtf8IsNotWritten) {
    std::error_code error;
    // A lone low surrogate is allowed in a Windows file name but has no UTF-8 form.
    const fs::path odd = root() / std::wstring(1, static_cast<wchar_t>(0xDC00));
    EXPECT_FALSE(writeKeyFile(userData() / "budlet2_dir", odd, error));
    EXPECT_EQ(error, std::make_error_code(std::errc::illegal_byte_sequence));
}
#endif

TEST_F(KeyFileTest, WriteFailsWhereNoFileCanBeMade) {
    touch(root() / "plain");
    // Missing parent folders are normally created, but here the parent is a plain file, so no
    // folder can take its place.
    EXPECT_FALSE(writeKeyFile(root() / "plain" / "budlet2_dir", root()));
    EXPECT_FALSE(writeKeyFile({}, root()));
}

TEST_F(KeyFileTest, CopyingFillsOnlyMissingKeys) {
    const fs::path from = root() / "from";
    ASSERT_TRUE(writeKeyFile(from / "budlet2_dir", root() / "b2"));
    ASSERT_TRUE(writeKeyFile(from / "dolphin_tool", root() / "tool"));
    ASSERT_TRUE(writeKeyFile(from / "install_dir", root() / "inst"));
    ASSERT_TRUE(writeKeyFile(userData() / "budlet2_dir", root() / "kept"));

    // Of the three keys in the source, budlet2_dir is already present and install_dir is not among
    // the keys copied, which leaves one. The existing value wins over the incoming one.
    EXPECT_EQ(copyKeyFiles(from, userData()), 1u);
    EXPECT_EQ(readKeyFile(userData() / "budlet2_dir"), root() / "kept");
    EXPECT_EQ(readKeyFile(userData() / "dolphin_tool"), root() / "tool");
    EXPECT_FALSE(fs::exists(userData() / "install_dir")) << "only the keys that follow the settings";

    // Into the portable configuration folder a value inside the game folder becomes relative.
    ASSERT_TRUE(writeKeyFile(from / "budlet2_dir", game() / "budlet2"));
    EXPECT_EQ(copyKeyFiles(from, config()), 2u);
    // The source file holds an absolute path, so the copy reads the value and writes it anew
    // instead of copying bytes.
    EXPECT_EQ(contents(config() / "budlet2_dir"), "budlet2\n");

    fs::path otherForm = from / "." / "";
    EXPECT_EQ(copyKeyFiles(from, otherForm), 0u);
    EXPECT_EQ(copyKeyFiles({}, from), 0u);
}

// What counts is whether the config folder exists. The first adoption creates it, so the second
// one refuses even though a new user key has appeared.
TEST_F(KeyFileTest, AdoptionFillsOnlyANewPortableConfiguration) {
    EXPECT_FALSE(adoptUserKeyFiles()) << "no user key files";
    ASSERT_TRUE(writeKeyFile(userData() / "dolphin_tool", root() / "tool"));
    EXPECT_TRUE(adoptUserKeyFiles());
    EXPECT_EQ(readKeyFile(config() / "dolphin_tool"), root() / "tool");

    ASSERT_TRUE(writeKeyFile(userData() / "budlet2_dir", root() / "b2"));
    EXPECT_FALSE(adoptUserKeyFiles()) << "an existing configuration is never touched";
    EXPECT_FALSE(fs::exists(config() / "budlet2_dir"));
}

TEST_F(KeyFileTest, AdoptionLeavesAnEmptyConfigFolderAlone) {
    fs::create_directories(config());
    ASSERT_TRUE(writeKeyFile(userData() / "budlet2_dir", root() / "b2"));
    EXPECT_FALSE(adoptUserKeyFiles());
    EXPECT_TRUE(fs::is_empty(config()));
}

TEST_F(KeyFileTest, MovingToTheUserFolderAndBack) {
    std::string message;
    EXPECT_TRUE(moveSettingsLocation(true, message));
    EXPECT_EQ(message, "Settings are already kept in the game folder.");

    ASSERT_TRUE(writeKeyFile(config() / "budlet2_dir", game() / "budlet2"));
    // Leaving the game folder writes the marker and copies the keys. The relative value becomes
    // absolute on the way, since the user folder has no base to resolve it against.
    EXPECT_TRUE(moveSettingsLocation(false, message));
    EXPECT_EQ(message, "Settings are now kept in your user folder (" + displayText(userData()) +
                           "). The copy in the game folder was left as it is. No restart needed.");
    EXPECT_EQ(contents(game() / "portable-off.txt"), kPortableOffText);
    EXPECT_EQ(readKeyFile(userData() / "budlet2_dir"), canonical(game() / "budlet2"));
    EXPECT_EQ(contents(userData() / "budlet2_dir"), text(canonical(game() / "budlet2")) + "\n");
    EXPECT_TRUE(fs::exists(config() / "budlet2_dir")) << "nothing is deleted from the place that is left";
    EXPECT_EQ(decidePortableMode().reason, static_cast<std::int32_t>(PortableReason::PortableOffFile));

    EXPECT_TRUE(moveSettingsLocation(false, message));
    EXPECT_EQ(message, "Settings are already kept in your user folder.");

    ASSERT_TRUE(writeKeyFile(userData() / "budlet2_dir", root() / "changed"));
    ASSERT_TRUE(writeKeyFile(userData() / "dolphin_tool", root() / "tool"));
    // Moving back removes the marker and fills gaps only: budlet2_dir keeps its older value in
    // config although the user's copy has changed since, while dolphin_tool is new there and gets
    // copied.
    EXPECT_TRUE(moveSettingsLocation(true, message));
    EXPECT_EQ(message, "Settings are now kept in the game folder (" + displayText(config()) +
                           "). The copy in your user folder was left as it is. No restart needed.");
    EXPECT_FALSE(fs::exists(game() / "portable-off.txt"));
    EXPECT_EQ(contents(config() / "budlet2_dir"), "budlet2\n") << "key files already there stay";
    EXPECT_EQ(readKeyFile(config() / "dolphin_tool"), root() / "tool");
    EXPECT_EQ(decidePortableMode().reason, static_cast<std::int32_t>(PortableReason::InstalledFolder));
}

TEST_F(KeyFileTest, MoveRefusedWhereTheLocationIsFixed) {
    // This marker fixes the location, so the move is refused even though it asks for the place
    // where the settings already are.
    touch(game() / "portable.txt");
    std::string message;
    EXPECT_FALSE(moveSettingsLocation(true, message));
    EXPECT_EQ(message, describePortableDecision(decidePortableMode()));
    EXPECT_EQ(decidePortableMode().reason, static_cast<std::int32_t>(PortableReason::PortableFile));
}

TEST_F(KeyFileTest, MoveReportsAMarkerThatCannotBeWritten) {
    // The folder is not taken for the marker itself, or the move would answer that the settings
    // are already in the user folder. Keys are copied before the marker is written, so the copy is
    // there when the write fails.
    fs::create_directories(game() / "portable-off.txt");  // a folder in the marker's place
    ASSERT_TRUE(writeKeyFile(config() / "dolphin_tool", root() / "tool"));
    std::string message;
    EXPECT_FALSE(moveSettingsLocation(false, message));
    EXPECT_EQ(message, "Couldn't write " + displayText(game() / "portable-off.txt") + ".");
    EXPECT_TRUE(fs::exists(userData() / "dolphin_tool")) << "a partial move is not undone";
}

TEST_F(KeyFileTest, MoveToAGameFolderThatCannotHoldSettings) {
    struct Case {
        const char* folder;
        bool unwritable;
        PortableReason reason;
    };
    const Case cases[] = {{"ro/game", true, PortableReason::ReadOnlyFolder},
                          {"AppTranslocation/game", false, PortableReason::Translocated}};
    for (const Case& c : cases) {
        const fs::path folder = root() / fs::path(c.folder);
        if (c.unwritable) {
            ASSERT_FALSE(isWritableFolder(folder));
        }
        install(folder);
        // The marker puts the settings in the user folder, so the call has a real move to refuse.
        // It must survive the refusal, because removing it would change the location in force.
        touch(folder / "portable-off.txt");
        setProgram(folder / "ambrel");
        std::string message;
        EXPECT_FALSE(moveSettingsLocation(true, message)) << c.folder;
        PortableDecision expected;
        expected.reason = static_cast<std::int32_t>(c.reason);
        EXPECT_EQ(message, describePortableDecision(expected)) << c.folder;
        EXPECT_TRUE(fs::exists(folder / "portable-off.txt"));
    }
}

// Two spellings of one place are equal whether or not the place exists, but an empty path equals
// nothing, not even another empty path.
TEST_F(KeyFileTest, SamePathComparesFileSystemObjects) {
    fs::create_directories(root() / "a" / "b");
    EXPECT_TRUE(samePath(root() / "a", root() / "a" / "b" / ".."));
    EXPECT_TRUE(samePath(root() / "new", root() / "a" / ".." / "new")) << "places that do not exist yet";
    EXPECT_FALSE(samePath(root() / "a", root() / "a" / "b"));
    EXPECT_FALSE(samePath({}, {}));
}

}  // namespace
}  // namespace ambrel::paths
