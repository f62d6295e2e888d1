// The European disc-error screen: black over the whole screen, then the state's lines in the
// mode's language, centred on the layout screen, 28 lines apart from y 188.
#include "game/european/disc_error_screen.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

// Keeps each filled rectangle and each formatted line of text in call order, with the primary
// colour in force at that moment, so the tests can compare a whole error screen after
// drawDiscError returns. Colours are stored by value, so a later colour change leaves earlier
// entries as they were.
class TextRecordingGraphics : public HeadlessGraphics {
public:
    struct Text {
        int x;
        int y;
        std::string text;
        Colour colour;
    };
    void fillRect(const RectArea& area) override { fills.push_back({area, primaryColour}); }
    // Font and offset are ignored: x and y are kept exactly as passed, which lets the tests check
    // the centring done by the caller. Text beyond 255 characters would be cut by the buffer.
    int printAt(Font* /*font*/, const Vector3f* /*offset*/, int x, int y, const char* format, ...) override {
        char line[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        texts.push_back({x, y, line, primaryColour});
        return 0;
    }
    struct Fill {
        RectArea area;
        Colour colour;
    };
    std::vector<Fill> fills;
    std::vector<Text> texts;
};

class DiscErrorScreen : public ::testing::Test {
protected:
    // system_ is a member and so is built before this runs, which is why gsys can be used here.
    void SetUp() override {
        // Glyphs of three widths, so that lines of one length can differ in width.
        for (int i = 0; i < 256; ++i) {
            Font::Glyph glyph;
            // Advances cycle through 9, 10 and 11 by character code: 'A' is 65, 65 % 3 is 2, so it
            // gets 11.
            glyph.advance = static_cast<std::int16_t>(9 + i % 3);
            font_.glyphs.push_back(glyph);
        }
        savedFont_ = gsys->bigFont;
        gsys->bigFont = &font_;
    }
    void TearDown() override {
        // font_ dies with the fixture, so the system must get its former font back first; state -1
        // is the one that draws nothing.
        gsys->bigFont = savedFont_;
        gsys->discErrorState.store(-1);
        gsys->languageMode = 0;
    }
    struct Drawn {
        std::vector<TextRecordingGraphics::Fill> fills;
        std::vector<TextRecordingGraphics::Text> texts;
    };
    // Each call uses a fresh recorder, so the lists hold one screen only. They are copied out
    // because the recorder ends with the call.
    Drawn draw(int state, int mode) {
        gsys->discErrorState.store(state);
        gsys->languageMode = mode;
        TextRecordingGraphics gfx;
        gfx.screenWidth = 640;
        gfx.screenHeight = 480;
        drawDiscError(*gsys, gfx);
        return {gfx.fills, gfx.texts};
    }
    ScopedTestSystem system_;
    Font font_;
    Font* savedFont_ = nullptr;
};

TEST_F(DiscErrorScreen, NoDiscInFrenchIsCentredOnBlack) {
    const Drawn gfx = draw(3, 1);
    ASSERT_EQ(gfx.fills.size(), 1u);
    EXPECT_EQ(gfx.fills[0].area.x2, 640);
    EXPECT_EQ(gfx.fills[0].area.y2, 480);
    EXPECT_EQ(gfx.fills[0].colour.r, 0);
    EXPECT_EQ(gfx.fills[0].colour.a, 255);
    ASSERT_EQ(gfx.texts.size(), 2u);
    // \xE9 is one byte, so the accented letter counts as a single glyph. The escape ends at the
    // "r", which is no hex digit.
    const char* const expected[] = {"Veuillez ins\xE9rer un", "disque Budlet."};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gfx.texts[i].text, expected[i]);
        EXPECT_EQ(gfx.texts[i].y, 188 + 28 * i);
        EXPECT_EQ(gfx.texts[i].x, 320 - font_.textWidth(expected[i]) / 2);
        EXPECT_EQ(gfx.texts[i].colour.r, 255);
        EXPECT_EQ(gfx.texts[i].colour.a, 255);
    }
}

TEST_F(DiscErrorScreen, EachStateAndLanguageDrawsItsLines) {
    // The German line is split after \xDF because a hex escape takes every hex digit that follows,
    // and the "e" of "en" would be read as part of it. The empty last Italian line is still
    // expected as a drawn text, making five.
    const struct {
        int state;
        int mode;
        std::vector<std::string> lines;
    } cases[] = {
        {2, 4, {"Impossibile leggere il disco.", "Consultare il", "manuale d'istruzioni", "del KORVANE QUADREL.", ""}},
        {4,
         2,
         {"Bitte schlie\xDF"
          "en Sie den",
          "Disc-Deckel."}},
        {5, 3, {"\xC9ste no es el", "disco de Budlet.", "Coloca el disco", "apropiado."}},
        {1,
         0,
         {"An error has occurred.", "Turn the power OFF and", "check the KORVANE QUADREL", "Instruction Booklet for",
          "instructions."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state * 10 + c.mode);
        const Drawn gfx = draw(c.state, c.mode);
        EXPECT_EQ(gfx.fills.size(), 1u);
        // Stops the test on a wrong count, since the loop below indexes the drawn texts by the
        // expected lines.
        ASSERT_EQ(gfx.texts.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(gfx.texts[i].text, c.lines[i]);
            EXPECT_EQ(gfx.texts[i].y, 188 + 28 * int(i));
        }
    }
}

TEST_F(DiscErrorScreen, ABusyDriveIsBlackAndNoErrorDrawsNothing) {
    for (int mode = 0; mode < 5; ++mode) {
        const Drawn busy = draw(0, mode);
        EXPECT_EQ(busy.fills.size(), 1u);
        EXPECT_TRUE(busy.texts.empty());
    }
    const Drawn none = draw(-1, 1);
    EXPECT_TRUE(none.fills.empty());
    EXPECT_TRUE(none.texts.empty());
}

// Half of 255 is 127.5, and the expected alpha is cut down to 127, not rounded up. The screen is
// drawn directly here because draw() offers no way to set the fade factor.
TEST_F(DiscErrorScreen, TheBlackFollowsTheFade) {
    gsys->discErrorState.store(0);
    TextRecordingGraphics gfx;
    gfx.alphaFactor = 0.5f;
    drawDiscError(*gsys, gfx);
    ASSERT_EQ(gfx.fills.size(), 1u);
    EXPECT_EQ(gfx.fills[0].colour.a, 127);
}

}  // namespace
}  // namespace ambrel::test
