// The pane tree: search, transforms, re-parenting, subtree operations, callbacks, number digits
// and the numbered pane lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <utility>

#include "game/screens/number_pic_callback.h"
#include "game/screens/pane_anim_list.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {
namespace {

// Start of the panic text for a fatal pane error. Tests append the rest and compare the whole
// message, so a change to this prefix shows in all of them.
const std::string kFatal = "PANIC src/sysBrisel/system:1374: ";
constexpr float kFrame = 1.0f / 60.0f;

// Position and size are relative to the parent pane, with the far corner worked out from width and
// height.
template <typename Pane>
Pane* child(Q2DPane* parent, const char* tag, int x = 0, int y = 0, int w = 10, int h = 10) {
    auto* pane = new Pane;
    pane->tag = Q2DPane::tagOf(tag);
    pane->rect.set(x, y, x + w, y + h);
    Q2DPane::appendChild(parent, pane);
    return pane;
}

TEST_F(ScreenTest, SearchIsDepthFirstPreOrderAndStopsOnAMissingRequiredTag) {
    Q2DScreen screen;
    Q2DPane* a = child<Q2DPane>(&screen, "a");
    Q2DPane* deep = child<Q2DPane>(a, "dup");
    Q2DPane* later = child<Q2DPane>(&screen, "dup");
    Q2DPane* untagged = child<Q2DPane>(later, "");
    // The pane inside a comes before the later sibling with the same tag, because a subtree is
    // searched to its end before the next sibling.
    EXPECT_EQ(screen.search(Q2DPane::tagOf("dup"), true), deep);
    EXPECT_EQ(later->search(0, true), untagged);  // below a plain pane tag 0 is a tag like any other
    EXPECT_EQ(screen.search(0, true), nullptr);   // a screen never finds nor stops for tag 0
    EXPECT_EQ(screen.search(Q2DPane::tagOf("none"), false), nullptr);
    // A tag holds only the first four characters, so names that differ after the fourth are the
    // same tag.
    EXPECT_EQ(Q2DPane::tagOf("ui%02d"), Q2DPane::tagOf("ui%0"));
    // The first character goes into the top byte: c, l, _ and 0 are 63, 6C, 5F and 30 in
    // hexadecimal.
    EXPECT_EQ(Q2DPane::tagOf("cl_0"), 0x636C5F30u);
    EXPECT_EQ(screen.childCount(), 2);

    // With the second argument true a missing tag is fatal; with false, as above, the search
    // returns null.
    EXPECT_EQ(panicMessageOf([&] { screen.search(Q2DPane::tagOf("abcd"), true); }),
              kFatal + "tag <abcd> is not found. 逝ってよし\n");
    delete a;  // a deleted pane leaves its parent's list with its subtree
    EXPECT_EQ(screen.firstChild(), later);
    EXPECT_EQ(screen.childCount(), 1);
}

TEST_F(ScreenTest, TheLocalMatrixTurnsAndScalesAboutThePivot) {
    Q2DPane pane;
    pane.rect.set(0, 0, 20, 10);
    pane.rotationAxis = Q2DPane::kAxisZ;
    pane.angle = std::numbers::pi_v<float> / 2;
    // Reads the rect, so the rect has to be set first: half of 20 by 10 gives (10, 5).
    pane.pivotToCentre();  // (10, 5)
    pane.scale[0] = 2.0f;
    pane.z = 3.0f;
    pane.makeMatrix(100, 50);
    const auto apply = [&](float x, float y) {
        const auto& m = pane.localMatrix.m;
        return std::pair{m[0][0] * x + m[0][1] * y + m[0][3], m[1][0] * x + m[1][1] * y + m[1][3]};
    };
    const auto [px, py] = apply(10, 5);  // the pivot stays where it is, offset by the position
    EXPECT_NEAR(px, 110.0f, 1e-4);
    EXPECT_NEAR(py, 55.0f, 1e-4);
    // The point lies (1, 0) from the pivot. Scaling makes that (2, 0) and the quarter turn (0, 2);
    // adding the pivot (10, 5) and the position (100, 50) gives (110, 57). Turning before scaling
    // would give 56, since only x is scaled.
    const auto [qx, qy] = apply(11, 5);  // one unit right of the pivot: scaled by 2, turned to point down
    EXPECT_NEAR(qx, 110.0f, 1e-4);
    EXPECT_NEAR(qy, 57.0f, 1e-4);
    EXPECT_FLOAT_EQ(pane.localMatrix.m[2][3], 3.0f);
    EXPECT_FLOAT_EQ(pane.localMatrix.m[3][3], 1.0f);
}

// A tree drawn frame after frame keeps the matrices it would make afresh: after each change, every
// pane's local and global matrix are, to the bit, those of the same tree built and drawn once.
TEST_F(ScreenTest, APaneTreeDrawnAgainHasTheMatricesOfAFreshOne) {
    // The member order matters: initialisers run from top to bottom, so the screen must exist
    // before its panes and middle before leaf.
    struct Tree {
        Q2DScreen screen;
        Q2DPane* middle = child<Q2DPane>(&screen, "mid", 10, 20, 100, 80);
        Q2DPane* leaf = child<Q2DPane>(middle, "leaf", 5, 6, 30, 20);
        Q2DPane* other = child<Q2DPane>(&screen, "oth", 200, 20, 50, 50);
        int x = 0;
    };
    using Change = void (*)(Tree&);
    // The steps add up, and apart from the first each alters something the matrices depend on,
    // such as angle, pivot, depth, position or parent. As plain functions they can be applied to
    // the kept tree and to fresh ones alike.
    const Change changes[] = {
        [](Tree&) {},  // drawn again unchanged
        [](Tree& t) {
            t.leaf->rotationAxis = Q2DPane::kAxisZ;
            t.leaf->angle = 0.5f;
        },
        [](Tree& t) { t.leaf->angle = 0.0f; },
        [](Tree& t) { t.leaf->angle = -0.0f; },  // sin(-0) is -0
        [](Tree& t) { t.middle->scale[1] = 1.5f; },
        [](Tree& t) { t.middle->pivotToCentre(); },
        [](Tree& t) { t.middle->setZ(-2.0f); },
        [](Tree& t) { t.leaf->rotationAxis = Q2DPane::kAxisX; },
        [](Tree& t) { t.x = 7; },  // the screen drawn elsewhere
        [](Tree& t) { t.leaf->move(8, 9); },
        [](Tree& t) { Q2DPane::appendChild(t.other, t.leaf); },  // the same rect under another parent
        [](Tree& t) { t.screen.scale[0] = 0.5f; },
    };
    const Q2DOrthoGraph context(Q2DScreen::kWidth, Q2DScreen::kHeight);
    // Compares bits rather than values, because 0.0f == -0.0f is true and would hide a matrix left
    // over from the step that sets the angle to -0.
    const auto same = [](const Matrix4f& a, const Matrix4f& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; };
    Tree kept;
    for (std::size_t step = 0; step < std::size(changes); ++step) {
        changes[step](kept);
        // Draws the same tree at each step, so a matrix wrongly kept from an earlier step would
        // show up here.
        kept.screen.drawTree(kept.x, 0, context, false, nullptr);
        Tree fresh;
        // Repeats the changes up to this step on a new tree that is drawn only once, so it has no
        // earlier matrices to keep.
        for (std::size_t k = 0; k <= step; ++k) changes[k](fresh);
        fresh.screen.drawTree(fresh.x, 0, context, false, nullptr);
        const std::pair<Q2DPane*, Q2DPane*> panes[] = {{&kept.screen, &fresh.screen},
                                                       {kept.middle, fresh.middle},
                                                       {kept.leaf, fresh.leaf},
                                                       {kept.other, fresh.other}};
        for (std::size_t p = 0; p < std::size(panes); ++p) {
            EXPECT_TRUE(same(panes[p].first->localMatrix, panes[p].second->localMatrix))
                << "step " << step << " pane " << p;
            EXPECT_TRUE(same(panes[p].first->globalMatrix, panes[p].second->globalMatrix))
                << "step " << step << " pane " << p;
        }
    }
}

TEST_F(ScreenTest, SubtreeOperationsReachEveryPaneOfTheirKind) {
    Q2DScreen screen;
    Q2DPane* oldParent = child<Q2DPane>(&screen, "old");
    Q2DPane* grand = child<Q2DPane>(&screen, "gp", 5, 5);
    Q2DPane* newParent = child<Q2DPane>(grand, "np", 100, 50);
    Q2DPane* moved = child<Q2DPane>(oldParent, "mv", 10, 20);
    Q2DPane::moveUnder(moved, newParent);
    EXPECT_EQ(moved->parent(), newParent);
    // moveUnder keeps the pane's place on the screen. The new parent sits at (5 + 100, 5 + 50) =
    // (105, 55), so (10, 20) becomes (-95, -35), with the size unchanged.
    EXPECT_EQ(moved->rect.x0, -95);
    EXPECT_EQ(moved->rect.y0, -35);
    EXPECT_EQ(moved->width(), 10);

    auto* picture = child<Q2DPicture>(newParent, "pict");
    auto* text = child<Q2DTextBox>(moved, "txt");
    text->setText("Options");
    // Starts at grand, yet reaches the picture two levels down and the text three levels down. A
    // text box has both of its alphas set.
    Q2DPane::setAlpha(grand, 40);
    EXPECT_EQ(picture->alpha, 40);
    EXPECT_EQ(text->colour.a, 40);
    EXPECT_EQ(text->gradientColour.a, 40);
    Q2DPane::resetAlpha(&screen);
    EXPECT_EQ(picture->alpha, 255);
    Q2DPane::setMirrorTree(&screen, 2);
    EXPECT_EQ(picture->mirror, 2u);
    // Only a pane showing exactly the given text is changed, so this call leaves the box alone.
    Q2DPane::relabel(&screen, "Nothing shows this");
    EXPECT_STREQ(text->text, "Options");
    Q2DPane::relabel(&screen, "Options");
    EXPECT_STREQ(text->text, "Advanced");

    zen::setDigitText4(&screen, Q2DPane::tagOf("txt"), 7);
    EXPECT_STREQ(text->text, "0007");
    const struct {
        int value;
        const char* four;
        const char* two;
    } digits[] = {{12345, "2345", "45"}, {-1, "****", "**"}, {10000, "0000", "00"}, {3, "0003", "03"}};
    for (const auto& d : digits) {
        zen::setDigitText4(&screen, Q2DPane::tagOf("txt"), d.value);
        EXPECT_STREQ(text->text, d.four) << d.value;
        zen::setDigitText2(&screen, Q2DPane::tagOf("txt"), d.value);
        EXPECT_STREQ(text->text, d.two) << d.value;
    }
    // The tag exists but belongs to a picture, which is fatal too, with a different message from a
    // missing tag.
    EXPECT_EQ(panicMessageOf([&] { zen::setDigitText2(&screen, Q2DPane::tagOf("pict"), 1); }),
              kFatal + "tag <pict> is not TextBox Pane. \n");
}

// Writes down the order of the calls by appending the first letter of the pane's tag, taken from
// the top byte. It keeps a reference, so the string must outlive it.
class CountingCallBack : public Q2DPaneCallBack {
public:
    explicit CountingCallBack(std::string& log) : log_(log) {}
    int update(Q2DPane* pane) override {
        log_ += static_cast<char>(pane->tag >> 24);
        return 1;
    }

private:
    std::string& log_;
};

TEST_F(ScreenTest, TheUpdateRunsCallbacksParentFirstInListOrder) {
    std::string log;
    CountingCallBack callBack(log);
    Q2DScreen screen;
    Q2DPane* a = child<Q2DPane>(&screen, "a");
    // The callbacks are attached in the order b, c, a, so the expected abc can come only from the
    // tree. One object can serve all three panes because it holds nothing about a single pane.
    child<Q2DPane>(a, "b")->callBack = &callBack;
    child<Q2DPane>(&screen, "c")->callBack = &callBack;
    a->callBack = &callBack;
    Q2DPane::update(&screen);
    EXPECT_EQ(log, "abc");
}

TEST_F(ScreenTest, NumberDigitsSwitchTextureAndBounceWhenTheirDigitChanges) {
    // Both texture files of a digit are written before the callbacks are attached, since attaching
    // already sets a texture.
    for (int d = 0; d < zen::kDigitCount; ++d) {
        writeDataFile("screen/otona_tex/" + std::to_string(d) + "_64.bti", btiFile(BtiHeader{}));
        writeDataFile("screen/otona_tex/" + std::to_string(d) + "_sha64.bti", btiFile(BtiHeader{}));
    }
    gsys->frameDt = kFrame;
    int value = 17;
    Q2DScreen screen;
    // The odd width shows the rounding of the pivot: 31 / 2 gives 15.
    auto* units = child<Q2DPicture>(&screen, "u", 0, 0, 31, 40);
    auto* tens = child<Q2DPicture>(&screen, "t", 40, 0, 32, 40);
    child<Q2DTextBox>(&screen, "txt");
    // The callback keeps the address of value, so later assignments are seen at the next update
    // and value must live as long as the callback is used.
    zen::attachNumberPic1(&screen, Q2DPane::tagOf("u"), &value);
    zen::attachNumberPic10(&screen, Q2DPane::tagOf("t"), &value);
    EXPECT_EQ(units->texture, zen::digitTexture(7, false));
    EXPECT_EQ(tens->texture, zen::digitTexture(1, false));
    EXPECT_EQ(units->pivotX, 15);  // halves rounded down
    EXPECT_EQ(units->pivotY, 20);

    value = 20;
    Q2DPane::update(&screen);
    EXPECT_EQ(units->texture, zen::digitTexture(0, false));
    EXPECT_EQ(tens->texture, zen::digitTexture(2, false));
    // The direction follows the whole number, not the digit: from 17 to 20 the units digit falls
    // from 7 to 0, yet the picture grows.
    EXPECT_GT(units->scale[0], 1.5f);  // growing
    EXPECT_GT(tens->scale[1], 1.5f);
    // Half a second is 30 frames of a sixtieth; one more leaves room for rounding in the summed
    // time.
    for (int frame = 0; frame < 31; ++frame) Q2DPane::update(&screen);
    EXPECT_FLOAT_EQ(units->scale[0], 1.0f);  // settled after half a second
    EXPECT_FLOAT_EQ(tens->scale[0], 1.0f);

    value = 17;
    Q2DPane::update(&screen);
    // From 20 to 17 the units digit rises from 0 to 7, but the number has dropped, so both
    // pictures shrink.
    EXPECT_LT(units->scale[0], 0.5f);  // shrinking
    EXPECT_LT(tens->scale[0], 0.5f);
    for (int frame = 0; frame < 31; ++frame) Q2DPane::update(&screen);
    value = 16;  // the tens digit stays: no texture change and no bounce there
    Q2DPane::update(&screen);
    EXPECT_EQ(tens->texture, zen::digitTexture(1, false));
    EXPECT_FLOAT_EQ(tens->scale[0], 1.0f);
    EXPECT_LT(units->scale[0], 1.0f);

    int other = 0;
    EXPECT_EQ(panicMessageOf([&] { zen::attachNumberPic1(&screen, Q2DPane::tagOf("txt"), &other); }),
              kFatal + "Can't set Call Back class.");
    // The attach calls created these callbacks and the test frees them itself, while the panes can
    // still be walked. Deleting a null callBack does nothing.
    for (Q2DPane* p = screen.firstChild(); p != nullptr; p = p->nextSibling()) delete p->callBack;
}

TEST_F(ScreenTest, ANumberedPaneListCountsItsEntriesAndPopsThemInTurn) {
    Q2DScreen screen;
    // Without numbered panes the list must still take an init and an update.
    zen::PaneAnimList empty;
    empty.init(&screen);
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.anchor, &screen);  // "root" stands in for a missing "best"
    empty.update();

    Q2DPane* best = child<Q2DPane>(&screen, "best", 0, 0, 100, 20);
    child<Q2DPicture>(best, "b_00");
    child<Q2DPicture>(best, "b_01");
    // Counting stops at the first missing number, so with no b_02 the list ends at two entries.
    child<Q2DPicture>(best, "b_03");  // after a gap: not counted
    zen::PaneAnimList list;
    list.init(&screen);
    EXPECT_EQ(list.anchor, best);
    EXPECT_EQ(best->pivotX, 50);
    ASSERT_EQ(list.count, 2);
    // Entries start at scale 0 and stay unseen until startPop sets them going.
    EXPECT_FLOAT_EQ(list.entries[1].pane->scale[0], 0.0f);
    best->hide();
    list.startPop();
    // startPop shows the hidden anchor itself, so a caller need not do so.
    EXPECT_TRUE(best->isVisible());
    EXPECT_FLOAT_EQ(list.entries[0].delay, 0.0f);
    // The delay grows by 0.25 s per entry, which makes them pop one after another.
    EXPECT_FLOAT_EQ(list.entries[1].delay, 0.25f);
    gsys->frameDt = 0.1f;
    list.update();
    // 0.2 s have passed in all, which is past the first entry's delay of 0 and short of the
    // second's 0.25.
    list.update();
    EXPECT_GT(list.entries[0].pane->scale[0], 0.0f);        // popping
    EXPECT_FLOAT_EQ(list.entries[1].pane->scale[0], 0.0f);  // still waiting
}

}  // namespace
}  // namespace ambrel::test
