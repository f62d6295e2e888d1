// The first game's data installation: what stops it before, during and after the extraction, the
// markers of a European disc, and the move into place that never replaces a folder.
#include "launcher/install/game_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/disc_image_writer.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {
namespace {
namespace fs = std::filesystem;
using namespace budlet::launcher;

// Reads in text mode, so line ends compare as a plain newline on every platform. A file that
// cannot be opened gives an empty string, which fails the comparisons with marker text below.
std::string fileText(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::vector<DiscFile> kGameFiles = {{"dataDir/parms/gamePrms.bin", {1, 2, 3}}, {"dataDir/a.bin", {4}}};

class GameDataTest : public TempDirTest {};

TEST_F(GameDataTest, AnExistingAssetsFolderALeftOverStagingFolderOrAMissingDataTreeStopsTheInstall) {
    ASSERT_TRUE(writeBytes(path("good.iso"), discImage("XQBE7K", 1, kGameFiles)));
    ASSERT_TRUE(writeBytes(path("bare.iso"), discImage("XQBE7K", 1, {{"dataDir/a.bin", {4}}})));
    struct Case {
        const char* what;
        const char* image;
        const char* made;  // made in the install folder before the run
        std::string error;
    };
    const fs::path d = path("D");
    const fs::path staging = stagingFolder(d);
    const std::vector<Case> cases = {
        {"assets exist", "good.iso", "assets/keep",
         "An assets folder already exists at " + (d / "assets").string() +
             ". It will not be overwritten automatically."},
        {"a staging folder is left", "good.iso", "",
         "A temporary extraction already exists at " + staging.string() +
             ". Remove it by hand if nothing is using it."},
        {"no data tree", "bare.iso", nullptr, "The image does not contain the expected dataDir tree."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(d);
        fs::create_directories(d);
        // One pointer selects the setup: text names a folder to make inside the install folder, a
        // pointer to no text fills the staging folder, and null leaves the install folder bare.
        if (c.made && *c.made) fs::create_directories(d / c.made);
        if (c.made && !*c.made) fs::create_directories(staging / "left");
        std::string error;
        EXPECT_FALSE(installAssets(path(c.image), d, error));
        EXPECT_EQ(error, c.error);
        if (c.made && *c.made) {
            EXPECT_TRUE(fs::is_directory(d / c.made));
            // A refused install must not mark the folder it found as its own.
            EXPECT_FALSE(fs::exists(d / "assets" / ".budlet-assets"));
        } else {
            EXPECT_FALSE(fs::exists(d / "assets"));
        }
        // A staging folder left by someone else stays; one of this run goes.
        EXPECT_EQ(fs::exists(staging), c.made && !*c.made);
    }
}

TEST_F(GameDataTest, AEuropeanDiscIsMarkedForTheEuropeanProgramBeforeItFinishes) {
    ASSERT_TRUE(writeBytes(path("europe.iso"), discImage("XQBP7K", 0, kGameFiles)));
    const fs::path d = path("D");
    bool markedBeforeFinishing = false;
    int finishing = 0;
    std::string error;
    // The callback hears every progress message but looks only at the finishing one, the last
    // moment at which the files are still in the staging folder.
    ASSERT_TRUE(installAssets(path("europe.iso"), d, error, [&](unsigned percent, const std::string& message) {
        if (message != kFinishingMessage) return;
        // Counted because the checks in here would pass unnoticed if the message never came; the
        // count must end at exactly 1.
        ++finishing;
        EXPECT_EQ(percent, 100u);
        // Both markers have to be written before the move, so that an assets folder never appears
        // in place without them.
        markedBeforeFinishing = fs::is_regular_file(stagingFolder(d) / ".budlet-assets") &&
                                fs::is_regular_file(stagingFolder(d) / ".budlet-build");
    })) << error;
    EXPECT_EQ(finishing, 1);
    EXPECT_TRUE(markedBeforeFinishing);
    // The marker records the id and revision the image was made with, here XQBP7K and 0.
    EXPECT_EQ(fileText(d / "assets" / ".budlet-assets"), "XQBP7K revision=0\n");
    EXPECT_EQ(fileText(d / "assets" / ".budlet-build"), "ambrel-pal\n");
    EXPECT_FALSE(fs::exists(stagingFolder(d)));
}

TEST_F(GameDataTest, TheMoveIntoPlaceNeverReplacesAFolderAndKeepsWhatItCouldNotMove) {
    // The three moves below share this staging folder and run in order. Each of the first two must
    // fail and leave it whole, since the last one needs it to succeed.
    const fs::path staging = path("staging");
    fs::create_directories(staging / "dataDir");
    fs::create_directories(path("taken/old"));
    // The result is an error code, which counts as true when it holds an error: EXPECT_TRUE below
    // expects a failed move and EXPECT_FALSE a successful one.
    EXPECT_EQ(moveIntoPlace(path("taken"), staging), std::make_error_code(std::errc::file_exists));
    EXPECT_TRUE(fs::is_directory(staging / "dataDir"));
    EXPECT_TRUE(fs::is_directory(path("taken/old")));
    EXPECT_TRUE(moveIntoPlace(path("missing/assets"), staging));  // no parent folder to move into
    EXPECT_TRUE(fs::is_directory(staging / "dataDir"));
    EXPECT_FALSE(moveIntoPlace(path("assets"), staging));
    EXPECT_TRUE(fs::is_directory(path("assets/dataDir")));
    EXPECT_FALSE(fs::exists(staging));
}

// The move into place fails when the assets folder appears after the last check (another program
// installing into the same folder): the run fails with the move's message, leaves what appeared
// alone and keeps its extracted, marked files for the user.
TEST_F(GameDataTest, AFailedMoveIntoPlaceKeepsTheStagingFolderAndSaysWhere) {
    ASSERT_TRUE(writeBytes(path("good.iso"), discImage("XQBE7K", 1, kGameFiles)));
    const fs::path d = path("D");
    const fs::path staging = stagingFolder(d);
    std::string error;
    EXPECT_FALSE(installAssets(path("good.iso"), d, error, [&](unsigned, const std::string& message) {
        // Made only now because a folder present from the start would stop the install at its
        // first check, with a different message, and the move would never be tried.
        if (message == kFinishingMessage) fs::create_directories(d / "assets" / "theirs");
    }));
    // The wording of this message belongs to the standard library and varies by platform, so it is
    // asked for instead of written out.
    const std::string taken = std::make_error_code(std::errc::file_exists).message();
    EXPECT_EQ(error, "Could not finish the installation: " + taken +
                         ". Close programs using the install folder. The extracted files remain at " +
                         staging.string() +
                         ". Choose another install folder, or remove that partial folder before trying again.");
    EXPECT_TRUE(fs::is_directory(d / "assets" / "theirs"));
    EXPECT_FALSE(fs::exists(d / "assets" / ".budlet-assets"));
    // What stays behind is complete, marker and extracted files alike, as the error message tells
    // the user.
    EXPECT_EQ(fileText(staging / ".budlet-assets"), "XQBE7K revision=1\n");
    EXPECT_TRUE(fs::is_regular_file(staging / "dataDir" / "parms" / "gamePrms.bin"));
}

}  // namespace
}  // namespace ambrel::test
