/*
 * Checks how the settings record is written as JSON, read back and protected when a file is
 * malformed or a write fails, and also the folder rules and text conversions beside it. The
 * fixture points APPDATA into a temporary folder, so configDir, save and load all work there. The
 * load table runs each text over a record whose fields differ from the defaults, which tells three
 * results apart: a field that was read, one reset to its default and one left alone. Whole records
 * are compared through configText.
 */
#include "tools/common/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/temp_dir_test.h"

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

namespace am {
namespace {

namespace platform = ambrel::platform;

// What a new record saves, byte for byte (no newline after the brace).
constexpr const char* kGoldenConfig = R"({
  "assetsDir": "",
  "favorites": [],
  "gameExe": "",
  "ignoreDecorSelection": false,
  "language": "en",
  "lastMap": "",
  "localGizmo": false,
  "pieces": [],
  "placeRecents": [],
  "recentMaps": [],
  "recents": [],
  "showSidePanel": true,
  "showToolbox": true,
  "sidePanelWidth": 360.0,
  "sideSplit": 0.5799999833106995,
  "snap": true,
  "snapAngle": 15.0,
  "snapStep": 25.0,
  "toolboxWidth": 300.0,
  "tutorialDone": false
})";

class ConfigTest : public ambrel::test::TempDirTest {
protected:
    void SetUp() override {
        // The base class goes first, because path() on the next line relies on the temporary
        // folder.
        TempDirTest::SetUp();
        env_.set("APPDATA", path("roaming"));
    }
    // Worked out anew on each call, since the folder follows APPDATA and a test may change that.
    std::string file() const { return platform::joinPath(configDir(), "config.json"); }
    void writeConfig(const std::string& text) const {
        // load may be tested before any save, so the folder has to be created here.
        ASSERT_TRUE(platform::createDirectories(configDir()));
        ASSERT_TRUE(platform::writeFile(file(), text.data(), text.size()));
    }
    ambrel::test::ScopedEnv env_;
};

// The saved bytes are a fixed format with sorted keys. Floats are widened to double before
// printing, which is why 0.58f appears as 0.5799999833106995.
TEST_F(ConfigTest, NewRecordSavesTheGoldenFile) {
    const Config config;
    ASSERT_TRUE(config.save());
    EXPECT_EQ(platform::readTextFile(file()), kGoldenConfig);
    EXPECT_EQ(configDir(), platform::joinPath(path("roaming"), "ambrel_devodizo"));
}

TEST_F(ConfigTest, SavedRecordLoadsBackWithNonAsciiTextAsItIs) {
    Config config;
    config.assetsDir = "C:/Juegos/año 1/assets";
    config.pieces = {{"Mi pieza", "piece:7"}};
    config.recentMaps = {"b.json", "a.json"};
    config.snapStep = 10.0f;
    config.localGizmo = true;
    ASSERT_TRUE(config.save());
    EXPECT_NE(platform::readTextFile(file())->find("año 1"), std::string::npos);
    Config back;
    ASSERT_TRUE(back.load());
    EXPECT_EQ(back.assetsDir, config.assetsDir);
    EXPECT_EQ(back.pieces, config.pieces);
    EXPECT_EQ(back.recentMaps, config.recentMaps);
    EXPECT_EQ(back.snapStep, 10.0f);
    EXPECT_TRUE(back.localGizmo);
}

struct LoadCase {
    const char* name;
    const char* text;  // null: no file at all
    // The expected result of load. False does not mean that nothing changed: a wrong type in one
    // field gives false while the other fields are still taken over.
    bool loaded;
    // Checked on a record whose fields all differ from the defaults before the load.
    void (*check)(const Config&);
};

// A record with every field away from its default, so each case can see what the load touched.
Config marked() {
    Config c;
    c.assetsDir = c.gameExe = c.lastMap = c.language = "old";
    c.recentMaps = c.favorites = c.recents = c.placeRecents = {"old"};
    c.pieces = {{"old", "old"}};
    // These three default to true and the next three to false, so each is set to the opposite. The
    // floats default to 25, 15, 300, 360 and 0.58, none of which is 1. A new setting needs a value
    // here too, or the cases cannot see what happens to it.
    c.snap = c.showToolbox = c.showSidePanel = false;
    c.tutorialDone = c.ignoreDecorSelection = c.localGizmo = true;
    c.snapStep = c.snapAngle = c.toolboxWidth = c.sidePanelWidth = c.sideSplit = 1.0f;
    return c;
}

// For text that is not a JSON object as a whole: the record must come out exactly as it went in.
void untouched(const Config& c) { EXPECT_EQ(configText(c), configText(marked())); }
// For an accepted object without keys: absent fields go back to their defaults instead of keeping
// what the record held before.
void defaults(const Config& c) { EXPECT_EQ(configText(c), configText(Config{})); }

const LoadCase kLoadCases[] = {
    {"no file", nullptr, false, untouched},
    {"empty file", "", false, untouched},
    {"empty object", "{}", true, defaults},
    {"byte-order mark", "\xEF\xBB\xBF{}", true, defaults},
    {"array", "[1, 2]", false, untouched},
    {"string", "\"text\"", false, untouched},
    {"comment", "{} // note", false, untouched},
    {"trailing comma", R"({"snap": true,})", false, untouched},
    {"text after the object", "{} x", false, untouched},
    {"integer float", R"({"snapStep": 10})", true, [](const Config& c) { EXPECT_EQ(c.snapStep, 10.0f); }},
    {"later duplicate wins", R"({"language": "es", "language": "fr"})", true,
     [](const Config& c) { EXPECT_EQ(c.language, "fr"); }},
    {"unknown key", R"({"zoom": 3, "snap": false})", true, [](const Config& c) { EXPECT_FALSE(c.snap); }},
    // A wrong type keeps that field; the keys before and after it are still read.
    {"string float", R"({"assetsDir": "A", "language": "es", "snapStep": "10", "snapAngle": 5, "localGizmo": false})",
     false,
     [](const Config& c) {
         EXPECT_EQ(c.assetsDir, "A");
         EXPECT_EQ(c.language, "es");
         // Present but of the wrong type, so the marked value 1 stays; the absent sideSplit below
         // is reset to its default instead.
         EXPECT_EQ(c.snapStep, 1.0f);
         EXPECT_EQ(c.snapAngle, 5.0f);
         EXPECT_FALSE(c.localGizmo);
         EXPECT_EQ(c.sideSplit, 0.58f);  // absent: the default
     }},
    {"number for a boolean", R"({"snap": 1, "tutorialDone": false})", false,
     [](const Config& c) {
         // The number 1 is not taken as true; the field keeps the false from marked().
         EXPECT_FALSE(c.snap);
         EXPECT_FALSE(c.tutorialDone);
     }},
    {"boolean for a number", R"({"toolboxWidth": true})", false,
     [](const Config& c) { EXPECT_EQ(c.toolboxWidth, 1.0f); }},
    {"null string", R"({"gameExe": null, "lastMap": "m"})", false,
     [](const Config& c) {
         // Null counts as a wrong type, not as an empty string or an absent key.
         EXPECT_EQ(c.gameExe, "old");
         EXPECT_EQ(c.lastMap, "m");
     }},
    {"piece of three strings", R"({"pieces": [["n", "r", "extra"]]})", true,
     [](const Config& c) {
         // The first two strings make the pair and further ones are ignored, whereas a piece with
         // fewer than two rejects the list and keeps the old one.
         EXPECT_EQ(c.pieces, (decltype(c.pieces){{"n", "r"}}));
     }},
    {"piece of one string", R"({"pieces": [["n"]]})", false,
     [](const Config& c) { EXPECT_EQ(c.pieces, marked().pieces); }},
    {"plain string piece", R"({"pieces": ["n"]})", false,
     [](const Config& c) { EXPECT_EQ(c.pieces, marked().pieces); }},
    {"list with a number", R"({"recents": ["a", 2]})", false,
     [](const Config& c) { EXPECT_EQ(c.recents, marked().recents); }},
};

TEST_F(ConfigTest, LoadCases) {
    for (const auto& test : kLoadCases) {
        SCOPED_TRACE(test.name);
        // Removes what the previous case left, so that a case with null text really finds no file.
        platform::removeFile(file());
        if (test.text) writeConfig(test.text);
        Config config = marked();
        EXPECT_EQ(config.load(), test.loaded);
        test.check(config);
    }
}

// load does not keep keys it does not know, so saving again gives exactly the file of a new
// record.
TEST_F(ConfigTest, UnknownKeyIsGoneAfterTheNextSave) {
    writeConfig(R"({"zoom": 3})");
    Config config;
    ASSERT_TRUE(config.load());
    ASSERT_TRUE(config.save());
    EXPECT_EQ(platform::readTextFile(file()), kGoldenConfig);
}

TEST_F(ConfigTest, WithoutAppDataTheFolderIsBelowTheWorkingFolder) {
    env_.set("APPDATA", std::nullopt);
    // An unset variable and an empty one give different relative folders: unset uses the name with
    // "_config", empty uses the plain name.
    EXPECT_EQ(configDir(), "ambrel_devodizo_config");
    ASSERT_TRUE(Config{}.save());
    EXPECT_TRUE(platform::fileExists(path("ambrel_devodizo_config/config.json")));
    env_.set("APPDATA", "");
    EXPECT_EQ(configDir(), "ambrel_devodizo");
}

TEST_F(ConfigTest, FailedWriteKeepsTheOldFileAndReportsIt) {
#ifdef _WIN32
    GTEST_SKIP() << "the file-size limit is a POSIX resource limit";
#else
    Config old;
    old.language = "es";
    ASSERT_TRUE(old.save());
    const auto before = platform::readTextFile(file());
    Config bigger;
    // A hundred strings of 100 characters need over 10000 bytes, well past the limit of 1024 set
    // below, so the write has to fail partway.
    bigger.recents.assign(100, std::string(100, 'x'));
    // Past the limit a write fails with EFBIG instead of raising SIGXFSZ.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = bigger.save();
    // The limit holds for the whole process, so it is lifted before the expectations, whose report
    // may itself go to a file.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(saved);
    // A failed save must leave the earlier file with the same bytes, not a cut or empty one.
    EXPECT_EQ(platform::readTextFile(file()), before);
#endif
}

TEST_F(ConfigTest, GameFolderIsTheParentOfTheAssetsFolder) {
    Config config;
    EXPECT_EQ(config.gameFolder(), "");
    config.assetsDir = "G/assets";
    EXPECT_EQ(config.gameFolder(), "G");
    config.assetsDir = "G/assets/";
    // The parent is what stands before the last separator. With a slash at the end, that separator
    // is the final one, so the result is the assets folder itself.
    EXPECT_EQ(config.gameFolder(), "G/assets");
}

TEST(ToUtf8, ConvertsAndRejectsUnpairedSurrogates) {
    EXPECT_EQ(toUtf8(std::u16string_view{}), "");
    // The emoji lies outside the 16-bit range, so its two surrogate units must combine into one
    // four-byte sequence; U+00F1 takes two bytes.
    EXPECT_EQ(toUtf8(std::u16string_view(u"a\u00f1o \U0001F600")), "año \xF0\x9F\x98\x80");
    EXPECT_EQ(toUtf8(std::u16string_view(u"a\u00f1o")), "\x61\xC3\xB1\x6F");
    // An unpaired surrogate, high or low, is the file system's conversion error.
    for (const char16_t unit : {u'\xD800', u'\xDC00'}) {
        // The bad unit stands between two letters, so neither the start nor the end of the text
        // explains the failure. The array has no terminator, hence the explicit length.
        const char16_t text[] = {u'x', unit, u'y'};
        // Caught by hand because the error code and the text are checked as well as the type.
        try {
            toUtf8(std::u16string_view(text, 3));
            ADD_FAILURE() << "converted";
        } catch (const std::filesystem::filesystem_error& error) {
            EXPECT_EQ(error.code(), std::make_error_code(std::errc::illegal_byte_sequence));
            EXPECT_NE(std::string(error.what()).find("Cannot convert character sequence"), std::string::npos);
        }
    }
    // 0xC3 opens a two-byte sequence whose second byte is absent. This direction reports a
    // range_error, not a file system error.
    EXPECT_THROW(pathFromUtf8("\xC3"), std::range_error);
}

}  // namespace
}  // namespace am
