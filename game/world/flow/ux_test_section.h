#pragma once
// The screen test section: a debug section that builds the menu, save and message screens once
// and starts each from a text menu (the 2D screen selector). It runs without a player state, so
// every screen shows its default or test values.
#include <cstdint>

#include "game/screens/q2d_screen.h"
#include "game/screens/typing_text_box.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/section.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/node/core_node.h"

class Controller;
class Graphics;
class Q2DFont;
class TitleMenuScreen;

namespace zen {

class DrawFinalResult;
class KeyRepeat;
class uxScrFileChkSelMgr;
class uxScrResultMgr;
class PauseMenu;
class uxScrMemChkMgr;
class PressStartScreen;
class uxDrawSelectDiary;

class UxTestScreen : public Node {
public:
    static constexpr int kMenuMode = 14;
    static constexpr int kItems = 11;
    // The selector's texts: its heading, each item's label (with its variant's "%d" where it has
    // one) and the tutorial line (with the count of the tutorial's texts).
    struct Labels {
        const char* title;
        const char* items[kItems];
        const char* tutorial;
    };
    // Another edition's labels (kept by address; they must live as long as the process).
    static void setLabels(const Labels& labels);
    // One line of the selector as it is drawn: its text, where it stands and how it binds.
    struct MenuLine {
        char text[64];
        int x;
        int y;
        int boxWidth;
        int binding;
    };
    static constexpr int kMenuLines = kItems + 2;  // the heading, the items and the cursor
    // The selector's lines in the given labels, each item's variant in its place, the cursor on
    // its item; fills kMenuLines entries of `out`.
    static void composeMenuLines(const Labels& labels, const int* values, int cursor, MenuLine* out);
    enum Item {
        kTitle,
        kTutorial,
        kSaveSelect,
        kTyping,
        kCardCheck,
        kCheckSelect,
        kDiary,
        kResult,
        kPause,
        kFinalResult,
        kPressStart,
    };

    UxTestScreen();
    ~UxTestScreen();
    void update() override;
    void draw(Graphics& gfx) override;

    // The item under the cursor started; the items whose screens this program lacks return at once.
    void startItem(int item);

    Controller* controller = nullptr;  // owned
    KeyRepeat* keyRepeat = nullptr;    // owned
    Camera camera;                     // the 3D camera set before drawing
    Q2DFont* font = nullptr;           // owned: "bigFont.bti", the selector's text
    std::int32_t mode = kMenuMode;
    std::int16_t cursor = 0;
    int values[kItems] = {};  // the items' values within their ranges
    PauseMenu* pause = nullptr;
    uxDrawSelectDiary* diary = nullptr;
    PressStartScreen* pressStart = nullptr;
    uxScrMemChkMgr* cardCheck = nullptr;
    uxScrResultMgr* result = nullptr;  // the day-end result over the single report page
    TutorialWindow tutorial;           // over the tutorial page table, its prompt always shown
    uxScrFileChkSelMgr* fileSelect = nullptr;
    ::TitleMenuScreen* title = nullptr;

    // The typing test: "test.blo", or "test2.blo" whose "tx00" types out with "curs" after it.
    struct TypingTest {
        enum State : std::int32_t { kOff = -1, kRunning = 0, kStarting = 1, kLeaving = 2, kLeft = 4 };
        Q2DScreen plain;
        Q2DScreen typed;
        TypingTextBox text;
        Q2DPane* cursor = nullptr;
        Q2DPane* moving = nullptr;
        std::int32_t state = kOff;
        int variant = 0;
        float timer = 0.0f;
        float x = 0.0f, y = 0.0f;  // the moving pane
        std::int16_t screenX = 0, screenY = 0;
    };
    TypingTest typing;
    // The final result over its fixed record: 0 idle, 1 fading in, 2 shown, 3 fading out.
    DrawFinalResult* finalResult = nullptr;
    int finalState = 0;
    float finalTimer = 0.0f;

private:
    void startFinalResult();
    void startTyping();
    void updateTyping();
    void updateFinalResult();
};

class UxTestSection : public Section {
public:
    UxTestSection() : Section("<UxTestSection>") {}
    void init() override;
    static Section* build();

    UxTestScreen* screen = nullptr;
};

}  // namespace zen
