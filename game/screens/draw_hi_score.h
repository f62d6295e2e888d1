#pragma once
// The high-score table shown from the title ("screen/blo/cha_hi.blo"): the five best story
// results and the best scores of each open challenge course. The owner sets the state, runs the
// screen, its pane animations and its fade, and draws it.
#include <cstdint>

#include "game/screens/draw_screen.h"
#include "game/screens/pane_anim_list.h"
#include "game/screens/screen_fade.h"

namespace zen {

// What the table shows, from the game preferences.
struct HiScoreTable {
    static constexpr int kEntries = 5;
    static constexpr int kCourses = 5;
    static constexpr std::int32_t kNoLost = 9999;  // a story result without a lost count

    std::int32_t parts[kEntries] = {};
    std::int32_t days[kEntries] = {};
    std::int32_t born[kEntries] = {};
    std::int32_t lost[kEntries] = {};
    std::int32_t challenge[kCourses][kEntries] = {};  // per course, best first
    std::uint8_t coursesOpen = 0;                     // bit c opens course c
};

class DrawHiScore {
public:
    enum State : std::int32_t { kOff = 0, kAppearing = 1, kShown = 2, kClosing = 3 };

    explicit DrawHiScore(const HiScoreTable& table);

    // Whether challenge course `course` shows: unlocked by BUDLET_UNLOCK_ALL, the speedrun
    // challenge category or the open mask.
    static bool courseOpen(int course, std::uint8_t mask);

    std::int32_t state = kOff;
    DrawScreen screen;
    Q2DPane* total = nullptr;      // "ttal"
    Q2DPane* challenge = nullptr;  // "char"
    PaneAnimList anims;
    ScreenFade fade;
};

}  // namespace zen
