// The European language mode: its tie to the port's language code in both directions, the
// preferences' operations on it, the start-up choice, the readers' step, the five language
// records and the loading pictures.
#include "game/european/language_mode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/european/language_files.h"
#include "game/port/card/save_layout.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_prefs.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

// The port's language as a test holds it, and how often its settings file was saved.
std::uint8_t gPortCode = 0;
// Reset in SetUp, and again inside tests that count the saves of a single step.
int gSaves = 0;

// Ties the preferences to a port made of two globals: the European hooks go into GamePrefs, and
// the port hooks lead to gPortCode and gSaves. Each test can thus change the language at one end
// and look at the other, as well as at the two mode variables. The former GamePrefs hooks are kept
// and put back, since they outlive a single test.
class EuropeanLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = GamePrefs::languageHooks();
        GamePrefs::setLanguageHooks(europeanLanguageHooks());
        PortLanguageHooks port;
        // The hook hands out an address, so the code under test both reads and writes the port's
        // language through it.
        port.language = [] { return &gPortCode; };
        port.save = [] { ++gSaves; };
        setPortLanguageHooks(port);
        gPortCode = 0;
        gSaves = 0;
        wasInitialised_ = gsys->initialised;
        // The setter leaves the port alone while this is false, so the tests of the tie between
        // mode and port need it on.
        gsys->initialised = true;
    }
    // The modes are reset along with the hooks because gameLanguageMode is not part of the fixture
    // and would carry the last language into the next test.
    void TearDown() override {
        GamePrefs::setLanguageHooks(saved_);
        setPortLanguageHooks({});
        gsys->initialised = wasInitialised_;
        gsys->languageMode = 0;
        gameLanguageMode = 0;
    }
    // Reads the mode straight from the flags, where it starts at bit 2: mode 3 is stored as 12.
    // Unlike getLanguage it does not replace an invalid value, so the tests see what was really
    // stored.
    static std::int32_t flagsMode(const GamePrefs& prefs) {
        return static_cast<std::int32_t>((prefs.hardFlags & kLanguageModeMask) >> 2);
    }
    ScopedTestSystem system_;
    LanguageHooks saved_;
    bool wasInitialised_ = false;
};

// Codes 1 and 2 swap places between port and mode, and the other valid ones stay the same. Codes
// without a mode, such as 5 and 7, give 0, while 0x102 gives the same mode as 2, its low byte.
TEST_F(EuropeanLanguage, ModesAndPortCodesMapThroughOneTable) {
    const struct {
        std::int32_t portCode;
        std::int32_t mode;
    } cases[] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 4}, {5, 0}, {7, 0}, {0x102, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.portCode);
        EXPECT_EQ(convertLanguageCode(c.portCode), c.mode);
    }
    // The swap undoes itself, so converting a mode to a port code and back must return it: 1
    // becomes 2, then 1 again.
    for (std::int32_t mode = 0; mode < kLanguageModes; ++mode) {
        EXPECT_EQ(convertLanguageCode(portLanguageCode(mode)), mode) << "the table is its own inverse";
    }
    EXPECT_STREQ(languageWord(2), "ger");
    EXPECT_STREQ(languageWord(9), "eng");
}

TEST_F(EuropeanLanguage, SettingAnInvalidModeMarksTheChangeAndStoresEnglish) {
    GamePrefs prefs;
    gPortCode = 3;  // es
    prefs.storeLanguage(3);
    // Cleared after the preparation, so that a set flag below can only come from setLanguage.
    prefs.changed = false;
    StdoutCapture out;
    const std::uint32_t flags = prefs.setLanguage(7);
    const std::string printed = out.take();
    EXPECT_NE(printed.find("trying to set invalid language mode (7)!!\n"), std::string::npos) << printed;
    EXPECT_TRUE(prefs.changed);
    EXPECT_EQ(flagsMode(prefs), 0);
    EXPECT_EQ(flags, prefs.hardFlags);
    EXPECT_EQ(prefs.hardFlags & (GamePrefs::kRumbleBit | GamePrefs::kStereoBit),
              GamePrefs::kRumbleBit | GamePrefs::kStereoBit)
        << "the other bits stay";
    EXPECT_EQ(gameLanguageMode, 0);
    EXPECT_EQ(gsys->languageMode, 0);
    EXPECT_EQ(gPortCode, 0) << "the port follows to en";
    EXPECT_EQ(gSaves, 1);
}

TEST_F(EuropeanLanguage, SettingTheCurrentModeBringsThePortBackWithoutAChange) {
    GamePrefs prefs;
    prefs.storeLanguage(2);
    prefs.changed = false;
    // The port is moved away on its own: the mode stays 2, so nothing counts as changed, yet the
    // port must still be written back to 1 and saved once.
    gPortCode = 4;
    prefs.setLanguage(2);
    EXPECT_FALSE(prefs.changed);
    EXPECT_EQ(gPortCode, 1) << "de";
    EXPECT_EQ(gSaves, 1);
    // Before the System object has started the port is left alone.
    gsys->initialised = false;
    gPortCode = 4;
    prefs.setLanguage(1);
    EXPECT_EQ(gPortCode, 4);
    EXPECT_EQ(gameLanguageMode, 1);
    EXPECT_EQ(flagsMode(prefs), 1);
}

TEST_F(EuropeanLanguage, GettingAnInvalidModeReadsEnglishWithAMessage) {
    GamePrefs prefs;
    // Mode 9 is written into the flags by hand, as 36, because the setter would store 0 in its
    // place.
    prefs.hardFlags = (prefs.hardFlags & ~kLanguageModeMask) | (9u << 2);
    const int savedPrint = gsys->debugPrint;
    gsys->debugPrint = 1;  // the module print's lines reach the output
    StdoutCapture out;
    EXPECT_EQ(prefs.getLanguage(), 0);
    gsys->debugPrint = savedPrint;
    const std::string printed = out.take();
    EXPECT_NE(printed.find("trying to get invalid language mode!!\n"), std::string::npos) << printed;
}

// Applying 3 over 3 saves nothing. Applying 7, which is no valid code, turns 3 into 0 and so saves
// once.
TEST_F(EuropeanLanguage, ThePortLanguageIsSavedOnlyWhenItChanges) {
    gPortCode = 3;
    applyPortLanguage(3);
    EXPECT_EQ(gSaves, 0);
    applyPortLanguage(7);
    EXPECT_EQ(gPortCode, 0);
    EXPECT_EQ(gSaves, 1);
}

// Building a GamePrefs takes the mode from the port and then writes the matching code back. For 1
// and 2 that is the same code, so nothing is saved; 5 and 9 fall to mode 0, so the port becomes 0
// with one save.
TEST_F(EuropeanLanguage, TheResetChoosesTheModeOfThePortLanguage) {
    const struct {
        std::uint8_t portCode;
        std::int32_t mode;
        std::uint8_t portAfter;
        int saves;
    } cases[] = {{0, 0, 0, 0}, {1, 2, 1, 0}, {5, 0, 0, 1}, {2, 1, 2, 0}, {9, 0, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.portCode));
        gPortCode = c.portCode;
        // Counted afresh for each case, before the constructor that may save.
        gSaves = 0;
        GamePrefs prefs;  // its constructor resets
        EXPECT_EQ(flagsMode(prefs), c.mode);
        EXPECT_EQ(prefs.hardFlags & ~kLanguageModeMask, GamePrefs::kRumbleBit | GamePrefs::kStereoBit);
        EXPECT_EQ(prefs.musicVolume, 8);
        EXPECT_EQ(gameLanguageMode, c.mode);
        EXPECT_EQ(gsys->languageMode, c.mode);
        EXPECT_EQ(gPortCode, c.portAfter) << "nl becomes en once the System object exists";
        EXPECT_EQ(gSaves, c.saves);
        EXPECT_FALSE(prefs.changed) << "a fresh record is unchanged in any language";
    }
}

// The file select reads the card's record, then puts the language in use back through the
// setter: after the settings overlay changed the port's language, the flags, the process-wide
// mode, the System's mode and the port agree again.
TEST_F(EuropeanLanguage, TheFileSelectPutsTheLanguageBackInAllThreePlaces) {
    // The record functions take only the buffer, so the test works on the game-wide preferences.
    // It keeps their flags and change mark to put them back at the end.
    GamePrefs& prefs = gameflow().gamePrefs;
    const std::uint32_t flags = prefs.hardFlags;
    const bool changed = prefs.changed;
    gPortCode = 2;  // fr
    prefs.setLanguage(1);
    std::uint8_t record[ambrel::card::kPrefsRecordSize] = {};
    StdoutCapture quiet;
    writePrefsRecord(record);
    gPortCode = 1;  // the overlay picks de
    // Traced through: the mode in use is 1, the record is read while the port says 1, which means
    // mode 2, and then mode 1 is set again. That last step moves the port to code 2 and marks the
    // change.
    mergePrefsRecord(record);
    EXPECT_EQ(prefs.getLanguage(), 1);
    EXPECT_EQ(gameLanguageMode, 1);
    EXPECT_EQ(gsys->languageMode, 1);
    EXPECT_EQ(gPortCode, 2) << "the port follows the mode put back";
    EXPECT_TRUE(prefs.changed) << "the mode put back differs from the one read";
    prefs.hardFlags = flags;
    prefs.changed = changed;
}

TEST_F(EuropeanLanguage, ReadPreferencesTakeThePortsLanguageSilently) {
    GamePrefs written;
    // The stored mode is the invalid 9. Reading must take the port's language in its place without
    // the invalid-mode message: port code 1 gives mode 2.
    written.hardFlags = GamePrefs::kRumbleBit | (9u << 2);
    std::vector<std::uint8_t> bytes(GamePrefs::kStoredSize + 16, 0);
    RamStream out(bytes.data(), static_cast<int>(bytes.size()));
    written.write(out);
    gPortCode = 1;  // de
    GamePrefs prefs;
    prefs.changed = false;
    RamStream in(bytes.data(), static_cast<int>(bytes.size()));
    StdoutCapture capture;
    prefs.read(in);
    const std::string printed = capture.take();
    EXPECT_EQ(printed.find("invalid language"), std::string::npos) << printed;
    EXPECT_EQ(flagsMode(prefs), 2);
    EXPECT_EQ(gameLanguageMode, 2);
    EXPECT_EQ(gsys->languageMode, 2);
    EXPECT_FALSE(prefs.changed);
    // Reading follows the port, so there is nothing to write back to it.
    EXPECT_EQ(gSaves, 0);
}

TEST_F(EuropeanLanguage, TheFiveLanguagesHaveTheirFilesAndLoadingPictures) {
    GameFlow& flow = gameflow();
    setUpLanguageFiles(flow);
    EXPECT_EQ(flow.loadedLanguage, 0);
    EXPECT_STREQ(gsys->screenLayoutFolder, "screen/sys_blo/");
    EXPECT_STREQ(gsys->textureFolder, "screen/eng_tex/");
    const GameFlow::LanguageFiles& german = flow.languageFiles[2];
    EXPECT_STREQ(german.archiveIndex, "archives/blo__ger.dir");
    EXPECT_STREQ(german.archiveData, "dataDir/archives/blo__ger.arc");
    EXPECT_STREQ(german.screenBundle, "screen/ger_tex/screen.bun");
    EXPECT_STREQ(german.layoutDir, "screen/ger_blo/");
    EXPECT_STREQ(german.textureDir, "screen/ger_tex/");
    EXPECT_STREQ(flow.languageFiles[4].archiveIndex, "archives/blo__ita.dir");

    GamePrefs& prefs = flow.gamePrefs;
    const std::uint32_t flags = prefs.hardFlags;
    // The picture's folder follows the mode held in the preferences; the language files are not
    // set up again between these calls.
    prefs.storeLanguage(4);
    EXPECT_STREQ(loadingPicture(0), "intro/ita_tex/map0.bti");
    prefs.storeLanguage(2);
    EXPECT_STREQ(loadingPicture(2), "intro/ger_tex/map2.bti");
    // Mode 12 has no language, so the picture falls back to the English folder while the picture
    // number 4 is kept.
    prefs.hardFlags = (flags & ~kLanguageModeMask) | (12u << 2);
    StdoutCapture quiet;
    EXPECT_STREQ(loadingPicture(4), "intro/eng_tex/map4.bti");
    prefs.hardFlags = flags;
    // The file table belongs to the game-wide GameFlow, so every entry goes back to English for
    // the tests that follow.
    for (GameFlow::LanguageFiles& language : flow.languageFiles) language = GameFlow::kEnglish;
}

}  // namespace
}  // namespace ambrel::test
