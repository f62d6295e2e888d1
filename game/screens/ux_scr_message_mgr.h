#pragma once
// A message window: a message of one or more pages shown over the game. Each page is a layout
// whose pictures and text boxes ("tx00".."tx19") are revealed one after another, the text typing
// out with the typewriter step; A or B completes a page, then turns it; after the message's last
// page the window fades out. Owners open a message with `open`, update the window once per frame
// with the player's controller and draw it while its status is neither closed nor opening.
#include <cstdint>
#include <memory>

#include "game/screens/message_pages.h"
#include "game/screens/message_text.h"
#include "game/screens/pane_animator.h"
#include "game/screens/q2d_screen.h"

class Controller;
class Graphics;

namespace zen {

class uxScrMessageMgr {
public:
    enum Status : std::int32_t {
        kClosed = -1,
        kShowing = 0,
        kOpening = 1,
        kFadingIn = 2,
        kFadingOut = 3,
        kJustClosed = 4,
    };
    static constexpr int kMostPanes = 20;
    static constexpr int kOpenFrames = 3;
    static constexpr int kPageDrawWait = 5;         // draws before a new page shows (its textures resident first)
    static constexpr float kFadeSeconds = 0.25f;    // fade in and out
    static constexpr float kPageStartPause = 0.5f;  // before typing a page
    static constexpr float kFirstPagePause = 0.25f;
    static constexpr float kPanePause = 0.6864f;  // between two panes of a page
    static constexpr float kStepSeconds = 0.02964f;
    static constexpr float kHeldSpeedUp = 5.0f;  // A held types this much faster
    static constexpr int kCursorLift = 24;       // the cursor sits this far above the text's end
    static constexpr float kCursorPeriod = 0.5f;
    static constexpr float kPromptPeriod = 1.0f;

    uxScrMessageMgr();
    virtual ~uxScrMessageMgr() = default;
    uxScrMessageMgr(const uxScrMessageMgr&) = delete;
    uxScrMessageMgr& operator=(const uxScrMessageMgr&) = delete;

    // Flattens the table (copied) into page records and shows page 0.
    void setPageTable(const PageTable& table);
    void setMessagePage(int page);
    // Opens the window on `page` as owners do: 3 opening frames, the short first-page pause.
    void open(int page);
    // The first page of `group`, page 0 when no page has it.
    int firstPageOfGroup(int group) const;

    int update(Controller* controller);
    void draw(Graphics& gfx);
    void completePage();
    // For owners that page themselves: false for a message of fewer than two pages.
    bool nextPage();

    Q2DScreen base;
    WaitChars waitChars;
    Q2DPane* cursor = nullptr;
    Q2DPane* prompt = nullptr;
    PaneAnimator cursorBlink;
    PaneAnimator promptBlink;
    PageInfo pages[kMostPages];
    int pageCount = 0;
    std::int32_t status = kClosed;
    std::int16_t currentPage = 0;
    float typeTime = 0.0f;
    float fadeTime = 0.0f;
    std::uint8_t allTyped = 0;
    std::uint8_t boxDone = 0;
    std::uint8_t externalPaging = 0;
    std::uint8_t pageDrawn = 0;
    std::uint8_t alwaysPrompt = 0;
    std::uint8_t firstPage = 0;
    std::int16_t openFrames = 0;
    std::int16_t cursorX = 0;
    std::int16_t cursorY = 0;
    std::int16_t typePos = 0;
    std::int16_t paneIndex = 0;
    std::int16_t typingPane = -1;
    std::int16_t shownInGroup = 0;
    char display[kMostPanes][kMessageTextBytes] = {};
    std::int16_t waitFrames = kPageDrawWait;
    std::unique_ptr<Q2DScreen> page;
    Q2DPane* panes[kMostPanes] = {};
    int paneCount = 0;
    char fullText[kMostPanes][kMessageTextBytes] = {};

private:
    const PageInfo* currentInfo() const;
    void startTyping();
    void placeCursor();
    void revealPane(Controller* controller);
    void setFrameAlpha(std::uint8_t alpha);

    PageTable table_;
};

}  // namespace zen
