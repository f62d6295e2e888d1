#pragma once
// Pane animations that screen layouts describe in text: a text box tagged "bd" + two digits
// animates the colours and alpha of the picture it sits in, one tagged "at" + two digits shows
// a flip-book of panes at the place of its parent picture. Also the fade of a text box's colours.
#include <cstdint>

#include "game/screens/gx_2d.h"
#include "game/screens/q2d_pane.h"

class Q2DPicture;
class Q2DScreen;
class Q2DTextBox;

namespace zen {

class PaneAnimator {
public:
    enum State : std::int32_t { kIdle = 0, kRunning = 1, kFadingIn = 2, kFadingOut = 3 };
    static constexpr int kMaxKeys = 20;

    struct Key {
        std::uint8_t white[3] = {};  // red, green, blue; the alpha is 255
        std::uint8_t black[3] = {};
        float duration = 0.0f;
    };

    // Reads the layout text: period, phase, then colour keys of seven tokens each.
    void init(Q2DPicture* picture, const Q2DTextBox& description);
    void start();
    // One frame of the wave, the fade and the colour keys.
    void update();
    void apply(float factor);

    std::int32_t state = kIdle;
    Q2DPicture* pane = nullptr;
    float period = 0.0f;
    float waveTime = 0.0f;
    float fadeTime = 0.0f;
    float fadeDuration = 1.0f;
    float amplitude = 0.0f;
    std::uint8_t base = 0;
    float fadeSpan = 0.0f;
    float fadeFrom = 0.0f;
    float fadeTo = 0.0f;
    Key keys[kMaxKeys];
    float keyTime = 0.0f;
    float phase = 0.0f;
    std::int16_t keyCount = 0;
    std::int16_t keyIndex = 0;
};

class PaneAnimatorList {
public:
    enum State : std::int32_t { kNormal = 0, kFadingIn = 1, kFadingOut = 2, kDone = -1 };
    static constexpr int kMaxAnimators = 100;

    // The animators of the panes "bd00" to "bd99" that sit in pictures (those text boxes are hidden).
    static PaneAnimatorList* build(Q2DScreen* screen);
    // Every animator running, the list in its normal state.
    void startAll();
    // A list-wide fade-in of every animator that is not running.
    void startFadeIn();
    void update();

    std::int32_t state = kNormal;
    PaneAnimator animators[kMaxAnimators];
    int count = 0;
};

class PaneFlipBook {
public:
    static constexpr int kMaxEntries = 100;
    struct Entry {
        Q2DPane* pane = nullptr;
        float duration = 0.0f;
    };

    // Reads pairs of a pane tag and a duration; every tag must exist.
    void init(Q2DPane* anchorPicture, const Q2DTextBox& description, Q2DScreen* screen);
    void update();

    Q2DPane* anchor = nullptr;
    Entry entries[kMaxEntries];
    int count = 0;
    std::int16_t index = 0;
    float timer = 0.0f;
    float speed = 1.0f;
    float currentDuration = 0.0f;
};

class PaneFlipBookList {
public:
    static constexpr int kMaxBooks = 100;

    // The flip-books of the panes "at00" to "at99" that sit in pictures.
    static PaneFlipBookList* build(Q2DScreen* screen);
    void update();

    PaneFlipBook books[kMaxBooks];
    int count = 0;
};

// Fades a text box's character and gradient colours towards targets over `duration`.
class TextColorCallBack : public Q2DPaneCallBack {
public:
    // The pane must be a text box: anything else is fatal.
    explicit TextColorCallBack(Q2DPane* pane);
    int update(Q2DPane* pane) override;
    // Starts a fade from the box's colours now.
    void fadeTo(const q2d::Rgba& colour, const q2d::Rgba& gradient);

    Q2DTextBox* textBox = nullptr;
    std::uint8_t active = 0;
    float duration = 1.0f;
    float time = 0.0f;
    q2d::Rgba startColour, startGradient;
    q2d::Rgba targetColour, targetGradient;
};

}  // namespace zen
