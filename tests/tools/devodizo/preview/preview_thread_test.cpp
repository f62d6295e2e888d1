// The editor's background compile: requests, the hand-over of results, a changed data folder and
// the thread's end.
#include "tools/devodizo/preview/preview_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "maplib/document/text_table.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "tests/maplib/level_fixture.h"
#include "tests/support/temp_dir_test.h"

namespace am::test {
namespace {

namespace platform = ambrel::platform;

// Game data whose base stage has `materials` materials, so a compile shows which data it read.
std::string writeData(const std::string& folder, int materials) {
    ambrel::test::LevelData data;
    // The standard base stage is replaced before anything is written, so the folder is complete
    // and differs only in its number of materials.
    data.files["courses/practice/practice.mod"] = ambrel::test::baseStageModel(materials);
    for (const auto& [name, bytes] : data.files) {
        const std::string file = folder + "/" + name;
        platform::createDirectories(platform::parentDirectory(file));
        EXPECT_TRUE(platform::writeFile(file, bytes.data(), bytes.size())) << file;
    }
    return folder;
}

ambrel::MapDoc mapNamed(const std::string& name) {
    ambrel::MapDoc doc;
    doc.name = name;
    doc.pieces = {ambrel::VsPiece{0, 300, 0, ""}};
    return doc;
}

// Polls as the editor does, for at most a minute (a sanitised build compiles slowly).
bool waitForResult(Preview& preview, PreviewResult& out) {
    // 6000 rounds of 10 ms make the minute. takeResult() does not block, and a false return after
    // the last round lets the caller's ASSERT fail instead of hanging the run.
    for (int i = 0; i < 6000; ++i) {
        if (preview.takeResult(out)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The language is set before a test creates its Preview and set back after the test body, where
// the Preview is a local variable. Its destructor has ended the thread by then, so no compile runs
// while the setting changes.
class PreviewThread : public ambrel::test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ambrel::setLanguageSpanish(1);
    }
    void TearDown() override {
        ambrel::setLanguageSpanish(0);
        TempDirTest::TearDown();
    }
};

// A request made before start() is kept and already counts as busy. There is room for one waiting
// request, so generation 2 replaces 1 and is the first result to arrive. An unsuccessful
// takeResult() leaves the caller's result as it was.
TEST_F(PreviewThread, OnlyTheLatestRequestIsCompiledAndHandedOverOnce) {
    const std::string data = writeData(path("data"), 25);
    Preview preview;
    EXPECT_FALSE(preview.busy());
    PreviewResult out;
    out.message = "the caller's";
    EXPECT_FALSE(preview.takeResult(out));
    EXPECT_EQ(out.message, "the caller's");
    // Both before the thread exists: the second replaces the first.
    preview.request(mapNamed("first"), 1);
    preview.request(mapNamed("second"), 2);
    EXPECT_TRUE(preview.busy());
    preview.start(data);
    ASSERT_TRUE(waitForResult(preview, out));
    EXPECT_EQ(out.generation, 2u);
    EXPECT_TRUE(out.built && out.playable) << out.message;
    EXPECT_EQ(out.message, "");
    EXPECT_EQ(out.viewModel.materials.size(), 25u);
    EXPECT_FALSE(preview.busy());
    PreviewResult again;
    EXPECT_FALSE(preview.takeResult(again));
    // The value a new PreviewResult starts with is still there, which shows that the second call
    // wrote nothing.
    EXPECT_EQ(again.generation, 0xFFFFFFFFu);
}

// The data folder does not exist, so there is no base stage to read. The failure must still arrive
// with its generation, or the editor would wait for request 7 without end.
TEST_F(PreviewThread, AFailedCompileIsPublishedLikeAnyOther) {
    Preview preview;
    preview.start(path("no-data"));
    preview.request(mapNamed("nothing to build on"), 7);
    PreviewResult out;
    ASSERT_TRUE(waitForResult(preview, out));
    EXPECT_EQ(out.generation, 7u);
    EXPECT_FALSE(out.built);
    EXPECT_FALSE(out.message.empty());
}

// The number of materials shows which folder was read: 25 for the first and 30 for the second.
// Files remembered from the first folder would give 25 again, as both folders use the same names.
TEST_F(PreviewThread, ASecondStartReadsTheNewFolder) {
    Preview preview;
    preview.start(writeData(path("first"), 25));
    preview.request(mapNamed("map"), 1);
    PreviewResult out;
    ASSERT_TRUE(waitForResult(preview, out));
    ASSERT_TRUE(out.built) << out.message;
    EXPECT_EQ(out.viewModel.materials.size(), 25u);
    const std::string second = writeData(path("second"), 30);
    preview.start(second);
    EXPECT_EQ(preview.dataDir(), second);
    preview.request(mapNamed("map"), 2);
    ASSERT_TRUE(waitForResult(preview, out));
    ASSERT_TRUE(out.built) << out.message;
    EXPECT_EQ(out.generation, 2u);
    EXPECT_EQ(out.viewModel.materials.size(), 30u);
}

// The inner scopes run the destructor in each state. There is nothing to compare afterwards: a
// thread that did not end would keep the test from reaching its last line.
TEST_F(PreviewThread, DestructionEndsTheThreadWhetherIdleCompilingOrNeverStarted) {
    const std::string data = writeData(path("data"), 25);
    { Preview unstarted; }
    {
        Preview idle;
        idle.start(data);
    }
    {
        // Returns once the compile under way is done.
        Preview compiling;
        compiling.start(data);
        compiling.request(mapNamed("map"), 1);
        while (!compiling.busy()) std::this_thread::yield();
    }
    SUCCEED();
}

}  // namespace
}  // namespace am::test
