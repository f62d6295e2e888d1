// The settings client against the real game program: its report read into a snapshot, a
// changed setting, and a failed run that keeps what was read before.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "launcher/content/settings_client.h"
#include "platform/system_info.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {
namespace {
namespace fs = std::filesystem;
using namespace budlet::launcher;

class SettingsClientTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            saved_.emplace_back(name, platform::getEnv(name));
            fs::create_directories(path(std::string("env/") + name));
            platform::setEnv(name, path(std::string("env/") + name));
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                platform::setEnv(name, *value);
            else
                platform::unsetEnv(name);
        }
        TempDirTest::TearDown();
    }
    static void finish(const std::shared_ptr<SettingsClient>& client) {
        for (int i = 0; i < 600 && client->busy.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_FALSE(client->busy.load());
    }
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

TEST_F(SettingsClientTest, ReadsTheGamesReportChangesASettingAndKeepsItAfterAFailedRun) {
    auto client = std::make_shared<SettingsClient>(AMBREL_GAME_EXE, dir());
    ASSERT_TRUE(startSettingsJob(client, {"--settings-dump"}));
    EXPECT_FALSE(startSettingsJob(client, {"--settings-dump"}));  // one job at a time
    finish(client);
    std::int32_t group = 0;
    std::int32_t row = 0;
    std::int32_t next = 0;
    {
        std::lock_guard<std::mutex> guard(client->lock);
        ASSERT_TRUE(client->ready) << client->error;
        const SettingsRow* found = findRow(client->snapshot, "Display Mode", group);
        ASSERT_NE(found, nullptr);
        ASSERT_GE(found->options.size(), 2u);
        row = found->row;
        next = (found->current + 1) % static_cast<std::int32_t>(found->options.size());
    }
    ASSERT_TRUE(
        startSettingsJob(client, {"--settings-set", std::to_string(group), std::to_string(row), std::to_string(next)}));
    finish(client);
    {
        std::lock_guard<std::mutex> guard(client->lock);
        EXPECT_TRUE(client->error.empty()) << client->error;
        const SettingsRow* changed = findRow(client->snapshot, "Display Mode", group);
        ASSERT_NE(changed, nullptr);
        EXPECT_EQ(changed->current, next);
    }

    // A program that cannot run: an error, and the last good report stays.
    auto broken = std::make_shared<SettingsClient>(path("no-such-game"), dir());
    {
        std::lock_guard<std::mutex> guard(client->lock);
        broken->snapshot = client->snapshot;
        broken->ready = true;
    }
    ASSERT_TRUE(startSettingsJob(broken, {"--settings-dump"}));
    finish(broken);
    std::lock_guard<std::mutex> guard(broken->lock);
    EXPECT_EQ(broken->error.rfind("Could not read the game's settings (", 0), 0u) << broken->error;
    EXPECT_TRUE(broken->ready);
    EXPECT_NE(findRow(broken->snapshot, "Display Mode", group), nullptr);
}

TEST(SettingsSnapshot, TakesTheLastReportLineAndLeavesTheTargetOnFailure) {
    SettingsSnapshot s;
    std::string error;
    const std::string log = "[PC Settings] starting\n{\"groups\": 1}\n";
    EXPECT_FALSE(parseSettingsSnapshot(log, s, error));
    EXPECT_EQ(error, "the settings sent by the game have no groups");
    EXPECT_FALSE(parseSettingsSnapshot("log only\n", s, error));
    EXPECT_EQ(error, "the game did not answer with its settings");
    ASSERT_TRUE(parseSettingsSnapshot(
        "{\"groups\": []}\n{\"groups\": [{\"id\": 3, \"rows\": [7, {\"row\": 2, \"value\": null, \"options\": [\"a\", "
        "1, "
        "\"b\"], \"current\": 1e20}]}], \"hdModels\": [{\"bytes\": -5}], \"message\": \"Saved\"}\nlog after\n",
        s, error));
    ASSERT_EQ(s.groups.size(), 1u);
    EXPECT_EQ(s.groups[0].id, 3);
    ASSERT_EQ(s.groups[0].rows.size(), 2u);
    EXPECT_EQ(s.groups[0].rows[1].options, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.groups[0].rows[1].current, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(s.hdModels.at(0).bytes, 0u);
    EXPECT_EQ(s.message, "Saved");
    EXPECT_FALSE(parseSettingsSnapshot("{broken\n", s, error));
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
    std::vector<std::uint8_t> b(64 + 8192, fill);
    std::fill(b.begin(), b.begin() + 64, 0);
    std::copy(id.begin(), id.end(), b.begin());
    std::copy(name.begin(), name.end(), b.begin() + 8);
    b[57] = 1;  // one block, big-endian
    return b;
}

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SavesTest : public TempDirTest {
protected:
    // Imports a save export whose data bytes are all `fill`; true when it was written.
    bool import(std::uint8_t fill, std::string* error = nullptr) {
        const fs::path source = path("export.gci");
        writeBytes(source, gci("XQBE7K", "Budlet dataFile", fill));
        PreparedSave prepared;
        std::string message;
        if (importSave(source, "XQBE7K", card_, prepared, message) != ImportOutcome::ready) {
            if (error) *error = message;
            return false;
        }
        const bool ok = writePreparedSave(prepared, card_, true, message);
        if (error) *error = message;
        return ok;
    }
    std::uint8_t cardFill() { return bytesOf(card_ / "Budlet dataFile").at(100); }
    fs::path card_ = fs::path(path("I/save/card0"));
};

TEST_F(SavesTest, AnImportedExportBecomesTheCardFileWithItsStatus) {
    std::string error;
    ASSERT_TRUE(import(0x11, &error)) << error;
    EXPECT_EQ(bytesOf(card_ / "Budlet dataFile").size(), 8192u);
    const auto meta = bytesOf(card_ / ".meta_Budlet dataFile");
    ASSERT_EQ(meta.size(), kCardStatusSize);
    EXPECT_EQ(std::string(meta.begin() + 40, meta.begin() + 46), "XQBE7K");
    EXPECT_TRUE(listBackups(card_).empty());  // nothing was there to back up
    EXPECT_FALSE(fs::exists(card_ / ".tmp_Budlet dataFile"));

    PreparedSave prepared;
    writeBytes(path("again.gci"), gci("XQBE7K", "Budlet dataFile", 0x11));
    EXPECT_EQ(importSave(path("again.gci"), "XQBE7K", card_, prepared, error), ImportOutcome::alreadyCurrent);
    writeBytes(path("pal.gci"), gci("XQBP7K", "Budlet dataFile", 0x22));
    EXPECT_EQ(importSave(path("pal.gci"), "XQBE7K", card_, prepared, error), ImportOutcome::refused);
    EXPECT_EQ(error, "This save is for Budlet (XQBP7K), but this install is XQBE7K.");
}

TEST_F(SavesTest, ExportNamesThatCannotBeKeptSafelyAreRefused) {
    for (const std::string name : {"a:b", "con", "NUL.dat", "save.", "save ", ".hidden", "..", "tab\tname"}) {
        writeBytes(path("x.gci"), gci("XQBE7K", name, 1));
        PreparedSave prepared;
        std::string error;
        EXPECT_EQ(importSave(path("x.gci"), "XQBE7K", card_, prepared, error), ImportOutcome::refused) << name;
        EXPECT_TRUE(prepared.name.empty()) << name;
    }
    writeBytes(path("x.gci"), gci("XQBE7K", "a/b\\c", 1));
    PreparedSave prepared;
    std::string error;
    ASSERT_EQ(importSave(path("x.gci"), "XQBE7K", card_, prepared, error), ImportOutcome::ready) << error;
    EXPECT_EQ(prepared.name, "a_b_c");
}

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
    ASSERT_TRUE(restoreNewestBackup(card_, message)) << message;
    EXPECT_EQ(cardFill(), 6);
    ASSERT_TRUE(restoreNewestBackup(card_, message)) << message;
    EXPECT_EQ(cardFill(), 7);
    EXPECT_EQ(listBackups(card_).size(), 5u);
    EXPECT_TRUE(fs::is_directory(backupsFolder(card_) / "20261399-000000"));
}

TEST_F(SavesTest, ANewBackupIsKeptEvenWhenOlderOnesLookNewer) {
    ASSERT_TRUE(import(1));
    // Five backups stamped in the future, as after the clock went back.
    for (int i = 0; i < 5; ++i) {
        const fs::path future = backupsFolder(card_) / ("29990101-00000" + std::to_string(i));
        fs::create_directories(future);
        writeBytes(future / "Budlet dataFile", std::vector<std::uint8_t>(8192, 0x50));
    }
    ASSERT_TRUE(import(2));
    BackupEntry made;
    std::string message;
    std::vector<std::uint8_t> data(8192, 3);
    ASSERT_TRUE(replaceCardSave(card_, "Budlet dataFile", data, nullptr, message, &made)) << message;
    ASSERT_FALSE(made.path.empty());
    EXPECT_TRUE(fs::is_directory(made.path));
    EXPECT_EQ(bytesOf(made.path / "Budlet dataFile").at(100), 2);
    EXPECT_FALSE(fs::exists(card_ / ".meta_Budlet dataFile"));  // no status given: the old one goes
}

TEST(BackupNames, ParseAndShowTheirTime) {
    BackupEntry e;
    ASSERT_TRUE(parseBackupName("20260105-000501", e));
    EXPECT_EQ(formatBackupTime(e), "Jan 5, 12:05 AM");
    ASSERT_TRUE(parseBackupName("20261231-120000-07", e));
    EXPECT_EQ(formatBackupTime(e), "Dec 31, 12:00 PM");
    EXPECT_FALSE(parseBackupName("20261331-120000", e));
    EXPECT_EQ(backupsFolder("/a/card0/"), backupsFolder("/a/card0"));
}

}  // namespace
}  // namespace ambrel::test
