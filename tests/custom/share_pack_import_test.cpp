// Installing a share pack from the custom maps menu: a map pack lands in user/maps under the pack's
// id and the message names that folder; a pack that cannot be installed says why.
#include <gtest/gtest.h>

#include <string>

#include "game/custom/mission_list.h"
#include "maplib/document/map_json.h"
#include "maplib/document/starter_map.h"
#include "platform/files.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/zip_writer.h"

namespace ambrel {
namespace {

// Builds small zip packs, imports them by path and checks both the files written and the message.
// importSharePack uses that one string for two results, the new map's folder id on success and the
// reason on failure, so its return value decides how to read it.
class SharePackImportTest : public test::TempDirTest {};

void writePack(const std::string& path, const std::vector<test::ZipEntry>& entries) {
    const std::vector<std::uint8_t> bytes = test::zipArchive(entries);
    // ASSERT leaves only this helper, so a failed write is recorded but the calling test still
    // goes on to its import.
    ASSERT_TRUE(platform::writeFile(path, bytes.data(), bytes.size()));
}

TEST_F(SharePackImportTest, AMapPackInstallsUnderItsIdAndTwiceUnderAFreshOne) {
    writePack("Forest Trail.ambrelpack",
              {{"Forest Trail/map.json", writeMapJson(starterMap())}, {"Forest Trail/thumb.png", "png"}});
    std::string message;
    ASSERT_TRUE(customMaps::importSharePack("Forest Trail.ambrelpack", message)) << message;
    EXPECT_EQ(message, "forest_trail");
    EXPECT_TRUE(platform::fileExists("user/maps/forest_trail/map.json"));
    EXPECT_TRUE(platform::fileExists("user/maps/forest_trail/thumb.png"));
    // The first copy still holds forest_trail, so the same pack gets the suffix _2 instead of
    // replacing it.
    ASSERT_TRUE(customMaps::importSharePack("Forest Trail.ambrelpack", message)) << message;
    EXPECT_EQ(message, "forest_trail_2");
}

TEST_F(SharePackImportTest, APackThatCannotBeInstalledSaysWhyAndWritesNothing) {
    writePack("empty.ambrelpack", {});
    writePack("nomap.ambrelpack", {{"notes.json", "{}"}});
    const std::pair<const char*, const char*> cases[] = {
        {"empty.ambrelpack", "the pack is empty"},
        {"nomap.ambrelpack", "map.json"},
    };
    for (const auto& [pack, why] : cases) {
        std::string message;
        EXPECT_FALSE(customMaps::importSharePack(pack, message));
        EXPECT_NE(message.find(why), std::string::npos) << message;
    }
    // Not even the parent folder may exist after both failures.
    EXPECT_FALSE(platform::directoryExists("user/maps"));
}

}  // namespace
}  // namespace ambrel
