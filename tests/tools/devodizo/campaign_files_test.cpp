// The campaign's files: the thumbnail of its world map, a zone's map opened from it and a
// picture copied into its folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "maplib/document/map_json.h"
#include "maplib/document/text_table.h"
#include "maplib/pack/share_pack.h"
#include "platform/files.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/png_header_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/common/scripted_dialogs.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/preview/preview_textures.h"

namespace am::test {
namespace {

using ambrel::test::ScopedEnv;

// Drives App's campaign operations against real files in a temporary folder, where both the
// campaign and APPDATA are placed. A test fills app_.campaign directly, calls one operation such
// as saveCampaign, editZoneLevel, copyPicture or exportPack, and then judges it by the files left
// on disk, the toasts raised and the App fields changed. SetUp has to run first, because the
// helpers write into the campaign folder it creates.
class CampaignFiles : public ambrel::test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // app_ is a member and so already constructed here: only what reads APPDATA from now on
        // sees the temporary folder.
        env_.set("APPDATA", path("appdata"));
        // The toast texts below are compared in English.
        ambrel::setLanguageSpanish(0);
        app_.campaignDir = path("campaign");
        std::filesystem::create_directories(pathFromUtf8(app_.campaignDir));
    }
    // Every byte of the picture is zero, so any other colour found in a thumbnail was drawn there.
    // The ASSERT leaves only this helper, not the test that called it.
    void writePicture(const std::string& name, std::uint32_t width, std::uint32_t height) {
        const std::vector<std::uint8_t> png =
            ambrel::test::pngImage(width, height, std::vector<std::uint8_t>(std::size_t{4} * width * height, 0));
        ASSERT_TRUE(ambrel::platform::writeFile(app_.campaignDir + "/" + name, png.data(), png.size()));
    }
    // Rows are stored one after another at four bytes a pixel: (160, 120) in an image 320 wide
    // starts at byte (120 * 320 + 160) * 4 = 154240. x and y must lie inside the image, as nothing
    // here checks them.
    static std::array<std::uint8_t, 4> pixel(const RgbaImage& image, int x, int y) {
        const std::size_t at =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
        return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
    }
    // x and y are fractions of the world map, not pixels: 0.5, 0.5 is pixel (160, 120) of a 320 by
    // 240 thumbnail.
    ambrel::CampaignZone zone(const char* id, double x, double y) {
        ambrel::CampaignZone z;
        z.id = id;
        z.x = x;
        z.y = y;
        return z;
    }
    // Members are destroyed in reverse order, so app_ goes while env_ still exists.
    ScopedEnv env_;
    App app_;
};

TEST_F(CampaignFiles, TheThumbnailFitsTheWorldMapWithItsPathsAndZonesClippedToIt) {
    // Twice the thumbnail's size in each direction, so the 320 by 240 expected below also shows
    // that the proportions are kept.
    writePicture("mundo.png", 640, 480);
    app_.campaign.worldMap = "mundo.png";
    // In thumbnail pixels a is at (160, 120), b at (240, 120) and c on the top left corner. e1 and
    // e2 are at x = 320, one past the last column, and the huge coordinates of "far" must neither
    // draw nor stop the save.
    app_.campaign.zones = {zone("a", 0.5, 0.5),        zone("b", 0.75, 0.5),  zone("c", 0.0, 0.0),
                           zone("far", 1e300, -1e300), zone("e1", 1.0, 0.25), zone("e2", 1.0, 0.75)};
    app_.campaign.startZone = "b";
    // The second path names a zone that does not exist, which must not make the save fail.
    app_.campaign.paths = {{"a", "b"}, {"a", "nowhere"}, {"e1", "e2"}};
    // Set by hand because the fields above are assigned directly; the save has to clear it.
    app_.campaignDirty = true;
    ASSERT_TRUE(app_.saveCampaign());
    EXPECT_FALSE(app_.campaignDirty);
    ASSERT_EQ(app_.toasts.size(), 1u);
    EXPECT_EQ(app_.toasts[0].text, "Campaign saved. It's in the game: Custom Maps.");
    EXPECT_TRUE(std::filesystem::exists(pathFromUtf8(app_.campaignDir + "/campaign.json")));
    RgbaImage thumb;
    ASSERT_TRUE(loadPictureFile(app_.campaignDir + "/thumb.png", thumb));
    EXPECT_EQ(thumb.width, 320);
    EXPECT_EQ(thumb.height, 240);
    using Px = std::array<std::uint8_t, 4>;
    EXPECT_EQ(pixel(thumb, 160, 120), (Px{255, 255, 255, 255}));  // zone a
    EXPECT_EQ(pixel(thumb, 240, 120), (Px{120, 220, 90, 255}));   // the start zone b
    // Six pixels right of a's centre the white fill has ended and the dark rim shows.
    EXPECT_EQ(pixel(thumb, 166, 120), (Px{20, 20, 20, 255}));     // a's outline
    // Halfway between a and b and one row below their centres, so the line is more than a single
    // row thick.
    EXPECT_EQ(pixel(thumb, 200, 121), (Px{255, 240, 200, 255}));  // the path between them
    EXPECT_EQ(pixel(thumb, 0, 0), (Px{255, 255, 255, 255}));      // the quarter of c inside
    // Row 120 is midway between e1 at row 60 and e2 at row 180. The line is centred just outside
    // the image, and the part of its width that falls inside must still be drawn.
    EXPECT_EQ(pixel(thumb, 319, 120), (Px{255, 240, 200, 255}));  // a path along the right edge
    EXPECT_EQ(pixel(thumb, 319, 239), (Px{0, 0, 0, 0}));          // the picture itself

    // Without a picture nothing is written; the save still counts.
    ASSERT_TRUE(std::filesystem::remove(pathFromUtf8(app_.campaignDir + "/thumb.png")));
    app_.campaign.worldMap = "";
    EXPECT_TRUE(app_.saveCampaign());
    // The earlier thumbnail was removed above, so a file here could only come from this second
    // save.
    EXPECT_FALSE(std::filesystem::exists(pathFromUtf8(app_.campaignDir + "/thumb.png")));
}

TEST_F(CampaignFiles, AWorldMapOutsideTheFolderOrClaimingAHugeSizeGivesNoThumbnailAndTheSaveStillCounts) {
    // A share pack's campaign.json names the picture: neither is read nor decoded.
    const std::vector<std::uint8_t> small = ambrel::test::pngImage(4, 4, std::vector<std::uint8_t>(64, 9));
    // A valid picture that really exists at "../outside.png" as seen from the campaign folder, so
    // a missing thumbnail can only mean that the path was refused.
    ASSERT_TRUE(ambrel::platform::writeFile(path("outside.png"), small.data(), small.size()));
    // At four bytes a pixel the claimed 16384 by 16384 would need 1 GiB, though the file holds
    // only a 4 by 4 picture.
    const std::vector<std::uint8_t> huge = ambrel::test::pngClaimingSize(small, 16384, 16384);
    ASSERT_TRUE(ambrel::platform::writeFile(app_.campaignDir + "/huge.png", huge.data(), huge.size()));
    // A whole picture one texel wider than the limit: it would decode, and is refused by its header.
    const std::vector<std::uint8_t> wide = ambrel::test::pngImage(
        kMaxPictureSide + 1, 1, std::vector<std::uint8_t>(std::size_t{4} * (kMaxPictureSide + 1), 9));
    ASSERT_TRUE(ambrel::platform::writeFile(app_.campaignDir + "/wide.png", wide.data(), wide.size()));
    for (const char* worldMap : {"../outside.png", "huge.png", "wide.png"}) {
        SCOPED_TRACE(worldMap);
        // Clears the way for each round; removing a file that is not there just returns false.
        std::filesystem::remove(pathFromUtf8(app_.campaignDir + "/thumb.png"));
        app_.campaign.worldMap = worldMap;
        EXPECT_TRUE(app_.saveCampaign());
        EXPECT_FALSE(std::filesystem::exists(pathFromUtf8(app_.campaignDir + "/thumb.png")));
    }
    RgbaImage picture;
    // The size limit holds in loadPictureFile itself, while the folder rule belongs to the save:
    // the picture outside loads when its path is given directly.
    EXPECT_FALSE(loadPictureFile(app_.campaignDir + "/huge.png", picture));
    EXPECT_FALSE(loadPictureFile(app_.campaignDir + "/wide.png", picture));
    EXPECT_TRUE(loadPictureFile(path("outside.png"), picture));  // opened on purpose it is read
}

TEST_F(CampaignFiles, AZoneMapOpensAfterTheCampaignIsSavedAndAnIdLeavingItOpensNothing) {
    app_.campaign.zones = {zone("../x", 0.5, 0.5), zone("bosque", 0.5, 0.5)};
    app_.campaignDirty = true;
    // A value other than the 3 expected at the end, so both staying and switching can be seen.
    app_.screen = 4;
    // "../x" would climb out of the zones folder. It is refused before the save, so the campaign
    // stays dirty and the screen does not change.
    app_.editZoneLevel(0);
    EXPECT_EQ(app_.screen, 4);
    EXPECT_TRUE(app_.campaignDirty);
    ASSERT_EQ(app_.toasts.size(), 1u);
    EXPECT_EQ(app_.toasts[0].text, "That map cannot be opened.");
    // Index 2 is one past the two zones; it is ignored without a second toast.
    app_.editZoneLevel(2);  // no such zone
    EXPECT_EQ(app_.toasts.size(), 1u);

    // Its level opens, so the map editor shows it.
    const ambrel::MapDoc blank;
    const std::string level = ambrel::writeMapJson(blank);
    std::filesystem::create_directories(pathFromUtf8(app_.campaignDir + "/zones/bosque"));
    ASSERT_TRUE(ambrel::platform::writeFile(app_.campaignDir + "/zones/bosque/map.json", level.data(), level.size()));
    // The campaign is written before the zone's map opens, so the pending edits are on disk by the
    // time the screen changes.
    app_.editZoneLevel(1);
    EXPECT_FALSE(app_.campaignDirty);
    EXPECT_TRUE(std::filesystem::exists(pathFromUtf8(app_.campaignDir + "/campaign.json")));
    EXPECT_EQ(app_.campaignLink, app_.campaignDir);
    EXPECT_EQ(app_.screen, 3);
}

TEST_F(CampaignFiles, APictureReplacesTheOldOneWholeOrNotAtAll) {
    writePicture("intro.png", 4, 4);
    const auto old = ambrel::platform::readFile(app_.campaignDir + "/intro.png");
    // Without this check, two failed reads would compare equal further down and hide a lost file.
    ASSERT_TRUE(old.has_value());
    EXPECT_FALSE(app_.copyPicture(path("missing.png"), "intro.png"));
    EXPECT_EQ(ambrel::platform::readFile(app_.campaignDir + "/intro.png"), old);
    // Differs from the old picture in both size and content, so a partly replaced file could match
    // neither.
    const std::vector<std::uint8_t> picked = ambrel::test::pngImage(9, 9, std::vector<std::uint8_t>(4 * 81, 7));
    ASSERT_TRUE(ambrel::platform::writeFile(path("picked.png"), picked.data(), picked.size()));
    EXPECT_TRUE(app_.copyPicture(path("picked.png"), "intro.png"));
    EXPECT_EQ(ambrel::platform::readFile(app_.campaignDir + "/intro.png"), picked);
}

TEST_F(CampaignFiles, PickedPicturesAndExportedPacksGoWhereTheDialogsSay) {
    // No answer is queued yet, so the first pick meets a cancelled dialog. Each answer has to be
    // queued before the call that opens its dialog.
    ScriptedDialogs dialogs;
    std::string stored = "old.png";
    EXPECT_FALSE(app_.pickPng("Intro", "intro.png", stored));  // cancelled
    const std::vector<std::uint8_t> picked = ambrel::test::pngImage(3, 3, std::vector<std::uint8_t>(4 * 9, 9));
    ASSERT_TRUE(ambrel::platform::writeFile(path("picked.png"), picked.data(), picked.size()));
    dialogs.answer(pathFromUtf8(path("picked.png")));
    EXPECT_TRUE(app_.pickPng("Intro", "intro.png", stored));
    // The stored name is the one given to pickPng, not the name of the file picked.
    EXPECT_EQ(stored, "intro.png");
    EXPECT_EQ(ambrel::platform::readFile(app_.campaignDir + "/intro.png"), picked);
    // filters[0] is read next, so an empty list has to end the test here.
    ASSERT_FALSE(dialogs.requests().back().filters.empty());
    EXPECT_EQ(dialogs.requests().back().filters[0].description, "PNG image");

    // A map folder named mi_mapa becomes mi_mapa.ambrelpack, which the game imports.
    const std::string folder = path("mi_mapa");
    std::filesystem::create_directories(pathFromUtf8(folder));
    static const ambrel::MapDoc empty;  // lasting: the cross compiler takes a temporary for uninitialised
    const std::string map = ambrel::writeMapJson(empty);
    ASSERT_TRUE(ambrel::platform::writeFile(folder + "/map.json", map.data(), map.size()));
    std::filesystem::create_directories(pathFromUtf8(path("out")));
    // The dialog supplies only the destination folder; the pack's name comes from the map's
    // folder.
    dialogs.answer(pathFromUtf8(path("out")));
    app_.exportPack(folder);
    // Joined as a path, so the separator is the platform's own and the text matches the one in the
    // toast.
    const std::string pack = toUtf8(pathFromUtf8(path("out")) / "mi_mapa.ambrelpack");
    ASSERT_TRUE(std::filesystem::exists(pathFromUtf8(pack))) << app_.toasts.back().text;
    EXPECT_EQ(app_.toasts.back().level, 0);
    EXPECT_TRUE(app_.toasts.back().text.starts_with("Exported: " + pack)) << app_.toasts.back().text;
    std::string destination, error;
    // Importing into a separate user folder shows that the pack can be read back, not merely that
    // a file was written.
    EXPECT_TRUE(ambrel::importPack(pack, path("user"), destination, error)) << error;
}

}  // namespace
}  // namespace am::test
