// The quick save file: writer to reader round trip, the reader's error table in its order, the
// mode text and test switches, the newest-save choice and deleting a card file's quick save.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/port/card/memory_card_folders.h"
#include "game/port/quick_save.h"
#include "game/port/quicksave/mode_text.h"
#include "game/port/quicksave/quick_save_files.h"
#include "game/port/quicksave/save_record.h"
#include "game/port/quicksave/sha256.h"
#include "platform/crc32.h"
#include "platform/file_handle.h"
#include "platform/files.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {
namespace {

using namespace ambrel::quicksave;

// The text given by the settings hook in SetUp and stored by goodRecord. The two must agree, or
// the reader refuses the record for its settings.
const char* gSimSettings = "fps=30;";

// Gives each test its own save folder under the temporary directory and an environment without
// test switches, so that a record from goodRecord is accepted until a test changes something.
class QuickSaveFile : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The variable is set before the folder is reset, so that a folder chosen after the reset
        // cannot come from the old value.
        env_.set("AMBREL_SAVE_DIR", path("save"));
        card::resetSaveFolderForTests();
        // testSwitches() reads the environment, and the reader compares its text with the one in
        // the file. A switch left over from the shell would make the reader refuse goodRecord,
        // whose switches text is empty.
        for (const char* name : {"BUDLET_NETPLAY_SEED", "BUDLET_UNLOCK_ALL", "BUDLET_COOP_CAPTAINS",
                                 "BUDLET_NETPLAY_TEST_PREROLL_RAND", "BUDLET_NETPLAY_TEST_NAVI_TO_BOSS"}) {
            env_.set(name, std::nullopt);
        }
        setQuickSaveHooks({[] { return gSimSettings; }});
    }
    void TearDown() override {
        // The hooks and the save folder outlive a test, so both are put back before the next one
        // starts.
        setQuickSaveHooks({});
        card::resetSaveFolderForTests();
        TempDirTest::TearDown();
    }

    // A well-formed save of card file 1 (slot 2) made by this very build, 3 ticks long.
    static SaveRecord goodRecord() {
        SaveRecord r;
        // The digest is that of the running build, because the reader refuses a save with another
        // one.
        EXPECT_TRUE(buildFingerprint(r.buildDigest));
        r.releaseText = releaseText();
        r.simSettings = gSimSettings;
        // Hash and text go together: a test that changes simSettings and still wants a consistent
        // record must set this again.
        r.simSettingsHash = textHash(r.simSettings);
        r.modeText = buildModeText({});
        r.sessionSeed = 77;
        r.day = 4;
        r.stage = 1;
        // Must match the default slot of write() below. A file whose name gives another slot than
        // its record is passed over by pickNewest.
        r.fileSlot = 2;
        r.startTick = 1000;
        r.tutorialFlag = 1;
        // Each word repeats its index in all four bytes, so word 11 is 0x0b0b0b0b and a shifted or
        // swapped word shows.
        for (int i = 0; i < kClockWords; ++i) r.clock[i] = 0x01010101u * std::uint32_t(i);
        r.tickCount = 3;
        r.stateHash = 0x0123456789abcdefull;
        r.viewBlock = {1, 2, 3};
        r.cardBlock.assign(kCardBlockSize, 0x5a);
        // The size must be tickCount times kRecordSize. A test that changes one has to change the
        // other, as the empty save below does.
        r.records.assign(3 * kRecordSize, 0);
        // The cast keeps the low eight bits, so the pattern starts again at 0 after 255.
        for (std::size_t i = 0; i < r.records.size(); ++i) r.records[i] = static_cast<std::uint8_t>(i);
        return r;
    }
    // The slot picks only the file name; the slot inside the record stays as it is, so the two can
    // be made to differ. An existing file of that slot is replaced.
    std::string write(const SaveRecord& record, int slot = 2) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(encodeRecord(record, bytes));
        return writeBytes(bytes, slot);
    }
    // Stores the bytes without looking at them, so damaged files go through here too. The path is
    // returned even when the store fails, as EXPECT only marks the test as failed and goes on.
    std::string writeBytes(const std::vector<std::uint8_t>& bytes, int slot = 2) {
        std::string error;
        const std::string file = pathForSlot(slot);
        EXPECT_TRUE(storeBytes(file, bytes, error)) << error;
        return file;
    }
    // Expects the read to fail and answers the reader's message. A read that succeeds fails the
    // test here.
    static std::string readError(const std::string& file) {
        SaveRecord record;
        ModeInfo mode;
        std::string error;
        EXPECT_FALSE(readFile(file, record, mode, error));
        return error;
    }
    // The bytes with their CRC made right again.
    static void reseal(std::vector<std::uint8_t>& bytes) {
        // The CRC covers everything before the last four bytes and is stored in those four, lowest
        // byte first. The vector must hold at least four bytes, or the subtraction wraps round.
        const std::uint32_t crc = crc32(bytes.data(), bytes.size() - 4);
        for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }

    // As a member it lives until after TearDown, so the variables set through it still hold while
    // TearDown runs.
    ScopedEnv env_;
};

TEST_F(QuickSaveFile, WhatTheWriterStoresTheReaderGivesBack) {
    const SaveRecord saved = goodRecord();
    const std::string file = write(saved);
    EXPECT_EQ(file, card::saveFolder() + "/quicksave/2.qsv");
    SaveRecord back;
    ModeInfo mode;
    std::string error;
    ASSERT_TRUE(readFile(file, back, mode, error)) << error;
    EXPECT_EQ(back.buildDigest, saved.buildDigest);
    EXPECT_EQ(back.day, 4u);
    EXPECT_EQ(back.fileSlot, 2u);
    EXPECT_EQ(back.tutorialFlag, 1);
    EXPECT_EQ(back.clock[11], saved.clock[11]);
    EXPECT_EQ(back.stateHash, saved.stateHash);
    EXPECT_EQ(back.viewBlock, saved.viewBlock);
    EXPECT_EQ(back.cardBlock, saved.cardBlock);
    EXPECT_EQ(back.records, saved.records);
    EXPECT_EQ(mode.vs, 0);
    EXPECT_FALSE(platform::fileExists(file + ".tmp"));

    // The old reader entry the start-up uses.
    FileHeader header;
    // Starts as true, so that the false expected below can only come from the call.
    bool versus = true;
    ASSERT_TRUE(quicksave::readFile(file, header, versus, error)) << error;
    EXPECT_EQ(header.tickCount, 3u);
    EXPECT_FALSE(versus);

    // A save made before any tick of the day was recorded is well formed.
    SaveRecord empty = goodRecord();
    empty.tickCount = 0;
    empty.records.clear();
    // The record still holds three ticks from the first read, so this also shows that the reader
    // clears old records. The file replaces the one stored above.
    ASSERT_TRUE(readFile(write(empty), back, mode, error)) << error;
    EXPECT_TRUE(back.records.empty());

    // A sim settings text of exactly the limit is accepted; one byte more is not written.
    SaveRecord longest = goodRecord();
    // The settings hash still belongs to the old text. decodeRecord takes the record all the same,
    // so this step is about the length alone; readFile is the one that compares settings.
    longest.simSettings.assign(kMaxText, 'x');
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(encodeRecord(longest, bytes));
    EXPECT_TRUE(decodeRecord(bytes, back, error)) << error;
    longest.simSettings += 'x';
    EXPECT_FALSE(encodeRecord(longest, bytes));
}

// A store that fails says which step failed, leaves no temporary file and keeps the old save.
TEST_F(QuickSaveFile, AFailedStoreNamesTheStepThatFailed) {
    const std::vector<std::uint8_t> old = {1, 2, 3};
    const std::vector<std::uint8_t> fresh = {4, 5};
    struct Case {
        const char* what;
        // Puts the obstacle in place before the store runs, and builds the expected text from the
        // path, which differs from run to run.
        std::function<std::string(const std::string& file)> block;  // answers the error's start
        bool reasonFollows;                                         // the host's words end it
    };
    const Case cases[] = {
        {"a folder where the temporary file goes",
         [](const std::string& file) {
             // Creating the inner folder makes the .tmp path itself a folder, so no file can be
             // opened for writing there.
             EXPECT_TRUE(platform::createDirectories(file + ".tmp/inside"));
             return "cannot create " + file + ".tmp: ";
         },
         true},
        {"a folder with something in it where the save goes",
         [](const std::string& file) {
             // Here the temporary file can be written and only the last step, putting it in the
             // place of the save, fails. A folder that is not empty cannot be replaced by a file.
             EXPECT_TRUE(platform::createDirectories(file + "/inside"));
             return "cannot replace " + file;
         },
         false},
    };
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a slot of its own (0, then 1), so that the folders left by one case do
        // not block the next.
        const std::string file = pathForSlot(slot++);
        const std::string expected = c.block(file);
        std::string error;
        EXPECT_FALSE(storeBytes(file, fresh, error));
        EXPECT_EQ(error.substr(0, expected.size()), expected);
        // The message must go on after the expected start exactly when the case says so; this
        // catches both a missing reason and an unexpected one.
        EXPECT_EQ(error.size() > expected.size(), c.reasonFollows) << error;
        // In the first case the .tmp path is still a folder, which fileExists does not count as a
        // file.
        EXPECT_FALSE(platform::fileExists(file + ".tmp"));
    }
    // A failed store leaves the slot's earlier save as it was.
    const std::string kept = pathForSlot(3);
    std::string error;
    ASSERT_TRUE(storeBytes(kept, old, error)) << error;
    // Blocked only after the first store, which needs the same temporary path to succeed.
    EXPECT_TRUE(platform::createDirectories(kept + ".tmp/inside"));
    EXPECT_FALSE(storeBytes(kept, fresh, error));
    EXPECT_EQ(platform::readFile(kept), old);
}

TEST_F(QuickSaveFile, ReaderErrorsInTheirOrder) {
    std::vector<std::uint8_t> good;
    ASSERT_TRUE(encodeRecord(goodRecord(), good));
    // Six bytes of magic and format number, then the 32 bytes of the build digest, put the length
    // at byte 38.
    const std::size_t release = 6 + 32;  // offset of the release length
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        std::string error;
    };
    // A wrong magic or format is reported although the CRC no longer fits, so both are checked
    // before it. The later cases reseal the bytes to get past the CRC check, except the flipped
    // byte, which is there to fail it.
    const std::vector<Case> cases = {
        {"five bytes", [](auto& b) { b.resize(5); }, "the file is truncated"},
        {"another magic", [](auto& b) { b[0] = 'X'; }, "the file is not a quick save"},
        {"format 3", [](auto& b) { b[4] = 3; },
         "it was written by another version of Quick Save (file format 3, this game reads 2)"},
        {"head and CRC only",
         [](auto& b) {
             // Six bytes of head and four of CRC: the checksum fits, but there is no body to read.
             b.resize(10);
             reseal(b);
         },
         "the file is truncated"},
        {"a flipped byte", [](auto& b) { b[b.size() / 2] ^= 0x10; }, "the file is CRC mismatch (damaged file)"},
        {"bytes after the records",
         [](auto& b) {
             // The two bytes go in front of the CRC, where the records end, so that after
             // resealing only the surplus is wrong.
             b.insert(b.end() - 4, {0, 0});
             reseal(b);
         },
         "the file is inconsistent field"},
        {"a release text of 65 bytes",
         [&](auto& b) {
             // Only the length changes; the text behind it stays as it was.
             b[release] = 65;
             reseal(b);
         },
         "the file is inconsistent field"},
        {"cut inside the records",
         [](auto& b) {
             // Takes off the four CRC bytes and the 46 before them. reseal then writes the new CRC
             // over the last four bytes that remain.
             b.resize(b.size() - 50);
             reseal(b);
         },
         "the file is truncated"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that the damage does not add up.
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        EXPECT_EQ(readError(writeBytes(bytes)), c.error) << c.what;
    }
    // A file that cannot be opened is named with the system's reason.
    const std::string missing = pathForSlot(1);
    // Opening the same path first leaves the host's own reason in lastFileErrorText, so the test
    // does not depend on the wording of one system. The cases above wrote only to slot 2, so slot
    // 1 has no file.
    platform::InputFile probe;
    ASSERT_FALSE(probe.open(missing));
    EXPECT_EQ(readError(missing), "cannot open " + missing + ": " + platform::lastFileErrorText());
}

TEST_F(QuickSaveFile, ReaderRefusesSavesOfAnotherGameOrSetting) {
    struct Case {
        const char* what;
        std::function<void(SaveRecord&)> change;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"another build", [](SaveRecord& r) { r.buildDigest[0] ^= 1; }, "it was made by a different build of the game"},
        {"another region", [](SaveRecord& r) { r.releaseText = "XQBP7K_00"; },
         "it was made with a different game release (region)"},
        {"other settings",
         [](SaveRecord& r) {
             r.simSettings = "fps=60;";
             // The hash follows the new text, so the record agrees with itself and differs only
             // from the running game.
             r.simSettingsHash = textHash(r.simSettings);
         },
         "it was made with different sim-affecting settings (saved: fps=60;, now: fps=30;)"},
        {"test switches", [](SaveRecord& r) { r.testSwitches = "BUDLET_UNLOCK_ALL=1;"; },
         "it was made with different test switches (BUDLET_NETPLAY_SEED and the like) (saved: "
         "'BUDLET_UNLOCK_ALL=1;', now: '')"},
        {"a mode text without qsmode", [](SaveRecord& r) { r.modeText = "vs=0;"; }, "its mode text cannot be read"},
        {"records of version 3", [](SaveRecord& r) { r.recordVersion = 3; }, "its input records are not BDNI v4"},
        {"a short card block", [](SaveRecord& r) { r.cardBlock.resize(100); }, "its card block has the wrong size"},
        {"file slot 4", [](SaveRecord& r) { r.fileSlot = 4; }, "its file slot is out of range"},
        {"a versus match of slot 1",
         [](SaveRecord& r) {
             // Mode text and slot are changed together: the slot is refused for a match whose mode
             // text says vs=1.
             ModeInfo vs;
             vs.vs = 1;
             r.modeText = buildModeText(vs);
             r.fileSlot = 1;
         },
         "its file slot is out of range"},
    };
    for (const Case& c : cases) {
        SaveRecord record = goodRecord();
        // The change is made before encoding, so the CRC fits and the reader gets as far as
        // comparing contents.
        c.change(record);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(encodeRecord(record, bytes));
        if (record.recordVersion != kRecordVersion) {
            // The writer always writes version 4: change it in the bytes.
            const std::size_t at = bytes.size() - 4 - record.records.size() - 8;
            bytes[at] = 3;
            reseal(bytes);
        }
        EXPECT_EQ(readError(writeBytes(bytes)), c.error) << c.what;
    }

    // A test switch set now refuses a save made without it.
    const std::string plain = write(goodRecord());
    env_.set("BUDLET_UNLOCK_ALL", "1");
    EXPECT_EQ(testSwitches(), "BUDLET_UNLOCK_ALL=1;");
    EXPECT_NE(readError(plain).find("different test switches"), std::string::npos);
    // A ';' ends a pair in this text, so one inside a value is written as %3B; otherwise it would
    // read as the start of another switch.
    env_.set("BUDLET_COOP_CAPTAINS", "a;b");
    EXPECT_EQ(testSwitches(), "BUDLET_UNLOCK_ALL=1;BUDLET_COOP_CAPTAINS=a%3Bb;");
}

TEST_F(QuickSaveFile, ModeText) {
    EXPECT_EQ(buildModeText({}), "qsmode=1;vs=0;coop=0;captain0=0;captain1=0;skip=0;arena=;");
    ModeInfo info;
    // The pairs may come in any order and an unknown key is passed over. The number after skip=
    // may have a space before it and other text after it, so ' -3x' gives -3.
    ASSERT_TRUE(parseModeText("arena=ab;skip= -3x;captain1=2;captain0=1;coop=1;vs=1;extra=9;qsmode=1;", info));
    EXPECT_EQ(info.skip, -3);
    EXPECT_EQ(info.captain1, 2);
    EXPECT_EQ(info.arena, "ab");
    EXPECT_FALSE(parseModeText("qsmode=1;vs=0;coop=0;captain0=0;captain1=0;skip=0;arena=", info))
        << "the last pair lacks its ';'";
    EXPECT_FALSE(parseModeText("qsmode=2;vs=0;coop=0;captain0=0;captain1=0;skip=0;arena=;", info));
    int value = 0;
    EXPECT_FALSE(findIntKey("xvs=1;", "vs", value)) << "a key only counts at the start or after a ';'";
    EXPECT_TRUE(findIntKey("xvs=1;vs=5;", "vs", value));
    EXPECT_EQ(value, 5);
    // The '%' is escaped as well, so a percent sign in a value cannot be taken for the start of an
    // escape.
    EXPECT_EQ(escapeValue("a=b%\n"), "a%3Db%25%0A");
}

TEST_F(QuickSaveFile, NewestChoiceSkipsCopiedFilesAndErasedCardFilesLoseTheirSave) {
    SaveRecord record;
    ModeInfo mode;
    std::string file;
    std::string error;
    EXPECT_FALSE(record.pickNewest(mode, file, error));
    EXPECT_EQ(error, "there is no quick save yet");

    const std::string two = write(goodRecord(), 2);
    std::string ioError;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readBytes(two, bytes, ioError));
    // The bytes still say slot 2, while the name now says slot 1.
    writeBytes(bytes, 1);  // 2.qsv copied to 1.qsv
    // With the original gone the copy is the only file left, so the choice has nothing to fall
    // back on and gives the reason.
    ASSERT_TRUE(platform::removeFile(two));
    EXPECT_FALSE(record.pickNewest(mode, file, error));
    EXPECT_EQ(error, "a quick save file was copied or renamed from another slot");

    // The copy stays in slot 1, so the choice has to pass over it and find the real save next to
    // it.
    write(goodRecord(), 2);
    ASSERT_TRUE(record.pickNewest(mode, file, error)) << error;
    EXPECT_EQ(file, pathForSlot(2));
    EXPECT_EQ(record.day, 4u);

    // deleteForSlot counts card files from 0, one less than the slot in the file name. The copy in
    // 1.qsv must survive.
    deleteForSlot(1);  // card file 1 is slot 2
    EXPECT_FALSE(platform::fileExists(pathForSlot(2)));
    EXPECT_TRUE(platform::fileExists(pathForSlot(1)));
    deleteForSlot(3);  // no such card file: nothing happens
    EXPECT_TRUE(platform::fileExists(pathForSlot(1)));
}

TEST(Sha256Test, KnownDigests) {
    const auto hex = [](const Sha256::Digest& d) {
        std::string text;
        // Two hex digits and the terminating zero that snprintf writes.
        char byte[3];
        for (const std::uint8_t b : d) {
            std::snprintf(byte, sizeof byte, "%02x", b);
            text += byte;
        }
        return text;
    };
    Sha256 abc;
    abc.update(reinterpret_cast<const std::uint8_t*>("abc"), 3);
    EXPECT_EQ(hex(abc.finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A million 'a' fed in uneven pieces crosses many block edges.
    Sha256 million;
    // 1001 pieces of 999 bytes make 999,999, and the single byte after the loop completes the
    // million. 999 is not a multiple of the 64-byte block, so pieces end inside blocks.
    const std::string piece(999, 'a');
    for (int i = 0; i < 1001; ++i) million.update(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size());
    million.update(reinterpret_cast<const std::uint8_t*>(piece.data()), 1);
    EXPECT_EQ(hex(million.finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
}  // namespace ambrel::test
