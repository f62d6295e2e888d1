#pragma once
// The general vertical menu of the game (title menus and their option pages, pause menus, the
// world map's pause window, the progressive-display choice): it opens with an animation (panels
// flying in, the window unfolding, cursors sliding in), lets the player choose with the stick or
// the pointer, and closes with an animation; update returns true on the frame the close ends.
#include <cstdint>

#include "game/screens/draw_screen.h"
#include "game/screens/gx_2d.h"
#include "game/screens/menu_panel.h"
#include "game/screens/spectrum_cursor_mgr.h"

class Controller;
class Q2DPicture;
class Q2DTextBox;

namespace zen {

// One selectable line.
struct MenuItem {
    static constexpr float kFullBlend = 0.5f;  // seconds to blend fully into the selected colours

    Q2DTextBox* text = nullptr;
    Q2DTextBox* second = nullptr;  // optional
    q2d::Rgba top;
    q2d::Rgba bottom;
    float blend = 0.0f;
    std::uint8_t enabled = 1;
};

struct MenuRow {
    MenuItem item;
    Q2DPicture* leftIcon = nullptr;
    Q2DPicture* rightIcon = nullptr;
};

// Rows added to a menu file by copying its last row.
struct MenuLayout {
    int extraRows = 0;
    int rowSpacing = 0;  // below 1: the file's spacing
    int yShift = 0;
    std::uint32_t frameTag = 0;  // 0: none
    int widen = 0;
    std::uint8_t skipHidden = 0;
    int maxSpan = 0;  // 0: none
};

// The menu window "yoko": 0 closed, 1 opening, 2 open, 3 closing.
struct MenuWindowZoom {
    int status = 0;
    Q2DPane* window = nullptr;

    // The window's scale at mode progress x.
    void apply(float x);
};

// The item visuals and stick step both menus share.
void blendItemColours(MenuItem& item, bool selected, const q2d::Rgba& selectedTop, const q2d::Rgba& selectedBottom);
// The next enabled item from `from` moved by delta (forward past disabled ones when delta is 0);
// `from` itself when no item is enabled.
int stepSelection(const MenuRow* rows, int count, int from, int delta);

class DrawMenu : public DrawScreen {
public:
    static constexpr int kClosed = 0;
    static constexpr int kOpening = 1;
    static constexpr int kActive = 2;
    static constexpr int kClosing = 3;
    static constexpr float kModeSeconds = 0.5f;
    static constexpr float kAnswerDelay = 0.1f;  // input waits this long after the menu opened
    static constexpr float kPanelWobbleSeconds = 1.0f;
    static constexpr float kEntrySeconds = 0.5f;
    static constexpr int kOffscreen = 640;                      // the cursors slide in from one screen width away
    static constexpr std::uint32_t kDefaultDecide = 0x1001000;  // A | START
    static constexpr std::uint32_t kDefaultCancel = 0x2000;     // B
    static constexpr int kMaxPointerItems = 32;

    DrawMenu(const char* path, const MenuLayout* layout);
    ~DrawMenu() override;

    // Opens the menu with the cursor on item index (a negative index keeps the selection).
    void start(int index);
    // One frame; true on the frame the closing animation ends.
    bool update(Controller* controller);
    using DrawScreen::update;

    // After a close: the selection and whether the menu was cancelled.
    int result() const { return selection; }

    int mode = kClosed;
    float time = 0.0f;
    float duration = kModeSeconds;
    float progress = 0.0f;
    int selection = 0;
    int itemCount = 0;
    int afterImages = 0;
    float entryTime = 0.0f;
    float entryDuration = kEntrySeconds;
    float leftStart[2] = {};
    float rightStart[2] = {};
    Q2DPane* panelParent = nullptr;
    MenuRow* rows = nullptr;             // owned
    Q2DPicture** leftImages = nullptr;   // owned array
    Q2DPicture** rightImages = nullptr;  // owned array
    MenuWindowZoom zoom;
    SpectrumCursorMgr leftCursor;
    SpectrumCursorMgr rightCursor;
    q2d::Rgba selectedTop;
    q2d::Rgba selectedBottom;
    MenuPanelGroup panels;
    std::uint32_t decideMask = kDefaultDecide;
    std::uint32_t cancelMask = kDefaultCancel;
    int cancelSound;
    int cancelSelection = -1;
    std::uint8_t cancelled = 0;
    std::uint8_t pointerFlag = 0;
    std::uint8_t backClick = 0;

private:
    void addRows(const MenuLayout& layout);
    void placeAfterImages();
    void startCursorMoves();
    void applyItemVisuals();
    void beginClosing();
};

// The world map's pause window over "screen/blo/pause_w.blo".
class PauseWindow {
public:
    PauseWindow();

    // Opens the window on its first item with the pause sound.
    void open();

    DrawMenu menu;
    int result = -1;
    Q2DPicture* back = nullptr;
};

}  // namespace zen
