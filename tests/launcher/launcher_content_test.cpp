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
