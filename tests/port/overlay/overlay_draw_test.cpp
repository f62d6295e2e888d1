// The end-of-frame pass, the menu drawing kit and its widgets drawn for real on the offscreen
// context: the options overlay's footer with the current notification, the pane pool's limit,
// keycaps over button prompts, and the closed layer without the kit's textures.
#include "game/gx/frame/overlay_draw.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "game/custom/loaded_campaign.h"
#include "game/custom/mission_outcome.h"
#include "game/custom/mission_play.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/gl/gl_functions.h"
#include "game/port/achievements.h"
#include "game/port/menus/custom_maps_menu.h"
#include "game/port/menus/menu_text.h"
#include "game/port/menus/mission_overlay.h"
#include "game/port/menus/speedrun_menu.h"
#include "game/port/menus/versus_overlay.h"
#include "game/port/menus/zone_map.h"
#include "game/port/overlay/keycaps.h"
#include "game/port/overlay/options_overlay.h"
#include "game/port/overlay/overlay_renderer.h"
#include "game/port/run_mode.h"
#include "game/port/speedrun_records.h"
#include "game/port/ui/menu_kit.h"
#include "game/port/ui/menu_pane.h"
#include "game/port/ui/menu_widgets.h"
#include "game/port/ui/notification_log.h"
#include "game/shell/overlay/binding_pages.h"
#include "game/shell/overlay/options_overlay_input.h"
#include "game/shell/overlay/settings_panel.h"
#include "game/shell/overlay/settings_panel_draw.h"
#include "game/shell/settings/display_settings.h"
#include "game/shell/settings/settings.h"
#include "platform/files.h"
#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/system/system.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/support/be_writer.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/console_font_writer.h"
#include "tests/support/gx_texel_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/test_system.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {
namespace {

namespace gl = ambrel::gl;
namespace overlay = ambrel::overlay;
namespace ui = ambrel::ui;

constexpr int kFormatRGB5A3 = 5;
// Bit 15 marks an RGB5A3 texel as opaque with five bits a channel; here red and green are 0 and
// blue is 4 of 31, about 33 of 255.
constexpr std::uint32_t kDarkBlue = 0x8004;  // opaque RGB5A3: the kit's panels, far from every text colour

// One renderer for the whole process, over a heap of its own that is never given back.
BGXGraphics& sharedRenderer() {
    // Built on first use and shared by the tests after that, so a run whose tests are all skipped
    // never makes it.
    static BGXGraphics* renderer = [] {
        constexpr std::size_t kHeapBytes = std::size_t(16) << 20;
        // Comes before the renderer because the constructor below is handed gsys. It is not
        // deleted, as the renderer goes on being used while each test sets up a smaller system of
        // its own.
        new ScopedTestSystem(kHeapBytes);
        StdoutCapture quiet;
        return new BGXGraphics(*gsys);
    }();
    return *renderer;
}

// The path is relative to the current directory, which SetUp moves to a fresh temporary folder.
// The assertion returns from this helper only: a failed write marks the test as failed, but the
// caller runs on.
void writeDataFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    BeWriter writer;
    writer.bytes(bytes.data(), bytes.size());
    ASSERT_TRUE(writer.saveTo("assets/dataDir/" + path)) << path;
}

// Gives each test the offscreen context, the shared renderer, a system with its own heap and an
// empty folder as current directory. Tests add the data files they need and then call
// createMenuKit, so leaving a file out is how its absence is tested.
class OverlayDrawTest : public ambrel::gx::test::GxGlTest {
protected:
    void SetUp() override {
        GxGlTest::SetUp();
        // A return or a failed assertion in the base SetUp does not stop this one, so it has to
        // look for itself before touching the context.
        if (IsSkipped() || HasFatalFailure()) return;
        renderer_ = &sharedRenderer();
        GxGlTest::SetUp();  // the start state again, after the renderer's own start
        // The clock keeps processes that run side by side apart, and the counter keeps apart two
        // tests of one process that get the same clock reading.
        static std::atomic<unsigned> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir_ = platform::joinPath(platform::temporaryDirectory(),
                                  "ambrel-overlay-draw-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        ASSERT_TRUE(platform::createDirectories(dir_));
        // Remembered before the change, since TearDown has to find the way back.
        previous_ = platform::currentDirectory();
        ASSERT_TRUE(platform::setCurrentDirectory(dir_));
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        system_.emplace(std::size_t(8) << 20);
        // Set after the system above is made, because gsys then refers to that new system and not
        // to the one the renderer was built over.
        gsys->renderer = renderer_;
        // The window the pass presents to is the test context's.
        gl::drawableWidth() = GlTestContext::kWidth;
        gl::drawableHeight() = GlTestContext::kHeight;
        ui::resetMenuKitForTests();
        overlay::setFrameHooks({});
        overlay::optionsOverlay = {};
        // An empty text counts as no notification, which clears whatever an earlier test posted.
        ui::postNotification(false, "");
    }
    // Undoes SetUp from the inside out: the kit is reset while its system and context still exist,
    // then the system goes, then the context.
    void TearDown() override {
        ui::resetMenuKitForTests();
        overlay::setFrameHooks({});
        overlay::optionsOverlay = {};
        system_.reset();
        GxGlTest::TearDown();
        // The test leaves its folder before removing it, as some platforms refuse to delete the
        // current directory. Both names are still empty when SetUp returned early, and then
        // nothing is changed or deleted.
        if (!previous_.empty()) platform::setCurrentDirectory(previous_);
        if (!dir_.empty()) platform::removeTree(dir_);
    }

    // Writes the picture files that the kit loads, each a 16 x 16 square of one dark colour, so a
    // bright pixel found later comes from text or from another drawing and not from a panel.
    static void writeKitTextures() {
        for (const char* name : {"ws08_160", "w08_160", "ws08_yel", "dot_24", "dot_32"}) {
            BtiHeader header;
            header.format = kFormatRGB5A3;
            header.width = header.height = 16;
            writeDataFile(std::string("screen/eng_tex/") + name + ".bti",
                          btiFile(header, gxTexels(kFormatRGB5A3, 16, 16, [](int, int) { return kDarkBlue; })));
        }
    }

    // Whether any window pixel in the rectangle of the 640 x 480 layer is near the colour.
    bool windowShows(int x0, int y0, int x1, int y1, Rgba colour, int tolerance = 6) const {
        // Framebuffer 0 is the window, so this sees what was presented, not the scene target.
        gl::fns().glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const float sx = static_cast<float>(gl::drawableWidth()) / 640.0f;
        const float sy = static_cast<float>(gl::drawableHeight()) / 480.0f;
        for (int y = static_cast<int>(y0 * sy); y <= static_cast<int>(y1 * sy); ++y) {
            for (int x = static_cast<int>(x0 * sx); x <= static_cast<int>(x1 * sx); ++x) {
                // Layer rows count from the top and GL rows from the bottom: in a window 480
                // pixels high, row 0 of the layer is read at 479.
                if (nearColor(gl_->readPixel(x, gl::drawableHeight() - 1 - y), colour, tolerance)) return true;
            }
        }
        return false;
    }

    BGXGraphics* renderer_ = nullptr;
    std::optional<ScopedTestSystem> system_;
    std::string dir_, previous_;
};

TEST_F(OverlayDrawTest, TheOptionsFooterShowsThePostedNotificationInItsToastColour) {
    writeKitTextures();
    ui::createMenuKit();
    ASSERT_NE(ui::menuScreen(), nullptr);
    struct Case {
        bool error;
        const char* text;
        Rgba colour;
    };
    const Case cases[] = {
        {false, "Texture pack installed", {160, 240, 180, 255}},
        {true, "Install failed", {255, 150, 140, 255}},
        {false, "", {160, 185, 215, 255}},  // nothing posted: the help line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts each case from a newly opened overlay, so no page or cursor of the previous case
        // can change what the footer shows.
        overlay::optionsOverlay = {};
        overlay::optionsOverlay.open = true;
        ui::postNotification(c.error, c.text);
        overlay::drawAndHandle();
        EXPECT_TRUE(overlay::optionsOverlay.open);
        EXPECT_TRUE(windowShows(200, 446, 440, 458, c.colour));
    }
}

TEST_F(OverlayDrawTest, TheKitPlacesNothingPastItsPanes) {
    writeKitTextures();
    ui::createMenuKit();
    EXPECT_EQ(ui::takePane(0, 0, 10, 10), nullptr) << "the layer is closed";
    ui::beginTextLayer(640, 480);
    ASSERT_TRUE(ui::textLayerOpen());
    // Takes every pane of the pool, each of which must be granted; the next request is the first
    // to be refused.
    for (int i = 0; i < ui::kPanePoolSize; ++i) ASSERT_NE(ui::takePane(i, 0, 4, 4), nullptr) << i;
    EXPECT_EQ(ui::takePane(0, 0, 4, 4), nullptr);
    // Drawing with the pool used up is allowed: panel and text are dropped without a crash, and
    // the count stays at the limit.
    ui::drawPanel(0, 0, 200, 200, 1);
    ui::drawText(10, 10, "more", ui::Rgba{255, 255, 255, 255}, 12, 18);
    EXPECT_EQ(ui::panesUsed(), ui::kPanePoolSize);
    ui::endTextLayer();
    // Opening a layer hands all panes back, so the limit holds for one layer and not for the whole
    // run.
    ui::beginTextLayer(640, 480);
    EXPECT_EQ(ui::panesUsed(), 0);
    EXPECT_EQ(ui::takePane(0, 0, 0, 4), nullptr) << "no size";
    ui::endTextLayer();
}

// A menu text leaves the bottom colour of the last pane taken at its own colour, also when the pool
// is used up and that pane is an earlier one.
TEST_F(OverlayDrawTest, AMenuTextSetsTheBottomColourOfTheLastPaneTaken) {
    writeKitTextures();
    ui::createMenuKit();
    ui::beginTextLayer(640, 480);
    ASSERT_TRUE(ui::textLayerOpen());
    const ui::Rgba colour{255, 229, 120, 255};
    // Compares all four channels and treats a missing pane as a mismatch, so a text that placed
    // nothing fails the check instead of crashing it.
    const auto bottomIs = [&](const ui::MenuPane* pane) {
        return pane != nullptr && pane->bottomColour.r == colour.r && pane->bottomColour.g == colour.g &&
               pane->bottomColour.b == colour.b && pane->bottomColour.a == colour.a;
    };
    for (const bool large : {false, true}) {
        ui::largeMenuText = large;
        menu::drawMenuText(20, 30, "Zone", colour, 14, 21);
        EXPECT_TRUE(bottomIs(ui::lastPane())) << large;
    }
    // A global switch, so it is put back before the pool is filled.
    ui::largeMenuText = false;
    while (ui::panesUsed() < ui::kPanePoolSize) ASSERT_NE(ui::takePane(0, 0, 4, 4), nullptr);
    ui::MenuPane* last = ui::lastPane();
    // Blackened first, so that finding the text's colour here afterwards can only come from the
    // call below.
    last->bottomColour = ui::Rgba{0, 0, 0, 255};
    menu::drawMenuText(20, 60, "no pane left", colour, 14, 21);
    EXPECT_EQ(ui::lastPane(), last);
    EXPECT_TRUE(bottomIs(last));
    ui::endTextLayer();
}

TEST_F(OverlayDrawTest, WithoutTheKitTexturesTheLayerStaysClosedAndTheOverlayCloses) {
    // No texture files were written, so the kit cannot be built and there is no menu screen.
    ui::createMenuKit();
    EXPECT_EQ(ui::menuScreen(), nullptr);
    ui::beginTextLayer(640, 480);
    EXPECT_FALSE(ui::textLayerOpen());
    EXPECT_EQ(ui::takePane(0, 0, 10, 10), nullptr);
    // Each of these draws is called with the layer closed and must simply return; a crash here
    // would mean that it uses a pane without checking for one.
    ui::drawTextf(10, 10, "%s", ui::Rgba{255, 255, 255, 255}, ui::Rgba{0, 0, 0, 255}, "console");
    ui::drawWindow(20, 20, 200, 100, 14);
    ui::drawToastLine(320, 400);
    overlay::optionsOverlay.open = true;
    overlay::drawAndHandle();
    EXPECT_FALSE(overlay::optionsOverlay.open);
}

TEST_F(OverlayDrawTest, KeycapsAreDrawnOverThePromptTargetsAndTheListEmptied) {
    // Static, so that the captureless hooks can reach it; it is set to 0 again on the next line
    // because a static is initialised only once per process.
    static int cleared = 0;
    cleared = 0;
    overlay::FrameHooks hooks;
    // The count drops to 0 as soon as the list has been cleared, as a real list would.
    hooks.promptTargetCount = [] { return cleared == 0 ? 1 : 0; };
    hooks.promptTarget = [](int) { return overlay::KeycapTarget{'a', 160.0f, 120.0f, 40.0f, 1.0f}; };
    hooks.clearPromptTargets = [] { ++cleared; };
    // The prompt asks for button 'a' and the key bound to it is reported as W, so the cache entry
    // looked up below must be named after the key and not after the button.
    hooks.primaryKey = [](int) { return static_cast<std::int32_t>(SDL_SCANCODE_W); };
    overlay::setFrameHooks(hooks);
    overlay::drawKeycaps();
    EXPECT_EQ(cleared, 1);
    ASSERT_EQ(overlay::keycapCache.count("W"), 1u);
    gl::fns().glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The keycap is 48 pixels high around y = 120 (window pixels, y down): its rim near the top.
    EXPECT_TRUE(nearColor(gl_->readPixel(160, gl::drawableHeight() - 1 - 97), Rgba{34, 32, 40, 255}, 12))
        << gl_->readPixel(160, gl::drawableHeight() - 1 - 97);

    // With the options overlay open nothing is drawn and the list is emptied.
    cleared = 0;
    // The list has to be emptied in this case too, otherwise old prompts would appear once the
    // overlay closes.
    overlay::optionsOverlay.open = true;
    overlay::drawKeycaps();
    EXPECT_EQ(cleared, 1);
}

// The counter of a special page ("%d / %d" at the dialog's top right) is right-aligned to x 574 by
// the width it is drawn at, on the binding pages and the resolution list alike.
TEST_F(OverlayDrawTest, ASpecialPagesCounterIsRightAlignedByItsDrawnWidth) {
    writeKitTextures();
    ui::createMenuKit();
    settings::current = settings::Settings{};
    settings::edited = settings::current;
    settings::displayModes.clear();
    settings::resolutionChoices.clear();
    for (int i = 0; i < 12; ++i) {
        settings::displayModes.push_back({640 + 80 * i, 480 + 60 * i, false, false});
        // The choices are indices into displayModes, so both lists are filled together and get the
        // same length.
        settings::resolutionChoices.push_back(i);
    }
    // Counters start at 1 on screen: index 11 of twelve modes reads "12 / 12", just as keyboard
    // row 30 reads "31 / 31".
    settings::resolutionChoice = 11;
    overlay::settingsPanel = {};
    overlay::settingsPanel.keyboardRow = 30;
    struct Case {
        const char* page;
        void (*draw)();
        const char* counter;
    };
    const Case cases[] = {
        {"keyboard", [] { overlay::drawKeyboardPage(); }, "31 / 31"},
        {"resolution", [] { overlay::drawResolutionPage(); }, "12 / 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ui::beginTextLayer(640, 480);
        ASSERT_TRUE(ui::textLayerOpen());
        c.draw();
        // The counter is the last text either page places, which is why the last pane is the one
        // to look at.
        const ui::MenuPane* pane = ui::lastPane();
        ASSERT_NE(pane, nullptr);
        EXPECT_STREQ(pane->text, c.counter);
        // Placed by its width at the size drawTextf draws at (the dialog's band may then shrink it).
        EXPECT_EQ(pane->rect.x0, 574 - ui::menuTextWidth(c.counter));
        ui::endTextLayer();
    }
    // Settings and panel are globals that SetUp does not reset, so the test empties them itself.
    overlay::settingsPanel = {};
    settings::displayModes.clear();
    settings::resolutionChoices.clear();
    settings::resolutionChoice = 0;
}

}  // namespace
}  // namespace ambrel::test

namespace ambrel::test {
namespace {

namespace ui = ambrel::ui;

constexpr ui::Rgba kWhiteText{255, 255, 255, 255};

TEST_F(OverlayDrawTest, TextsFitTheirBandAndFoldToTheMenuFont) {
    // Without the menu font nothing has a glyph: accented letters fold to plain ones.
    char folded[ui::kMenuTextCapacity];
    // The literal is split before the 5 because a hex escape takes every hex digit that follows
    // it: joined, the 5 would become part of the last escape.
    ui::foldLatin1(
        "\xC3\x89lan \xC2\xBFQu\xC3\xA9? \xC2\xA1S\xC3\xAD! \xE2\x82\xAC"
        "5",
        folded);
    EXPECT_STREQ(folded, "Elan ?Que? !Si! 5");

    writeKitTextures();
    ui::createMenuKit();
    // With the kit made, the two bytes of the accented E become the single Latin-1 byte 0xC9
    // instead of a plain E.
    ui::foldLatin1(
        "\xC3\x89"
        "t\xE2\x82\xAC",
        folded);
    EXPECT_STREQ(folded, "\xC9t") << "the game font has the Latin-1 letters; other characters vanish";

    ui::beginTextLayer(640, 480);
    ASSERT_TRUE(ui::textLayerOpen());
    // The band is the horizontal range that texts must keep to, here x 100 to 600.
    ui::textBand = {100, 600};
    const int full = ui::textWidth("Hello there", 12);
    // Moving the text from 50 to 100 while keeping its end leaves full - 50 pixels for it; a width
    // above 60 makes sure some room remains to shrink into.
    ASSERT_GT(full, 60);
    ui::drawText(50, 10, "Hello there", kWhiteText, 12, 18);
    const ui::MenuPane* pane = ui::lastPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->rect.x0, 100) << "moved to the band's left edge";
    EXPECT_LT(pane->textSize, 12) << "and shrunk to end where it would have ended";
    EXPECT_LE(pane->rect.x0 + ui::textWidth("Hello there", pane->textSize), 50 + full);
    EXPECT_TRUE(pane->textFlag);

    // Two pixels are too narrow for this text at any size, so the fallback applies; the offset
    // comes out negative and the text sticks out evenly on both sides.
    ui::textBand = {300, 302};
    ui::drawText(0, 40, "Hello there", kWhiteText, 12, 18);
    pane = ui::lastPane();
    EXPECT_EQ(pane->textSize, 1) << "no size fits: the smallest, centred on the band";
    EXPECT_EQ(pane->rect.x0, 300 + (2 - ui::textWidth("Hello there", 1)) / 2);

    // A lone ">" is not written as text: it becomes a 16-pixel picture, so the pane carries the
    // plain flag and a texture instead of the text flag.
    ui::drawText(10, 60, ">", kWhiteText, 12, 18);
    pane = ui::lastPane();
    EXPECT_TRUE(pane->plainFlag);
    EXPECT_FALSE(pane->textFlag);
    EXPECT_EQ(pane->texture, ui::kitTexture(ui::KitTexture::PromptDot));
    EXPECT_EQ(pane->width(), 16);
    EXPECT_EQ(pane->white.g, 220);

    // A style-0 panel narrows the band to its interior; a big style-1 panel draws one beneath it.
    ui::drawPanel(40, 100, 200, 100, 0);
    EXPECT_EQ(ui::textBand.left, 56);
    EXPECT_EQ(ui::textBand.right, 224);
    const int before = ui::panesUsed();
    ui::drawPanel(300, 100, 150, 150, 1);
    EXPECT_EQ(ui::panesUsed(), before + 2);
    EXPECT_EQ(ui::textBand.left, 56) << "the background keeps the band";

    // A dialog discards everything placed before it in the frame.
    ui::drawDialog(100, 100, 300, 120, "Title", "first", "second");
    EXPECT_EQ(ui::panesUsed(), 5);
    ui::endTextLayer();
}

// The help of a row: words wrapped within the width, an empty line is an 8-pixel gap, and
// nothing is drawn once the line's top passes the last one allowed.
TEST_F(OverlayDrawTest, HelpTextWrapsLeavesShortGapsAndIsCutAtTheBottom) {
    writeKitTextures();
    ui::createMenuKit();
    ui::beginTextLayer(640, 480);
    ASSERT_TRUE(ui::textLayerOpen());
    constexpr int kTop = 238, kStep = 16, kLastTop = 412, kWidth = 202;
    // "one" stands at 238, the next line would start at 254, and the empty line adds 8, so "two"
    // lands at 262.
    ambrel::overlay::drawWrapped("one\n\ntwo", 384, kTop, kWidth, kStep, kLastTop, kWhiteText, 14);
    const ui::MenuPane* pane = ui::lastPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_STREQ(pane->text, "two");
    EXPECT_EQ(pane->rect.y0, kTop + kStep + 8);

    int before = ui::panesUsed();
    // Fourteen lines are offered. Tops run 238, 254 and so on up to 398, which makes eleven, so
    // "k" is the last one placed and "l" to "n" are dropped.
    ambrel::overlay::drawWrapped("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn", 384, kTop, kWidth, kStep, kLastTop,
                                 kWhiteText, 14);
    EXPECT_EQ(ui::panesUsed() - before, 11) << "lines at 238 .. 398; the next would start at 414";
    EXPECT_STREQ(ui::lastPane()->text, "k");

    before = ui::panesUsed();
    const char* words = "every word of this sentence is added while the line stays within its width";
    ambrel::overlay::drawWrapped(words, 384, kTop, kWidth, kStep, kLastTop, kWhiteText, 14);
    // Each wrapped line takes one pane, so the pane count doubles as the line count and gives the
    // top expected for the last line.
    const int lines = ui::panesUsed() - before;
    EXPECT_GT(lines, 1);
    EXPECT_LE(ui::textWidth(ui::lastPane()->text, 10), kWidth);
    EXPECT_EQ(ui::lastPane()->rect.y0, kTop + kStep * (lines - 1));
    ui::endTextLayer();
}

TEST_F(OverlayDrawTest, AMenuFrameDrawsOnlyWhenOpenAndWithTheConsoleFont) {
    writeKitTextures();
    ui::createMenuKit();
    {
        const ui::MenuFrame frame(true);
        EXPECT_FALSE(frame.drawing()) << "no console font";
    }
    writeDataFile("consFont.bti", consoleFontBti());
    // The first kit was made without the font; it is reset and made again so that the file written
    // above gets loaded.
    ui::resetMenuKitForTests();
    ui::createMenuKit();
    {
        // Font and textures are present now, so only the false argument can keep this frame from
        // drawing.
        const ui::MenuFrame closed(false);
        EXPECT_FALSE(closed.drawing());
    }
    {
        // The frame opens the layer and switches to large text for as long as the object lives.
        // The enclosing braces end its life, and the two checks after them rely on that.
        const ui::MenuFrame frame(true);
        ASSERT_TRUE(frame.drawing());
        EXPECT_TRUE(ui::textLayerOpen());
        EXPECT_TRUE(ui::largeMenuText);
        EXPECT_GE(frame.width(), 640);
        EXPECT_EQ(frame.height(), renderer_->screenHeight);
    }
    EXPECT_FALSE(ui::textLayerOpen());
    EXPECT_FALSE(ui::largeMenuText);
}

TEST_F(OverlayDrawTest, HintLinesDrawButtonPicturesForLoneLetters) {
    writeKitTextures();
    ui::createMenuKit();
    ui::beginTextLayer(640, 480);
    // "A" before a colon and "B" before a slash each stand alone, so both become pictures; the
    // letters of "Esc" and of the other words stay text.
    ui::drawHintLine(320, 400, "A: confirm    B/Esc: back", kWhiteText, 600);
    ASSERT_EQ(ui::lastHintLine.count, 2);
    EXPECT_EQ(ui::lastHintLine.glyphs[0].letter, 'A');
    EXPECT_EQ(ui::lastHintLine.glyphs[1].letter, 'B');
    EXPECT_LT(ui::lastHintLine.glyphs[0].x, ui::lastHintLine.glyphs[1].x);
    EXPECT_EQ(ui::lastHintLine.lineHeight, 20);

    // The letters of "Apple", "Xbox" and "AB" touch other letters, and the final Y has nothing
    // after it, so none of them counts as a button.
    ui::drawHintLine(320, 400, "Apple Xbox AB: Y", kWhiteText, 600);
    EXPECT_EQ(ui::lastHintLine.count, 0) << "letters inside words, before letters or at the end stay text";

    ui::drawHintLine(320, 400, "A: confirm    B/Esc: back", kWhiteText, 20);
    // The height shrinks with the text size in whole numbers: 20 * 10 / 14 gives 14.
    EXPECT_EQ(ui::lastHintLine.lineHeight, 20 * 10 / 14) << "too wide at every size: the smallest";
    ui::endTextLayer();
}

TEST_F(OverlayDrawTest, AchievementToastsShowInTurnAndEndAfterTheirTime) {
    writeKitTextures();
    ui::createMenuKit();
    achievements::toasts = {};
    // Read before the draw, so the start time given to the second toast can be checked to be no
    // earlier than this.
    const std::uint32_t now = SDL_GetTicks();
    achievements::toasts.ids = {1, 2};
    // The unsigned subtraction may wrap when SDL has run for less than five seconds; the
    // difference from now is still 5000.
    achievements::toasts.frontShownAt = now - 5000;  // the first has had its time
    writeDataFile("consFont.bti", consoleFontBti());
    overlay::drawAndHandle();
    ASSERT_EQ(achievements::toasts.ids.size(), 1u);
    // The finished toast leaves the front and the next one gets a start time of its own, so it
    // does not inherit the time already used up.
    EXPECT_EQ(achievements::toasts.ids.front(), 2);
    EXPECT_GE(achievements::toasts.frontShownAt, now);

    achievements::toasts.frontShownAt = SDL_GetTicks() - 1000;  // fully faded in
    overlay::drawAndHandle();
    EXPECT_TRUE(windowShows(200, 30, 636, 48, Rgba{255, 229, 120, 255}, 8)) << "the title in its colour";
    achievements::toasts = {};
}

}  // namespace
}  // namespace ambrel::test

namespace ambrel::test {
namespace {

// More lines than the notice shows, so the limit of three can be tested.
const char* const kRepairLines[] = {"one", "two", "three", "four", "five"};
std::uint32_t gRepairStart = 0;
bool gRepairShown = false;
int gPassOrder = 0;
// Each hook stores the turn at which it ran, taken from gPassOrder; 0 stands for not run.
int gVersusAt = 0, gSpeedrunAt = 0, gPanelAt = 0, gSwapAt = 0, gPumpAt = 0;

TEST_F(OverlayDrawTest, TheRepairNoticeShowsThreeLinesAndEndsAfterNineSeconds) {
    writeKitTextures();
    writeDataFile("consFont.bti", consoleFontBti());
    ui::createMenuKit();
    overlay::FrameHooks hooks;
    hooks.repairNotice = [](std::uint32_t& startedAt, const char* const*& lines, int& count) {
        // The hook hands out the start time, lines and count through its references, and its
        // return value says whether there is a notice at all.
        startedAt = gRepairStart;
        lines = kRepairLines;
        count = 5;
        return gRepairShown;
    };
    hooks.clearRepairNotice = [] { gRepairShown = false; };
    overlay::setFrameHooks(hooks);
    gRepairShown = true;
    // Two seconds in, well within the nine during which the notice stands.
    gRepairStart = SDL_GetTicks() - 2000;
    overlay::drawAndHandle();
    EXPECT_TRUE(gRepairShown);
    // The title starts near y 32 and the lines follow 24 pixels apart from 56, so the third is at
    // 104 and a fourth would be at 128.
    EXPECT_TRUE(windowShows(40, 32, 300, 46, Rgba{255, 229, 120, 255}, 8)) << "its title";
    EXPECT_TRUE(windowShows(40, 104, 300, 118, Rgba{255, 255, 255, 255}, 8)) << "the third line";
    EXPECT_FALSE(windowShows(40, 128, 300, 142, Rgba{255, 255, 255, 255}, 8)) << "no fourth line";

    // The full nine seconds have passed by the time of the draw; the pass then calls
    // clearRepairNotice, which lowers the flag.
    gRepairStart = SDL_GetTicks() - 9000;
    overlay::drawAndHandle();
    EXPECT_FALSE(gRepairShown) << "cleared once its time is up";
}

// A refused settings save shows its notice in the repair notice's place; while a repair notice is
// up it is not asked for.
TEST_F(OverlayDrawTest, ARefusedSettingsSaveShowsItsNoticeUnlessARepairNoticeIsUp) {
    writeKitTextures();
    writeDataFile("consFont.bti", consoleFontBti());
    ui::createMenuKit();
    static int asked = 0;
    asked = 0;
    overlay::FrameHooks hooks;
    hooks.refusedSaveNotice = [](std::uint32_t& startedAt, const char* const*& lines, int& count) {
        // Counts the calls, because the point is whether the pass asks for this notice and not
        // just whether it is seen.
        ++asked;
        startedAt = SDL_GetTicks() - 2000;
        lines = kRepairLines;
        count = 1;
        return true;
    };
    hooks.repairNotice = [](std::uint32_t& startedAt, const char* const*& lines, int& count) {
        startedAt = gRepairStart;
        lines = kRepairLines;
        count = 1;
        return gRepairShown;
    };
    overlay::setFrameHooks(hooks);
    gRepairShown = false;
    overlay::drawAndHandle();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(windowShows(40, 32, 300, 46, Rgba{255, 229, 120, 255}, 8)) << "its title";
    EXPECT_TRUE(windowShows(40, 56, 300, 70, Rgba{255, 255, 255, 255}, 8)) << "its line";

    gRepairShown = true;
    // Both notices would be shown now if asked for. The count staying at 1 proves that the repair
    // notice is looked at first and ends the search.
    gRepairStart = SDL_GetTicks() - 2000;
    overlay::drawAndHandle();
    EXPECT_EQ(asked, 1) << "the repair notice holds the place";
    gRepairShown = false;
}

TEST_F(OverlayDrawTest, ThePassRunsItsStepsInOrderAndTheHudAidHidesTheOverlays) {
    overlay::FrameHooks hooks;
    hooks.drawVersusOverlay = [] { gVersusAt = ++gPassOrder; };
    hooks.speedrunFrame = [] { gSpeedrunAt = ++gPassOrder; };
    hooks.drawSettingsPanel = [] { gPanelAt = ++gPassOrder; };
    hooks.swapBuffers = [] { gSwapAt = ++gPassOrder; };
    hooks.pumpEvents = [] { gPumpAt = ++gPassOrder; };
    overlay::setFrameHooks(hooks);
    // Both counters run on for the whole process, so the test compares against their values before
    // the pass.
    const std::uint32_t retraces = vi::getRetraceCount();
    const std::uint64_t frames = overlay::framesPresented();
    gPassOrder = 0;
    overlay::drawAndHandle();
    // One pass counts one retrace and one presented frame, besides running the five hooks.
    EXPECT_EQ(vi::getRetraceCount(), retraces + 1);
    EXPECT_EQ(overlay::framesPresented(), frames + 1);
    // The settings panel is drawn after the other overlays and so lies over them; the swap follows
    // all drawing, and events are pumped last.
    EXPECT_EQ(gVersusAt, 1);
    EXPECT_EQ(gSpeedrunAt, 2);
    EXPECT_EQ(gPanelAt, 3);
    EXPECT_EQ(gSwapAt, 4);
    EXPECT_EQ(gPumpAt, 5);

    hooks.hudHidden = [] { return true; };
    overlay::setFrameHooks(hooks);
    gPassOrder = 0;
    // Cleared because the first pass left a 1 here, which would hide that the hook was not called
    // again.
    gVersusAt = 0;
    overlay::drawAndHandle();
    EXPECT_EQ(gVersusAt, 0);
    // The speedrun step still runs with the HUD hidden and is now the first of the hooks, since
    // the versus overlay was skipped.
    EXPECT_EQ(gSpeedrunAt, 1);
}

// A fast-forwarded tick that does not present draws nothing and does not swap; its retrace counts.
TEST_F(OverlayDrawTest, AFastForwardSkipsThePresentOfItsPassesButCountsTheirRetraces) {
    overlay::FrameHooks hooks;
    hooks.swapBuffers = [] { ++gSwapAt; };
    overlay::setFrameHooks(hooks);
    gSwapAt = 0;
    const std::uint32_t retraces = vi::getRetraceCount();
    const std::uint64_t frames = overlay::framesPresented();
    det::setFastForward(true);
    // The time is passed in, so the test does not depend on real speed. The five ticks span 249
    // ms, and among them only one pass presents.
    for (const std::uint32_t nowMs : {1000u, 1010u, 1100u, 1200u, 1249u}) {
        det::decideFastForwardPresent(nowMs);
        overlay::drawAndHandle();
    }
    det::setFastForward(false);
    // The decision outlives the call, so it is made once more with fast-forward off; the pass at
    // the end of the test then presents normally.
    det::decideFastForwardPresent(1300);
    // All five passes count a retrace, although four of them neither drew nor swapped.
    EXPECT_EQ(vi::getRetraceCount(), retraces + 5);
    EXPECT_EQ(overlay::framesPresented(), frames + 1);
    EXPECT_EQ(gSwapAt, 1);
    overlay::drawAndHandle();
    EXPECT_EQ(overlay::framesPresented(), frames + 2);
}

// The custom maps menu's three pages and the mission overlay's message window and result panel
// draw in the menu frame and leave the layer closed (an empty user folder: the folder hints).
TEST_F(OverlayDrawTest, TheCustomMapsPagesAndTheMissionPanelDrawAndCloseTheLayer) {
    writeKitTextures();
    writeDataFile("consFont.bti", consoleFontBti());
    ui::createMenuKit();
    menu::openImportedPacks();
    for (const int page : {menu::kPageList, menu::kPageModifiers, menu::kPageCampaignSlots}) {
        // The page is set directly instead of being reached through input, so each one is drawn
        // even with nothing to select.
        menu::customMapsState().page = page;
        menu::drawCustomMaps();
        EXPECT_FALSE(ui::textLayerOpen()) << page;
    }
    menu::customMapsState() = menu::CustomMapsState{};
    setMissionActive(true);
    MissionOutcome& m = missionOutcome();
    m.overlayEnabled = true;
    m.message = "A long trigger message that wraps over more than one line of the window";
    menu::drawMissionOverlay();
    EXPECT_TRUE(menu::missionOverlay().messageUp);
    // Emptied so that the second draw has no message window and can reach the result panel.
    m.message.clear();
    m.result = kMissionDayEnded;
    m.promptUp = true;
    // Beyond the 1.8 s that the result prompt waits.
    m.secondsSinceResult = 2.0f;
    m.campaignZone = true;
    m.diaryText = "Day two: the ship reached the pond.";
    menu::markGameFrame();
    menu::drawMissionOverlay();
    EXPECT_TRUE(menu::missionResultPanelShown());
    EXPECT_FALSE(ui::textLayerOpen());
    // The outcome, the active flag and the overlay are globals that this fixture does not reset,
    // so they are restored here.
    m = MissionOutcome{};
    setMissionActive(false);
    menu::resetMissionOverlay();
}

// The texts the last layer placed, with where and in which colour each landed.
struct PlacedText {
    std::string text;
    int x = 0, y = 0;
    ui::Rgba colour;
};
// Walks the panes in the order they were placed and keeps only those that carry text. They can
// still be read after the layer has ended; opening the next layer empties the list.
std::vector<PlacedText> placedTexts() {
    std::vector<PlacedText> texts;
    for (int i = 0; i < ui::panesUsed(); ++i) {
        const ui::MenuPane* pane = ui::placedPane(i);
        if (pane->textFlag) texts.push_back({pane->text, pane->rect.x0, pane->rect.y0, pane->topColour});
    }
    return texts;
}
// Matches the whole text, so a partial hit does not count. A text with a shadow gives two entries,
// the shadow first because it lies underneath.
std::vector<PlacedText> placed(const std::string& text) {
    std::vector<PlacedText> found;
    for (const PlacedText& t : placedTexts()) {
        if (t.text == text) found.push_back(t);
    }
    return found;
}

// Best Times: a split's cumulative time has the same shadow as its name, 4 pixels lower at alpha 89.
TEST_F(OverlayDrawTest, BestTimesDrawsEachSplitsTimeWithTheShadowOfItsName) {
    writeKitTextures();
    writeDataFile("consFont.bti", consoleFontBti());
    ui::createMenuKit();
    // The records are read before they are changed, so the values set here are not replaced by a
    // first read when the menu opens.
    speedrun::readRecords();
    speedrun::SpeedrunRecords& records = speedrun::recordsForUpdate();
    records.valid = true;
    records.pbMs = 95000;
    records.pbDay = 3;
    records.pbDate = "2026-05-01";
    // 12345 ms is shown as "0:12.345", the text looked for below.
    records.pbSplits = {{"Day 1", 12345}};
    ASSERT_TRUE(menu::openSpeedrunMenu());    // the first opening shows the rules
    for (const int step : {0, 1, 1, 1, 0}) {  // 0 confirm, 1 down: to Best Times
        menu::MenuSignals in;
        // The first confirm leaves the rules, three downs reach the Best Times row and the last
        // confirm opens it.
        in.confirm = step == 0;
        in.down = step == 1;
        menu::speedrunStep(in, 0);
    }
    ASSERT_EQ(menu::speedrunMenu().screen, menu::SpeedrunScreen::BestTimes);
    menu::drawSpeedrun();
    for (const char* text : {"Day 1", "0:12.345"}) {
        SCOPED_TRACE(text);
        const std::vector<PlacedText> drawn = placed(text);
        // Exactly two, a shadow and a text: a missing shadow or a second drawing of the same text
        // both fail here, before the entries are indexed.
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].x, drawn[1].x);
        EXPECT_EQ(drawn[0].y, drawn[1].y + 4);
        EXPECT_EQ(drawn[0].colour.a, 89);
        EXPECT_EQ(drawn[1].colour.a, 255);
    }
    menu::resetSpeedrunMenu();
    speedrun::resetRecordsForTests();
}

// Adds a loaded campaign of three zones and a clock that the test sets, so what the zone map shows
// at a given moment can be repeated exactly.
class ZoneMapDrawTest : public OverlayDrawTest {
protected:
    void SetUp() override {
        OverlayDrawTest::SetUp();
        // The base SetUp may have returned early, and without its renderer and folder the lines
        // below would fail.
        if (IsSkipped() || HasFatalFailure()) return;
        writeKitTextures();
        writeDataFile("consFont.bti", consoleFontBti());
        ui::createMenuKit();
        gsys->gfx = renderer_;
        gNow = 10000;
        // gNow is a static member, which lets the lambda read it without a capture.
        menu::zoneMapClock = [] { return gNow; };
        LoadedCampaign& c = loadedCampaign();
        c = LoadedCampaign{};
        c.loaded = true;
        c.entry.folder = "campaign";
        c.entry.zones.resize(3);
        for (const char* id : {"a", "b", "c"}) {
            CampaignZone z;
            z.id = z.name = id;
            // Puts the zones side by side at 0.2, 0.5 and 0.8 of the width.
            z.x = 0.2 + 0.3 * (id[0] - 'a');
            z.y = 0.5;
            c.entry.campaign.zones.push_back(z);
            // The slot finds a zone by its id while the campaign holds them in a list, so both
            // must be filled with the same ids.
            c.slot.zones[id] = {true, false, false, -1, 0, ""};
        }
        c.entry.campaign.startZone = "a";
        c.slot.day = 2;
    }
    void TearDown() override {
        menu::zoneMapClock = nullptr;
        loadedCampaign() = LoadedCampaign{};
        menu::resetZoneMap();
        OverlayDrawTest::TearDown();
    }
    // Sets the clock and draws once. The maps here are opened at 10000, so t - 10000 is the time
    // since opening.
    static void drawAt(std::uint32_t t) {
        gNow = t;
        menu::drawZoneMap();
    }
    static inline std::uint32_t gNow = 0;
};

// The banner of the newly unlocked zones stands from the opening on, over the map under the
// introduction too: first the zone to come, then each in turn.
TEST_F(ZoneMapDrawTest, TheNewZoneBannerShowsWhileTheRevealListIsNotEmpty) {
    LoadedCampaign& c = loadedCampaign();
    // Indices into the campaign's zones: 1 is "b" and 2 is "c".
    c.newZones = {1, 2};
    c.slot.day = 1;
    c.entry.campaign.intro = "Welcome to the valley.";
    menu::openZoneMap();
    ASSERT_TRUE(menu::zoneMap().intro);
    struct Case {
        std::uint32_t after;  // ms after opening
        const char* banner;
    };
    const Case cases[] = {
        {0, "New zone: b!"},               // before the reveal starts, under the introduction
        {400 + 900 + 10, "New zone: c!"},  // the second zone's turn
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.after);
        drawAt(10000 + k.after);
        EXPECT_EQ(placed(k.banner).size(), 2u) << "the text and its shadow";
        // The counts of both banners together are still one text and one shadow, so the two never
        // stand at the same time.
        EXPECT_EQ(placed("New zone: b!").size() + placed("New zone: c!").size(), 2u) << "one banner";
    }
    menu::zoneMap().intro = false;
    // The clock goes back from 11310 to 10100 here. That works because the banner is chosen from
    // the time since opening and not from how many draws came before.
    drawAt(10000 + 100);
    EXPECT_EQ(placed("New zone: b!").size(), 2u) << "before the start without the introduction";
}

// On a point of interest the side panel's message stands under the last line of its text.
TEST_F(ZoneMapDrawTest, APointsMessageStandsUnderTheLastLineOfItsText) {
    CampaignPoi poi;
    poi.name = "Pond";
    // Thirty numbered words, enough to wrap, and each line begins with "word", which is how the
    // loop below recognises them.
    for (int i = 0; i < 30; ++i) poi.text += "word" + std::to_string(i) + " ";
    loadedCampaign().entry.campaign.pois.push_back(poi);
    menu::openZoneMap();
    // The cursor counts the zones first, 0 to 2, so 3 is the first point of interest.
    menu::zoneMap().cursor = 3;
    menu::zoneMap().message = "Start failed";
    drawAt(10000);
    int lastLine = -1;
    for (const PlacedText& t : placedTexts()) {
        // A full alpha leaves out the shadows, which lie lower than their text and would push the
        // last line's position down.
        if (t.text.rfind("word", 0) == 0 && t.colour.a == 255) lastLine = std::max(lastLine, t.y);
    }
    ASSERT_GT(lastLine, 156) << "the text takes more than one line";
    const std::vector<PlacedText> message = placed("Start failed");
    ASSERT_FALSE(message.empty());
    // The last match is the message itself, as its shadow is placed before it; it stands 26 pixels
    // below the top of the text's last line.
    EXPECT_EQ(message.back().y, lastLine + 26);
}

}  // namespace
}  // namespace ambrel::test
