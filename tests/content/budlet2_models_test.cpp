// The second game's data folder and the start-up set built from it: models, portraits, and the
// outputs left alone while newer than that data.
#include "game/content/budlet2_models.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/content/importers/ahm_file.h"
#include "game/content/importers/budlet2_assets.h"
#include "platform/files.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/budlet2_assets_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

namespace fs = std::filesystem;

// Covers the search for the second game's archive, the start-up build made from it and the PNG
// encoder for portraits. Tests with data write a synthetic folder below the temporary directory,
// steer the search through environment variables, then call findBudlet2Assets or
// buildBudlet2Models. Results are judged by the returned path, the captured standard output and
// the files under Load/. The two arrays are also used by position: kModels[1] is the model built
// from syatyou.bmd, so their order must not change on its own.
const char* const kModels[] = {"Load/Models/Duffo/duffo.ahm", "Load/Models/Budlet2/president.ahm",
                               "Load/Models/Budlet2/budl_white.ahm", "Load/Models/Budlet2/budl_purple.ahm",
                               "Load/Models/Budlet2/sprigling.ahm"};
const char* const kPortraits[] = {"Load/Art/coop_portrait_president.png", "Load/Art/coop_portrait_budl_white.png",
                                  "Load/Art/coop_portrait_budl_purple.png"};

class Budlet2Models : public test::TempDirTest {
protected:
    void SetUp() override {
        test::TempDirTest::SetUp();
        // These variables steer the search, so a value inherited from the machine running the
        // tests would change which folder is found.
        for (const char* name : {"AMBREL_BUDLET2_DIR", "AMBREL_PORTABLE", "AMBREL_EXECUTABLE_PATH"})
            env_.set(name, std::nullopt);
    }
    // The synthetic data folder at `folder` (relative), the screen archive under `language`.
    void writeData(const std::string& folder, const std::string& language = "eng") {
        // Each pair is taken by copy because the next line may edit the file name.
        for (auto [file, bytes] : test::budlet2AssetFiles()) {
            // "new_screen/" is 11 characters long, so the three characters from position 11 are
            // the language: with "fre", new_screen/eng/x becomes new_screen/fre/x. Names outside
            // that folder stay as they are.
            if (file.starts_with("new_screen/eng/")) file.replace(11, 3, language);
            const fs::path target = fs::path(folder) / file;
            fs::create_directories(target.parent_path());
            // ASSERT_TRUE returns from the enclosing function without a value, so this helper has
            // to return void.
            ASSERT_TRUE(platform::writeFile(target.string(), bytes.data(), bytes.size()));
        }
    }
    test::ScopedEnv env_;
};

// The steps build on one another: folders stay on disk and variables stay set, so every later
// expectation also shows which candidate wins over the ones already there.
TEST_F(Budlet2Models, FindsTheArchiveInTheFirstCandidateThatHoldsIt) {
    // With no candidate holding the archive the result is an empty path, not an error.
    EXPECT_TRUE(findBudlet2Assets().empty());
    writeData("budlet2");
    EXPECT_EQ(findBudlet2Assets(), fs::path("budlet2") / "user" / "Vardo" / "budl" / "budls.szs");
    // An empty variable counts as no folder given, and the search goes on to "budlet2".
    env_.set("AMBREL_BUDLET2_DIR", "");
    EXPECT_EQ(findBudlet2Assets(), fs::path("budlet2") / "user" / "Vardo" / "budl" / "budls.szs");
    writeData("mine");
    // Now both mine/user and mine/assets/user hold the archive; the path expected below shows that
    // the assets subfolder is preferred.
    writeData("mine/assets");
    env_.set("AMBREL_BUDLET2_DIR", "mine");
    EXPECT_EQ(findBudlet2Assets(), fs::path("mine") / "assets" / "user" / "Vardo" / "budl" / "budls.szs");
    // A directory bearing the archive's name does not count as the archive. The search then moves
    // on to "budlet2" instead of stopping at the folder the variable names.
    fs::create_directories("folder/user/Vardo/budl/budls.szs");
    env_.set("AMBREL_BUDLET2_DIR", "folder");
    EXPECT_EQ(findBudlet2Assets(), fs::path("budlet2") / "user" / "Vardo" / "budl" / "budls.szs");
    // The key file of a portable game folder, its value trimmed, comes before "budlet2".
    env_.set("AMBREL_PORTABLE", "1");
    // AMBREL_BUDLET2_DIR still names "folder", which holds no usable archive, so the key file is
    // the next candidate to decide.
    env_.set("AMBREL_EXECUTABLE_PATH", path("ambrel"));
    const std::string stored = "  " + path("mine") + " \t\r\n";
    fs::create_directories("config");
    ASSERT_TRUE(platform::writeFile(path("config/budlet2_dir"), stored.data(), stored.size()));
    EXPECT_EQ(findBudlet2Assets(), fs::path(path("mine")) / "assets" / "user" / "Vardo" / "budl" / "budls.szs");
}

TEST_F(Budlet2Models, BuildsMissingOutputsOnceAndRebuildsWhatIsDeleted) {
    // The screen archive lies under "fre" here, so the portraits below also prove that the build
    // does not depend on an "eng" folder.
    writeData("data", "fre");
    env_.set("AMBREL_BUDLET2_DIR", path("data"));
    test::StdoutCapture first;
    buildBudlet2Models();
    const std::string log = first.take();
    EXPECT_NE(log.find("[HD Models] Budlet 2 found: building its models from "), std::string::npos) << log;
    // A failed job is reported as "[HD Models] Budlet 2 source: reason", so this text would appear
    // if the velko3 job had failed.
    EXPECT_EQ(log.find("Budlet 2 velko3"), std::string::npos) << log;
    for (const char* model : kModels) {
        const auto bytes = platform::readFile(model);
        // Has to be an ASSERT, since the optional is dereferenced next; the log is added because
        // it holds the reason for a missing model.
        ASSERT_TRUE(bytes.has_value()) << model << "\n" << log;
        const auto read = readAhm(*bytes);
        ASSERT_TRUE(read.has_value()) << model;
        EXPECT_EQ(read->bones.size(), 11u);
    }
    for (const char* portrait : kPortraits) {
        ASSERT_TRUE(platform::fileExists(portrait)) << portrait << "\n" << log;
        EXPECT_NE(log.find(std::string("[HD Models] wrote ") + portrait + " (64x64)"), std::string::npos);
    }
    test::StdoutCapture second;
    buildBudlet2Models();
    // With every output in place the run is silent; even the "found" line is left out.
    EXPECT_EQ(second.take(), "");
    ASSERT_TRUE(platform::removeFile(kPortraits[1]));
    test::StdoutCapture third;
    buildBudlet2Models();
    // The exact text matters: only the deleted portrait is written again, and the "building its
    // models" line does not appear when just a portrait is missing.
    EXPECT_EQ(third.take(), std::string("[HD Models] wrote ") + kPortraits[1] + " (64x64)\n");
}

TEST_F(Budlet2Models, EachJobFailsAlone) {
    writeData("data");
    // Removes the screen archive but leaves user/, where the model archive lies, so the model jobs
    // still have their input.
    ASSERT_TRUE(platform::removeTree(path("data/new_screen")));
    env_.set("AMBREL_BUDLET2_DIR", path("data"));
    test::StdoutCapture capture;
    buildBudlet2Models();
    const std::string log = capture.take();
    for (const char* model : kModels) EXPECT_TRUE(platform::fileExists(model)) << model;
    // The line names the source that failed, then the reason with the folder searched, so a user
    // can see which data is incomplete.
    EXPECT_NE(log.find("[HD Models] Budlet 2 wp_l64.bti: No res_ground.szs in " + path("data") + "."),
              std::string::npos)
        << log;
    EXPECT_FALSE(platform::fileExists(kPortraits[0]));
}

TEST_F(Budlet2Models, AModelMissingFromTheArchiveFailsItsJobOnly) {
    writeData("data");
    std::vector<test::RarcEntry> entries;
    for (const auto& [name, bytes] : test::budlet2Models())
        if (name != "syatyou.bmd") entries.push_back({name, std::string(bytes.begin(), bytes.end())});
    const std::vector<std::uint8_t> archive = test::yaz0Literals(test::rarcArchive(entries));
    // Must follow writeData, which would otherwise put the complete archive back over this one.
    ASSERT_TRUE(platform::writeFile(path("data/user/Vardo/budl/budls.szs"), archive.data(), archive.size()));
    env_.set("AMBREL_BUDLET2_DIR", path("data"));
    test::StdoutCapture capture;
    buildBudlet2Models();
    const std::string log = capture.take();
    EXPECT_NE(log.find("[HD Models] Budlet 2 syatyou.bmd: Archive has no syatyou.bmd.\n"), std::string::npos) << log;
    // This compares pointers, not text, which works because model is copied from the same array.
    // Only kModels[1], whose source was left out, may be missing.
    for (const char* model : kModels) EXPECT_EQ(platform::fileExists(model), model != kModels[1]) << model;
}

TEST(Budlet2Portrait, StoredBlocksOfTheRows) {
    const struct {
        std::uint32_t width, height;
        // Two bytes of zlib header, five for each stored block, the rows, and four of checksum. A
        // row is one filter byte plus four bytes a pixel, so 64 pixels take 257. A stored block
        // holds at most 65535 bytes: the 80100 bytes of the 200x100 image need two blocks, while
        // the empty image still has one.
        std::size_t idatLength;
    } cases[] = {{64, 64, 2 + 5 + 64 * 257 + 4}, {0, 0, 2 + 5 + 4}, {200, 100, 2 + 2 * 5 + 100 * 801 + 4}};
    for (const auto& c : cases) {
        AhmTexture image{c.width, c.height, std::vector<std::uint8_t>(std::size_t{c.width} * c.height * 4, 7)};
        const std::vector<std::uint8_t> png = encodePortraitPng(image);
        ASSERT_GT(png.size(), 41u);
        // The 12 bytes are the length, type and CRC around the 13 data bytes of IHDR, so the IDAT
        // chunk starts at 33 and its data at 41.
        const std::size_t idat = 8 + 12 + 13;  // signature, IHDR
        EXPECT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
        // PNG stores chunk lengths with the highest byte first.
        const std::size_t length =
            std::size_t{png[idat]} << 24 | png[idat + 1] << 16 | png[idat + 2] << 8 | png[idat + 3];
        EXPECT_EQ(length, c.idatLength);
        if (c.width == 64) {
            // The block header follows the two zlib bytes. Its lowest bit marks the final block
            // and the next two bits are zero for stored data, hence the value 1.
            EXPECT_EQ(png[idat + 8 + 2], 1);  // the one block is the last
        }
    }
}

}  // namespace
}  // namespace ambrel
