#pragma once
// The end-of-game results ("f_result.blo"): the game's figures, the three high-score tables with
// the game's new entries highlighted, sparkles where a record was set and the "best" letters
// popping in. The screen falls in from above turning about its x axis (2 s), the letters pop
// (2 s), then it stays shown.
#include <cstdint>

#include "game/screens/draw_screen.h"
#include "game/screens/pane_anim_list.h"
#include "game/screens/screen_particle_mgr.h"

class Q2DPicture;
class Q2DTextBox;

namespace zen {

// The figures of a finished game and its places in the three high-score tables.
struct FinalResultRecord {
    static constexpr int kEntries = 5;
    static constexpr std::int16_t kEmptyEntry = -1;

    std::int32_t parts = 0;
    std::int32_t day = 0;
    std::int32_t born = 0;
    std::int32_t lost = 0;
    std::int32_t total = 0;
    std::int16_t partsRank = -1;  // place 0..4 in the parts-and-day table, -1 none
    std::int16_t bornRank = -1;
    std::int16_t lostRank = -1;
    std::int16_t tableParts[kEntries] = {};
    std::int16_t tableDays[kEntries] = {};
    std::int16_t tableBorn[kEntries] = {};
    std::int16_t tableLost[kEntries] = {};

    // The built-in sample the screen shows without a record.
    static FinalResultRecord sample();
};

class DrawFinalResult {
public:
    enum Mode : std::int32_t { kIdle = 0, kFallingIn = 1, kPopping = 2, kDone = 3 };
    static constexpr int kTextBytes = 128;
    static constexpr int kRows = FinalResultRecord::kEntries;

    // Null: the built-in sample.
    explicit DrawFinalResult(const FinalResultRecord* record = nullptr);
    DrawFinalResult(const DrawFinalResult&) = delete;
    DrawFinalResult& operator=(const DrawFinalResult&) = delete;

    void start();
    // Particles killed, idle, the list reset and the screen hidden.
    void reset();
    // True once done.
    bool update();
    // The screen, then its particles.
    void draw(Graphics& gfx);
    // A table's new entry in `colour`: its row and the group of its figures' digits and labels.
    void highlight(int table, int place, const q2d::Rgba& colour);

    std::int32_t mode = kIdle;
    float time = 0.0f;
    float duration = 0.0f;
    DrawScreen screen;
    ScreenParticleMgr particles;
    Q2DPicture* windows[4] = {};  // "win1".."win4"
    PaneAnimList list;
    Q2DTextBox* rows[3][kRows] = {};  // "pd%02d", "lp%02d", "dp%02d"
    char texts[3][kRows][kTextBytes] = {};
    FinalResultRecord record;

private:
    void resetList();
    void celebrate();
};

}  // namespace zen
