// Pane animations from layout texts: colour and alpha animators, flip-books and colour fades.
#include "game/screens/pane_animator.h"

#include <gtest/gtest.h>

#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/panic_catcher.h"

namespace ambrel::test {
namespace {

// Hangs a new 10 by 10 pane under the parent and returns it with its own type, so callers need no
// cast.
template <typename Pane>
Pane* child(Q2DPane* parent, const char* tag, int x = 0, int y = 0) {
    auto* pane = new Pane;
    pane->tag = Q2DPane::tagOf(tag);
    pane->rect.set(x, y, x + 10, y + 10);
    Q2DPane::appendChild(parent, pane);
    return pane;
}

// A text box describes an animation of its parent pane: the first letters of its tag choose the
// kind (bd for alpha and colour, at for flip-books) and its text holds the numbers. For an alpha
// wave the two alphas are the ends of the range.
Q2DTextBox* description(Q2DPane* parent, const char* tag, const char* text, std::uint8_t alpha = 255,
                        std::uint8_t gradientAlpha = 255) {
    auto* box = child<Q2DTextBox>(parent, tag);
    box->setText(text);
    box->colour.a = alpha;
    box->gradientColour.a = gradientAlpha;
    return box;
}

TEST_F(ScreenTest, AnAlphaWaveBlinksThePictureBetweenTheTextAlphas) {
    Q2DScreen screen;
    auto* picture = child<Q2DPicture>(&screen, "pict");
    Q2DTextBox* bd00 = description(picture, "bd00", "0.5,0", 55, 255);
    Q2DPane* plain = child<Q2DPane>(&screen, "grp");
    Q2DTextBox* bd01 = description(plain, "bd01", "1,0");  // not in a picture: ignored
    zen::PaneAnimatorList* list = zen::PaneAnimatorList::build(&screen);
    // Updating the screen steps the list through this pointer.
    screen.paneAnimations = list;
    list->startAll();
    ASSERT_EQ(list->count, 1);
    // A text used as a description is hidden from view, while the ignored one stays visible.
    EXPECT_FALSE(bd00->isVisible());
    EXPECT_TRUE(bd01->isVisible());
    // With no colour keys the animator runs as an alpha wave.
    EXPECT_EQ(list->animators[0].keyCount, 0);

    gsys->frameDt = 0.125f;  // a quarter of the period per frame
    Q2DPane::update(&screen);
    // The base is 55 and the amplitude 255 - 55 = 200. A quarter of the period gives 255, and
    // three quarters give 55.
    EXPECT_EQ(picture->alpha, 255);  // the top of the wave: base + amplitude
    Q2DPane::update(&screen);
    Q2DPane::update(&screen);
    EXPECT_EQ(picture->alpha, 55);  // the bottom: base
}

TEST_F(ScreenTest, ColourKeysBlendTheTintAndAKeyWithoutDurationDoesNotDivide) {
    Q2DScreen screen;
    auto* picture = child<Q2DPicture>(&screen, "pict");
    // Key 0 red and black lasting 1 s, key 1 green over grey lasting 0 s.
    description(picture, "bd00", "10,0,255,0,0,0,0,0,1.0,0,255,0,40,40,40,0,5,5", 0, 0);
    zen::PaneAnimatorList* list = zen::PaneAnimatorList::build(&screen);
    screen.paneAnimations = list;
    list->startAll();
    // After two leading numbers a key takes seven: three for the tint, three for black and a
    // duration. The 18 tokens make two whole keys, and the final 5,5 is dropped.
    ASSERT_EQ(list->animators[0].keyCount, 2);  // the third key lacks tokens

    gsys->frameDt = 0.5f;
    Q2DPane::update(&screen);  // key 0 at t = 0, then its time moves on
    EXPECT_EQ(picture->white, (q2d::Rgba{255, 0, 0, 255}));
    Q2DPane::update(&screen);  // t = 0.5: half way to green
    // Half of 255 is 127.5, cut down to 127 in both channels; black is half way from 0 to 40.
    EXPECT_EQ(picture->white, (q2d::Rgba{127, 127, 0, 255}));
    EXPECT_EQ(picture->black, (q2d::Rgba{20, 20, 20, 0}));
    Q2DPane::update(&screen);  // past its duration: key 1 next
    // Dividing the elapsed time by a duration of 0 would give no usable blend, so the key passes
    // straight on, wrapping from the last key to the first.
    Q2DPane::update(&screen);  // key 1 has no duration: it shows its successor (key 0) at once
    EXPECT_EQ(picture->white, (q2d::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(list->animators[0].keyIndex, 0);
}

TEST_F(ScreenTest, AFadeInStartsIdleAnimatorsAndTheListReturnsToNormal) {
    Q2DScreen screen;
    auto* picture = child<Q2DPicture>(&screen, "pict");
    // Equal alphas make a wave of amplitude 0 that stays at 100, so the alpha read below shows the
    // fade alone.
    description(picture, "bd00", "1,0.25", 100, 100);
    zen::PaneAnimatorList* list = zen::PaneAnimatorList::build(&screen);
    screen.paneAnimations = list;
    // startAll is not called here; the fade itself has to get the idle animator running.
    list->animators[0].state = zen::PaneAnimator::kIdle;
    list->startFadeIn();
    gsys->frameDt = 0.5f;
    Q2DPane::update(&screen);
    // The fade takes one second: 0.5 s gives 100 * 0.5 = 50, and the second update completes it.
    EXPECT_EQ(picture->alpha, 50);  // half faded in
    EXPECT_EQ(list->state, zen::PaneAnimatorList::kFadingIn);
    Q2DPane::update(&screen);
    EXPECT_EQ(picture->alpha, 100);
    EXPECT_EQ(list->animators[0].state, zen::PaneAnimator::kRunning);
    EXPECT_EQ(list->state, zen::PaneAnimatorList::kNormal);
}

TEST_F(ScreenTest, FlipBooksShowTheirPanesInTurnAtTheAnchor) {
    Q2DScreen screen;
    auto* anchor = child<Q2DPicture>(&screen, "anch", 30, 40);
    // The text is pairs of a pane tag and the seconds it shows: fr_a for 0.5 s, then fr_b for 1 s.
    // The pane holding the description is the anchor.
    description(anchor, "at00", "fr_a,0.5,fr_b,1.0");
    auto* single = child<Q2DPicture>(&screen, "one", 200, 0);
    description(single, "at01", "fr_c,0.1");
    Q2DPane* a = child<Q2DPicture>(&screen, "fr_a");
    Q2DPane* b = child<Q2DPicture>(&screen, "fr_b");
    Q2DPane* c = child<Q2DPicture>(&screen, "fr_c");
    b->hide();
    screen.textureAnimations = zen::PaneFlipBookList::build(&screen);
    ASSERT_EQ(screen.textureAnimations->count, 2);
    // The frame has moved from (0, 0) to the anchor at (30, 40) during the build, before an update
    // has run.
    EXPECT_EQ(a->rect.x0, 30);
    EXPECT_EQ(a->rect.y0, 40);

    gsys->frameDt = 0.3f;
    Q2DPane::update(&screen);
    EXPECT_TRUE(a->isVisible());
    Q2DPane::update(&screen);  // 0.6 s > 0.5 s: the next frame
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->rect.x0, 30);
    // Each 0.3 s step outlasts the single entry's 0.1 s, so the book keeps coming back to the same
    // pane and must not hide it.
    for (int i = 0; i < 5; ++i) Q2DPane::update(&screen);
    EXPECT_TRUE(c->isVisible());  // a one-entry book keeps showing its entry
    EXPECT_EQ(c->rect.x0, 200);

    PanicCatcher catcher;
    // Comes last because the broken description stays in the tree and would stop a later build of
    // this screen. The missing tag is noticed while building, not when its frame is due.
    auto* broken = child<Q2DPicture>(&screen, "brk");
    description(broken, "at02", "none,1");
    EXPECT_NE(panicMessageOf([&] { delete zen::PaneFlipBookList::build(&screen); }).find("tag <none> is not found"),
              std::string::npos);
}

TEST_F(ScreenTest, ATextColourFadeReachesItsTargetAtItsDuration) {
    Q2DScreen screen;
    auto* box = child<Q2DTextBox>(&screen, "txt");
    box->colour = q2d::Rgba{0, 0, 0, 200};
    box->gradientColour = q2d::Rgba{0, 0, 0, 10};
    zen::TextColorCallBack fade(box);
    // The screen update reaches the fade through the pane, so constructing it with the box is not
    // enough.
    box->callBack = &fade;
    fade.fadeTo(q2d::Rgba{255, 100, 0, 0}, q2d::Rgba{0, 0, 255, 0});
    gsys->frameDt = 0.25f;
    Q2DPane::update(&screen);
    // A quarter of the one-second fade: 255 * 0.25 = 63.75 rounds to 64, and 100 * 0.25 is 25.
    EXPECT_EQ(box->colour, (q2d::Rgba{64, 25, 0, 200}));  // rounded; the alpha is kept
    // The gradient takes the alpha of the box's main colour, 200, in place of its own 10; the
    // alphas of the targets are not used.
    EXPECT_EQ(box->gradientColour, (q2d::Rgba{0, 0, 64, 200}));
    for (int i = 0; i < 3; ++i) Q2DPane::update(&screen);
    EXPECT_EQ(box->colour, (q2d::Rgba{255, 100, 0, 200}));
    EXPECT_EQ(box->gradientColour.b, 255);
    // The fourth update reached the target; by the fifth the fade is inactive and the colours
    // stay.
    Q2DPane::update(&screen);
    EXPECT_EQ(fade.active, 0);
    EXPECT_EQ(box->colour.r, 255);

    auto* picture = child<Q2DPicture>(&screen, "pict");
    EXPECT_NE(panicMessageOf([&] { zen::TextColorCallBack wrong(picture); }).find("Can't set Call Back class."),
              std::string::npos);
}

}  // namespace
}  // namespace ambrel::test
