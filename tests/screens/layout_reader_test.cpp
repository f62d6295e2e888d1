// Screen layout files: the pane tree a layout describes, the records of each pane kind, the
// screen's own loading, and damaged files ending the read with a failure.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/screens/pane_animator.h"
#include "game/screens/q2d_font.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/screen_layouts.h"

namespace ambrel::test {
namespace {

constexpr int kSkippedKind = 8;
const std::string kFatal =
    "PANIC src/sysBrisel/system:1374: ";  // the game's fatal path  // a block kind the reader skips as one word

// A plain pane with a window and a nested picture, a skipped word, then a text box whose
// record ends off a multiple of 4.
std::vector<BloPane> nestedLayout() {
    BloPane frame = BloPane::at(BloPane::kPane, "main", 0, 0, 640, 480);
    BloPane window = BloPane::at(BloPane::kWindow, "win0", 20, 30, 200, 100, 1);
    window.contentX = 8, window.contentY = 8, window.contentWidth = 184, window.contentHeight = 84;
    window.corners[0] = "w_tl.bti", window.corners[1] = "w_tr.bti", window.corners[2] = "w_bl.bti";
    window.corners[3] = "w_br.bti";
    window.cornerMirror = 0x5A;
    window.contentColours[1] = BloColour{1, 2, 3, 4};
    BloPane picture = BloPane::at(BloPane::kPicture, "pic1", -5, 4, 64, 32, 2);
    picture.visible = false;
    picture.texture = "icon.bti";
    picture.binding = 8;
    picture.pictureOptions = 0x1E;  // mirror horizontally, turn, spread
    BloPane skipped = BloPane::at(kSkippedKind, "", 0, 0, 0, 0, 1);
    BloPane text = BloPane::at(BloPane::kTextBox, "tx00", 10, 400, 300, 40, 1);
    text.colour = BloColour{255, 0, 0, 255};
    text.gradient = BloColour{0, 0, 255, 128};
    text.hBinding = 1;
    text.vBinding = 0;
    text.charSpacing = -2;
    text.text = "Hi!";  // the record ends at offset 190: two bytes of padding follow
    return {frame, window, picture, skipped, text};
}

TEST_F(ScreenTest, AGeneratedLayoutReadsIntoTheTreeItDescribes) {
    Q2DScreen screen;
    ASSERT_TRUE(readLayout(screen, bloFile(nestedLayout())));
    EXPECT_EQ(dumpTree(screen),
              "<root> 0,0,640,480 screen\n"
              "  <main> 0,0,640,480 pane\n"
              "    <win0> 20,30,220,130 window content=8,8,192,92 w_tl.bti w_tr.bti w_bl.bti w_br.bti mirror=90 "
              "ffffffff 01020304 ffffffff ffffffff\n"
              "      <pic1> -5,4,59,36 hidden picture tex=icon.bti bind=8 mirror=2 turn=1 wrap=11\n"
              "    <tx00> 10,400,310,440 textbox font=bigFont ff0000ff/0000ff80 h=1 v=0 sp=-2,24 size=24x24 "
              "\"Hi!\"\n");
}

TEST_F(ScreenTest, LayoutBlocksFollowTheirBracketsAndPadding) {
    const BloPane plain = BloPane::at(BloPane::kPane, "a", 0, 0, 100, 50);
    const BloPane second = BloPane::at(BloPane::kPane, "b", 0, 0, 320, 200);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* tree;
    };
    BeWriter emptyChildren;
    const auto plainBytes = bloFile({plain}, false);
    emptyChildren.bytes(plainBytes.data(), plainBytes.size()).u16(1).u16(0).u16(2).u16(0).u16(0);
    BloPane untextured = BloPane::at(BloPane::kPicture, "pic", 0, 0, 8, 8);
    BloPane silent = BloPane::at(BloPane::kTextBox, "txt", 0, 0, 8, 8);
    const Case cases[] = {
        {"only the end word", {0, 0}, "<root> 0,0,640,480 screen\n"},
        {"begin children then end children", emptyChildren.data(),
         "<root> 0,0,100,50 screen\n  <a...> 0,0,100,50 pane\n"},
        {"two top-level panes: the second sizes the screen", bloFile({plain, second}),
         "<root> 0,0,320,200 screen\n  <a...> 0,0,100,50 pane\n  <b...> 0,0,320,200 pane\n"},
        {"no texture, empty text", bloFile({untextured, silent}),
         "<root> 0,0,640,480 screen\n  <pic.> 0,0,8,8 picture tex=- bind=15 mirror=0 turn=0 wrap=00\n"
         "  <txt.> 0,0,8,8 textbox font=bigFont ffffffff/ffffffff h=2 v=2 sp=0,24 size=24x24 \"\"\n"},
    };
    for (const Case& c : cases) {
        Q2DScreen screen;
        EXPECT_TRUE(readLayout(screen, c.bytes)) << c.what;
        EXPECT_EQ(dumpTree(screen), c.tree) << c.what;
    }
}

TEST_F(ScreenTest, DamagedLayoutsEndTheReadWithAFailure) {
    BloPane negative = BloPane::at(BloPane::kTextBox, "neg", 0, 0, 8, 8);
    negative.text = "abc";
    std::vector<std::uint8_t> negativeBytes = bloFile({negative});
    // The text length word sits right before the text: 2 kind + 14 header + 2 + 7 font ref + 8 + 2 + 8.
    constexpr std::size_t kLengthOffset = 2 + 14 + 2 + 7 + 8 + 2 + 8;
    negativeBytes[kLengthOffset] = 0xFF, negativeBytes[kLengthOffset + 1] = 0xFD;  // -3
    std::vector<std::uint8_t> hugeText = bloFile({negative});
    hugeText[kLengthOffset] = 0x7F;  // 32 KB of text in a file of 64 bytes
    BloPane old = BloPane::at(BloPane::kTextBox, "old", 0, 0, 8, 8);
    old.oldTextBox = true;
    BloPane picture = BloPane::at(BloPane::kPicture, "pic", 0, 0, 8, 8);
    picture.texture = "a.bti";
    std::vector<std::uint8_t> badRef = bloFile({picture});
    badRef[2 + 14] = 5;  // reference kind
    std::vector<std::uint8_t> longName = bloFile({picture});
    longName[2 + 14 + 1] = 200;  // a name longer than the file

    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* fatal;
    } cases[] = {
        {"no end word", bloFile({picture}, false), "Screen Data is wrong.\n"},
        {"negative text length", negativeBytes, "Screen Data is wrong.\n"},
        {"text longer than the file", hugeText, "Screen Data is wrong.\n"},
        {"old text box", bloFile({old}), "blo data is old"},
        {"unknown reference kind", badRef, "Screen Data is wrong.\n"},
        {"name longer than the file", longName, "Screen Data is wrong.\n"},
    };
    for (const auto& c : cases) {
        Q2DScreen screen;
        std::string fatal;
        EXPECT_FALSE(readLayout(screen, c.bytes, &fatal)) << c.what;
        EXPECT_EQ(fatal, c.fatal) << c.what;
    }

    // Every cut of a full layout fails without reading past its end.
    const std::vector<std::uint8_t> full = bloFile(nestedLayout());
    for (std::size_t length = 0; length < full.size(); ++length) {
        Q2DScreen screen;
        EXPECT_FALSE(readLayout(screen, std::vector<std::uint8_t>(full.begin(), full.begin() + std::ptrdiff_t(length))))
            << length;
    }
}

TEST_F(ScreenTest, MutatedLayoutsNeverCrashTheReader) {
    // A fixed, seeded set of mutations of complete layouts: byte flips, cuts, inserted and
    // doubled runs. Under the sanitizers any read past a buffer or leak is a finding.
    constexpr int kCases = 3000;
    constexpr unsigned kSeed = 0x51DE;
    std::mt19937 random(kSeed);
    std::vector<std::vector<std::uint8_t>> seeds = {bloFile(nestedLayout())};
    for (const char* name : {"f_result.blo", "data_pf.blo", "ac_save.blo"})
        seeds.push_back(bloFile(screenLayoutPanes(name)));
    int failures = 0;
    for (int i = 0; i < kCases; ++i) {
        std::vector<std::uint8_t> bytes = seeds[random() % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
                case 0:
                    bytes[at] = static_cast<std::uint8_t>(random());
                    break;
                case 1:
                    bytes.resize(at);
                    break;
                case 2:
                    bytes.insert(bytes.begin() + std::ptrdiff_t(at), static_cast<std::uint8_t>(random() % 3));
                    break;
                default: {
                    const std::size_t run = std::min<std::size_t>(bytes.size() - at, 1 + random() % 16);
                    std::vector<std::uint8_t> copy(bytes.begin() + std::ptrdiff_t(at),
                                                   bytes.begin() + std::ptrdiff_t(at + run));
                    bytes.insert(bytes.begin() + std::ptrdiff_t(at), copy.begin(), copy.end());
                    break;
                }
            }
        }
        Q2DScreen screen;
        if (!readLayout(screen, bytes)) ++failures;
    }
    EXPECT_GT(failures, 0);  // the mutations do reach the failure paths
}

TEST_F(ScreenTest, SetReadsTheLayoutFromTheLayoutFolderAndLoadsItsResources) {
    writeDataFile("screen/sys_blo/black.blo", bloFile(screenLayoutPanes("black.blo")));
    ASSERT_TRUE(writeBigFont("assets/dataDir"));
    writeDataFile("screen/sys_blo/test.blo", bloFile(screenLayoutPanes("test.blo")));

    Q2DScreen black;
    black.set("screen/blo/black.blo", false, false);  // the folder part of the path is ignored
    EXPECT_STREQ(black.name, "black.blo");
    Q2DPane* blck = black.search(Q2DPane::tagOf("blck"), true);
    EXPECT_EQ(blck->kind, Q2DPane::kPicture);
    EXPECT_EQ(static_cast<Q2DPicture*>(blck)->texture, nullptr);  // no texture name: none loaded
    EXPECT_EQ(black.paneAnimations, nullptr);

    Q2DScreen test;
    test.set("test.blo", true, true);
    auto* tx00 = static_cast<Q2DTextBox*>(test.search(Q2DPane::tagOf("tx00"), true));
    ASSERT_NE(tx00->font, nullptr);  // the font object is made from the font texture
    EXPECT_EQ(tx00->font->cellWidth, kBigFontCell);
    ASSERT_NE(test.paneAnimations, nullptr);
    EXPECT_EQ(test.paneAnimations->count, 0);

    PanicCatcher catcher;
    EXPECT_EQ(panicMessageOf([] {
                  Q2DScreen missing;
                  missing.set("nothere.blo", false, false);
              }),
              kFatal + "Cannot open file.[screen/sys_blo/nothere.blo] \n");
    writeDataFile("screen/sys_blo/cut.blo", std::vector<std::uint8_t>{0, 16, 1});
    EXPECT_EQ(panicMessageOf([] {
                  Q2DScreen cut;
                  cut.set("cut.blo", false, false);
              }),
              kFatal + "Screen Data is wrong.\n");
}

TEST_F(ScreenTest, EveryScreenOfTheTableHasItsRequiredPanes) {
    ASSERT_TRUE(writeAllScreenLayouts("assets/dataDir"));
    ASSERT_TRUE(writeBigFont("assets/dataDir"));
    for (const ScreenLayoutSpec& spec : screenLayouts()) {
        Q2DScreen screen;
        gsys->screenLayoutFolder = kEnglishLayoutFolder;
        screen.set(spec.name, true, true);
        gsys->screenLayoutFolder = kSystemLayoutFolder;
        for (const RequiredPane& r : spec.panes) {
            const Q2DPane* pane = screen.search(Q2DPane::tagOf(r.tag), false);
            ASSERT_NE(pane, nullptr) << spec.name << " " << r.tag;
            EXPECT_EQ(pane->kind, r.kind) << spec.name << " " << r.tag;
        }
    }
    EXPECT_FALSE(writeScreenLayout("assets/dataDir", "unknown.blo"));
}

// The message window types its page's words over the day: the synthetic page has none, so no stray
// tag shows in the window.
TEST_F(ScreenTest, TheSyntheticMessagePageShowsNoTag) {
    int boxes = 0;
    for (const BloPane& p : screenLayoutPanes("tu_page.blo")) {
        if (p.kind != BloPane::kTextBox) continue;
        ++boxes;
        EXPECT_EQ(p.text, "") << p.tag;
    }
    EXPECT_EQ(boxes, 1);
}

// A pane of a synthetic screen drawn at an offset: its rectangle on the screen.
struct PlacedPane {
    std::string screen, tag;
    int x0, y0, x1, y1;
};
std::vector<PlacedPane> placedPanes(const std::string& screen, int left) {
    std::vector<PlacedPane> out;
    const std::vector<BloPane> panes = screenLayoutPanes(screen);
    for (std::size_t i = 1; i < panes.size(); ++i) {  // the first is the screen's frame
        const BloPane& p = panes[i];
        out.push_back({screen, p.tag, left + p.x, p.y, left + p.x + p.width, p.y + p.height});
    }
    return out;
}
bool overlap(const PlacedPane& a, const PlacedPane& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The synthetic HUD is readable at every HUD width: drawn where the HUD draws its screens (the
// time screen centred, the captain's at the left edge, the counts at the right), each pane lies
// inside the screen and covers no other, the counts stand below the split screen's line (299) and
// the day number above it.
TEST_F(ScreenTest, TheSyntheticHudScreensFitTheScreenWithoutOverlapping) {
    constexpr int kHeight = 480;
    constexpr int kSplitLine = 299;
    for (const int width : {640, 854}) {
        std::vector<PlacedPane> all = placedPanes("play09.blo", (width - 640) / 2);
        for (const PlacedPane& p : placedPanes("play10.blo", 0)) all.push_back(p);
        for (const PlacedPane& p : placedPanes("play_day.blo", width - 640)) all.push_back(p);
        for (std::size_t a = 0; a < all.size(); ++a) {
            const PlacedPane& p = all[a];
            EXPECT_TRUE(p.x0 >= 0 && p.y0 >= 0 && p.x1 <= width && p.y1 <= kHeight)
                << width << ": " << p.screen << " " << p.tag << " leaves the screen";
            if (p.screen == "play_day.blo") {
                EXPECT_EQ(p.y0 > kSplitLine, p.tag.rfind("dc", 0) != 0) << p.tag;
            }
            for (std::size_t b = a + 1; b < all.size(); ++b)
                EXPECT_FALSE(overlap(p, all[b]))
                    << width << ": " << p.screen << " " << p.tag << " covers " << all[b].screen << " " << all[b].tag;
        }
    }
}

// The container screen at an Onion is drawn over the whole frame at any HUD width, with the HUD
// up: every pane lies inside the frame, between the HUD's top and bottom screens, and covers no
// other pane nor the HUD's, but for its guide messages (one shows at a time), a shadow under its
// own digit, arrow or message, and the plain panes, which draw nothing.
TEST_F(ScreenTest, TheSyntheticContainerScreenFitsBetweenTheHudsScreens) {
    const auto guide = [](const std::string& tag) {
        return tag.size() == 4 && std::string("rby").find(tag[0]) != std::string::npos &&
               (tag[1] == 'm' || tag[1] == 's');
    };
    // The shadow's tag with its shadow mark taken out: "cusl" of "cu_l", "ysc_" of "y_c_", "rs03" of "rm03".
    const auto shadowed = [](const std::string& a, const std::string& b) {
        for (const auto& [shadow, main] : {std::pair{a, b}, std::pair{b, a}}) {
            if (shadow.size() != 4 || main.size() != 4) continue;
            if (shadow[2] == 's' && main == shadow.substr(0, 2) + "_" + shadow[3]) return true;
            if (shadow[1] == 's' && main == std::string{shadow[0], '_', shadow[2], shadow[3]}) return true;
            if (shadow[1] == 's' && main == std::string{shadow[0], 'm', shadow[2], shadow[3]}) return true;
        }
        return false;
    };
    std::vector<PlacedPane> container;
    for (const BloPane& p : screenLayoutPanes("con01.blo")) {
        if (p.kind != BloPane::kPane)
            container.push_back({"con01.blo", p.tag, p.x, p.y, p.x + p.width, p.y + p.height});
    }
    ASSERT_EQ(container.size(), 97u);  // all but the hanging pane
    for (const int width : {640, 854}) {
        // The HUD's panes where they land on the container's 640 x 480.
        std::vector<PlacedPane> hud = placedPanes("play09.blo", (width - 640) / 2);
        for (const PlacedPane& p : placedPanes("play10.blo", 0)) hud.push_back(p);
        for (const PlacedPane& p : placedPanes("play_day.blo", width - 640)) hud.push_back(p);
        for (PlacedPane& p : hud) p.x0 = p.x0 * 640 / width, p.x1 = (p.x1 * 640 + width - 1) / width;
        for (std::size_t a = 0; a < container.size(); ++a) {
            const PlacedPane& p = container[a];
            EXPECT_TRUE(p.x0 >= 0 && p.y0 >= 0 && p.x1 <= 640 && p.y1 <= 480) << p.tag << " leaves the frame";
            for (std::size_t b = a + 1; b < container.size(); ++b) {
                const PlacedPane& q = container[b];
                if ((guide(p.tag) && guide(q.tag)) || shadowed(p.tag, q.tag)) continue;
                EXPECT_FALSE(overlap(p, q)) << p.tag << " covers " << q.tag;
            }
            for (const PlacedPane& h : hud) {
                EXPECT_FALSE(overlap(p, h)) << width << ": " << p.tag << " covers " << h.screen << " " << h.tag;
            }
        }
    }
}

// The synthetic file select can be followed from its frames: its screens, drawn one over the other
// at the same place, put every pane inside the screen and apart from every other, but for the title
// messages and the info panel's variants, which show one at a time; each text box holds its text.
TEST_F(ScreenTest, TheSyntheticFileSelectsPanesStandApartAndHoldTheirTexts) {
    const auto oneShownAtATime = [](const std::string& tag) -> int {
        for (const char* m : {"dono", "hsho", "sho", "dsho", "doko", "d1co", "copc", "dcxx", "dcop", "dasa", "dosa"}) {
            if (tag == m) return 1;
        }
        if (tag == "da_1" || tag == "da_2" || tag == "da_3") return 3;
        return 0;
    };
    std::vector<PlacedPane> all;
    for (const char* screen : {"data1.blo", "data2.blo", "data3.blo", "data_i.blo", "data_t1.blo", "data_t2.blo"}) {
        for (const PlacedPane& p : placedPanes(screen, 0)) all.push_back(p);
        for (const BloPane& p : screenLayoutPanes(screen)) {
            if (p.kind != BloPane::kTextBox) continue;
            EXPECT_GE(p.width, static_cast<int>(p.text.size()) * (p.fontWidth + p.charSpacing))
                << screen << " " << p.tag;
            EXPECT_GE(p.height, p.fontHeight) << screen << " " << p.tag;
        }
    }
    for (std::size_t a = 0; a < all.size(); ++a) {
        const PlacedPane& p = all[a];
        EXPECT_TRUE(p.x0 >= 0 && p.y0 >= 0 && p.x1 <= 640 && p.y1 <= 480) << p.screen << " " << p.tag;
        for (std::size_t b = a + 1; b < all.size(); ++b) {
            const int group = oneShownAtATime(p.tag);
            if (group != 0 && group == oneShownAtATime(all[b].tag)) continue;
            EXPECT_FALSE(overlap(p, all[b]))
                << p.screen << " " << p.tag << " covers " << all[b].screen << " " << all[b].tag;
        }
    }
}

TEST_F(ScreenTest, TheSyntheticMessageScreensPanesStandApart) {
    for (const char* screen : {"data_pf.blo", "data_m.blo"}) {
        const std::vector<PlacedPane> all = placedPanes(screen, 0);
        for (std::size_t a = 0; a < all.size(); ++a) {
            const PlacedPane& p = all[a];
            EXPECT_TRUE(p.x0 >= 0 && p.y0 >= 0 && p.x1 <= 640 && p.y1 <= 480) << screen << " " << p.tag;
            for (std::size_t b = a + 1; b < all.size(); ++b) {
                EXPECT_FALSE(overlap(p, all[b])) << screen << " " << p.tag << " covers " << all[b].tag;
            }
        }
    }
}

}  // namespace
}  // namespace ambrel::test
