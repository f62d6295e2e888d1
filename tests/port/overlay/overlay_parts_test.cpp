// The pieces of the end-of-frame pass that need no context: keycap pictures and labels, the
// notices' fade and countdown, the options overlay's texts, and the notification log.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "game/port/overlay/keycaps.h"
#include "game/port/overlay/overlay_renderer.h"
#include "game/port/ui/menu_widgets.h"
#include "game/port/ui/notification_log.h"
#include "src/sysBrisel/maths/colour.h"
#include "tests/support/headless_graphics.h"

namespace ambrel::test {
namespace {

namespace overlay = ambrel::overlay;
namespace ui = ambrel::ui;

// Channels are held as int rather than as bytes so that a failed comparison prints numbers through
// the operator below, not characters.
struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// Pixels lie row by row at four bytes each, so in a 44 wide picture (22, 1) starts at byte (1 * 44
// + 22) * 4 = 264. Nothing checks the range, so x and y must lie inside the picture.
Pixel pixel(const overlay::KeycapImage& image, int x, int y) {
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(KeycapPicture, HasTheSizesRimFaceAndLipOfAKey) {
    const overlay::KeycapImage narrow = overlay::drawKeycapImage("W");
    EXPECT_EQ(narrow.width, 44);
    // The byte count also pins the height: a width of 44 at four bytes a pixel leaves 44 rows.
    EXPECT_EQ(narrow.rgba.size(), 44u * 44u * 4u);
    EXPECT_EQ(pixel(narrow, 22, 1), (Pixel{34, 32, 40, 255})) << "rim";
    EXPECT_EQ(pixel(narrow, 4, 20), (Pixel{238, 236, 228, 255})) << "face";
    EXPECT_EQ(pixel(narrow, 22, 39), (Pixel{168, 166, 160, 255})) << "lip";
    EXPECT_EQ(pixel(narrow, 0, 0).a, 0) << "outside the rounded corner";
    // The glyph's ink darkens the face in the middle of the key.
    int inked = 0;
    // Only exact matches of the ink colour count, so blended edge pixels would not. The low
    // threshold leaves the glyph's precise shape free.
    for (int y = 3; y < 35; ++y) {
        for (int x = 10; x < 34; ++x) inked += pixel(narrow, x, y) == Pixel{32, 30, 38, 255} ? 1 : 0;
    }
    EXPECT_GT(inked, 20);

    const overlay::KeycapImage wide = overlay::drawKeycapImage("LShift");
    EXPECT_EQ(wide.width, 70);
    EXPECT_EQ(pixel(wide, 35, 1), (Pixel{34, 32, 40, 255}));
    EXPECT_EQ(pixel(wide, 4, 20), (Pixel{238, 236, 228, 255}));
}

// Bindings by action index, at namespace scope so the hook's lambda needs no capture. A test can
// change an entry after installing the hook and the next label follows it.
std::int32_t gKeys[31] = {};

TEST(KeycapLabel, FollowsTheKeyboardBindings) {
    overlay::FrameHooks hooks;
    hooks.primaryKey = [](int action) { return gKeys[action]; };
    overlay::setFrameHooks(hooks);
    std::fill(std::begin(gKeys), std::end(gKeys), 0);
    gKeys[0] = SDL_SCANCODE_LSHIFT;
    gKeys[1] = SDL_SCANCODE_ESCAPE;
    gKeys[5] = SDL_SCANCODE_RETURN;
    // The label spells actions 12, 14, 13, 15 in that order; plain index order would give "WSAD".
    gKeys[12] = SDL_SCANCODE_W, gKeys[14] = SDL_SCANCODE_A, gKeys[13] = SDL_SCANCODE_S, gKeys[15] = SDL_SCANCODE_D;
    gKeys[16] = SDL_SCANCODE_I, gKeys[18] = SDL_SCANCODE_J, gKeys[17] = SDL_SCANCODE_K, gKeys[19] = 513;
    // Mouse buttons are stored as 512 plus the SDL button number: 515 is button 3, the right one,
    // and 519 is button 7.
    gKeys[2] = 515;
    gKeys[3] = 519;
    EXPECT_EQ(overlay::keycapLabel('a'), "LShift");
    EXPECT_EQ(overlay::keycapLabel('b'), "Esc");
    EXPECT_EQ(overlay::keycapLabel('p'), "Return") << "Start's key keeps its full name";
    EXPECT_EQ(overlay::keycapLabel('s'), "WASD");
    EXPECT_EQ(overlay::keycapLabel('c'), "C-Stick") << "a mouse button on the C-stick";
    EXPECT_EQ(overlay::keycapLabel('x'), "Mouse Right");
    EXPECT_EQ(overlay::keycapLabel('y'), "Mouse 7");
    EXPECT_EQ(overlay::keycapLabel('z'), "None");
    // An unknown letter gives an empty label, unlike a known button with no binding, which gives
    // "None".
    EXPECT_EQ(overlay::keycapLabel('q'), "");
    // With LShift among the four keys they no longer join into a short word, so the label falls
    // back to a general one.
    gKeys[14] = SDL_SCANCODE_LSHIFT;
    EXPECT_EQ(overlay::keycapLabel('s'), "Move");
    // The hooks outlive the test that sets them, so they are reset here to keep these bindings out
    // of later tests.
    overlay::setFrameHooks({});
}

TEST(OverlayNotices, FadeInAndOutAndCountDown) {
    struct Case {
        float t;
        int alpha;
    };
    // The values fit straight ramps of 0.25 s in and 0.4 s out: 0.125 / 0.25 and (4.5 - 4.3) / 0.4
    // are both one half, or 127.5 of 255. The tolerance of 1 absorbs the rounding.
    for (const Case c : {Case{0.0f, 0}, Case{0.125f, 127}, Case{0.25f, 255}, Case{4.0f, 255}, Case{4.3f, 127},
                         Case{4.5f, 0}, Case{5.0f, 0}}) {
        EXPECT_NEAR(overlay::noticeAlpha(c.t, 4.5f), c.alpha, 1) << c.t;
    }
    // The seconds left are rounded up, so 7500 ms still shows 1 and 0 appears only once the full
    // 8000 ms have passed.
    EXPECT_EQ(overlay::keepSettingsSecondsLeft(0), 8);
    EXPECT_EQ(overlay::keepSettingsSecondsLeft(999), 8);
    EXPECT_EQ(overlay::keepSettingsSecondsLeft(7500), 1);
    EXPECT_EQ(overlay::keepSettingsSecondsLeft(8000), 0);
    int size = 0, line = 0;
    overlay::idleTextSize(480, size, line);
    EXPECT_EQ(size, 14);
    EXPECT_EQ(line, 21);
    // Half the height does not halve the size to 7; it stays at 8, with the line still one and a
    // half times the size.
    overlay::idleTextSize(240, size, line);
    EXPECT_EQ(size, 8);
    EXPECT_EQ(line, 12);
    overlay::idleTextSize(300, size, line);
    EXPECT_EQ(line, 13);
}

TEST(OptionsOverlayTexts, TitlesAndHelpLinesFollowThePage) {
    EXPECT_STREQ(overlay::optionsPageTitle(4, 0), "Gameplay");
    EXPECT_STREQ(overlay::optionsPageTitle(101, 6), "Data") << "a list page shows the page it came from";
    // An unknown page gives an empty string and not null, which EXPECT_STREQ would tell apart.
    EXPECT_STREQ(overlay::optionsPageTitle(9, 0), "");
    EXPECT_STREQ(overlay::optionsHelpLine(103, true, false), "Up/Down: choose    A: apply    Left/B: back");
    EXPECT_STREQ(overlay::optionsHelpLine(104, false, true), "A: rebind    Left/Right: default    B/Esc: back");
    EXPECT_STREQ(overlay::optionsHelpLine(102, false, false), "Left/Right: on/off    A: install zip    B/Esc: back");
    EXPECT_STREQ(overlay::optionsHelpLine(100, false, false), "A: select    Up/Down: move    B/Esc: back");
    // On page 2 the last flag alone switches the line between this text and the one below.
    EXPECT_STREQ(overlay::optionsHelpLine(2, false, true), "A: select    Up/Down: move    B/Esc: back");
    EXPECT_STREQ(overlay::optionsHelpLine(2, false, false), "Right: options    Up/Down: move    B/Esc: back");
}

TEST(NotificationLog, KeepsTheLastPostForSixSeconds) {
    const std::string longText(300, 'x');
    ui::postNotification(true, longText.c_str());
    ui::Notification note = ui::currentNotification();
    // Text that is too long is cut to its first 255 characters, not refused.
    EXPECT_EQ(std::string(note.text), std::string(255, 'x'));
    EXPECT_TRUE(note.error);
    // Time is passed in, so the limit is tested without waiting; the 6000th millisecond is already
    // outside it.
    EXPECT_TRUE(ui::notificationShown(note, note.postedAt + 5999));
    EXPECT_FALSE(ui::notificationShown(note, note.postedAt + 6000));

    ui::postNotification(true, "first");
    ui::postNotification(false, "second");
    // There is one slot and no queue: the second post replaces both the text and the error flag.
    // The note is fetched again after each post because it is a copy.
    note = ui::currentNotification();
    EXPECT_STREQ(note.text, "second");
    EXPECT_FALSE(note.error);

    ui::postNotification(false, nullptr);
    note = ui::currentNotification();
    EXPECT_FALSE(ui::notificationShown(note, note.postedAt)) << "an empty post hides the notification at once";
}

// The rectangles and colours a rounded box fills.
class RectRecorder : public HeadlessGraphics {
public:
    // Colour and rectangle arrive in separate calls, so the last colour set is remembered until a
    // fill uses it.
    void setPrimaryColour(const Colour& colour, bool /*alsoSecondary*/) override { colour_ = colour; }
    void fillRect(const RectArea& area) override {
        rects.push_back(area);
        colours.push_back(colour_);
    }
    // Both lists grow by one on each fill, so the same index gives a rectangle and its colour.
    std::vector<RectArea> rects;
    std::vector<Colour> colours;

private:
    Colour colour_{};
};

TEST(RoundedBox, FillsTwoPixelBandsInsetAtTheCornersWithTheGradient) {
    RectRecorder recorder;
    ui::fillRoundedRect(recorder, 10, 20, 40, 10, 100, ui::Rgba{0, 0, 0, 255}, ui::Rgba{100, 200, 50, 255});
    // This must stop the test on failure, since the checks below index up to the fifth band.
    ASSERT_EQ(recorder.rects.size(), 5u) << "a radius beyond half the box is half its smaller side";
    // The radius of 100 becomes 5. Measured at each band's top edge, the first band is 5 from the
    // centre line and is inset by 5; the second is 3 away, giving 5 - sqrt(25 - 9) = 1. The last
    // is also 3 away, so the insets are not symmetric.
    const int insets[] = {5, 1, 1, 1, 1};
    for (std::size_t i = 0; i < recorder.rects.size(); ++i) {
        const RectArea& r = recorder.rects[i];
        EXPECT_EQ(r.x1, 10 + insets[i]) << i;
        EXPECT_EQ(r.x2, 50 - insets[i]) << i;
        EXPECT_EQ(r.y1, 20 + 2 * static_cast<int>(i)) << i;
        EXPECT_EQ(r.y2, 22 + 2 * static_cast<int>(i)) << i;
    }
    EXPECT_EQ(recorder.colours[0].g, 0);
    // The colour is taken at the band's top edge, 8 of 10 pixels down, so green is 200 * 0.8 = 160
    // and the last band stops short of the bottom colour.
    EXPECT_EQ(recorder.colours[4].g, 160) << "t = 8 / 10 of the way down";
    EXPECT_EQ(recorder.colours[4].r, 80);

    // Only the rectangles are cleared, so from here the two lists no longer share indices.
    recorder.rects.clear();
    // A box of zero width must make no fill call at all, not an empty one.
    ui::fillRoundedRect(recorder, 0, 0, 0, 10, 4, ui::Rgba{}, ui::Rgba{});
    EXPECT_TRUE(recorder.rects.empty());
}

}  // namespace
}  // namespace ambrel::test
