// The game's own menus as a player sees them: the real program on the synthetic assets, played to
// a menu by a pad script at a 16:9 window, and the places of what its last frame shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "maplib/gameformats/rgba_image.h"
#include "maplib/image/image_ops.h"
#include "platform/files.h"
#include "tests/support/character_item_writer.h"
#include "tests/support/frame_dumps.h"
#include "tests/support/game_program_test.h"
#include "tests/support/pad_scripts.h"
#include "tests/support/program_run.h"

namespace ambrel::test {
namespace {

constexpr int kLayerHeight = 480;  // the menus' layer is as high as the console's screen
// The captain window's layout, in layer units.
constexpr int kWindowWidth = 620;
constexpr int kTileWidth = 104, kTallTile = 120, kTilePitch = 113, kGridTop = 84;
constexpr int kLabelReach = 38;  // a tile's name stands in its lowest 38 units

using PixelTest = std::function<bool(int r, int g, int b)>;

// The frame kept beside the build's other screenshots, for a person to look at.
void keepFrame(const RgbaImage& frame, const std::string& name) {
    const std::string folder = hostProgram(AMBREL_SCREENSHOT_DIR);
    platform::createDirectories(folder);
    EXPECT_TRUE(writePng(platform::joinPath(folder, name), frame)) << name;
}

class MenuFramesTest : public GameProgramTest {
protected:
    void SetUp() override {
        GameProgramTest::SetUp();
        env_.set("BUDLET_MENU_PILLARBOX", std::nullopt);
        env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
        env_.set("BUDLET_RENDER_SCALE", "0.5");  // half the console's lines still place a menu to a pixel
        env_.set("BUDLET_FRAME_DUMP", path("frames"));
        ASSERT_TRUE(platform::createDirectories(path("frames")));
    }

    // Writes the script's profile, its recording and its listed map, and plays it to its end in a
    // 16:9 window; the last frame dumped comes back.
    RgbaImage play(const char* name, const std::string& program) {
        const PadScript* script = padScriptNamed(name);
        if (script == nullptr) {
            ADD_FAILURE() << "no pad script " << name;
            return {};
        }
        if (!windowAvailable()) return {};  // the check starts the USA program: before program_ is set
        const std::vector<std::string> args = prepareScript(*script);
        const std::string settings = "aspectRatioMode = 3\n";  // 16:9: the menus are widened past 640
        EXPECT_TRUE(platform::writeFile(path("budlet_settings.conf"), settings.data(), settings.size()));
        program_ = hostProgram(program);
        output_ = run(args).output;
        return lastDumpedFrame(path("frames"));
    }

    std::string output_;
};

// The frame's pixels in layer units: the layer is as high as the frame and as wide as the frame's
// shape gives at that height.
struct Layer {
    const RgbaImage& frame;
    float scale = static_cast<float>(frame.height) / kLayerHeight;
    int width = static_cast<int>(std::lround(static_cast<float>(frame.width) / scale));

    int px(int units) const { return static_cast<int>(std::lround(static_cast<float>(units) * scale)); }
    // Pixels passing the test in the rectangle of layer units [x0, x1) x [y0, y1).
    int count(int x0, int y0, int x1, int y1, const PixelTest& test) const {
        int n = 0;
        for (int y = std::max(0, px(y0)); y < std::min(frame.height, px(y1)); ++y) {
            for (int x = std::max(0, px(x0)); x < std::min(frame.width, px(x1)); ++x) {
                const std::uint8_t* p = &frame.pixels[(std::size_t(y) * frame.width + x) * 4];
                n += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        }
        return n;
    }
    // The first pixel row from the top of the column at layer x that passes the test; -1: none.
    int firstRow(int x, const PixelTest& test) const {
        for (int y = 0; y < frame.height; ++y) {
            const std::uint8_t* p = &frame.pixels[(std::size_t(y) * frame.width + px(x)) * 4];
            if (test(p[0], p[1], p[2])) return y;
        }
        return -1;
    }
};

// The HD models' mint, told by its channels' shares in the grid's dim light.
bool mint(int r, int g, int b) {
    return g >= 40 && r * 10 >= g * 3 && r * 10 <= g * 7 && b * 20 >= g * 9 && b * 20 <= g * 17;
}
// The Sporelet's purple tint.
bool purple(int r, int g, int b) { return b >= 20 && g < 8 && r * 20 >= b * 7 && r * 20 <= b * 13; }
// Text, the tiles' names and the windows' edges: light on the dark window.
bool light(int r, int g, int b) { return r + g + b > 450; }

// The captain grid of a one-player mission on the HD models: every figure stands in its own tile,
// none beside it, and the Sporelet's name fits its tile.
TEST_F(MenuFramesTest, TheCaptainGridDrawsEachFigureAndNameInItsOwnTile) {
    const RgbaImage frame = play("captain-grid", AMBREL_GAME_EXE);
    SKIP_WITHOUT_WINDOW();
    ASSERT_FALSE(frame.empty()) << output_;
    keepFrame(frame, "menu_captain_grid.png");
    const Layer layer{frame};
    constexpr int kExtraRow = 129;  // the Sporelet's row below the five
    const int left = layer.width / 2 - kWindowWidth / 2;
    const int top = kLayerHeight / 2 - (260 + kExtraRow) / 2;
    const int rowTop = top + kGridTop;
    constexpr int kFigurePixels = 20;  // each preview is some 20 x 25 pixels at this scale
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const int x = left + 32 + kTilePitch * i;
        EXPECT_GT(layer.count(x, rowTop, x + kTileWidth, rowTop + kTallTile, mint), kFigurePixels)
            << "the figure stands in its tile";
        // The gap before the tile: a figure drawn a tile to the left would stand across it.
        EXPECT_EQ(layer.count(x - (kTilePitch - kTileWidth), rowTop, x, rowTop + kTallTile, mint), 0)
            << "a figure beside the tile";
    }
    const int sporeletX = left + (kWindowWidth - kTileWidth) / 2, sporeletY = rowTop + kExtraRow;
    EXPECT_GT(layer.count(sporeletX, sporeletY, sporeletX + kTileWidth, sporeletY + kTallTile, purple),
              kFigurePixels / 2);
    const int labelTop = sporeletY + kTallTile - kLabelReach;
    constexpr int kBeside = 16;
    EXPECT_EQ(layer.count(sporeletX - kBeside, labelTop, sporeletX - 1, sporeletY + kTallTile, light), 0)
        << "the name runs out of the tile's left";
    EXPECT_EQ(layer.count(sporeletX + kTileWidth + 1, labelTop, sporeletX + kTileWidth + kBeside, sporeletY + kTallTile,
                          light),
              0)
        << "the name runs out of the tile's right";
}

// With a custom character the grid has its third row: the window grows, but its title tab and
// the window stay inside the frame.
TEST_F(MenuFramesTest, TheCaptainWindowWithThreeRowsKeepsItsTitleTabInTheFrame) {
    writeCharacterItem(path("Load/Characters"), "alpha", "Alpha");
    const RgbaImage frame = play("captain-grid", AMBREL_GAME_EXE);
    SKIP_WITHOUT_WINDOW();
    ASSERT_FALSE(frame.empty()) << output_;
    keepFrame(frame, "menu_captain_grid_three_rows.png");
    const Layer layer{frame};
    constexpr int kTabReach = 18;  // a window near the top has its title tab this far above it
    const int centre = layer.width / 2;
    const int windowTop = layer.firstRow(centre - kWindowWidth / 2 + 40, light);  // beside the tab
    ASSERT_GE(windowTop, 0);
    EXPECT_GE(windowTop, layer.px(kTabReach) - 1) << "the window leaves no room for its tab";
    const int tabTop = layer.firstRow(centre - 100, light);  // through the tab, beside its title
    EXPECT_GE(tabTop, 0);
    EXPECT_LT(tabTop, windowTop) << "the tab's upper edge is not in the frame";
    EXPECT_GT(layer.count(0, kLayerHeight - 60, layer.width, kLayerHeight, light), 0) << "no hint line";
}

// The European options menu: the two rows the program adds, widened for their longer names,
// stand centred under the layout's four like those.
TEST_F(MenuFramesTest, TheEuropeanOptionsRowsStandCentredUnderOneAnother) {
    const RgbaImage frame = play("pal-options", AMBREL_PAL_EXE);
    SKIP_WITHOUT_WINDOW();
    ASSERT_FALSE(frame.empty()) << output_;
    keepFrame(frame, "menu_pal_options.png");
    // The rows: runs of pixel rows with text (a glyph's own dark lines are not a gap between rows),
    // each with its leftmost and rightmost lit pixel.
    struct Row {
        int left = 0, right = 0, bottom = 0;
    };
    constexpr int kRowGap = 4;  // pixels: the rows stand 18 apart, their glyphs 12 high
    std::vector<Row> rows;
    for (int y = 0; y < frame.height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < frame.width; ++x) {
            const std::uint8_t* p = &frame.pixels[(std::size_t(y) * frame.width + x) * 4];
            if (std::max({p[0], p[1], p[2]}) < 100) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        if (rows.empty() || y - rows.back().bottom >= kRowGap) rows.push_back({first, last, y});
        rows.back().left = std::min(rows.back().left, first);
        rows.back().right = std::max(rows.back().right, last);
        rows.back().bottom = y;
    }
    ASSERT_EQ(rows.size(), 6u) << "Sound, Language, Rumble, High Scores, Achievements, Advanced Options";
    constexpr int kSlack = 3;  // pixels: the glyphs' own widths round
    const int centre = rows[0].left + rows[0].right;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_NEAR(rows[i].left + rows[i].right, centre, 2 * kSlack) << "row " << i;
    }
}

}  // namespace
}  // namespace ambrel::test
