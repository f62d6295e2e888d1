/*
 * Checks how menu text is shortened to a pixel width and a byte capacity, and how tall a campaign
 * picture is drawn. The text tests hand in a measuring function that charges ten pixels a byte, so
 * expected strings follow from byte counts and no font is needed. The picture test replaces the
 * texture lookup with one that records the names it is asked for.
 */
#include "game/port/menus/menu_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/port/ui/menu_widgets.h"
#include "src/sysBrisel/render/texture.h"

namespace ambrel::menu {
namespace {

// Ten pixels a byte: multi-byte characters are wider, as in the folded menu font.
int byteWidth(const char* text, int /*size*/) { return 10 * int(std::strlen(text)); }

// Reads each character's length from its lead byte, then checks the bytes that follow. A character
// cut at the end of the string meets the terminator, which is no continuation byte, so the scan
// returns false before it could read past the end.
bool wholeUtf8(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        const int length = *p < 0x80             ? 1
                           : (*p & 0xE0) == 0xC0 ? 2
                           : (*p & 0xF0) == 0xE0 ? 3
                           : (*p & 0xF8) == 0xF0 ? 4
                                                 : 0;
        if (length == 0) return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
        }
        p += length;
    }
    return true;
}

TEST(FitTextTest, ShortensWithEllipsisAndKeepsWholeCharacters) {
    struct Case {
        const char* text;
        std::size_t capacity;
        int width;
        const char* expected;
    };
    // "Forest of Hope" at 100 pixels has room for 10 bytes; the ellipsis takes 3, which leaves the
    // 7 of "Forest " with its space.
    const Case cases[] = {
        {"Forest", 96, 60, "Forest"},
        {"Forest of Hope", 96, 100, "Forest ..."},
        {"Día de campaña", 96, 100, "Día de..."},  // the ñ is two bytes: dropped whole
        {"ñññññ", 96, 50, "ñ..."},
        {"Zoneñ", 6, 200, "Zone"},  // the capacity would cut the ñ in half
        {"🚀🚀🚀", 96, 60, "..."},
        {"", 96, 0, ""},
        {"abc", 96, 10, "..."},  // never fits: only the ellipsis
    };
    for (const Case& c : cases) {
        char out[96];
        fitTextMeasured(c.text, out, c.capacity, c.width, 11, byteWidth);
        EXPECT_STREQ(out, c.expected) << c.text;
    }
}

TEST(FitTextTest, NoWidthOrCapacitySplitsACharacter) {
    const std::string text = "Bosque ñandú — 🚀 Ólafur ç ü";
    // The text is 37 bytes and 370 pixels wide, so the sweep runs from a capacity with room for
    // the terminator alone to sizes at which nothing is cut, and stays inside the 64-byte buffer.
    for (std::size_t capacity = 1; capacity <= text.size() + 2; ++capacity) {
        for (int width = 0; width <= 400; width += 7) {
            char out[64];
            fitTextMeasured(text.c_str(), out, capacity, width, 11, byteWidth);
            EXPECT_TRUE(wholeUtf8(out)) << capacity << " " << width << " " << out;
            EXPECT_LT(std::strlen(out), capacity);
        }
    }
}

std::vector<std::string> gAsked;
Texture gPicture;

TEST(CampaignPictureTest, OnlyPicturesInsideTheFolderAreAskedForAndTheHeightIsCapped) {
    gPicture.width = 256;
    gPicture.height = 128;
    ui::artTexture = [](const char* name) {
        gAsked.emplace_back(name);
        return ui::ArtTexture{&gPicture, 200, 100};
    };
    // The picture is twice as wide as high, so 300 pixels of width give a height of 150; 400 would
    // give 200, over the limit of 160.
    EXPECT_EQ(drawCampaignPicture("camp", "end.png", 0, 0, 300, 160), 150);
    EXPECT_EQ(drawCampaignPicture("camp", "end.png", 0, 0, 400, 160), 160) << "capped";
    for (const char* outside : {"../other/end.png", "/etc/end.png", "C:/end.png", ""}) {
        EXPECT_EQ(drawCampaignPicture("camp", outside, 0, 0, 300, 160), 0) << outside;
    }
    // Comparing the whole list shows that the four refused names never reached the lookup.
    EXPECT_EQ(gAsked, (std::vector<std::string>{"@camp/end.png", "@camp/end.png"}));
    ui::artTexture = nullptr;
}

}  // namespace
}  // namespace ambrel::menu
