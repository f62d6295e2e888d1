/*
 * Draws a placeholder console font texel by texel, saves it, then writes the few other files
 * needed at startup. Any failed save makes the result false and skips the files after it.
 */
#include "tests/support/synthetic_assets.h"

#include "platform/files.h"
#include "tests/support/be_writer.h"
#include "tests/support/game_prms_writer.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {

namespace {
constexpr int kRgb5a3 = 5;  // console format number
constexpr int kCell = 8;
constexpr int kTile = 4;
constexpr std::uint16_t kOpaqueWhite = 0xFFFF;
constexpr int kBannerWidth = 16;
constexpr int kBannerHeight = 8;
constexpr std::size_t kArchiveBytes = 32;  // one 32-byte unit of auxiliary memory
}  // namespace

bool writeSyntheticAssets(const std::string& dir) {
    // Zero texels are fully transparent in RGB5A3, so only the bars drawn below show.
    Bytes texels(consoleTexelBytes(kRgb5a3, kConsoleFontWidth, kConsoleFontHeight), 0);
    for (int cell = 0; cell < (kConsoleFontWidth / kCell) * (kConsoleFontHeight / kCell); ++cell) {
        // Cells are numbered row by row, 16 to a row: cell 17 starts at texel (8, 8) and gets a
        // bar 6 wide.
        const int x0 = (cell % (kConsoleFontWidth / kCell)) * kCell;
        const int y0 = (cell / (kConsoleFontWidth / kCell)) * kCell;
        const int barWidth = cell % 6 + 1;
        // Rows 1 to 6 and at most columns 1 to 6 are filled, which leaves a clear border of one
        // texel, so neighbouring bars never touch.
        for (int y = 1; y < kCell - 1; ++y) {
            for (int x = 1; x <= barWidth; ++x) {
                // Texels are stored in 4 x 4 tiles, not row by row, and take two bytes each, high
                // byte first.
                const std::size_t at = 2 * tiledTexel(x0 + x, y0 + y, kConsoleFontWidth, kTile, kTile);
                texels[at] = static_cast<std::uint8_t>(kOpaqueWhite >> 8);
                texels[at + 1] = static_cast<std::uint8_t>(kOpaqueWhite);
            }
        }
    }
    BeWriter font;
    const Bytes file = btiFile(BtiHeader{kRgb5a3, kConsoleFontWidth, kConsoleFontHeight, 0, 0, 32}, texels);
    font.bytes(file.data(), file.size());
    if (!font.saveTo(platform::joinPath(dir, "assets/dataDir/consFont.bti"))) return false;

    // What the application reads at its construction: the parameter record, the logo banner and
    // the language archive (with an empty index: this kit has no screens).
    const auto save = [&](const std::string& path, const Bytes& bytes) {
        BeWriter w;
        w.bytes(bytes.data(), bytes.size());
        return w.saveTo(platform::joinPath(dir, "assets/dataDir/" + path));
    };
    return save("parms/gamePrms.bin", gamePrmsFile()) &&
           save("intro/korvane.bti", btiFile(BtiHeader{kRgb5a3, kBannerWidth, kBannerHeight, 0, 0, 32})) &&
           save("archives/blo_eng.dir", emptyArchiveIndex()) && save("archives/blo_eng.arc", Bytes(kArchiveBytes, 0));
}

}  // namespace ambrel::test
