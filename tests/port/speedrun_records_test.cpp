// The speedrun records file and the LiveSplit splits export: runs folded into the records, files
// written by hand read back, and writes that fail part way keeping what was on disk.
#include "game/port/speedrun_records.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "game/port/card/memory_card_folders.h"
#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_timer.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "platform/process.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/temp_dir_test.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace ambrel::test {
namespace {

using namespace ambrel::speedrun;

// The expected first line of a written records file. The hand-written files below leave it out and
// still load.
constexpr const char* kHeader = "# Free Ambrel - registro del modo Speedrun";

// A finished run of `totalMs` with the given splits.
void finishRun(std::uint64_t totalMs, const std::vector<std::pair<const char*, std::uint64_t>>& splits) {
    // The splits of an earlier call must go first, because addSplit appends to whatever the run
    // already holds.
    clearRun();
    RunState& run = runState();
    const std::uint64_t perSecond = SDL_GetPerformanceFrequency();  // the run clock's counter
    run.finished = true;
    // With the start at 0, the stop counter alone is the run's length. Multiplying before dividing
    // keeps the milliseconds: 10000 ms at 1000000 counts a second gives 10000000 counts.
    run.startCounter = 0;
    run.stopCounter = totalMs * perSecond / 1000;
    // Split times count from the start of the run and are not segment lengths: 4000 and 10000
    // stand for segments of 4000 and 6000 ms.
    for (const auto& [name, ms] : splits) addSplit(name, ms);
}

// Gives the same list for '\n' and "\r\n" line ends. "a\r\nb" yields "a" and "b", a newline at the
// very end adds no empty line, and empty text yields no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without a newline runs to the end of the text; `at` then lands one past the
        // size and ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// Runs `write` with writes past `bytes` into any file failing (EFBIG); false where that cannot be set.
template <typename Write>
bool withFileSizeLimit(std::size_t bytes, Write write) {
#ifdef _WIN32
    (void)bytes;
    (void)write;
    // `write` is not run here, so callers must skip their checks on false.
    return false;
#else
    // SIGXFSZ ends the process by default. Ignored, it lets the oversized write return an error
    // that the code under test can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    if (getrlimit(RLIMIT_FSIZE, &previous) != 0) return false;
    rlimit small = previous;
    // Only the soft limit is lowered. With the hard limit left alone, an ordinary process may
    // raise the soft one again afterwards.
    small.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) return false;
    // The limit covers the whole process, including test output sent to a file, so `write` should
    // only do the work and leave its checks until after the call. It must also return normally,
    // since the limit is put back by the plain statements below.
    write();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    return true;
#endif
}

// Gives each test a save folder inside its own temporary directory, and starts it in category 0
// with no records in memory. Tests that need the speedrun folder make it themselves, because
// reading and writing records do not.
class SpeedrunRecordsTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The variable is set before the folder is reset, so that the next request for the save
        // folder gets the temporary path.
        env_.set("AMBREL_SAVE_DIR", path("save"));
        card::resetSaveFolderForTests();
        setCategory(0);
        resetRecordsForTests();
    }
    // Mode, category, records and save folder are shared by the whole process and would carry over
    // into the next test. The temporary directory goes last.
    void TearDown() override {
        setActive(false);
        setCategory(0);
        resetRecordsForTests();
        card::resetSaveFolderForTests();
        TempDirTest::TearDown();
    }
    // Writes to the path of the current category, so call setCategory first. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void writeByHand(const std::string& text) {
        ASSERT_TRUE(platform::createDirectories(platform::parentDirectory(recordsPath())));
        ASSERT_TRUE(platform::writeFile(recordsPath(), text.data(), text.size()));
        // A category that is already loaded is not read from disk again; dropping the records
        // makes the next read see the new file.
        resetRecordsForTests();
    }
    ScopedEnv env_;
};

// Folds six runs into the records one after another, then drops the memory and checks that the
// file gives the same back.
TEST_F(SpeedrunRecordsTest, FinishedRunsBuildThePersonalBestBestSegmentsAndRecentRuns) {
    readRecords();
    EXPECT_FALSE(platform::directoryExists(path("save/speedrun"))) << "reading makes no folder";
    ASSERT_TRUE(platform::createDirectories(path("save/speedrun")));  // as the speedrun card makes it
    finishRun(10000, {{"Impact Site 1", 4000}, {"A|B 1", 10000}});
    writeRecords(3);
    // This reference is read again after the later writes, so it has to show the live records and
    // not a snapshot.
    const SpeedrunRecords& r = recordsForUpdate();
    ASSERT_TRUE(r.valid) << "a first finished run is the personal best";
    EXPECT_EQ(r.pbMs, 10000u);
    EXPECT_EQ(r.pbDay, 3);
    ASSERT_EQ(r.recent.size(), 1u);

    // The segments are now 3000 and 7000 ms against 4000 and 6000 before. The best list takes the
    // faster of each pair, 3000 and 6000, while the personal best keeps the splits of its own run.
    finishRun(10000, {{"Impact Site 1", 3000}, {"A|B 1", 10000}});
    writeRecords(4);
    EXPECT_EQ(r.pbDay, 3) << "an equal total is no new personal best";
    EXPECT_EQ(r.pbSplits[0].ms, 4000u);
    ASSERT_EQ(r.best.size(), 2u);
    EXPECT_EQ(r.best[0].ms, 3000u) << "a faster segment improves the best segment all the same";
    EXPECT_EQ(r.best[1].ms, 6000u);

    // Four slower runs bring the total to six, one more than the recent list holds. Their 5000 ms
    // segment does not beat 3000 either.
    for (std::uint64_t total : {11000u, 12000u, 13000u, 14000u}) {
        finishRun(total, {{"Impact Site 1", 5000}});
        writeRecords(5);
    }
    EXPECT_EQ(r.pbMs, 10000u);
    const auto text = platform::readTextFile(recordsPath());
    ASSERT_TRUE(text);
    const std::vector<std::string> lines = linesOf(*text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], kHeader);
    std::vector<std::string> recent;
    for (const std::string& line : lines) {
        // rfind from position 0 tests for a line start. The search for '|' begins after the 7
        // characters of "recent=", so only the total is kept and the day and date do not enter the
        // comparison.
        if (line.rfind("recent=", 0) == 0) recent.push_back(line.substr(0, line.find('|', 7)));
    }
    EXPECT_EQ(recent, (std::vector<std::string>{"recent=14000", "recent=13000", "recent=12000", "recent=11000",
                                                "recent=10000"}))
        << "six runs keep the five newest, newest first";

    // Without this the read would be answered from memory and would prove nothing about the file.
    resetRecordsForTests();
    const SpeedrunRecords& back = readRecords();
    EXPECT_TRUE(back.valid);
    EXPECT_EQ(back.pbMs, 10000u);
    ASSERT_EQ(back.pbSplits.size(), 2u);
    // The name is the last field of its line, so only the first '|' separates: "split=10000|A|B 1"
    // is the time 10000 and the name "A|B 1".
    EXPECT_EQ(back.pbSplits[1].name, "A|B 1") << "a name holding '|' survives the file";
    EXPECT_EQ(back.pbDate, r.pbDate);
    ASSERT_EQ(back.recent.size(), 5u);
    EXPECT_EQ(back.recent[0].days, 5);
    EXPECT_EQ(back.recent[4].days, 4) << "the first run dropped out";

    // Erasing has to clear both the memory and the file; either one left behind would bring the
    // old records back.
    eraseRecords();
    EXPECT_FALSE(readRecords().valid);
    EXPECT_FALSE(platform::fileExists(recordsPath()));
}

// Each case replaces the file and reads it afresh. Entries beyond a limit are dropped and bad
// lines are skipped, without rejecting the rest of the file.
TEST_F(SpeedrunRecordsTest, FilesWrittenByHandLoadWithinTheirLimits) {
    std::string splits40, best60, recent7;
    for (int i = 0; i < 40; ++i) splits40 += "split=" + std::to_string(i + 1) + "|S " + std::to_string(i) + "\n";
    for (int i = 0; i < 60; ++i) best60 += "best=" + std::to_string(i + 1) + "|B " + std::to_string(i) + "\n";
    for (int i = 0; i < 7; ++i)
        recent7 += "recent=" + std::to_string(i + 1) + "|2|2026-01-0" + std::to_string(i) + "\n";
    struct Case {
        const char* what;
        std::string text;
        bool valid;
        const char* date;
        std::size_t splits, best, recent;
    };
    // The counts are what must be loaded, not what the text holds. The first case ends its pb line
    // in "\r\n" and still expects the date "d". Best segments and recent runs load without a valid
    // pb line. Of the malformed lines only "best=7|ok" has a number and a name, hence one best
    // segment. "2026-01-01 and " is 10 + 5 = 15 characters.
    const Case cases[] = {
        {"40 splits load 32", "pb=9|1|d\r\n" + splits40, true, "d", 32, 0, 0},
        {"60 best segments load 48, 7 recent runs load 5", best60 + recent7, false, "", 0, 48, 5},
        {"nothing after the second separator", "pb=5|3|\n", true, "", 0, 0, 0},
        {"a time that is no number", "pb=x|3|2026-01-01\n", false, "", 0, 0, 0},
        {"malformed lines one by one", "hello\nsplit=|n\nbest=7|ok\nrecent=1|x\n", false, "", 0, 1, 0},
        {"a long date is cut to 15", "pb=1|1|2026-01-01 and more text\n", true, "2026-01-01 and ", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeByHand(c.text);
        const SpeedrunRecords& r = readRecords();
        EXPECT_EQ(r.valid, c.valid);
        EXPECT_EQ(r.pbDate, c.date);
        EXPECT_EQ(r.pbSplits.size(), c.splits);
        EXPECT_EQ(r.best.size(), c.best);
        EXPECT_EQ(r.recent.size(), c.recent);
    }
}

TEST_F(SpeedrunRecordsTest, EachCategoryHasItsFileAndTurningTheModeOnLoadsIt) {
    setCategory(2);
    EXPECT_EQ(platform::parentDirectory(recordsPath()), platform::joinPath(path("save"), "speedrun"));
    EXPECT_EQ(recordsPath(), platform::joinPath(platform::joinPath(path("save"), "speedrun"), "records-5-parts"));
    writeByHand("pb=500|0|2026-02-03\n");
    setActive(true);
    EXPECT_EQ(recordsForUpdate().pbMs, 500u) << "turning the mode on reads the records";
    setActive(false);
    // With the file gone, 500 can only come from memory.
    ASSERT_TRUE(platform::removeFile(recordsPath()));
    EXPECT_EQ(readRecords().pbMs, 500u) << "a second read of the same category does not touch the disk";
    setCategory(3);
    EXPECT_FALSE(readRecords().valid) << "another category reads its own file";
    // A category number without a name of its own falls back to the plain file name "records".
    setCategory(7);
    EXPECT_EQ(platform::parentDirectory(recordsPath()), platform::joinPath(path("save"), "speedrun"));
    EXPECT_EQ(recordsPath(), platform::joinPath(platform::joinPath(path("save"), "speedrun"), "records"));
}

// Without the speedrun folder (no speedrun card made it) the write makes none and writes nothing;
// the finished run stays in the records in memory.
TEST_F(SpeedrunRecordsTest, AWriteWithoutTheSpeedrunFolderMakesNoneAndKeepsTheRunInMemory) {
    readRecords();
    finishRun(7000, {{"Impact Site 1", 7000}});
    writeRecords(2);
    EXPECT_FALSE(platform::directoryExists(path("save/speedrun")));
    EXPECT_EQ(recordsForUpdate().pbMs, 7000u);
    EXPECT_EQ(recordsForUpdate().recent.size(), 1u);
}

TEST_F(SpeedrunRecordsTest, AWriteThatFailsPartWayKeepsTheRecordsOnDisk) {
    ASSERT_TRUE(platform::createDirectories(path("save/speedrun")));
    readRecords();
    finishRun(20000, {{"Impact Site 1", 20000}});
    writeRecords(1);
    // Taken after a write that succeeded, as the state the failed one must leave behind.
    const auto before = platform::readTextFile(recordsPath());
    ASSERT_TRUE(before);
    finishRun(9000, {{"Impact Site 1", 9000}});
    // 16 bytes is less than the header line alone, so the write breaks off before any record is
    // out.
    if (!withFileSizeLimit(16, [] { writeRecords(1); }))
        GTEST_SKIP() << "the file-size limit is a POSIX resource limit";
    EXPECT_EQ(recordsForUpdate().pbMs, 9000u) << "the update stays in memory";
    EXPECT_EQ(platform::readTextFile(recordsPath()), before);
    // Memory holds 9000 by now; dropping it makes the read below show what the disk kept.
    resetRecordsForTests();
    EXPECT_EQ(readRecords().pbMs, 20000u);
}

// An unreadable file comes back as an empty string, in which any check for missing text would
// pass. Callers therefore assert that exportSplits succeeded first.
std::string exported(const std::string& name) {
    // Compared with '\n' line ends whatever the host writes.
    const auto text = platform::readTextFile(platform::joinPath(card::speedrunFolder(), name));
    std::string lines;
    for (const char c : text ? *text : std::string()) {
        if (c != '\r') lines += c;
    }
    return lines;
}

// Categories 0 and 1 take their segments from the personal best and cannot export without one.
// Categories 2 and 3 have fixed segments and export with no records at all.
TEST_F(SpeedrunRecordsTest, ExportWritesTheFixedSegmentsOrThePersonalBest) {
    std::string name;
    EXPECT_FALSE(exportSplits(name)) << "all parts without a finished run";
    setCategory(1);
    EXPECT_FALSE(exportSplits(name));

    setCategory(2);
    ASSERT_TRUE(exportSplits(name));
    EXPECT_EQ(name, "budlet-5-parts.lss");
    std::string text = exported(name);
    for (const char* part :
         {"<Name>Part 2</Name>", "<Name>Part 3</Name>", "<Name>Part 4</Name>", "<Name>Part 5</Name>"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(text.find("Part 1"), std::string::npos);
    EXPECT_EQ(text.find("<RealTime>"), std::string::npos) << "segments without times";
    EXPECT_NE(text.find("<SplitTime name=\"Personal Best\" />\n      </SplitTimes>\n      <BestSegmentTime />"),
              std::string::npos);
    EXPECT_NE(text.find("<CategoryName>5 Parts</CategoryName>"), std::string::npos);

    setCategory(3);
    ASSERT_TRUE(exportSplits(name));
    EXPECT_EQ(name, "budlet-200-budlet-challenge.lss");
    text = exported(name);
    for (int area = 0; area < 5; ++area) {
        EXPECT_NE(text.find(std::string("<Name>") + areaName(area) + "</Name>"), std::string::npos) << area;
    }

    setCategory(0);
    // 3723004 ms is 3600000 + 120000 + 3000 + 4, written as 01:02:03.0040000 with seven decimals.
    // The best segment "Zer" is a near miss for "Zero" and must not lend it a time.
    writeByHand(
        "pb=3723004|3|2026-01-01\nsplit=0|Zero\nsplit=65000|Tom & <Jerry>\nsplit=3723004|\"Last\"\nbest=1500|Tom & "
        "<Jerry>\nbest=9|Zer\n");
    ASSERT_TRUE(exportSplits(name));
    EXPECT_EQ(name, "budlet-all-parts.lss");
    text = exported(name);
    EXPECT_NE(text.find("<Name>Tom &amp; &lt;Jerry&gt;</Name>"), std::string::npos);
    EXPECT_NE(text.find("<Name>&quot;Last&quot;</Name>"), std::string::npos);
    EXPECT_NE(text.find("<RealTime>01:02:03.0040000</RealTime>\n          <GameTime>01:02:03.0040000</GameTime>"),
              std::string::npos);
    EXPECT_NE(text.find("<BestSegmentTime>\n        <RealTime>00:00:01.5000000</RealTime>"), std::string::npos);
    EXPECT_NE(
        text.find("<Name>Zero</Name>\n      <Icon />\n      <SplitTimes>\n        <SplitTime name=\"Personal Best\" "
                  "/>\n      </SplitTimes>\n      <BestSegmentTime />"),
        std::string::npos)
        << "a split at 0 ms has no time, and best segments match whole names only";
    // An XML declaration is only valid at the very start of a file, so the position must be 0.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);

    const std::string file = platform::joinPath(card::speedrunFolder(), name);
    const platform::ProcessResult parsed = platform::runProcess(
        "python3", {"-c", "import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])", file});
    // Checked where python3 is installed.
    if (parsed.started) {
        EXPECT_EQ(parsed.exitCode, 0) << "python3's XML parser reads the file";
    }

    // This export is shorter than the last one, so a leftover tail of the old file would still
    // contain "Tom".
    writeByHand("pb=2000|3|2026-01-01\nsplit=2000|Only\n");
    ASSERT_TRUE(exportSplits(name));
    EXPECT_EQ(exported(name).find("Tom"), std::string::npos) << "a second export replaces the file";
    writeByHand("pb=2000|3|2026-01-01\n");
    EXPECT_FALSE(exportSplits(name)) << "a personal best without splits";
}

TEST_F(SpeedrunRecordsTest, AnExportThatFailsPartWayLeavesNoHalfFile) {
    setCategory(2);
    std::string name;
    // Starts as true so that the check below passes only if exportSplits itself reported the
    // failure.
    bool written = true;
    if (!withFileSizeLimit(64, [&] { written = exportSplits(name); })) {
        GTEST_SKIP() << "the file-size limit is a POSIX resource limit";
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(platform::fileExists(platform::joinPath(card::speedrunFolder(), "budlet-5-parts.lss")));
    // The whole folder is listed, because a leftover under another name would slip past the check
    // above.
    EXPECT_EQ(platform::listDirectory(card::speedrunFolder()), std::vector<std::string>{}) << "no temporary either";
}

}  // namespace
}  // namespace ambrel::test
