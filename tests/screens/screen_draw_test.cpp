// Screens drawn for real on the offscreen context at 320 x 240: pictures fitted into their panes,
// clipping and off-screen panes, the printer's advances and layout on the synthetic game font, and
// the drawing contexts.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/scene_target.h"
#include "game/screens/draw_game_info.h"
#include "game/screens/life_gauge.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_font.h"
#include "game/screens/q2d_graf_context.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_print.h"
#include "game/screens/q2d_screen.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/screen_game_queries.h"
#include "game/screens/screen_prompt_hooks.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/system.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/gx_texel_writer.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/output_capture.h"
#include "tests/support/screen_layouts.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {
namespace {

namespace gl = ambrel::gl;

constexpr int kFormatRGB5A3 = 5;
// The top bit marks a texel as opaque and leaves five bits a channel: 0x8000 plus 0x7C00 for red,
// 0x03E0 for green and 0x001F for blue. Full channels come out as 255, which the pixel constants
// below rely on.
constexpr std::uint32_t kRed = 0xFC00, kGreen = 0x83E0, kBlue = 0x801F, kWhite = 0xFFFF;  // opaque RGB5A3
const Rgba kBlackPixel{0, 0, 0, 255};
const Rgba kRedPixel{255, 0, 0, 255};
const Rgba kGreenPixel{0, 255, 0, 255};
const Rgba kBluePixel{0, 0, 255, 255};
const Rgba kWhitePixel{255, 255, 255, 255};

class ScreenDrawTest : public ambrel::gx::test::GxGlTest {
protected:
    void SetUp() override {
        GxGlTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before the drawing system is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        sharedDrawingSystem();
        dir_ = freshTempFolder("ambrel-screen-draw-");
        ASSERT_TRUE(platform::createDirectories(dir_));
        // The old directory is remembered before the change. The font is written to a relative
        // path, so it must come after the change in order to land in the temporary folder.
        previous_ = platform::currentDirectory();
        ASSERT_TRUE(platform::setCurrentDirectory(dir_));
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        savedFrameDt_ = gsys->frameDt;
    }
    void TearDown() override {
        GxGlTest::TearDown();
        gsys->frameDt = savedFrameDt_;
        // TearDown also runs when SetUp stopped early, and then these strings are still empty. The
        // directory is left before it is removed, since some systems refuse to delete the current
        // one.
        if (!previous_.empty()) platform::setCurrentDirectory(previous_);
        if (!dir_.empty()) platform::removeTree(dir_);
    }

    // A texture file of the texture folder, under a name no other test uses.
    static std::string texture(const std::string& stem, int width, int height,
                               const std::function<std::uint32_t(int, int)>& texel) {
        // The counter is shared by all tests of the process, so a texture of an earlier test can
        // never be found under the same name.
        static int serial = 0;
        const std::string name = stem + std::to_string(serial++) + ".bti";
        BtiHeader header;
        header.format = kFormatRGB5A3;
        header.width = width;
        header.height = height;
        // The folder is put in front only for writing. The bare name is returned because that is
        // how a pane refers to its texture.
        writeDataFile(std::string(gsys->textureFolder) + name,
                      btiFile(header, gxTexels(kFormatRGB5A3, width, height, texel)));
        return name;
    }

    // The pixel under a point of the 640 x 480 virtual screen (origin top left).
    Rgba pixelAtVirtual(float x, float y) const {
        // Scales virtual units to the target and turns the y axis round, since readPixel() counts
        // rows from the bottom. With a 320 x 240 target, virtual (150, 112) becomes column 75 and
        // row 240 - 1 - 56 = 183.
        const float sx = static_cast<float>(gl::sceneTarget().width) / Q2DScreen::kWidth;
        const float sy = static_cast<float>(gl::sceneTarget().height) / Q2DScreen::kHeight;
        return gl_->readPixel(static_cast<int>(x * sx), gl::sceneTarget().height - 1 - static_cast<int>(y * sy));
    }

    // Writes the panes as a layout file, loads it as a screen would and draws it once. A caller
    // gives its own name only when the name itself matters to the draw.
    void drawLayout(Q2DScreen& screen, const std::vector<BloPane>& panes, Q2DGrafContext* context = nullptr,
                    std::string name = "") {
        static int serial = 0;
        if (name.empty()) name = "draw" + std::to_string(serial++) + ".blo";
        writeDataFile(std::string(gsys->screenLayoutFolder) + name, bloFile(panes));
        StdoutCapture quiet;
        screen.set(name.c_str(), false, false);
        screen.draw(0, 0, context);
        // Draws are collected in a batch. Without the flush the pixels read afterwards would not
        // show them yet.
        gl::flushBatch();
    }

    std::string dir_, previous_;
    float savedFrameDt_ = 0.0f;
};

TEST_F(ScreenDrawTest, APictureShowsItsTexelsWhereItsBindingPutsThem) {
    // 64 x 64 texels in bands of 16 rows: red, green, blue, white.
    const std::string bands = texture("bands", 64, 64, [](int, int y) {
        const std::uint32_t colours[] = {kRed, kGreen, kBlue, kWhite};
        return colours[y / 16];
    });
    // The texture keeps its own size in the 100 x 40 pane: (100 - 64) / 2 = 18 units stay free on
    // either side, and (64 - 40) / 2 = 12 rows are cut off above and below.
    BloPane centred = BloPane::at(BloPane::kPicture, "cent", 100, 100, 100, 40);
    centred.texture = bands;
    centred.binding = 0;  // no edge bound: 64 wide at x 18, rows 12 to 52 of the texture
    BloPane stretched = BloPane::at(BloPane::kPicture, "strt", 300, 100, 100, 40);
    stretched.texture = bands;
    stretched.binding = 15;
    Q2DScreen screen;
    drawLayout(screen, {centred, stretched});

    auto* picture = static_cast<Q2DPicture*>(screen.search(Q2DPane::tagOf("cent"), true));
    const Q2DPicture::Fit fit = picture->fit();
    EXPECT_EQ(fit.x, 18);
    EXPECT_EQ(fit.width, 64);
    EXPECT_EQ(fit.height, 40);
    // The cut rows as texture coordinates: 12 / 64 = 0.1875 and 52 / 64 = 0.8125.
    EXPECT_FLOAT_EQ(fit.t0, 0.1875f);
    EXPECT_FLOAT_EQ(fit.t1, 0.8125f);

    // The centred image covers x 118 to 182, so 108 and 192 lie inside the pane but beside the
    // image. There y 112 shows row 112 - 100 + 12 = 24, in the green band. In the stretched pane
    // 64 rows share 40 units, so y 135 shows row 35 * 1.6 = 56, which is white.
    const struct {
        const char* what;
        float x, y;
        Rgba colour;
    } cases[] = {
        {"left of the centred image", 108, 120, kBlackPixel},
        {"right of the centred image", 192, 120, kBlackPixel},
        {"texture row 24", 150, 112, kGreenPixel},
        {"texture row 40", 150, 128, kBluePixel},
        {"texture row 50", 150, 138, kWhitePixel},
        {"stretched, row 5", 350, 103, kRedPixel},
        {"stretched, row 56", 350, 135, kWhitePixel},
        {"below both", 350, 150, kBlackPixel},
    };
    for (const auto& c : cases) EXPECT_PRED3(nearColor, pixelAtVirtual(c.x, c.y), c.colour, 8) << c.what;
}

TEST_F(ScreenDrawTest, PictureFitsFollowBindingMirrorAndTurn) {
    // fit() is plain arithmetic on sizes and flags, so textures with nothing but a width and a
    // height are enough.
    Texture square;
    square.width = square.height = 64;
    Texture tall;
    tall.width = 32, tall.height = 64;
    Q2DPicture picture;
    picture.rect.set(0, 0, 100, 40);
    picture.texture = &square;
    // Binding one edge only moves the image to it: x goes from 18 to 0 and the width stays that of
    // the texture. The vertical direction is still unbound, so 12 rows are cut as before.
    picture.binding = Q2DPicture::kBindLeft;
    Q2DPicture::Fit f = picture.fit();
    EXPECT_EQ(f.x, 0);
    EXPECT_FLOAT_EQ(f.s0, 0.0f);
    EXPECT_FLOAT_EQ(f.s1, 1.0f);
    EXPECT_FLOAT_EQ(f.t0, 0.1875f);
    // With both edges of a direction bound the whole texture is stretched over the pane, so the
    // coordinates run from 0 to 1 and nothing is cut.
    picture.binding = Q2DPicture::kBindAll;
    f = picture.fit();
    EXPECT_EQ(f.width, 100);
    EXPECT_FLOAT_EQ(f.t1, 1.0f);
    // Mirroring exchanges the s coordinates and leaves the rectangle alone.
    picture.mirror = Q2DPicture::kMirrorHorizontal;
    f = picture.fit();
    EXPECT_FLOAT_EQ(f.s0, 1.0f);
    EXPECT_FLOAT_EQ(f.s1, 0.0f);
    picture.mirror = 0;
    // The 32 x 64 texture turned by 90 degrees counts as 64 wide and 32 high. Centred in a pane
    // 100 wide it therefore starts at 18 again.
    picture.texture = &tall;
    picture.rotate90 = 1;
    picture.binding = 0;
    f = picture.fit();
    EXPECT_EQ(f.width, 64);  // turned: the image is as wide as the texture is high
    EXPECT_EQ(f.x, 18);
    EXPECT_FLOAT_EQ(f.corner[0][1], f.t1);  // the top-left corner takes the far t edge
}

TEST_F(ScreenDrawTest, AWindowFramesItsContentAndClipsItsChildrenToIt) {
    const std::string corner = texture("corner", 8, 8, [](int, int) { return kWhite; });
    BloPane window = BloPane::at(BloPane::kWindow, "win", 100, 100, 200, 100);
    // The content runs from 108 to 292 across and from 108 to 192 down, which leaves a frame 8
    // units wide for the corner textures. The sample points at 103 and 296 fall into that frame.
    window.contentX = 8, window.contentY = 8, window.contentWidth = 184, window.contentHeight = 84;
    for (std::string& c : window.corners) c = corner;
    for (BloColour& c : window.contentColours) c = BloColour{0, 0, 255, 255};
    // The copy keeps the content offset of 8, so its clip rectangle runs from 400 + 8 = 408 to 412
    // although the window itself is too small to be drawn.
    BloPane small = window;
    small.tag = "smal";
    small.x = 400, small.width = 12, small.height = 12;  // below the corners' 16 x 16
    small.contentWidth = 4, small.contentHeight = 4;
    Q2DScreen screen;
    drawLayout(screen, {window, small});
    const struct {
        const char* what;
        float x, y;
        Rgba colour;
    } cases[] = {
        {"top-left corner", 103, 103, kWhitePixel}, {"top edge", 200, 103, kWhitePixel},
        {"right edge", 296, 150, kWhitePixel},      {"content", 200, 150, kBluePixel},
        {"outside", 90, 150, kBlackPixel},          {"the small window draws nothing", 404, 104, kBlackPixel},
    };
    for (const auto& c : cases) EXPECT_PRED3(nearColor, pixelAtVirtual(c.x, c.y), c.colour, 8) << c.what;
    const Q2DPane* smallPane = screen.search(Q2DPane::tagOf("smal"), true);
    EXPECT_EQ(smallPane->clipRect.x0, 408);  // narrowed to its content all the same
    EXPECT_EQ(smallPane->clipRect.x1, 412);
}

// Counts the draws of the pane it is attached to.
class DrawCounter : public Q2DPaneCallBack {
public:
    int update(Q2DPane*) override { return 1; }
    // Counting before returning makes the result the number of draws so far, so it is not zero
    // even on the first call.
    int draw(Q2DPane*) override { return ++draws; }
    int draws = 0;
};

TEST_F(ScreenDrawTest, PanesParkedOffTheScreenAndHiddenSubtreesAreNotDrawn) {
    const std::string white = texture("white", 8, 8, [](int, int) { return kWhite; });
    // The pane covers x -200 to -100, wholly left of the screen, so the draw can leave it out by
    // its bounds.
    BloPane parked = BloPane::at(BloPane::kPicture, "park", -200, 0, 100, 50);
    parked.texture = white;
    const BloPane frame = BloPane::at(BloPane::kPane, "frm", 0, 0, 640, 480);  // sizes the screen
    // The last argument is the depth in the tree: the group hangs under the frame and the picture
    // under the group. Only the group is hidden, so the picture must disappear through its parent.
    BloPane group = BloPane::at(BloPane::kPane, "grp", 0, 0, 300, 300, 1);
    group.visible = false;
    BloPane inGroup = BloPane::at(BloPane::kPicture, "ingr", 10, 10, 50, 50, 2);
    inGroup.texture = white;
    Q2DScreen screen;
    drawLayout(screen, {frame, group, inGroup, parked});
    // The counters are attached after the first draw, when the panes exist, and so count only the
    // later ones.
    DrawCounter parkedDraws, groupDraws;
    Q2DPane* park = screen.search(Q2DPane::tagOf("park"), true);
    park->callBack = &parkedDraws;
    screen.search(Q2DPane::tagOf("ingr"), true)->callBack = &groupDraws;
    screen.draw(0, 0, nullptr);
    EXPECT_EQ(parkedDraws.draws, 0);
    EXPECT_TRUE(park->isVisible());  // visible again after the draw
    EXPECT_EQ(groupDraws.draws, 0);
    EXPECT_PRED3(nearColor, pixelAtVirtual(30, 30), kBlackPixel, 8);
    // The count goes from 0 to 1 although the pane has not moved: a scale other than 1 turns off
    // the test by bounds.
    park->scale[0] = 0.5f;  // scaled panes are left to the draw
    screen.draw(0, 0, nullptr);
    EXPECT_EQ(parkedDraws.draws, 1);
    gl::flushBatch();
}

TEST_F(ScreenDrawTest, AClippingScreenCutsChildrenAtTheirParentOnlyInOrthographicContexts) {
    const std::string white = texture("white", 8, 8, [](int, int) { return kWhite; });
    const BloPane whole = BloPane::at(BloPane::kPane, "all", 0, 0, 640, 480);
    // The frame covers 100 to 200 both ways. The first child covers 150 to 250 and is cut at 200,
    // so (175, 175) is white and (225, 225) is not. The second starts at x 250 and has no part
    // inside.
    BloPane frame = BloPane::at(BloPane::kPane, "frm", 100, 100, 100, 100, 1);
    BloPane sticking = BloPane::at(BloPane::kPicture, "out", 50, 50, 100, 100, 2);
    sticking.texture = white;
    BloPane outside = BloPane::at(BloPane::kPicture, "away", 150, 0, 40, 40, 2);
    outside.texture = white;
    Q2DScreen screen;
    screen.clipChildren = 1;
    DrawCounter awayDraws;
    drawLayout(screen, {whole, frame, sticking, outside});
    EXPECT_PRED3(nearColor, pixelAtVirtual(175, 175), kWhitePixel, 8);
    EXPECT_PRED3(nearColor, pixelAtVirtual(225, 225), kBlackPixel, 8);  // cut at the parent
    screen.search(Q2DPane::tagOf("away"), true)->callBack = &awayDraws;
    screen.draw(0, 0, nullptr);
    EXPECT_EQ(awayDraws.draws, 0);  // wholly outside: skipped with its subtree

    // The perspective port is set before the context is handed to the draw. The same screen with
    // clipChildren still on must now show both children in full.
    Q2DPerspGraph perspective(Q2DScreen::kWidth, Q2DScreen::kHeight);
    perspective.setPort();
    screen.draw(0, 0, &perspective);
    gl::flushBatch();
    EXPECT_EQ(awayDraws.draws, 1);  // nothing is cut in perspective
    EXPECT_PRED3(nearColor, pixelAtVirtual(225, 225), kWhitePixel, 8);
}

TEST_F(ScreenDrawTest, DrawingContextsSetTheirPortsAsTheScreensExpect) {
    Q2DOrthoGraph ortho(640, 480);
    ortho.setPort();
    EXPECT_EQ(ortho.scissor.x1, 640);
    EXPECT_EQ(ortho.scissor.y1, 480);
    // Applies the x and y rows of the matrix to a point at z = 0. The screen's top left must land
    // on (-1, 1) and its bottom right on (1, -1), because y grows downward in screen units.
    const auto project = [&](float x, float y) {
        const auto& p = ortho.projection.m;
        return std::pair{p[0][0] * x + p[0][1] * y + p[0][3], p[1][0] * x + p[1][1] * y + p[1][3]};
    };
    EXPECT_EQ(project(0, 0), (std::pair{-1.0f, 1.0f}));
    EXPECT_EQ(project(640, 480), (std::pair{1.0f, -1.0f}));

    // The rectangle sticks out on all four sides, but only the negative left and top are pulled to
    // 0. The right and bottom stay at 700 and 500, beyond the port.
    ortho.scissor.set(-20, -10, 700, 500);
    ortho.applyScissor();
    EXPECT_EQ(ortho.scissor.x0, 0);
    EXPECT_EQ(ortho.scissor.y0, 0);
    EXPECT_EQ(ortho.scissor.x1, 700);
    EXPECT_EQ(ortho.scissor.y1, 500);

    Q2DPerspGraph perspective(640, 480);
    // The eye stands where half the height, 240, fills half of a 30 degree field of view. There
    // one unit at z = 0 is one virtual pixel, so both kinds of context place flat panes alike.
    EXPECT_NEAR(perspective.distance, 240.0f / std::tan(15.0f * std::numbers::pi_v<float> / 180.0f), 1e-3);
    EXPECT_NEAR(perspective.distance, 895.7f, 0.05f);
    // A point at z = 0 lands on its virtual pixel.
    perspective.setPort();
    const auto& v = perspective.position.m;
    const auto& p = perspective.projection.m;
    const float x = 160, y = 120;
    // Works out by hand what the hardware does: the position matrix first, then the projection,
    // then the division by w. The point lies a quarter of the way across and down, which is 0.25 *
    // 2 - 1 = -0.5 and 1 - 0.25 * 2 = 0.5.
    const float ex = v[0][0] * x + v[0][3], ey = v[1][1] * y + v[1][3], ez = v[2][3];
    const float cx = p[0][0] * ex, cy = p[1][1] * ey, cw = p[3][2] * ez;
    EXPECT_NEAR(cx / cw, -0.5f, 1e-4);
    EXPECT_NEAR(cy / cw, 0.5f, 1e-4);
}

// What the draw tells the input layer, recorded by hooks of the test.
struct PromptLog {
    // The hooks receive plain character pointers. They are kept as strings, so a record stays
    // valid after the draw that made it.
    struct Record {
        char glyph;
        q2d::WindowRect rect;
        std::string screen, texture, note;
        bool clickable;
    };
    std::vector<Record> records;
    std::vector<std::pair<int, q2d::WindowRect>> menuTargets;
    std::vector<std::pair<char, float>> keyTargets;  // glyph and opacity
    bool keyboard = false;
};
// The hook lambdas capture nothing and reach the log through this pointer without a test for null.
// It must point to a log for as long as the hooks are installed.
PromptLog* sLog = nullptr;

q2d::ScreenPromptHooks promptHooks() {
    q2d::ScreenPromptHooks h;
    h.collectingMenuTargets = [] { return true; };
    h.addMenuTarget = [](int id, const q2d::WindowRect& r) { sLog->menuTargets.emplace_back(id, r); };
    // A zero means that the texture is no button glyph. The names are compared exactly, so the
    // test has to write its textures under these two names.
    h.buttonGlyphOfTexture = [](const char* name) -> char {
        if (std::strcmp(name, "a_btn.bti") == 0) return 'a';
        return std::strcmp(name, "3d_btn.bti") == 0 ? 's' : 0;
    };
    // Only 'a' has a button to press. The stick's mask is 0, and the draw is expected to record it
    // as not clickable.
    h.buttonMaskOfGlyph = [](char g) -> std::uint16_t { return g == 'a' ? 0x100 : 0; };
    h.isControllerDiagramScreen = [](const char* screen) { return std::strcmp(screen, "cont_00.blo") == 0; };
    // Widens the glyph to the right over its siblings and skips those that are glyphs themselves.
    // A glyph from 0 to 40 beside a label from 50 to 200 ends up as 0 to 200, with its height
    // unchanged.
    h.growPromptRect = [](const q2d::WindowRect& glyph, const q2d::PromptSibling* siblings, int count) {
        q2d::WindowRect r = glyph;  // over every label of the row
        for (int i = 0; i < count; ++i) {
            if (siblings[i].buttonGlyph) continue;
            r.x1 = std::max(r.x1, siblings[i].rect.x1);
        }
        return r;
    };
    h.recordButtonPrompt = [](std::uint16_t glyph, const q2d::WindowRect& r, const char* screen, const char* texture,
                              bool clickable, const char* note) {
        sLog->records.push_back({static_cast<char>(glyph), r, screen, texture, note, clickable});
    };
    h.showKeyboardPrompts = [] { return sLog->keyboard; };
    h.addPromptTarget = [](char glyph, float, float, float, float opacity) {
        sLog->keyTargets.emplace_back(glyph, opacity);
    };
    return h;
}

TEST_F(ScreenDrawTest, ButtonGlyphsAndPointerTargetsAreToldToTheInputLayer) {
    PromptLog log;
    sLog = &log;
    q2d::setScreenPromptHooks(promptHooks());
    const auto white = [](int, int) { return kWhite; };
    // The texture() helper would add a number to the name, and the hook would then not recognise
    // the glyph. These files are therefore written directly.
    writeDataFile(std::string(gsys->textureFolder) + "a_btn.bti",
                  btiFile(BtiHeader{kFormatRGB5A3, 8, 8, 0, 0, 32}, gxTexels(kFormatRGB5A3, 8, 8, white)));
    writeDataFile(std::string(gsys->textureFolder) + "3d_btn.bti",
                  btiFile(BtiHeader{kFormatRGB5A3, 8, 8, 0, 0, 32}, gxTexels(kFormatRGB5A3, 8, 8, white)));
    // The stick stands before the row, so it is drawn and recorded first. The tests below rely on
    // index 0 for the stick and 1 for the button.
    BloPane stick = BloPane::at(BloPane::kPicture, "stck", 0, 0, 40, 40);
    stick.texture = "3d_btn.bti";
    BloPane row = BloPane::at(BloPane::kPane, "row", 100, 200, 400, 40);
    BloPane button = BloPane::at(BloPane::kPicture, "abtn", 0, 0, 40, 40, 1);
    button.texture = "a_btn.bti";
    BloPane label = BloPane::at(BloPane::kTextBox, "labl", 50, 0, 150, 40, 1);
    label.text = "Confirm";
    const std::vector<BloPane> panes = {stick, row, button, label};

    Q2DScreen screen;
    drawLayout(screen, panes);
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].glyph, 's');
    EXPECT_FALSE(log.records[0].clickable);
    EXPECT_EQ(log.records[0].note, "stick glyph: a direction, not a press");
    const PromptLog::Record& a = log.records[1];
    EXPECT_EQ(a.glyph, 'a');
    EXPECT_TRUE(a.clickable);
    EXPECT_EQ(a.note, "");
    EXPECT_EQ(a.texture, "a_btn.bti");
    EXPECT_EQ(a.screen, screen.name);
    // The row's glyph grown over its label: 200 virtual units across, 40 down, at (100, 200).
    const float scale = static_cast<float>(gl::drawableWidth()) / Q2DScreen::kWidth;
    EXPECT_NEAR(a.rect.x0, 100 * scale, 1);
    EXPECT_NEAR(a.rect.x1 - a.rect.x0, 200 * scale, 1);
    EXPECT_NEAR(a.rect.y1 - a.rect.y0, 40 * scale, 1);
    EXPECT_TRUE(log.menuTargets.empty());

    Q2DPane* rowPane = screen.search(Q2DPane::tagOf("row"), true);
    // No pane had a target id in the first draw, so no menu target was reported although the hook
    // says they are being collected. With an id the row reports its own rectangle, 400 units wide.
    rowPane->pointerTargetId = 7;
    // The glyph was already drawn at the old place. Moving the row to y 300 lets the pixel at
    // (120, 320), inside the button's new place, show whether it was drawn again.
    rowPane->move(100, 300);  // where nothing was drawn yet
    log.records.clear();
    log.keyboard = true;
    screen.draw(0, 0, nullptr);
    gl::flushBatch();
    ASSERT_EQ(log.menuTargets.size(), 1u);
    EXPECT_EQ(log.menuTargets[0].first, 7);
    EXPECT_NEAR(log.menuTargets[0].second.x1 - log.menuTargets[0].second.x0, 400 * scale, 1);
    ASSERT_EQ(log.keyTargets.size(), 2u);  // keyboard players get keys in place of both glyphs
    EXPECT_EQ(log.keyTargets[1].first, 'a');
    EXPECT_FLOAT_EQ(log.keyTargets[1].second, 1.0f);
    EXPECT_PRED3(nearColor, pixelAtVirtual(120, 320), kBlackPixel, 8);  // the glyph itself is not drawn

    Q2DScreen diagram;
    log.records.clear();
    log.keyboard = false;
    // The same panes are drawn under the one name that the hook takes for a controller diagram.
    // The button is still recorded, but as a picture to look at instead of a prompt to click.
    drawLayout(diagram, panes, nullptr, "cont_00.blo");
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_FALSE(log.records[1].clickable);
    EXPECT_EQ(log.records[1].note, "controller diagram, not a prompt");
    // The hooks go first and the pointer after them, so no hook is ever left installed with a null
    // log.
    q2d::setScreenPromptHooks({});
    sLog = nullptr;
}

class PrintTest : public ScreenDrawTest {
protected:
    void SetUp() override {
        ScreenDrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The font can only be built once the base SetUp has written its file and changed the
        // directory, which is why the member is optional.
        font_.emplace("bigFont");
    }
    // The pen after one measuring pass.
    float advance(Q2DPrint& printer, const std::string& text, float wrap = 10000.0f) {
        // Resets the printer and starts at the origin, so calls do not depend on each other's pen.
        // The final false asks for measuring without drawing. With a wrapped text the result is
        // the pen of the last line, not the widest one.
        printer.resetToDefaults();
        printer.locate(0, 0);
        lines_[0] = 0;
        printer.print(text.c_str(), static_cast<int>(text.size()), wrap, lines_, false);
        return printer.penX;
    }
    std::optional<Q2DFont> font_;
    int lines_[Q2DPrint::kLineTableSize] = {};
};

constexpr int kAdvanceA = 8 + 1;  // 'A' is glyph 33 of the synthetic font: ink 6, advance 8, plus 1
constexpr int kAdvanceB = 9 + 1;

TEST_F(PrintTest, CharactersAdvanceByTheirCellMetricsAndWrapInTheBox) {
    ASSERT_EQ(font_->cellWidth, kBigFontCell);
    EXPECT_EQ(font_->glyph('A').advance, bigFontAdvance('A' - 32));
    Q2DPrint printer(&*font_, 0, 20, q2d::kWhite, q2d::kWhite);
    EXPECT_EQ(advance(printer, "AB"), kAdvanceA + kAdvanceB);
    EXPECT_EQ(lines_[0], kAdvanceA + kAdvanceB);
    EXPECT_EQ(lines_[1], Q2DPrint::kEndOfLines);

    Q2DPrint spaced(&*font_, 2, 20, q2d::kWhite, q2d::kWhite);
    // The spacing of 2 is added after every character, the last one included: 9 + 2 + 10 + 2 = 23.
    EXPECT_EQ(advance(spaced, "AB"), kAdvanceA + 2 + kAdvanceB + 2);
    // The escape byte stands in a literal of its own because a hex escape takes in all hex digits
    // that follow: written in one piece, the F of the command would become part of it. The added 1
    // is not scaled with the cell.
    EXPECT_EQ(advance(printer,
                      "\x1b"
                      "FX[32]A"),
              2 * 8 + 1);  // twice the cell width: twice the advance

    // Two characters reach 18 and a third would reach 27, past 20, so the text breaks into two
    // lines of 18. The pen ends at 18 on the second line, one line height of 20 further down.
    EXPECT_EQ(advance(printer, "AAAA", 20), 2 * kAdvanceA);  // the third A crosses 20: a new line
    EXPECT_EQ(printer.penY, 20);
    EXPECT_EQ(lines_[0], 18);
    EXPECT_EQ(lines_[1], 18);
    // The single character is 9 wide in a box of 5. Breaking before it would only give another
    // empty line, so it is printed where it stands.
    EXPECT_EQ(advance(printer, "A", 5), kAdvanceA);  // alone at the line start it never breaks
    EXPECT_EQ(printer.penY, 0);

    // 0x824F is the full-width zero in Shift-JIS and shares its glyph with the ASCII digit. The
    // full-width space 0x8140 maps to glyph 0, as the ASCII space does.
    EXPECT_EQ(Q2DFont::glyphIndex(0x824F), Q2DFont::glyphIndex('0'));
    EXPECT_EQ(Q2DFont::glyphIndex(0x8140), 0);
    EXPECT_EQ(Q2DFont::glyphIndex(0x93FA), Q2DFont::kFirstKanjiGlyph);  // the first kanji of the font
    EXPECT_EQ(Q2DFont::glyphIndex(0xEAA4), Q2DFont::kFallbackGlyph);
    EXPECT_EQ(Q2DFont::glyphIndex(0x8FCE), Q2DFontResource::kGlyphCount - 1);  // the last one
}

TEST_F(PrintTest, EscapesChangeColourSpacingTabsAndThePen) {
    const q2d::Rgba grey{100, 100, 100, 60};
    Q2DPrint printer(&*font_, 0, 20, grey, grey);
    // CC takes only the colour from its eight digits and keeps the alpha of 60, while CA below
    // takes the alpha as well: 0x80 is 128.
    advance(printer,
            "\x1b"
            "CC[FF0000FF]");
    EXPECT_EQ(printer.colour, (q2d::Rgba{255, 0, 0, 60}));  // red with the alpha in use before
    EXPECT_EQ(font_->vertexColours[0], printer.colour);
    advance(printer,
            "\x1b"
            "CA[00FF0080]");
    EXPECT_EQ(printer.colour, (q2d::Rgba{0, 255, 0, 128}));
    printer.resetToDefaults();
    // A malformed argument is not skipped. The command letters vanish, but the bracket and its
    // digits are printed, so the width equals that of the bracketed text alone.
    const float text = advance(printer,
                               "\x1b"
                               "CA[12345]");  // five digits: printed as text
    EXPECT_EQ(printer.colour, grey);
    EXPECT_EQ(text, advance(printer, "[12345]"));
    printer.gradient = 1;
    advance(printer,
            "\x1b"
            "GM");
    EXPECT_EQ(printer.gradient, 0);
    // A width below 1 is refused and the cell width stays. The same holds for the tab width of 0
    // further down, which would leave no next stop to go to.
    advance(printer,
            "\x1b"
            "FX[-3]");
    EXPECT_EQ(printer.fontWidth, kBigFontCell);
    const int tab = printer.tabWidth;
    advance(printer,
            "\x1b"
            "ST[0]");
    EXPECT_EQ(printer.tabWidth, tab);
    advance(printer,
            "\x1b"
            "ST[64]");
    // CR[70] moves the pen right by 70, and the tab goes on to the next multiple of 64, which is
    // 128.
    EXPECT_EQ(advance(printer,
                      "\x1b"
                      "CR[70]\t"),
              128);
    EXPECT_EQ(advance(printer,
                      "\x1b"
                      "Zz"),
              advance(printer, "Zz"));  // unknown: no advance of its own
    // The backspace takes back the width of the B before it, so the second B lands in its place: 9
    // + 10 - 10 + 10 = 19.
    EXPECT_EQ(advance(printer, "AB\bB"), kAdvanceA + kAdvanceB);
    printer.resetToDefaults();
    // LD goes down by one line height and CD[3] by 3 units more: 20 + 3 = 23.
    advance(printer,
            "A\x1b"
            "LD\x1b"
            "CD[3]");
    EXPECT_EQ(printer.penY, 23);
}

TEST_F(PrintTest, TheLayoutBindsLinesInTheBoxAndCutsLongTexts) {
    Q2DPrint printer(&*font_, 0, 20, q2d::kWhite, q2d::kWhite);
    gl::flushBatch();
    printer.locate(0, 0);
    // The batch was flushed above, and the count is noted so that the first vertex of this text
    // can be found. Twelve characters of 10 make 120, so a line bound to the right of 200 starts
    // at 80.
    const std::size_t before = gl::batch().vertices.size();
    printer.layoutText("BBBBBBBBBBBB", 200, 50, 1, 2, 0, 0);  // a 120-wide line bound right in 200
    ASSERT_GT(gl::batch().vertices.size(), before);
    EXPECT_FLOAT_EQ(gl::batch().vertices[before].position[0], 80.0f);  // the first glyph's left edge
    EXPECT_FLOAT_EQ(printer.penY, static_cast<float>(kBigFontCell));   // top binding: the first baseline
    gl::flushBatch();

    const std::string long2000(2000, 'A');
    printer.locate(0, 0);
    // The box is far wider than 2000 characters of 9, so no line break can shorten the result. The
    // pen position then shows exactly how many characters were let through.
    printer.layoutText(long2000.c_str(), 100000, 50, 2, 2, 0, 0);
    EXPECT_FLOAT_EQ(printer.penX, static_cast<float>(Q2DPrint::kMaxTextBytes * kAdvanceA));
    gl::flushBatch();

    Q2DTextBox box;
    box.rect.set(0, 0, 100, 40);
    box.setFontName("bigFont");
    box.fontHeight = 16;
    box.textOffsetX = 3;
    box.textOffsetY = 4;
    box.vBinding = Q2DTextBox::kCentreV;
    box.loadResource();
    box.draw(10, 20);
    EXPECT_EQ(box.cursorX, 10 + 3);  // an empty text: the pen start
    // The pen starts one font height below the box's top, moved by the offset and by half of the
    // free height: 20 + 16 + 4 + 12 = 52.
    EXPECT_EQ(box.cursorY, 20 + 16 + 4 + (40 - 16) / 2);
    gl::flushBatch();
}

TEST_F(ScreenDrawTest, TheHudDrawsTheLifeGaugeAsAPieFromTheTopTowardTheLeft) {
    BtiHeader header;
    header.format = kFormatRGB5A3;
    header.width = header.height = 8;
    // Digits and icons are all opaque black, so any colour found at the sample points must come
    // from the gauge.
    const auto black = btiFile(header, gxTexels(kFormatRGB5A3, 8, 8, [](int, int) { return 0x8000u; }));
    for (int d = 0; d < zen::kDigitCount; ++d) {
        writeDataFile(std::string(gsys->textureFolder) + std::to_string(d) + "_64.bti", black);
        writeDataFile(std::string(gsys->textureFolder) + std::to_string(d) + "_sha64.bti", black);
    }
    for (const char* icon :
         {"budl0", "bp_l64", "bp_b64", "bp_f64", "bp_lb64", "bp_bb64", "bp_fb64", "rp_l64", "rp_b64", "rp_f64",
          "rp_lb64", "rp_bb64", "rp_fb64", "yp_l64", "yp_b64", "yp_f64", "yp_lb64", "yp_bb64", "yp_fb64"}) {
        writeDataFile(std::string(gsys->textureFolder) + icon + ".bti", black);
    }
    for (const char* name : {"play09.blo", "play10.blo", "play_day.blo"}) {
        ASSERT_TRUE(writeScreenLayout("assets/dataDir", name, gsys->screenLayoutFolder));
    }
    zen::ScreenGameQueries queries;
    queries.hasCaptainManager = [] { return true; };
    queries.captain = [](int, zen::CaptainView& out) {
        out = {75.0f, 100.0f, false, 0};
        return true;
    };
    zen::setScreenGameQueries(queries);
    // The capture is held in an optional so that it covers the construction of the HUD and ends
    // right after it.
    std::optional<StdoutCapture> quiet(std::in_place);
    zen::DrawGameInfo hud(false);
    quiet.reset();
    hud.captainScreen->appear();
    gsys->frameDt = 1.0f;
    hud.update();
    // The pie at three quarters: the generated "life" pane is 48 wide at (0, 416), at the bottom left.
    Q2DPane* life = hud.captainScreen->screen.search(Q2DPane::tagOf("life"), true);
    // The sample points below are worked out from this rectangle, so a changed layout should stop
    // the test here instead of failing on the colours.
    ASSERT_EQ(life->rect.x0, 0);
    ASSERT_EQ(life->rect.y0, 416);
    // Sets the displayed amount directly to the end value for 75 of 100: 0.75 * 128 = 96 segments.
    // The pie then already agrees with the health that the query reports.
    static_cast<zen::LifeIconCallBack*>(life->callBack)->gauge->shown = 96;
    HeadlessGraphics gfx;
    hud.draw(gfx);
    gl::flushBatch();
    zen::setScreenGameQueries({});
    // The centre is half of 48 from the pane's corner: 24 across and 416 + 24 = 440 down. Points
    // 10 off on both axes are about 14 away, inside the radius of 24, while 23 off on both is
    // about 33 away and outside.
    const float cx = 24, cy = 440;
    EXPECT_PRED3(nearColor, pixelAtVirtual(cx - 10, cy - 10), kGreenPixel, 8) << "top left";
    EXPECT_PRED3(nearColor, pixelAtVirtual(cx - 10, cy + 10), kGreenPixel, 8) << "bottom left";
    EXPECT_PRED3(nearColor, pixelAtVirtual(cx + 10, cy + 10), kGreenPixel, 8) << "bottom right";
    EXPECT_PRED3(nearColor, pixelAtVirtual(cx + 10, cy - 10), kBlackPixel, 8) << "top right: not yet";
    EXPECT_PRED3(nearColor, pixelAtVirtual(cx + 23, cy - 23), kBlackPixel, 8) << "outside the disc";
}

// The pie is one fan a segment: the centre, then the rim where the segment starts and where it ends,
// counter-clockwise from the top, each point r + r * (cos, sin) of its edge's angle to the bit.
TEST_F(ScreenDrawTest, TheLifeGaugeFanHasEachSegmentsRimPointsToTheBit) {
    // Screen y grows downward, so -pi/2 points to the top and a falling angle goes left. Edge 32
    // of 128 gives -pi, the leftmost point. The steps must keep this order, since another grouping
    // could round differently in the last bit.
    const auto rim = [](int edge, float r) {
        const float segment = 2.0f * std::numbers::pi_v<float> / zen::LifeGauge::kSegments;
        const float a = -std::numbers::pi_v<float> / 2.0f - static_cast<float>(edge) * segment;
        return std::pair<float, float>{r + r * std::cos(a), r + r * std::sin(a)};
    };
    struct Case {
        float radius;
        int shown;
    };
    // One gauge through all cases: a new radius, a shorter pie, a fraction above 1 (round past the top).
    const Case cases[] = {{24.0f, 128}, {24.0f, 37}, {17.5f, 128}, {17.5f, 131}, {-0.0f, 128}, {0.0f, 128}};
    zen::LifeGauge gauge(24.0f, 24.0f);
    // With the identity loaded, the batch holds the gauge's own coordinates and they can be
    // compared without undoing a transform.
    q2d::loadPosition(q2d::identity());
    for (const Case& c : cases) {
        gauge.radius = c.radius;
        gauge.shown = c.shown;
        // The segment count 128 is a power of two, so the division is exact and multiplying back
        // gives `shown` again. The draw then has no reason to move the displayed amount, which the
        // ASSERT after it confirms.
        const float fraction = static_cast<float>(c.shown) / zen::LifeGauge::kSegments;  // holds `shown`
        gl::flushBatch();
        gauge.draw(fraction);
        ASSERT_EQ(gauge.shown, c.shown);
        const auto& v = gl::batch().vertices;
        // Three vertices a segment and nothing else. For 131 segments that is 393, so the three
        // beyond a full turn are drawn again over the first ones.
        ASSERT_EQ(v.size(), static_cast<std::size_t>(3 * c.shown)) << c.radius;
        for (int i = 0; i < c.shown; ++i) {
            const std::pair<float, float> expected[3] = {{c.radius, c.radius}, rim(i, c.radius), rim(i + 1, c.radius)};
            for (int k = 0; k < 3; ++k) {
                const auto& p = v[static_cast<std::size_t>(3 * i + k)];
                // Comparing bits is stricter than comparing floats: 0.0 and -0.0 are equal as
                // numbers, and the cases with radius -0.0 and 0.0 would not be told apart.
                EXPECT_EQ(std::bit_cast<std::uint32_t>(p.position[0]), std::bit_cast<std::uint32_t>(expected[k].first))
                    << c.radius << " segment " << i << " point " << k;
                EXPECT_EQ(std::bit_cast<std::uint32_t>(p.position[1]), std::bit_cast<std::uint32_t>(expected[k].second))
                    << c.radius << " segment " << i << " point " << k;
                EXPECT_EQ(p.position[2], 0.0f);
                // The batch stores colours from 0 to 1, while colourOf() gives bytes.
                EXPECT_EQ(p.color[0], zen::LifeGauge::colourOf(fraction).r / 255.0f);
                EXPECT_EQ(p.color[1], zen::LifeGauge::colourOf(fraction).g / 255.0f);
            }
        }
    }
    // The last case is still in the batch. It is flushed so that no vertices are left over for the
    // next test.
    gl::flushBatch();
}

}  // namespace
}  // namespace ambrel::test
