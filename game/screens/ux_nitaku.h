#pragma once
// The two-choice selector of the card and save screens: two stacked text boxes, one selected,
// bracketed by a left and a right spectrum cursor; the stick or the pointer moves between them, A
// or Start confirms and, where allowed, B cancels. The update answers 4 (cancelled), 5 (first
// choice) or 6 (second choice) once the closing ends, and keeps answering it until reopened.
#include <cstdint>

#include "game/screens/gx_2d.h"
#include "game/screens/spectrum_cursor_mgr.h"

class Controller;
class Q2DPane;
class Q2DTextBox;

namespace zen {

class TextColorCallBack;

class uxNitaku {
public:
    enum State : std::int32_t {
        kIdle = 0,
        kOpening = 1,
        kClosing = 2,
        kActive = 3,
        kCancelled = 4,
        kFirst = 5,
        kSecond = 6,
    };
    static constexpr float kOpenSeconds = 0.2f;
    static constexpr float kMoveSeconds = 0.25f;

    uxNitaku() = default;
    // The selector owns the colour callbacks it puts on its texts; its screen must outlive it.
    ~uxNitaku();
    uxNitaku(const uxNitaku&) = delete;
    uxNitaku& operator=(const uxNitaku&) = delete;

    void init(Q2DPane* screen, Q2DPane* firstText, Q2DPane* secondText, Q2DPane* colourSource, bool defaultFirst,
              bool cancelAllowed);
    void open();
    int update(Controller* controller);
    void selectFirst(float time);
    void selectSecond(float time);

    SpectrumCursorMgr left;
    SpectrumCursorMgr right;
    Q2DPane* screen = nullptr;
    Q2DPane* root = nullptr;
    std::int32_t state = kIdle;
    std::int32_t result = kSecond;
    float timer = 0.0f;
    std::uint8_t defaultFirst = 0;
    std::uint8_t cancelAllowed = 0;
    float firstLeft[2] = {}, firstRight[2] = {};
    float secondLeft[2] = {}, secondRight[2] = {};
    Q2DTextBox* first = nullptr;
    Q2DTextBox* second = nullptr;
    TextColorCallBack* firstColour = nullptr;   // owned
    TextColorCallBack* secondColour = nullptr;  // owned
    q2d::Rgba selectedTop, selectedBottom;
    q2d::Rgba plainTop, plainBottom;
    std::uint8_t firstSelected = 0;

private:
    void releaseColours();
    void select(bool firstChoice, float time);
    void scaleCursors(float from, float to);
};

}  // namespace zen
