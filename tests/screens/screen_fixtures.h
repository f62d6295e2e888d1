#pragma once
// Fixtures of the 2D screen tests: a temporary folder for "assets/", a usable system object,
// layouts read from memory and a text dump of pane trees.
#include <optional>
#include <string>
#include <vector>

#include "game/screens/q2d_screen.h"
#include "tests/support/be_writer.h"
#include "tests/support/blo_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"

namespace ambrel::test {

// The layout bytes read below the screen from a memory stream; false when the reader failed, and
// then `fatal` holds the stop the screen would make.
bool readLayout(Q2DScreen& screen, std::vector<std::uint8_t> bytes, std::string* fatal = nullptr);

// One line per pane, indented by depth: kind, tag, rect, hidden flag and the kind's record.
std::string dumpTree(const Q2DPane& pane, int depth = 0);

// Writes a file that System::openFile finds as `path`.
void writeDataFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
// The digit textures "%d_64.bti" and their shadows "%d_sha64.bti" in the texture folder.
void writeDigitTextures();
// The diary's message window: its frame, the wait characters and every diary page.
void writeDiaryPageLayouts();

// The one system object of the drawing tests, made at the first call: it lives as long as the
// process, because the renderer keeps the GL objects of the textures made on its heap.
void sharedDrawingSystem();
// A new folder below the temporary folder, named after `prefix`, a time stamp and a counter.
std::string freshTempFolder(const std::string& prefix);

class ScreenTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        system_.emplace();
        savedFrameDt_ = gsys->frameDt;
    }
    void TearDown() override {
        gsys->frameDt = savedFrameDt_;
        system_.reset();
        TempDirTest::TearDown();
    }

    std::optional<ScopedTestSystem> system_;
    float savedFrameDt_ = 0.0f;
};

}  // namespace ambrel::test
