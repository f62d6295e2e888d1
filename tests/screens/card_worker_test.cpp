#include "game/screens/card_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "game/port/card/card_service.h"
#include "game/port/card/card_trace.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/speedrun_mode.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "tests/screens/card_child/versioned_file.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {
namespace {

using namespace ambrel::card;
using platform::joinPath;

class CardWorkerTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        env_.set("AMBREL_SAVE_DIR", path("save"));
        resetSaveFolderForTests();
        startWorker();
        cardErrorFlag().store(0);
    }
    void TearDown() override {
        waitWorker();
        resetSaveFolderForTests();
        TempDirTest::TearDown();
    }
    std::string slot0() const { return path("save/card0"); }
    static std::int32_t run(std::int32_t code, std::uint64_t argument, void* buffer, std::int32_t offset = 0,
                            std::int32_t length = 0) {
        postRequest(code, argument, buffer, offset, length);
        waitWorker();
        return lastRequestResult();
    }
    static FileStatus statusFor(const std::string& name, std::uint32_t length) {
        FileStatus status{};
        std::memcpy(status.name, name.data(), std::min(name.size(), sizeof status.name));
        status.length = length;
        status.commentAddress = 64;
        status.iconAddress = 0xFFFFFFFF;
        return status;
    }
    static std::int32_t safeWrite(const std::string& name, std::vector<std::uint8_t>& data) {
        FileStatus status = statusFor(name, static_cast<std::uint32_t>(data.size()));
        return run(kRequestSafeWrite, reinterpret_cast<std::uintptr_t>(&status), data.data());
    }

    ScopedEnv env_;
};

TEST_F(CardWorkerTest, SafeWriteCreatesThenReplacesOneFile) {
    ASSERT_EQ(run(kRequestMount, 0, nullptr), kCardReady);
    std::vector<std::uint8_t> first(300, 1);
    ASSERT_EQ(safeWrite("save", first), kCardReady);
    std::vector<std::uint8_t> second(200, 2);
    ASSERT_EQ(safeWrite("save", second), kCardReady);

    EXPECT_EQ(platform::listDirectory(slot0()), (std::vector<std::string>{".meta_save", "save"}));
    EXPECT_EQ(platform::readFile(joinPath(slot0(), "save")).value_or(std::vector<std::uint8_t>{}), second);
    FileStatus status{};
    ASSERT_EQ(CARDGetStatus(0, 0, &status), kCardReady);
    EXPECT_EQ(status.length, 200u);
    EXPECT_EQ(status.commentAddress, 64u);
}

TEST_F(CardWorkerTest, SafeWriteRefusesNamesItCannotWrite) {
    std::vector<std::uint8_t> data(16, 3);
    ASSERT_EQ(safeWrite("keep", data), kCardReady);
    const auto before = platform::listDirectory(slot0());
    EXPECT_EQ(safeWrite(std::string(32, 'n'), data), kCardNameTooLong);
    EXPECT_EQ(safeWrite("~temporary", data), kCardFatalError);
    EXPECT_EQ(safeWrite(std::string(31, 'n'), data), kCardNameTooLong);
    EXPECT_EQ(platform::listDirectory(slot0()), before);
}

// A read fills a buffer of the given size only from a file of exactly that size: a longer file
// would overrun it, a shorter one leave old bytes in it.
TEST_F(CardWorkerTest, ReadTakesOnlyAFileOfTheBuffersSize) {
    constexpr std::int32_t kBuffer = 100;
    const struct {
        std::size_t fileSize;
        std::int32_t result;
    } cases[] = {{100, kCardReady}, {150, kCardBroken}, {60, kCardBroken}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileSize);
        std::vector<std::uint8_t> data(c.fileSize, 7);
        ASSERT_EQ(safeWrite("save", data), kCardReady);
        std::vector<std::uint8_t> buffer(kBuffer, 0xAA);
        ASSERT_EQ(run(kRequestRead, 0, buffer.data(), 0, kBuffer), c.result);
        const std::uint8_t expected = c.result == kCardReady ? 7 : 0xAA;
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [expected](std::uint8_t b) { return b == expected; }));
    }
    std::vector<std::uint8_t> buffer(kBuffer, 0);
    EXPECT_EQ(run(kRequestRead, 5, buffer.data(), 0, kBuffer), kCardNoFile);
}

// A request offered while another runs is posted after it, never dropped.
TEST_F(CardWorkerTest, BackToBackRequestsAllRun) {
    std::vector<std::uint8_t> a(4096, 1);
    std::vector<std::uint8_t> b(4096, 2);
    FileStatus first = statusFor("a", 4096);
    FileStatus second = statusFor("b", 4096);
    postRequest(kRequestSafeWrite, reinterpret_cast<std::uintptr_t>(&first), a.data(), 0, 0);
    postRequest(kRequestSafeWrite, reinterpret_cast<std::uintptr_t>(&second), b.data(), 0, 0);
    waitWorker();
    EXPECT_EQ(listFiles(0), (std::vector<std::string>{"a", "b"}));

    std::uint8_t patch[2] = {9, 9};
    postRequest(kRequestOverwrite, 1, patch, 10, 2);
    postRequest(kRequestDelete, 0, nullptr, 0, 0);
    waitWorker();
    EXPECT_EQ(listFiles(0), (std::vector<std::string>{"b"}));
    const auto bytes = platform::readFile(joinPath(slot0(), "b"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ((*bytes)[10], 9);
    EXPECT_EQ((*bytes)[12], 2);
}

// The folder of a request is the run mode's at posting: a mode change before the worker takes
// the request does not move it.
TEST_F(CardWorkerTest, RequestsKeepTheFolderOfTheirPosting) {
    std::vector<std::uint8_t> data(32, 4);
    FileStatus status = statusFor("save", 32);
    lockRequests();  // the worker cannot take the request until this thread lets go
    postRequest(kRequestSafeWrite, reinterpret_cast<std::uintptr_t>(&status), data.data(), 0, 0);
    speedrun::setActive(true);
    unlockRequests();
    waitWorker();
    speedrun::setActive(false);
    EXPECT_EQ(lastRequestResult(), kCardReady);
    EXPECT_TRUE(platform::fileExists(joinPath(slot0(), "save")));
    EXPECT_FALSE(platform::pathExists(path("save/speedrun")));
}

TEST_F(CardWorkerTest, InputOutputErrorMarksTheCard) {
    std::vector<std::uint8_t> data(64, 5);
    ASSERT_EQ(safeWrite("save", data), kCardReady);
    // A folder where the write's temporary must go makes the host write fail.
    ASSERT_TRUE(platform::createDirectories(joinPath(slot0(), ".tmp_save")));
    std::uint8_t patch = 1;
    EXPECT_EQ(run(kRequestOverwrite, 0, &patch, 0, 1), kCardIoError);
    EXPECT_EQ(cardErrorFlag().load(), 1);
    EXPECT_EQ(platform::readFile(joinPath(slot0(), "save")).value_or(std::vector<std::uint8_t>{}), data);
}

// Every write the card refuses marks the card as surely as one that broke.
TEST_F(CardWorkerTest, RefusedWritesMarkTheCard) {
    std::vector<std::uint8_t> data(16, 3);
    ASSERT_EQ(safeWrite("keep", data), kCardReady);
    std::uint8_t patch = 1;
    EXPECT_EQ(run(kRequestOverwrite, 0, &patch, kCardCapacity, 1), kCardInsufficientSpace);
    EXPECT_EQ(cardErrorFlag().exchange(0), 1) << "no room";
    EXPECT_EQ(safeWrite(std::string(32, 'n'), data), kCardNameTooLong);
    EXPECT_EQ(cardErrorFlag().exchange(0), 1) << "a bad name";
    for (int i = 1; i < kMaxFiles; ++i)
        ASSERT_TRUE(platform::replaceFile(joinPath(slot0(), "f" + std::to_string(i)), "x", 1));
    EXPECT_EQ(safeWrite("one more", data), kCardNoEntry);
    EXPECT_EQ(cardErrorFlag().exchange(0), 1) << "no free entry";
    EXPECT_EQ(run(kRequestDelete, kMaxFiles, nullptr), kCardNoFile);
    EXPECT_EQ(cardErrorFlag().exchange(0), 1) << "nothing to delete";
    std::vector<std::uint8_t> buffer(16, 0);
    EXPECT_EQ(run(kRequestRead, kMaxFiles, buffer.data(), 0, 16), kCardNoFile);
    EXPECT_EQ(cardErrorFlag().load(), 0) << "a read writes nothing";
}

std::string childProgram() {
    const std::string exe = platform::executablePath();
#ifdef _WIN32
    const char* name = "card_test_child.exe";
#else
    const char* name = "card_test_child";
#endif
    return joinPath(exe.substr(0, exe.find_last_of("/\\")), name);
}

// A writer cut off at random moments leaves, every time, the old or the new save whole and no
// other card file visible.
TEST_F(CardWorkerTest, CutOffWritesLeaveAWholeFile) {
#ifdef _WIN32
    // Under wine a start costs more and file work is slower: fewer runs, cut later.
    constexpr int kRuns = 50;
    constexpr int kMaxMicroseconds = 200000;
#else
    constexpr int kRuns = 400;
    // Wide enough that a loaded machine (a parallel test run under the sanitizers) still lets the
    // writer finish a save in a good share of the runs.
    constexpr int kMaxMicroseconds = 20000;
#endif
    std::uint32_t last = 0;
    int replaced = 0;
    for (int run = 0; run < kRuns; ++run) {
        const auto result = runStartedProgram(
            childProgram(), {path("save"), std::to_string(run * 7919 + 1), std::to_string(kMaxMicroseconds)});
        ASSERT_TRUE(result.started);
        const std::vector<std::string> files = listFiles(0);
        ASSERT_LE(files.size(), 1u) << "run " << run;
        if (files.empty()) {
            ASSERT_EQ(last, 0u) << "the save vanished in run " << run;
            continue;
        }
        ASSERT_EQ(files[0], kVersionedName);
        const auto version = readVersion(filePath(0, kVersionedName));
        ASSERT_TRUE(version) << "a cut or mixed save after run " << run;
        ASSERT_GE(*version, last);
        if (*version > last) ++replaced;
        last = *version;
    }
    EXPECT_GT(replaced, kRuns / 10) << "the writer hardly ever got to write";
}

}  // namespace
}  // namespace ambrel::test
