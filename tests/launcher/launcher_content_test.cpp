// The settings client against the real game program: its report read into a snapshot, a
// changed setting, and a failed run that keeps what was read before.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "launcher/content/hd_models.h"
#include "launcher/content/settings_client.h"
#include "launcher/content/texture_pack_download.h"
#include "launcher/hub/button_art.h"
#include "launcher/hub/content_pages.h"
#include "launcher/hub/hub_kit.h"
#include "launcher/hub/installed_data.h"
#include "platform/system_info.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {
namespace {
namespace fs = std::filesystem;
using namespace budlet::launcher;

// Points HOME and the two XDG variables at folders inside the test's temporary directory, so that
// settings looked up through them are not the user's own. The old values come back in TearDown.
class SettingsClientTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            // The old value has to be read before setEnv below replaces it. An empty optional
            // records that the variable was not set at all.
            saved_.emplace_back(name, platform::getEnv(name));
            fs::create_directories(path(std::string("env/") + name));
            platform::setEnv(name, path(std::string("env/") + name));
        }
    }
    void TearDown() override {
        // Runs before the base class's TearDown, so the variables no longer name the temporary
        // folders by then. A variable that was unset is removed again, because an empty value is
        // not the same as no value.
        for (const auto& [name, value] : saved_) {
            if (value)
                platform::setEnv(name, *value);
            else
                platform::unsetEnv(name);
        }
        TempDirTest::TearDown();
    }
    // Polls for up to 600 * 50 ms = 30 s until the worker clears busy. A failed ASSERT returns
    // from this helper, not from the test that called it.
    static void finish(const std::shared_ptr<SettingsClient>& client) {
        for (int i = 0; i < 600 && client->busy.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_FALSE(client->busy.load());
    }
    // Searches the groups in order and returns the first row with this label. group is written on
    // a match and otherwise left alone. The pointer leads into s, so it must not be used once the
    // snapshot changes or its lock is released.
    static const SettingsRow* findRow(const SettingsSnapshot& s, const std::string& label, std::int32_t& group) {
        for (const SettingsGroup& g : s.groups) {
            for (const SettingsRow& r : g.rows) {
                if (r.label == label) {
                    group = g.id;
                    return &r;
                }
            }
        }
        return nullptr;
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Runs three jobs: a dump, a change to one setting, and a dump by a program that does not exist.
// The first two share a client; the third gets its own, preloaded with a good report.
TEST_F(SettingsClientTest, ReadsTheGamesReportChangesASettingAndKeepsItAfterAFailedRun) {
    auto client = std::make_shared<SettingsClient>(AMBREL_GAME_EXE, dir());
    ASSERT_TRUE(startSettingsJob(client, {"--settings-dump"}));
    EXPECT_FALSE(startSettingsJob(client, {"--settings-dump"}));  // one job at a time
    finish(client);
    std::int32_t group = 0;
    std::int32_t row = 0;
    std::int32_t next = 0;
    {
        // The braces limit how long the lock is held: it is released before the next job starts.
        // The row pointer dies with them, so the numbers needed later are copied out.
        std::lock_guard<std::mutex> guard(client->lock);
        ASSERT_TRUE(client->ready) << client->error;
        const SettingsRow* found = findRow(client->snapshot, "Display Mode", group);
        ASSERT_NE(found, nullptr);
        // With fewer than two options the next choice would equal the current one, and the change
        // could not be seen.
        ASSERT_GE(found->options.size(), 2u);
        row = found->row;
        // Moves one option on and wraps at the end: with three options, current 2 gives (2 + 1) %
        // 3 = 0.
        next = (found->current + 1) % static_cast<std::int32_t>(found->options.size());
    }
    ASSERT_TRUE(
        startSettingsJob(client, {"--settings-set", std::to_string(group), std::to_string(row), std::to_string(next)}));
    finish(client);
    {
        std::lock_guard<std::mutex> guard(client->lock);
        EXPECT_TRUE(client->error.empty()) << client->error;
        // The set command answers with a report of its own, so the new value is read from the
        // snapshot without another dump.
        const SettingsRow* changed = findRow(client->snapshot, "Display Mode", group);
        ASSERT_NE(changed, nullptr);
        EXPECT_EQ(changed->current, next);
    }

    // A program that cannot run: an error, and the last good report stays.
    auto broken = std::make_shared<SettingsClient>(path("no-such-game"), dir());
    {
        // The lock guards the client being copied from. The new client has no job yet, so nothing
        // else touches its snapshot.
        std::lock_guard<std::mutex> guard(client->lock);
        broken->snapshot = client->snapshot;
        // Set by hand, as this client has read nothing itself; the check after the failed run then
        // shows that ready is not cleared.
        broken->ready = true;
    }
    ASSERT_TRUE(startSettingsJob(broken, {"--settings-dump"}));
    finish(broken);
    std::lock_guard<std::mutex> guard(broken->lock);
    // rfind with position 0 tests for a prefix. The text inside the brackets is left open, since
    // the reason for a failed start can differ between systems.
    EXPECT_EQ(broken->error.rfind("Could not read the game's settings (", 0), 0u) << broken->error;
    EXPECT_TRUE(broken->ready);
    EXPECT_NE(findRow(broken->snapshot, "Display Mode", group), nullptr);
}

// Feeds logs straight to the parser. One target snapshot is used throughout, so that what a failed
// parse leaves in it can be seen.
TEST(SettingsSnapshot, TakesTheLastReportLineAndLeavesTheTargetOnFailure) {
    SettingsSnapshot s;
    std::string error;
    // The second line is found as a report, but its groups value is a number and not a list. That
    // gives another error than a log with no report in it.
    const std::string log = "[PC Settings] starting\n{\"groups\": 1}\n";
    EXPECT_FALSE(parseSettingsSnapshot(log, s, error));
    EXPECT_EQ(error, "the settings sent by the game have no groups");
    EXPECT_FALSE(parseSettingsSnapshot("log only\n", s, error));
    EXPECT_EQ(error, "the game did not answer with its settings");
    // Two reports and a trailing log line: the second report counts, not the first and not the
    // last line. It also holds values of the wrong type or size, which must not make the whole
    // report fail.
    ASSERT_TRUE(parseSettingsSnapshot(
        "{\"groups\": []}\n{\"groups\": [{\"id\": 3, \"rows\": [7, {\"row\": 2, \"value\": null, \"options\": [\"a\", "
        "1, "
        "\"b\"], \"current\": 1e20}]}], \"hdModels\": [{\"bytes\": -5}], \"message\": \"Saved\"}\nlog after\n",
        s, error));
    ASSERT_EQ(s.groups.size(), 1u);
    EXPECT_EQ(s.groups[0].id, 3);
    // The entry 7 is no object but still takes up a row, so the real row stays at index 1.
    ASSERT_EQ(s.groups[0].rows.size(), 2u);
    // The number between the two strings is dropped, which closes the gap in the list.
    EXPECT_EQ(s.groups[0].rows[1].options, (std::vector<std::string>{"a", "b"}));
    // 1e20 does not fit in 32 bits and gives the smallest value. The null value in the same row
    // does no harm.
    EXPECT_EQ(s.groups[0].rows[1].current, std::numeric_limits<std::int32_t>::min());
    // A negative size becomes 0 and does not wrap round to a huge unsigned number.
    EXPECT_EQ(s.hdModels.at(0).bytes, 0u);
    EXPECT_EQ(s.message, "Saved");
    EXPECT_FALSE(parseSettingsSnapshot("{broken\n", s, error));
    // The broken report failed to parse, so the target still holds the message of the last good
    // one.
    EXPECT_EQ(s.message, "Saved");
}

}  // namespace
}  // namespace ambrel::test

#include <fstream>

#include "launcher/content/saves.h"

namespace ambrel::test {
namespace {

// A save export of one block for the given id and card file name.
std::vector<std::uint8_t> gci(const std::string& id, const std::string& name, std::uint8_t fill) {
    // A header of 64 bytes and one data block of 8192. The whole buffer gets the fill first and
    // the header is then cleared, so the bytes after the id and the name are zero.
    std::vector<std::uint8_t> b(64 + 8192, fill);
    std::fill(b.begin(), b.begin() + 64, 0);
    // The id starts at byte 0 and the name at byte 8. Neither copy checks its length, so the name
    // must end before the block count near the end of the header.
    std::copy(id.begin(), id.end(), b.begin());
    std::copy(name.begin(), name.end(), b.begin() + 8);
    b[57] = 1;  // one block, big-endian
    return b;
}

// Replaces any file already there. The stream is a temporary that closes at the end of the
// statement, so the bytes can be read back as soon as this returns.
void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that is missing or cannot be opened gives an empty vector, so a following at() throws and
// a size check fails.
std::vector<std::uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Works on a card folder inside the temporary directory. An import takes two steps, as in the code
// under test: importSave checks the export and fills a PreparedSave, then writePreparedSave puts
// it on the card.
class SavesTest : public TempDirTest {
protected:
    // Imports a save export whose data bytes are all `fill`; true when it was written.
    bool import(std::uint8_t fill, std::string* error = nullptr) {
        const fs::path source = path("export.gci");
        writeBytes(source, gci("XQBE7K", "Budlet dataFile", fill));
        PreparedSave prepared;
        std::string message;
        // Any outcome but ready counts as not written, alreadyCurrent included. Importing the same
        // fill twice in a row therefore returns false, which is why the tests change the fill each
        // time.
        if (importSave(source, "XQBE7K", card_, prepared, message) != ImportOutcome::ready) {
            if (error) *error = message;
            return false;
        }
        const bool ok = writePreparedSave(prepared, card_, true, message);
        if (error) *error = message;
        return ok;
    }
    // One byte is enough to tell which import is on the card, because the data bytes of an export
    // all carry the same fill. A missing card file makes at() throw.
    std::uint8_t cardFill() { return bytesOf(card_ / "Budlet dataFile").at(100); }
    // The folder need not exist before an import; writing the first save creates it. The backup
    // and fault tests below rely on that too.
    fs::path card_ = fs::path(path("I/save/card0"));
};

TEST_F(SavesTest, AnImportedExportBecomesTheCardFileWithItsStatus) {
    std::string error;
    ASSERT_TRUE(import(0x11, &error)) << error;
    // The card file is the export without its header: 8256 - 64 = 8192 bytes.
    EXPECT_EQ(bytesOf(card_ / "Budlet dataFile").size(), 8192u);
    const auto meta = bytesOf(card_ / ".meta_Budlet dataFile");
    ASSERT_EQ(meta.size(), kCardStatusSize);
    // The status record carries the six characters of the game id at bytes 40 to 45.
    EXPECT_EQ(std::string(meta.begin() + 40, meta.begin() + 46), "XQBE7K");
    EXPECT_TRUE(listBackups(card_).empty());  // nothing was there to back up
    // The data is first written under a .tmp_ name and then moved into place, so nothing may
    // remain under that name.
    EXPECT_FALSE(fs::exists(card_ / ".tmp_Budlet dataFile"));

    PreparedSave prepared;
    // The same id, name and fill as the save on the card, so there is nothing to replace.
    writeBytes(path("again.gci"), gci("XQBE7K", "Budlet dataFile", 0x11));
    EXPECT_EQ(importSave(path("again.gci"), "XQBE7K", card_, prepared, error), ImportOutcome::alreadyCurrent);
    // The id differs in its fourth character alone. That is enough for a refusal, and the message
    // names both ids.
    writeBytes(path("pal.gci"), gci("XQBP7K", "Budlet dataFile", 0x22));
    EXPECT_EQ(importSave(path("pal.gci"), "XQBE7K", card_, prepared, error), ImportOutcome::refused);
    EXPECT_EQ(error, "This save is for Budlet (XQBP7K), but this install is XQBE7K.");
}

// Refused with the reason the name cannot be kept, not as a file that is no export or a damaged save.
TEST_F(SavesTest, ExportNamesThatCannotBeKeptSafelyAreRefused) {
    struct Case {
        std::string name, shown, reason;
    };
    // Device names match in either case and with an extension. A name that breaks two rules gets
    // one reason: ".." both starts and ends with a dot, and the ending is reported. The message
    // shows that name as "_..", hence the separate column.
    const Case cases[] = {
        {"a:b", "a:b", "it holds a ':'"},
        {"con", "con", "Windows keeps that name for a device"},
        {"NUL.dat", "NUL.dat", "Windows keeps that name for a device"},
        {"save.", "save.", "it ends in a dot or a space, which Windows drops"},
        {"save ", "save ", "it ends in a dot or a space, which Windows drops"},
        {".hidden", ".hidden", "it starts with a dot"},
        {"..", "_..", "it ends in a dot or a space, which Windows drops"},
        {"tab\tname", "tab\tname", "it holds a control character"},
        {"a|b", "a|b", "it holds a character Windows does not allow in a file name"},
        // Named like the first game's card file: still an export, refused for its name alone.
        {"Budlet dataFile.", "Budlet dataFile.", "it ends in a dot or a space, which Windows drops"},
    };
    for (const Case& c : cases) {
        // The id matches the install and the export is well formed, so the name is the one thing
        // left to refuse.
        writeBytes(path("x.gci"), gci("XQBE7K", c.name, 1));
        PreparedSave prepared;
        std::string error;
        EXPECT_EQ(importSave(path("x.gci"), "XQBE7K", card_, prepared, error), ImportOutcome::refused) << c.name;
        EXPECT_EQ(error, "This save export names its save \"" + c.shown +
                             "\", which can't be kept as a file name: " + c.reason + ". It can't be imported.");
        // A refusal must leave nothing prepared that a caller could go on to write.
        EXPECT_TRUE(prepared.name.empty()) << c.name;
    }
    // Slashes are not refused but replaced by underscores, so the name stays a single file in the
    // card folder and cannot lead into another one.
    writeBytes(path("x.gci"), gci("XQBE7K", "a/b\\c", 1));
    PreparedSave prepared;
    std::string error;
    ASSERT_EQ(importSave(path("x.gci"), "XQBE7K", card_, prepared, error), ImportOutcome::ready) << error;
    EXPECT_EQ(prepared.name, "a_b_c");
}

// A file larger than the largest export is refused before it is read, however large it is.
TEST_F(SavesTest, AFileLargerThanTheLargestExportIsRefusedUnread) {
    // 8192 * 2043 + 64 = 16736320, the number quoted in the message below. The limit itself is
    // still allowed.
    constexpr std::uintmax_t kLargest = 64 + 8192 * 2043;
    struct Case {
        std::uintmax_t size;
        bool tooLarge;
    };
    // The three sizes are the limit, one byte above it and 8 GiB. The first is refused as well,
    // since a file of zeros is no export, but for another reason; so the start of the message is
    // what tells them apart.
    for (const Case& c : {Case{kLargest, false}, Case{kLargest + 1, true}, Case{std::uintmax_t{8} << 30, true}}) {
        const fs::path big = path("big.gci");
        // resize_file needs a file that exists, so an empty one is made first.
        std::ofstream(big, std::ios::binary).close();
        std::error_code ec;
        fs::resize_file(big, c.size, ec);  // sparse: nothing is written
        // Some file systems cannot hold a file this large. The test is then skipped, because the
        // launcher did nothing wrong.
        if (ec) GTEST_SKIP() << "cannot make a file of " << c.size << " bytes here: " << ec.message();
        PreparedSave prepared;
        std::string error;
        EXPECT_EQ(importSave(big, "XQBE7K", card_, prepared, error), ImportOutcome::refused) << c.size;
        const std::string tooLarge = "This file is too large to be a save (a save export is at most 16736320 bytes): ";
        // The two sides must agree: the size message has to appear above the limit and has to be
        // absent at the limit.
        EXPECT_EQ(error.rfind(tooLarge, 0) == 0, c.tooLarge) << error;
        if (c.tooLarge) {
            EXPECT_NE(error.find("big.gci"), std::string::npos) << error;
        }
        // Gives the space back before the next size. The error code overload keeps a failed
        // removal from throwing.
        fs::remove(big, ec);
    }
}

// The first import finds an empty card and backs up nothing, so seven imports make backups of
// saves 1 to 6. Five are kept, which are 2 to 6.
TEST_F(SavesTest, SevenImportsKeepFiveBackupsAndTwoRestoresBringBackTheSaveBeforeThem) {
    for (std::uint8_t fill = 1; fill <= 7; ++fill) {
        std::string error;
        ASSERT_TRUE(import(fill, &error)) << error;
    }
    std::vector<BackupEntry> backups = listBackups(card_);
    ASSERT_EQ(backups.size(), 5u);
    EXPECT_EQ(bytesOf(backups.front().path / "Budlet dataFile").at(100), 6);  // the save the last import replaced
    // A folder named like no backup stays and is not counted.
    fs::create_directories(backupsFolder(card_) / "20261399-000000");
    EXPECT_EQ(listBackups(card_).size(), 5u);

    std::string message;
    // A restore backs up the save it replaces. The first puts 6 on the card and makes 7 the newest
    // backup, so the second brings 7 back.
    ASSERT_TRUE(restoreNewestBackup(card_, message)) << message;
    EXPECT_EQ(cardFill(), 6);
    ASSERT_TRUE(restoreNewestBackup(card_, message)) << message;
    EXPECT_EQ(cardFill(), 7);
    // Each restore added one backup, and pruning took the count back to five.
    EXPECT_EQ(listBackups(card_).size(), 5u);
    EXPECT_TRUE(fs::is_directory(backupsFolder(card_) / "20261399-000000"));
}

TEST_F(SavesTest, ANewBackupIsKeptEvenWhenOlderOnesLookNewer) {
    // Puts a first save on the card, so that the next import has something to back up.
    ASSERT_TRUE(import(1));
    // Five backups stamped in the future, as after the clock went back.
    for (int i = 0; i < 5; ++i) {
        // These names sort after any stamp made today. If pruning went by name alone, the backup
        // just made would look like the oldest and be the first to go.
        const fs::path future = backupsFolder(card_) / ("29990101-00000" + std::to_string(i));
        fs::create_directories(future);
        writeBytes(future / "Budlet dataFile", std::vector<std::uint8_t>(8192, 0x50));
    }
    ASSERT_TRUE(import(2));
    BackupEntry made;
    std::string message;
    std::vector<std::uint8_t> data(8192, 3);
    // The null pointer means that no status record comes with the data. made receives the folder
    // of the backup taken on the way.
    ASSERT_TRUE(replaceCardSave(card_, "Budlet dataFile", data, nullptr, message, &made)) << message;
    ASSERT_FALSE(made.path.empty());
    EXPECT_TRUE(fs::is_directory(made.path));
    // The backup holds save 2, which was on the card just before, and not the new data with fill
    // 3.
    EXPECT_EQ(bytesOf(made.path / "Budlet dataFile").at(100), 2);
    EXPECT_FALSE(fs::exists(card_ / ".meta_Budlet dataFile"));  // no status given: the old one goes
}

// Each fault in the middle of a replacement leaves the card's save as it was, with its message, and
// no staged file behind.
TEST_F(SavesTest, AFailedStagingBackupOrMoveLeavesTheCardAsItWas) {
    // The message must end with this sentence, so that the player knows the old save is still
    // there.
    const std::string unchanged = " The save on the memory card was not changed.";
    // The stamps of the next few seconds, each already used up to its last counter.
    const auto fillSeconds = [](const fs::path& card) {
        const std::time_t now = std::time(nullptr);
        // Covers the current second and the next two, because the clock may move on between this
        // setup and the import. The stamps are in local time, and 99 is the last counter a second
        // can have.
        for (int ahead = 0; ahead < 3; ++ahead) {
            const std::time_t at = now + ahead;
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&at));
            fs::create_directories(backupsFolder(card) / (std::string(stamp) + "-99"));
        }
    };
    // fault damages a card that already holds a save. Just the start and end of the message are
    // compared, as the middle can hold a path or the system's own error text.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> fault;
        std::string messageStart, messageEnd;
    };
    // Most of the obstacles put one kind of entry where another is needed. A folder with something
    // inside can be neither opened as a file nor replaced by one, and a simple remove does not
    // clear it.
    const std::vector<Case> cases = {
        {"the staged file cannot be written",
         [](const fs::path& card) { fs::create_directories(card / ".tmp_Budlet dataFile" / "x"); }, "Could not write ",
         "." + unchanged},
        {"the backup folder cannot be made",
         [](const fs::path& card) {
             // A plain file takes the place of the backups folder, so no folder can be created
             // below it.
             fs::remove_all(backupsFolder(card));
             std::ofstream(backupsFolder(card)) << "a file";
         },
         "Could not back up the current save (", ")." + unchanged},
        {"the backups of this second are used up", fillSeconds,
         "Could not back up the current save (too many backups this second).", unchanged},
        {"the status record cannot be moved into place",
         [](const fs::path& card) {
             // The first import left a real status record here. It has to go before a folder can
             // take its name.
             fs::remove(card / ".meta_Budlet dataFile");
             fs::create_directories(card / ".meta_Budlet dataFile" / "x");
         },
         "Could not move the new save into place: ", "." + unchanged},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new card for each case, so that one obstacle does not affect the next.
        card_ = path("case" + std::to_string(n++) + "/save/card0");
        std::string message;
        // Must succeed before the obstacle is set up, as there has to be a save that can survive.
        ASSERT_TRUE(import(1, &message)) << message;
        c.fault(card_);
        // Counted after the obstacle is in place, because the used-up stamps are themselves
        // folders named like backups.
        const std::size_t faulted = listBackups(card_).size();
        EXPECT_FALSE(import(2, &message));
        EXPECT_EQ(message.rfind(c.messageStart, 0), 0u) << message;
        // Guards the subtraction below: for a message shorter than the expected ending it would
        // wrap round to a huge position.
        ASSERT_GE(message.size(), c.messageEnd.size()) << message;
        EXPECT_EQ(message.substr(message.size() - c.messageEnd.size()), c.messageEnd) << message;
        EXPECT_EQ(cardFill(), 1);
        // Asks for a regular file and not for mere existence, since in the first case the obstacle
        // is a folder of this very name.
        EXPECT_FALSE(fs::is_regular_file(card_ / ".tmp_Budlet dataFile"));
        // The status record is staged under its own name, which must be gone as well.
        EXPECT_FALSE(fs::exists(card_ / ".tmp_.meta_Budlet dataFile"));
        // Only the failed sidecar move keeps the backup it made; no half-made backup folder stays.
        const bool keepsBackup = std::string(c.what) == "the status record cannot be moved into place";
        // The backup is complete before any file is moved, so a failure at the move comes too late
        // to undo it. In the other cases the count stays where it was.
        EXPECT_EQ(listBackups(card_).size(), faulted + (keepsBackup ? 1 : 0));
    }
}

// A card holding only the status record is still backed up; that backup has no save to restore.
TEST_F(SavesTest, ABackupOfOnlyTheStatusRecordHasNoSaveToRestore) {
    // The card is set up by hand, since an import would also write a save file.
    fs::create_directories(card_);
    writeBytes(card_ / ".meta_Budlet dataFile", std::vector<std::uint8_t>(kCardStatusSize, 7));
    BackupEntry made;
    std::string message;
    const std::vector<std::uint8_t> data(8192, 3);
    // Either of the two files is reason enough for a backup, so made is filled although no save
    // was there.
    ASSERT_TRUE(replaceCardSave(card_, "Budlet dataFile", data, nullptr, message, &made)) << message;
    ASSERT_FALSE(made.path.empty());
    EXPECT_TRUE(fs::is_regular_file(made.path / ".meta_Budlet dataFile"));
    EXPECT_FALSE(fs::exists(made.path / "Budlet dataFile"));
    EXPECT_FALSE(restoreNewestBackup(card_, message));
    EXPECT_EQ(message, "The newest backup has no save file in it.");
    // The failed restore must not touch the new save, which still has fill 3.
    EXPECT_EQ(cardFill(), 3);
}

// Names are date, time and an optional counter. Hour 00 is shown as 12 AM and hour 12 as 12 PM;
// the seconds and the counter are not shown. Month 13 is refused.
TEST(BackupNames, ParseAndShowTheirTime) {
    BackupEntry e;
    ASSERT_TRUE(parseBackupName("20260105-000501", e));
    EXPECT_EQ(formatBackupTime(e), "Jan 5, 12:05 AM");
    ASSERT_TRUE(parseBackupName("20261231-120000-07", e));
    EXPECT_EQ(formatBackupTime(e), "Dec 31, 12:00 PM");
    EXPECT_FALSE(parseBackupName("20261331-120000", e));
    // A trailing slash on the card path must not lead to a different backups folder.
    EXPECT_EQ(backupsFolder("/a/card0/"), backupsFolder("/a/card0"));
}

// Plain arithmetic without files or network: storage verdicts, size texts, download progress and
// where a pack goes.
TEST(TexturePackSizes, StorageVerdictsProgressAndTargets) {
    struct Case {
        std::uint64_t size, free;
        bool known;
        int verdict;
    } cases[] = {
        {1'000'000'000, 2'199'999'999, true, 3},
        {1'000'000'000, 2'200'000'000, true, 2},
        {1'000'000'000, 3'000'000'000, true, 1},
        {1'000'000'000, 0, false, 0},
        {0, 5, true, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(packStorageVerdict(c.size, c.known, c.free).verdict, c.verdict) << c.free;
    const PackStorage s = packStorageVerdict(1'000'000'000, true, 2'199'999'999);
    EXPECT_EQ(s.needed, 2'200'000'000u);
    EXPECT_EQ(s.recommended, 3'000'000'000u);

    // Units are decimal and the text is rounded. One byte below 1 GB is still shown in MB, which
    // gives 1000 and not 1.0 GB.
    EXPECT_EQ(formatDownloadSize(999'999'999), "1000 MB");
    EXPECT_EQ(formatDownloadSize(1'240'690'969), "1.2 GB");
    // Twice the download plus 256 MiB: 2 * 1240690969 + 268435456 = 2749817394.
    EXPECT_EQ(hdTexturesSpaceNeeded(1'240'690'969), 2'749'817'394u);
    std::string detail;
    // 600 of 1240.69 million bytes is 48.4 percent, shown as 48.
    EXPECT_EQ(hdTexturesProgress(600'000'000, 1'240'690'969, false, detail), 48u);
    EXPECT_EQ(detail, "600 MB of 1.2 GB");
    // More bytes than announced stop at 99, so the bar does not look finished while the download
    // still runs.
    EXPECT_EQ(hdTexturesProgress(2'000'000'000, 1'240'690'969, false, detail), 99u);
    // With the flag set the byte counts no longer matter: the result is 101, outside the percent
    // range, and the detail text is emptied.
    EXPECT_EQ(hdTexturesProgress(5, 10, true, detail), 101u);
    EXPECT_TRUE(detail.empty());

    // For these games both sources go into one fixed folder and have no pack name, unlike game 0
    // below.
    for (int game : {1, 7}) {
        const auto sources = texturePackSources(game);
        ASSERT_EQ(sources.size(), 2u);
        EXPECT_EQ(sources[0].size, 3'068'646'745u);
        for (const auto& d : sources) {
            EXPECT_EQ(hdTexturesTarget(game, d).folder, "XQC");
            EXPECT_EQ(hdTexturesTarget(game, d).packName, "");
        }
    }
    const auto first = texturePackSources(0);
    EXPECT_EQ(std::string(first[0].label), "4K");
    EXPECT_EQ(packVariantOf(first[0]), "hd-4k");
    EXPECT_EQ(packVariantOf(first[1]), "hd-1080p");
    // For game 0 the pack name is the variant, so the two resolutions stay apart.
    EXPECT_EQ(hdTexturesTarget(0, first[1]).packName, "hd-1080p");
    EXPECT_NE(first[1].url.find("/download?export=download&confirm=t&id="), std::string::npos);
}

class TexturePackFiles : public TempDirTest {};

TEST_F(TexturePackFiles, FreeSpaceIsMeasuredAtTheNearestFolderAndMarkersAreWritten) {
    std::uint64_t free = 0;
    // None of the three folders exists. The measurement climbs to the nearest one that does, so a
    // target can be checked before it is created.
    EXPECT_TRUE(freeSpaceNear(fs::path(dir()) / "not" / "yet" / "there", free));
    EXPECT_GT(free, 0u);
    fs::create_directories(fs::path(dir()) / "Load" / "Textures" / "XQC");
    // Writes two markers: .ambrel-pack inside the pack's folder with the variant, and .activate
    // one level up with the folder's name. The folder is created beforehand here.
    writeHdTexturesMarkers(dir(), {"XQC", ""}, "1080p");
    std::ifstream marker(fs::path(dir()) / "Load" / "Textures" / "XQC" / ".ambrel-pack");
    std::ifstream activate(fs::path(dir()) / "Load" / "Textures" / ".activate");
    std::string a, b;
    std::getline(marker, a);
    std::getline(activate, b);
    EXPECT_EQ(a, "1080p");
    EXPECT_EQ(b, "XQC");
}

TEST(HdModelRows, StateGivesButtonColourAndText) {
    // The rows also fix which state wins. A message replaces the waiting text, and a running
    // install beats both, as the last row shows with everything set. The size appears in brackets
    // when there is one.
    struct Case {
        HdModelRowState row;
        int button, colour;
        const char* text;
    } cases[] = {
        {{false, false, false, "", ""}, 0, 0, "Not installed"},
        {{true, false, false, "", "3 MB"}, 1, 3, "Installed (3 MB)"},
        {{true, false, false, "", ""}, 1, 3, "Installed"},
        {{false, true, false, "", ""}, 0, 1, "Waiting for the zip in Downloads..."},
        {{false, true, false, "broken", ""}, 0, 4, "broken"},
        {{true, true, true, "broken", ""}, 2, 2, "Installing..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hdRowButtonKind(c.row), c.button) << c.text;
        EXPECT_EQ(hdRowColourKind(c.row), c.colour) << c.text;
        EXPECT_EQ(hdRowStatusText(c.row), c.text);
    }
    EXPECT_STREQ(hdRowButtonLabel(1), "Uninstall");
    EXPECT_STREQ(hdRowButtonLabel(2), "Download");
    // Models are addressed by their index in this list, so its order matters as well as its
    // length.
    ASSERT_EQ(hdModelCatalogue().size(), 6u);
    EXPECT_STREQ(hdModelCatalogue()[4].fileHint, "Red Grumpet/model.dae");
}

TEST(HdModelDownloads, TheUserDirsFileNamesTheDownloadsFolder) {
    // The first usable line decides. $HOME is expanded, but a folder that is just $HOME falls back
    // to Downloads, and the /x after it is not read. A relative path is skipped, so the third text
    // yields its second line, without the trailing spaces and carriage return.
    const fs::path home = "/home/u";
    struct Case {
        const char* text;
        fs::path expected;
    } cases[] = {
        {"# c\nXDG_DOWNLOAD_DIR=\"$HOME/Dl\"\n", home / "Dl"},
        {"XDG_DOWNLOAD_DIR=\"$HOME\"\nXDG_DOWNLOAD_DIR=/x\n", home / "Downloads"},
        {"  XDG_DOWNLOAD_DIR=rel\nXDG_DOWNLOAD_DIR=/srv/dl  \r\n", "/srv/dl"},
        {"", home / "Downloads"},
    };
    for (const Case& c : cases) EXPECT_EQ(xdgDownloadDir(c.text, home), c.expected) << c.text;
    // Without a home folder there is nothing to build a default from, so the result is empty.
    EXPECT_EQ(xdgDownloadDir("", ""), fs::path());
}

class HdModelWatch : public TempDirTest {
protected:
    fs::path downloads() const { return fs::path(dir()) / "dl"; }
    // Creates the folders in the name and replaces a file that is already there, so calling it
    // again stands for a download that is still changing.
    void put(const std::string& name, const std::string& bytes) {
        fs::create_directories((downloads() / name).parent_path());
        std::ofstream(downloads() / name, std::ios::binary) << bytes;
    }
    // One call is one look at the folder, and each look moves the watcher's memory on. The names
    // are sorted because the order of a folder listing is not fixed.
    std::vector<std::string> scan(DownloadsWatcher& w) {
        std::vector<std::string> names;
        for (const fs::path& p : matchModelZips(w)) names.push_back(p.filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A new entry has to look the same in two scans running before it is handed out. The number and
// order of scan calls is therefore part of the test; an extra call would shift the later results.
TEST_F(HdModelWatch, OnlyFinishedNewZipsAndModelFoldersAreHandedOutOnce) {
    using Names = std::vector<std::string>;
    // What exists before start is known to the watcher and is not handed out as new.
    put("old.zip", "PK old");
    fs::create_directories(downloads() / "oldfolder");
    put("oldfolder/a.dae", "x");
    DownloadsWatcher w;
    w.start(downloads(), 2);
    EXPECT_EQ(scan(w), Names{});
    put("Model.ZIP", "PK12");
    put("another.zip.part", "PK");
    put("empty.zip", "");
    put("other.zip", "PK1");
    put("other.zip.crdownload", "PK");
    put("textures/a.png", "x");
    put("models/deep/inner/b.dae", "x");
    put("models2/one/two/three/c.dae", "x");
    EXPECT_EQ(scan(w), Names{});  // first sight
    put("oldfolder/b.dae", "y");  // a folder there before the watch is never handed out
    // The extension matches in either case. Still held back are the partial and the empty file,
    // other.zip because of the .crdownload beside it, textures without a model, and models2, whose
    // model lies one folder too deep. In models it lies two folders down, which is still found.
    EXPECT_EQ(scan(w), (Names{"Model.ZIP", "models"}));
    EXPECT_EQ(scan(w), Names{});  // once
    fs::remove(downloads() / "other.zip.crdownload");
    // The zip had been seen unchanged before, so it comes out in the first scan after its partial
    // file is gone.
    EXPECT_EQ(scan(w), Names{"other.zip"});
    // A known zip that was rewritten counts as new. The contents are 6, 12 and 18 bytes long, so
    // each change shows in the size even where file times are coarse.
    put("old.zip", "PK rewritten");
    EXPECT_EQ(scan(w), Names{});
    put("old.zip", "PK rewritten again");  // changed between scans: waits again
    EXPECT_EQ(scan(w), Names{});
    EXPECT_EQ(scan(w), Names{"old.zip"});
    // A stopped watcher hands out nothing, whatever lies in the folder.
    w.stop();
    EXPECT_EQ(scan(w), Names{});
}

TEST(HdModelDownloads, TheFolderComesFromTheEnvironmentFirst) {
    const auto saved = [](const char* n) { return platform::getEnv(n); };
    // This test has no fixture, so it saves the three variables itself and puts them back at the
    // end.
    const auto downloadsDir = saved("AMBREL_DOWNLOADS_DIR"), profile = saved("USERPROFILE"), home = saved("HOME");
    platform::setEnv("AMBREL_DOWNLOADS_DIR", "/dl");
    EXPECT_EQ(downloadsFolder(), fs::path("/dl"));
    // An empty value counts as not set, so the search goes on to the next source.
    platform::setEnv("AMBREL_DOWNLOADS_DIR", "");
#ifdef _WIN32
    // Windows names the user's Downloads folder itself, before any variable.
    platform::setEnv("USERPROFILE", "/users/f");
    EXPECT_EQ(downloadsFolder(), fs::path(platform::knownDownloadsDirectory()));
    EXPECT_FALSE(downloadsFolder().empty());
    platform::setEnv("USERPROFILE", "");
#else
    // HOME has not been cleared yet, so this also shows that USERPROFILE comes before it.
    platform::setEnv("USERPROFILE", "/users/f");
    EXPECT_EQ(downloadsFolder(), fs::path("/users/f") / "Downloads");
    platform::setEnv("USERPROFILE", "");
    // With the last source gone the result is an empty path and not a relative "Downloads".
    platform::unsetEnv("HOME");
    EXPECT_EQ(downloadsFolder(), fs::path());
#endif
    for (const auto& [name, value] :
         {std::pair{"AMBREL_DOWNLOADS_DIR", downloadsDir}, {"USERPROFILE", profile}, {"HOME", home}}) {
        if (value)
            platform::setEnv(name, *value);
        else
            platform::unsetEnv(name);
    }
}

// The game's side of the installer's commands, answered from a script of reports.
class ScriptedCommands : public SettingsCommands {
public:
    bool busy() const override { return false; }
    // Records the command even when it is then dropped. Tickets count up from 1, which leaves 0
    // free to mean that nothing was started.
    std::uint64_t start(const std::vector<std::string>& args, const std::string&) override {
        started.push_back(args);
        if (drop) return 0;
        return ++ticket;
    }
    // Answers for the latest ticket alone, and while the script has a report left; otherwise the
    // job looks as if it were still running. Each report is used up once. The error text is set on
    // success too, so callers must go by ok.
    bool finished(std::uint64_t t, bool& ok, SettingsSnapshot& report, std::string& error) override {
        if (t != ticket || answers.empty()) return false;
        ok = answers.front().first;
        report = answers.front().second;
        error = "the game failed";
        answers.erase(answers.begin());
        return true;
    }
    // The first number is the model found in a zip and the second the model installed; -1 stands
    // for none.
    static SettingsSnapshot answer(int detected, int installed, const std::string& message = "") {
        SettingsSnapshot s;
        s.hdModelDetected = detected;
        s.hdModelInstalled = installed;
        s.message = message;
        return s;
    }
    std::vector<std::vector<std::string>> started;
    std::vector<std::pair<bool, SettingsSnapshot>> answers;
    std::uint64_t ticket = 0;
    // When set, start refuses commands by returning 0.
    bool drop = false;
};

// Plays a whole job frame by frame. The script is empty while the first command starts, so the
// steps can be checked one at a time.
TEST_F(HdModelWatch, EachZipIsIdentifiedThenInstalledAndAFoundZipMayBeDeleted) {
    put("model.zip", "PK zip");
    HdModelInstaller installer;
    ScriptedCommands game;
    installer.waiting.insert(3);
    // The flag marks a zip that the watch found in Downloads. Those may be offered for deletion; a
    // zip the player picked is passed with false.
    installer.queueZip(downloads() / "model.zip", true);
    installer.frame(0.1f, game);
    ASSERT_EQ(game.started.size(), 1u);
    EXPECT_EQ(game.started[0][0], "--hdmodel-identify");
    // One report for each command: first the zip is recognised as model 3, then model 3 is
    // reported as installed.
    game.answers = {{true, ScriptedCommands::answer(3, -1)}, {true, ScriptedCommands::answer(-1, 3, "Installed it")}};
    // This frame takes the first report and starts the install at once. The second report waits
    // for the next frame, which leaves time to see the row as installing.
    installer.frame(0.1f, game);
    ASSERT_EQ(game.started.size(), 2u);
    EXPECT_EQ(game.started[1],
              (std::vector<std::string>{"--hdmodel-install", "-1", (downloads() / "model.zip").string()}));
    EXPECT_TRUE(installer.rowState(3, {}).installing);
    installer.frame(0.1f, game);
    EXPECT_FALSE(installer.jobActive);
    // The finished install takes model 3 off the waiting list, so its row no longer asks for a
    // download.
    EXPECT_EQ(installer.waiting.count(3), 0u);
    EXPECT_EQ(installer.notice, "Installed it");
    ASSERT_TRUE(installer.deleteOffer.pending);
    // The file is deleted here and not when the install ends, so it stays until the offer is
    // accepted.
    installer.deleteOfferedZip();
    EXPECT_FALSE(fs::exists(downloads() / "model.zip"));
    EXPECT_EQ(installer.statusLine, "Deleted model.zip from Downloads.");

    // A picked zip that holds no catalogue model, then one the game cannot install.
    installer.queueZip(downloads() / "picked.zip", false);
    installer.frame(0.1f, game);
    // Recognised as none of the models, so no install follows and a single report is enough.
    game.answers = {{true, ScriptedCommands::answer(-1, -1)}};
    installer.frame(0.1f, game);
    EXPECT_EQ(installer.statusLine, "picked.zip is not one of the model zips listed here.");
    EXPECT_TRUE(installer.statusError);
    installer.queueZip(downloads() / "bad.zip", false);
    installer.frame(0.1f, game);
    // The install command itself succeeds but reports no installed model. That counts as a
    // failure, and the report's message goes into the text shown on the row of model 1.
    game.answers = {{true, ScriptedCommands::answer(1, -1)}, {true, ScriptedCommands::answer(-1, -1, "no room.")}};
    installer.frame(0.1f, game);
    installer.frame(0.1f, game);
    EXPECT_EQ(installer.rowState(1, {}).message, "Could not install bad.zip: no room. Try downloading it again.");
    EXPECT_FALSE(installer.deleteOffer.pending);
}

// Without a ticket to match, the installer could take whatever report the client still holds for
// the answer to its own command. Both halves check that it does not.
TEST_F(HdModelWatch, AJobFailsWhenItsCommandIsDroppedOrFailsInsteadOfReadingAnOlderReport) {
    HdModelInstaller installer;
    ScriptedCommands game;
    game.drop = true;
    installer.queueZip(downloads() / "a.zip", false);
    installer.frame(0.1f, game);
    // A refused command ends the job in the same frame; there is no ticket to wait for.
    EXPECT_FALSE(installer.jobActive);
    EXPECT_TRUE(installer.statusError);
    EXPECT_EQ(installer.statusLine.rfind("Could not check a.zip: ", 0), 0u) << installer.statusLine;

    // On the real client: the last report names model 2, the identify run fails.
    auto client = std::make_shared<SettingsClient>(path("no-such-game"), dir());
    // An old report that would pass for a successful identify. If it were read, an install of
    // model 2 would follow.
    client->snapshot.hdModelDetected = 2;
    client->snapshot.hdModelInstalled = 2;
    auto commands = commandsOf(client);
    installer = HdModelInstaller{};
    installer.queueZip(downloads() / "b.zip", false);
    installer.frame(0.1f, *commands);
    ASSERT_TRUE(installer.jobActive);
    // Waits up to 200 * 10 ms = 2 s for the failed start to be noticed. The next frame then picks
    // up the result.
    for (int i = 0; i < 200 && client->busy.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    installer.frame(0.1f, *commands);
    EXPECT_FALSE(installer.jobActive);  // no install of model 2 was started
    EXPECT_EQ(installer.job.phase, 0);
    EXPECT_TRUE(installer.statusError);
    // One ticket means one job, the identify; an install would have made it 2.
    EXPECT_EQ(client->lastTicket, 1u);
}

TEST_F(HdModelWatch, ClosingTheWatchDropsQueuedDownloadsButKeepsPickedZips) {
    HdModelInstaller installer;
    installer.startWatching(downloads());
    installer.waiting.insert(2);
    // The paths need not exist, because no frame runs and the queue is not worked on.
    installer.queueZip("a.zip", true);
    installer.queueZip("b.zip", false);
    // Ends the watch, clears the waiting models and removes queued zips that the watch had found.
    // A zip the player chose has nothing to do with the watch and stays.
    installer.stopWatching();
    EXPECT_FALSE(installer.watcher.active);
    EXPECT_TRUE(installer.waiting.empty());
    ASSERT_EQ(installer.queue.size(), 1u);
    EXPECT_EQ(installer.queue[0].path, fs::path("b.zip"));
}

// Rows of items, the page column's squeezing down to a scrolling list, and the eased scrolling.
TEST(SettingsPageLayout, RowsFitThePageColumnSqueezesAndScrollingEases) {
    RowFit fit;
    // Four items of 144 take 576 even without gaps, more than 560. At 120 they take 4 * 120 + 3 *
    // 12 = 516 and fit with the wide gap.
    EXPECT_FALSE(fitRow(4, 560, fit, 12, 144, 8));
    ASSERT_TRUE(fitRow(4, 560, fit, 12, 120, 8));
    EXPECT_FLOAT_EQ(fit.step, 132);
    EXPECT_FLOAT_EQ(fit.total, 516);
    ASSERT_TRUE(fitRow(1, 200, fit, 12, 190, 8));
    EXPECT_FLOAT_EQ(fit.total, 190);
    EXPECT_FALSE(fitRow(1, 100, fit, 12, 190, 8));

    bool scrolls = false;
    // Five items of 40 with gaps of 10 need 240, so at 400 nothing is squeezed. With less room the
    // gaps shrink first, then the items, then the gaps again, and at last the list scrolls.
    fit = settingsPageColumn(5, 400, scrolls);
    EXPECT_FALSE(scrolls);
    EXPECT_FLOAT_EQ(fit.itemWidth, 40);
    EXPECT_FLOAT_EQ(fit.step, 50);
    fit = settingsPageColumn(5, 232, scrolls);  // gaps of 8
    EXPECT_FLOAT_EQ(fit.itemWidth, 40);
    EXPECT_FLOAT_EQ(fit.step, 48);
    fit = settingsPageColumn(5, 212, scrolls);  // (212 - 32) / 5 = 36 high, 8 apart
    EXPECT_FLOAT_EQ(fit.itemWidth, 36);
    EXPECT_FLOAT_EQ(fit.step, 44);
    fit = settingsPageColumn(5, 170, scrolls);  // 30 high, (170 - 150) / 4 = 5 apart
    EXPECT_FALSE(scrolls);
    EXPECT_FLOAT_EQ(fit.itemWidth, 30);
    EXPECT_FLOAT_EQ(fit.step, 35);
    // Five items of 30 with gaps of 5 need 170. At 160 they keep that size and the list scrolls
    // instead.
    fit = settingsPageColumn(5, 160, scrolls);
    EXPECT_TRUE(scrolls);
    EXPECT_FLOAT_EQ(fit.itemWidth, 30);
    EXPECT_FLOAT_EQ(fit.step, 35);

    // A wheel step's target is reached smoothly, then snapped within half a pixel.
    float at = 0;
    int frames = 0;
    // The frame limit ends the loop if the easing stops short of the target. The exact comparison
    // works because the last step snaps to it.
    while (at != 100 && frames < 100) {
        const float next = easeScrollStep(at, 100, 1.0f / 60);
        EXPECT_GT(next, at);
        at = next;
        ++frames;
    }
    EXPECT_EQ(at, 100);
    // Bounds on both sides: it must be neither a jump nor a crawl, and 40 frames at 60 a second
    // are two thirds of a second.
    EXPECT_GT(frames, 5);
    EXPECT_LT(frames, 40);
    EXPECT_EQ(easeScrollStep(99.6f, 100, 0.001f), 100);
    EXPECT_EQ(easeScrollStep(99.5f, 100, 0), 99.5f);  // half a pixel away is not yet there
}

TEST(SettingsPageLayout, HelpPanelRowLayoutAndPages) {
    // One pixel less than 194 removes the panel altogether; it is not squeezed below a usable
    // height.
    EXPECT_EQ(settingsHelpPanelHeight(193), 0.0f);
    EXPECT_EQ(settingsHelpPanelHeight(194), 54.0f);
    EXPECT_EQ(settingsHelpPanelHeight(330), 80.0f);
    EXPECT_EQ(settingsHelpPanelHeight(600), 104.0f);
    // A short label gives layout 0 even in a narrow row. Layout 1 needs both width and few lines:
    // 600 wide with 2 lines gets it, while 2.6 lines or a width of 519 leads to layout 2.
    struct Case {
        float available, label, lines;
        int layout;
    } cases[] = {{600, 200, 1, 0}, {600, 400, 2, 1}, {600, 400, 2.6f, 2}, {519, 400, 2, 2}, {400, 100, 1, 0}};
    for (const Case& c : cases) EXPECT_EQ(settingsRowLayout(c.available, c.label, c.lines), c.layout) << c.available;
    SettingsSnapshot s;
    s.groups.resize(2);
    s.groups[0].name = "Graphics";
    s.groups[1].name = "Audio";
    EXPECT_EQ(settingsPages(s), (std::vector<std::string>{"Graphics", "Audio", "Texture Packs", "HD Models", "Saves"}));
    // This flag takes the two download pages away; the game's own groups and the saves stay.
    s.exactF1 = true;
    EXPECT_EQ(settingsPages(s), (std::vector<std::string>{"Graphics", "Audio", "Saves"}));
}

TEST(SettingsPageHelp, ACommandsMessageShowsOnlyOnThePageItCameFrom) {
    // No program is needed, since no job is started; the fields are set by hand.
    SettingsClient client("", "");
    client.snapshot.message = "Saved.";
    // The saves page's own message and its error flag are fixed here, so they must turn up on that
    // page and nowhere else.
    const auto line = [&](SettingsPageKind page, bool atOrigin, const std::string& hovered) {
        return settingsHelpLine(client, page, atOrigin, hovered, "Backed up.", true);
    };
    const std::string kInvite = "Hover a setting to see what it does.";
    struct Case {
        SettingsPageKind page;
        bool atOrigin;
        const char* hovered;
        std::string text;
        HelpTone tone;
    } cases[] = {
        {SettingsPageKind::group, true, "", "Saved.", HelpTone::text},
        {SettingsPageKind::group, false, "", kInvite, HelpTone::dimmed},
        {SettingsPageKind::group, true, "Row help", "Row help", HelpTone::text},
        {SettingsPageKind::other, true, "", "Saved.", HelpTone::text},
        {SettingsPageKind::other, false, "", "", HelpTone::text},
        {SettingsPageKind::saves, true, "", "Backed up.", HelpTone::error},
    };
    for (const Case& c : cases) {
        const SettingsHelpLine got = line(c.page, c.atOrigin, c.hovered);
        EXPECT_EQ(got.text, c.text) << static_cast<int>(c.page) << c.atOrigin << c.hovered;
        EXPECT_EQ(got.tone, c.tone) << c.text;
    }
    client.snapshot.messageError = true;
    EXPECT_EQ(line(SettingsPageKind::group, true, "").tone, HelpTone::error);
    // A client error shows on any page, even away from the origin and in place of the saves page's
    // own message.
    client.error = "Could not read the game's settings (exit status 1).";
    EXPECT_EQ(line(SettingsPageKind::saves, false, "").text, client.error);
    // A running job comes first: the error above is still set, yet the status is shown.
    client.busy = true;
    client.status = "Downloading HD 4K...";
    EXPECT_EQ(line(SettingsPageKind::other, true, "").text, "Downloading HD 4K...");
}

// The program path is empty, so the jobs fail, but each started one still takes a ticket.
// lastTicket therefore counts the commands that really ran.
TEST(SettingsPageCommands, TheLastCommandOfAFrameRunsAndAPickedCommandBelongsToThePickersPage) {
    Hub h;
    auto client = std::make_shared<SettingsClient>("", "");
    const auto runFrame = [&] {
        // The run is taken out before it is called, so that it could queue another one. The member
        // is then cleared by hand, because a moved-from std::function need not be empty.
        auto after = std::move(h.afterFrame);
        h.afterFrame = nullptr;
        if (after) after();
        for (int i = 0; i < 600 && client->busy.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(client->busy.load());
    };
    h.settingsTab = 1;
    h.settingsGroup = 4;
    // Two commands in the same frame: the later one replaces the earlier, together with its status
    // text.
    queueSettingsCommand(h, client, {"--settings-set", "1", "2", "0"}, "First...");
    queueSettingsCommand(h, client, {"--settings-set", "1", "2", "1"}, "Second...");
    // The tab and page are noted when the command is queued, not when it runs.
    EXPECT_EQ(h.commandTab, 1);
    EXPECT_EQ(h.commandPage, 4);
    runFrame();
    EXPECT_EQ(client->lastTicket, 1u);  // one job, the later command's
    EXPECT_EQ(client->status, "Second...");

    queueSettingsCommand(h, client, {"--settings-reset"}, "Third...");
    // An empty command cancels the one queued before it, so the frame starts no job.
    queueSettingsCommand(h, client, {}, "");
    runFrame();
    EXPECT_EQ(client->lastTicket, 1u);

    // Another page's own after-frame run, set over the queued one, does not stop later commands.
    queueSettingsCommand(h, client, {"--settings-dump"}, "Lost...");
    // Wipes out the queued run from outside. If the hub merely remembered that something was
    // queued, the fourth command would never be scheduled.
    h.afterFrame = [] {};
    queueSettingsCommand(h, client, {"--settings-dump"}, "Fourth...");
    runFrame();
    EXPECT_EQ(client->lastTicket, 2u);
    EXPECT_EQ(client->status, "Fourth...");

    // The player moves to another page while the file dialog is open.
    h.settingsTab = 0;
    h.settingsGroup = 2;
    // The first function is the dialog and may take many frames; the second gets its result when
    // deliverPick is called.
    h.startPick(
        "texpack", [] { return std::string("pack.zip"); },
        [&](const std::string& path) {
            queueSettingsCommand(h, client, {"--texpack-install", path}, "Pack");
        });
    // Opening the dialog has not yet given the command a page; that happens on delivery.
    EXPECT_EQ(h.commandPage, -1);
    // The player is now on group 5, but the command must belong to group 2, where the dialog was
    // opened.
    h.settingsGroup = 5;
    for (int i = 0; i < 600 && h.pick && !h.pick->done.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    h.deliverPick();
    EXPECT_EQ(h.commandTab, 0);
    EXPECT_EQ(h.commandPage, 2);
    EXPECT_TRUE(h.announceResult);
    runFrame();
    EXPECT_EQ(client->lastTicket, 3u);
}

class AreaSnapshotsTest : public TempDirTest {
protected:
    // A valid picture is a default header with its data. Otherwise three bytes are written, too
    // few for a header, to stand for a damaged file.
    void bti(const std::string& relative, bool valid = true) {
        const fs::path file = fs::path(dir()) / relative;
        fs::create_directories(file.parent_path());
        const Bytes bytes = valid ? btiFile(BtiHeader{}) : Bytes{1, 2, 3};
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(AreaSnapshotsTest, TheGamesPicturesComeFromItsScreenFolder) {
    const fs::path data = fs::path(dir()) / "data";
    // A folder that does not exist gives an empty result and no error.
    EXPECT_FALSE(loadAreaSnapshots(data).hasSnapshots);
    bti("data/screen/otona_tex/w_map.bti");
    AreaPictures p = loadAreaSnapshots(data);
    EXPECT_TRUE(p.hasSnapshots);
    EXPECT_EQ(p.worldMap.width, 8);
    EXPECT_TRUE(p.snapshots.empty());
    bti("data/screen/eng_tex/fo_snap.bti");
    // The damaged picture is left out without spoiling the others, so two of the three snapshots
    // remain below.
    bti("data/screen/eng_tex/ya_snap.bti", false);
    bti("data/screen/eng_tex/ca_snap.bti");
    bti("data/screen/eng_tex/sun_64.bti");
    p = loadAreaSnapshots(data);  // eng_tex wins over otona_tex
    // The world map lies in otona_tex alone. The two folders are not merged, so it is gone once
    // eng_tex is used.
    EXPECT_TRUE(p.worldMap.empty());
    EXPECT_EQ(p.snapshots.size(), 2u);
    EXPECT_FALSE(p.sun.empty());
    EXPECT_TRUE(p.hasSnapshots);
    EXPECT_FALSE(loadAreaSnapshots({}).hasSnapshots);
}

TEST(SlideMotions, AreTheSameEveryRunAndDriftThroughTheCentre) {
    // The generator's state is passed in and moved on by each call. Two equal states must give the
    // same series.
    std::uint32_t a = 0x5EED, b = 0x5EED;
    for (int i = 0; i < 20; ++i) {
        const SlideMotion m = nextSlideMotion(a);
        const SlideMotion n = nextSlideMotion(b);
        EXPECT_EQ(m.zoomStart, n.zoomStart);
        EXPECT_EQ(m.panStartX, n.panStartX);
        EXPECT_GE(std::min(m.zoomStart, m.zoomEnd), 1.04f);
        EXPECT_LE(std::max(m.zoomStart, m.zoomEnd), 1.24f);
        // The pan starts on a circle of radius 0.8 and ends at the opposite point, so the middle
        // of the way is the centre.
        EXPECT_NEAR(std::hypot(m.panStartX, m.panStartY), 0.8f, 1e-4f);
        EXPECT_EQ(m.panEndX, -m.panStartX);
    }
}

// The slideshow: the first picture starts 2.5 s in, the next fades in from 7.5 s and takes over at
// 10 s; a single picture keeps drifting with new motions, fading into itself.
TEST(SlideShows, ChangeEverySevenAndAHalfSecondsAndFadeIntoTheNext) {
    // expected is moved on beside seed, so the motions the show should have drawn can be worked
    // out separately.
    std::uint32_t seed = 0x5EED, expected = 0x5EED;
    SlideShow show;
    startSlideShow(show, seed);
    // The order matters: the first motion drawn belongs to the current picture, the second to the
    // next.
    const SlideMotion first = nextSlideMotion(expected), second = nextSlideMotion(expected);
    EXPECT_EQ(show.clock, 2.5f);
    EXPECT_EQ(show.current.panStartX, first.panStartX);
    EXPECT_EQ(show.next.panStartX, second.panStartX);
    struct Case {
        float clock, nextOpacity;
    };
    // 8.75 s is halfway through the fade from 7.5 to 10. An even ramp would give 0.996 at 9.99 s
    // and miss the tolerance, so the fade levels off towards its end.
    for (const Case c : {Case{2.5f, 0}, Case{7.5f, 0}, Case{8.75f, 0.5f}, Case{9.99f, 1}}) {
        EXPECT_NEAR(slideBlend(c.clock).nextOpacity, c.nextOpacity, 1e-3f) << c.clock;
    }
    EXPECT_NEAR(slideBlend(6.25f).currentProgress, 0.5f, 1e-6f);

    for (const std::size_t count : {std::size_t{1}, std::size_t{3}}) {
        seed = 0x5EED;
        startSlideShow(show, seed);
        std::vector<std::size_t> changes;
        SlideMotion shown = show.next;
        // Starting at 2.5 the clock reaches 10 after 7.5 s, and again 7.5 s later, so 16 s hold
        // exactly two changes. Adding 0.01 many times is not exact, hence the tolerance of 1.5
        // frames.
        for (int frame = 1; frame <= 1600; ++frame) {  // 16 s at 100 frames a second
            const std::size_t before = show.index;
            const float clock = show.clock;
            advanceSlideShow(show, 0.01f, count, seed);
            // A clock that went backwards is the sign of a change. With one picture the index
            // cannot show it, since (0 + 1) % 1 is 0 again.
            if (show.clock < clock) {
                changes.push_back(static_cast<std::size_t>(frame));
                EXPECT_EQ(show.index, (before + 1) % count);
                EXPECT_EQ(show.current.panStartX, shown.panStartX);  // the motion it faded in with
                shown = show.next;
            }
        }
        ASSERT_EQ(changes.size(), 2u) << count;
        EXPECT_NEAR(static_cast<float>(changes[0]), 750, 1.5f);
        EXPECT_NEAR(static_cast<float>(changes[1] - changes[0]), 750, 1.5f);
    }

    // Without zoom or pan a picture as wide as the display fills it; a wider one loses its sides.
    const SlideMotion still;
    const SlideView same = slideView(still, 0.5f, 1.5f, 1.5f);
    EXPECT_FLOAT_EQ(same.u0, 0);
    EXPECT_FLOAT_EQ(same.v1, 1);
    // The display is 1.5 wide for its height and the picture 3.0, so 1.5 / 3.0 = half of the width
    // is visible, centred from 0.25 to 0.75.
    const SlideView wide = slideView(still, 0, 1.5f, 3.0f);
    EXPECT_FLOAT_EQ(wide.u0, 0.25f);
    EXPECT_FLOAT_EQ(wide.u1, 0.75f);
    EXPECT_FLOAT_EQ(wide.v0, 0);
}

TEST_F(AreaSnapshotsTest, AnInstallIsValidOnlyWithItsMarkerDataAndEveryArchivePair) {
    const fs::path install = fs::path(dir()) / "i";
    const fs::path data = install / "assets" / "dataDir";
    // The content does not matter here; the check is about which files are present.
    const auto touch = [](const fs::path& f) {
        fs::create_directories(f.parent_path());
        std::ofstream(f) << "x";
    };
    const auto pairs = [&](std::initializer_list<const char*> names) {
        for (const char* n : names) {
            touch(data / "archives" / (std::string(n) + ".arc"));
            touch(data / "archives" / (std::string(n) + ".dir"));
        }
    };
    touch(data / "parms" / "gamePrms.bin");
    // The complete set for an install without European screens. Still missing at this point is the
    // marker, which the next check depends on.
    pairs({"tekis", "bosses", "tekipara", "tekikey", "ufopartsbin", "bridges", "gates", "bomb", "rope", "water",
           "fl_water", "pelletsbin", "budlhead", "effshapes", "weeds", "goal", "blo_eng", "plants"});
    EXPECT_FALSE(hasValidAssets(install));  // no marker
    touch(install / "assets" / ".budlet-assets");
    EXPECT_TRUE(hasValidAssets(install));
    // The presence of this folder alone switches the check to the European set, which asks for
    // five language archives.
    fs::create_directories(data / "screen" / "ger_tex");  // European data need their own screens
    pairs({"blo__eng", "blo__fre", "blo__ger", "blo__spa"});
    touch(data / "archives" / "blo__ita.arc");
    EXPECT_FALSE(hasValidAssets(install));
    fs::create_directories(data / "archives" / "blo__ita.dir");  // a folder is no archive
    EXPECT_FALSE(hasValidAssets(install));
    // The folder has to be removed first, as a file cannot be created under the same name.
    fs::remove(data / "archives" / "blo__ita.dir");
    touch(data / "archives" / "blo__ita.dir");
    // Without this archive the European install still passes, so it is asked for in the other set
    // alone.
    fs::remove(data / "archives" / "plants.arc");
    EXPECT_TRUE(hasValidAssets(install));
}

TEST(ButtonArt, LayersAreRasterisedAtTheirScaleWithTheirLooks) {
    // The scale is rounded up to the next size drawn: 1.25 gives 1.5, and anything below 1 gives
    // 1.
    EXPECT_EQ(artRasterScale(1.25f), 1.5f);
    EXPECT_EQ(artRasterScale(2.0f), 2.0f);
    EXPECT_EQ(artRasterScale(0.8f), 1.0f);
    const ArtImage normal = rasteriseLayer(0, 144, 40, 1);
    // The layer is 28 pixels larger than the button both ways, room for the shadow: 144 + 28 = 172
    // and 40 + 28 = 68. At scale 1.5 the width is 172 * 1.5 = 258.
    ASSERT_EQ(normal.width, 172);
    ASSERT_EQ(normal.height, 68);
    EXPECT_EQ(rasteriseLayer(0, 144, 40, 1.5f).width, 258);
    // Pixels are stored row by row with four bytes each, alpha last. The pointer leads into the
    // image, which must outlive it.
    const auto at = [](const ArtImage& im, int x, int y) {
        return &im.rgba[(static_cast<std::size_t>(y) * im.width + x) * 4];
    };
    EXPECT_EQ(at(normal, 0, 0)[3], 0);                        // outside the shadow
    EXPECT_EQ(at(normal, 86, 34)[3], 255);                    // the face
    EXPECT_GT(at(normal, 86, 34)[1], at(normal, 86, 34)[0]);  // green
    const ArtImage grey = rasteriseLayer(6, 144, 40, 1);
    const std::uint8_t* g = at(grey, 86, 34);
    // Layer 6 is a greyer version of the same face, so red and green lie closer together than in
    // the normal layer.
    EXPECT_LT(std::abs(g[0] - g[1]), std::abs(at(normal, 86, 34)[0] - at(normal, 86, 34)[1]));
    const ArtImage shine = rasteriseShine(40);
    EXPECT_EQ(shine.width, 40);
    // The alpha of the middle pixel, nearly solid, against that of the top left corner below,
    // nearly clear.
    EXPECT_GT(shine.rgba[(20 * 40 + 20) * 4 + 3], 250);
    EXPECT_LT(shine.rgba[3], 20);

    ButtonLook half;
    // Half of a picture plus half of the same picture must give that picture back, which catches
    // rounding or alpha errors in the blend.
    half.weights[0] = half.weights[1] = 0.5f;
    const ArtImage blended = blendLayers({&normal, &normal}, half);
    ASSERT_EQ(blended.rgba.size(), normal.rgba.size());
    int differing = 0;
    for (std::size_t i = 0; i < normal.rgba.size(); i += 4) {
        // Pixels without coverage carry no colour after a blend.
        if (normal.rgba[i + 3] && !std::equal(&normal.rgba[i], &normal.rgba[i] + 4, &blended.rgba[i])) ++differing;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(blendLayers({}, half).rgba.empty());
}

TEST(ButtonArt, StateEasesShinesOnceAndAShortClickStillPresses) {
    // Times are in seconds, and the calls stand for frames of 16 ms. The order of the calls is the
    // test, as each continues from the state the last one left.
    ButtonAnim b;
    animateButton(b, false, false, true, false, 0.016f);
    EXPECT_EQ(b.selected, 1.0f);  // the first frame shows the state at once
    EXPECT_EQ(dominantLayer(computeButtonLook(b)), 3);
    animateButton(b, true, false, true, false, 0.016f);  // the pointer arrives: a shine starts
    // shine is -1 at rest and 0 or more while it runs.
    EXPECT_GE(b.shine, 0.0f);
    float peak = 0;
    // 40 frames are 0.64 s, enough for the shine to rise, pass and end. The pointer leaves at
    // once, which must not cut it short.
    for (int i = 0; i < 40; ++i) {
        animateButton(b, false, false, true, false, 0.016f);
        peak = std::max(peak, computeButtonLook(b).shineAlpha);
    }
    EXPECT_GT(peak, 0.5f);
    EXPECT_EQ(b.shine, -1.0f);
    animateButton(b, false, true, true, false, 0.016f);  // held for one frame only
    float most = 0;
    // The button is no longer held, yet the press must still go down visibly before it returns to
    // exactly 0. Otherwise a click of a single frame could not be seen.
    for (int i = 0; i < 60; ++i) {
        animateButton(b, false, false, true, false, 0.016f);
        most = std::max(most, b.press);
    }
    EXPECT_GE(most, 0.85f);
    EXPECT_EQ(b.press, 0.0f);
    ButtonAnim off;
    // The first frame settles the disabled state; the pointer arrives in the second, where an
    // enabled button would start to shine.
    animateButton(off, false, false, false, true, 0.016f);
    animateButton(off, true, false, false, true, 0.016f);
    EXPECT_EQ(off.shine, -1.0f);  // a disabled button never shines
    // Hover and press are forced to values in between. The weights must still add up to 1, or the
    // blended button would change in brightness, and the disabled layer must stay on top.
    off.hover = 0.4f;
    off.press = 0.3f;
    const ButtonLook look = computeButtonLook(off);
    float sum = 0;
    for (float w : look.weights) sum += w;
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
    EXPECT_EQ(dominantLayer(look), 6);
}

}  // namespace
}  // namespace ambrel::test
