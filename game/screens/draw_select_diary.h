#pragma once
// The captain's diary: a grid of thirty day pictures (ten columns, three rows) for the days played
// so far; two cursors move over the days with the stick, A or START opens the day's page, which
// zooms out of its picture over a backdrop with a burst of screen particles, B closes the page,
// and B or Y on the grid leaves the diary. Owned by the world map and the screen test section.
#include <cstdint>
#include <string>

#include "game/screens/draw_screen.h"
#include "game/screens/key_repeat.h"
#include "game/screens/screen_particle_mgr.h"
#include "game/screens/spectrum_cursor_mgr.h"

class Controller;
class Graphics;
class Q2DFont;
class Q2DPicture;

namespace zen {

class uxScrMessageMgr;

// What the diary reads of the player's progress; a null progress means no player state.
struct DiaryProgress {
    int day = 1;
    const std::int16_t* dayEntries = nullptr;  // the first diary page written on each day, -1 none
    const std::uint8_t* dayBytes[2] = {};      // the two per-day bytes of the player state
    int totalShipParts = 30;
};

// The diary's page table (pages 1..143; 0 and 144 are "END") and the first page of each entry.
const char* diaryPageName(int page);
// The layout path of a diary page ("screen/blo/NAME.blo").
std::string diaryPageLayout(int page);
int diaryEventFirstPage(int row);  // -1 past the last row
int diaryEventRows();
// The number of pages of the entry starting at `firstPage` (0: not an entry's start), at most 9.
int diaryEntryPages(int firstPage);

class uxDrawSelectDiary {
public:
    static constexpr int kInactive = -1;
    static constexpr int kChoosing = 0;
    static constexpr int kFadingIn = 1;
    static constexpr int kFadingOut = 2;
    static constexpr int kPageOpen = 3;
    static constexpr int kClosed = 4;
    static constexpr int kColumns = 10;
    static constexpr int kRows = 3;
    static constexpr int kSlots = kColumns * kRows;
    static constexpr int kNoProgressLastDay = 15;
    static constexpr int kMaxEntryPages = 9;

    struct Viewer {
        static constexpr int kClosed = 0;
        static constexpr int kZoomingIn = 1;
        static constexpr int kOpen = 2;
        static constexpr int kZoomingOut = 3;
        int state = kClosed;
        float scale = 0.0f;
        float centreX = 0.0f, centreY = 0.0f;
        int pageState = -1;  // -1 not yet opened, 0 active
        int pageCount = 0;
        int page = 0;
        const char* pages[kMaxEntryPages + 1] = {};
        Q2DPane* more = nullptr;  // "capu", the more-pages mark
    };

    uxDrawSelectDiary();
    ~uxDrawSelectDiary();
    uxDrawSelectDiary(const uxDrawSelectDiary&) = delete;
    uxDrawSelectDiary& operator=(const uxDrawSelectDiary&) = delete;

    // Opens the diary; on day 1 (no day before yesterday to read) it stays inactive.
    void start(const DiaryProgress* progress);
    int update(Controller* controller);
    void draw(Graphics& gfx);

    int state = kInactive;
    float timer = 0.0f;
    std::int16_t lastDay = kNoProgressLastDay;
    std::int16_t column = 0;
    std::int16_t row = 0;
    std::int16_t slot = 0;
    int specialNumbers[6] = {};  // 1..5 as set when a day opens
    Viewer viewer;
    int viewerState = Viewer::kClosed;

    DrawScreen grid;
    DrawScreen black;
    DrawScreen backdrop;
    ScreenParticleMgr particles;
    SpectrumCursorMgr leftCursor;
    SpectrumCursorMgr rightCursor;
    KeyRepeat* keyRepeat = nullptr;         // owned
    KeyRepeat* pageKeyRepeat = nullptr;     // owned
    uxScrMessageMgr* pageWindow = nullptr;  // owned: the open day's entry, paged by A
    Q2DFont* pageFont = nullptr;            // owned: the page's debug lines without a player state
    Q2DPicture* blackPicture = nullptr;
    Q2DPane* prompt = nullptr;
    Q2DPane* pictures[kSlots] = {};
    Q2DPane* leftAnchors[kSlots] = {};
    Q2DPane* rightAnchors[kSlots] = {};
    Q2DPane* animParents[kSlots] = {};

private:
    void placeCursors(bool animate);
    bool moveTo(int newColumn, int newRow, bool animate);
    void openDay(Controller* controller);
    void updateViewer(Controller* controller);
    void dimLockedSlots();
    // Without a player state: the previous page, the next, the page typed again, the window closed.
    void testControls(std::uint32_t pressed);

    const DiaryProgress* progress_ = nullptr;
    Controller* controller_ = nullptr;
};

}  // namespace zen
