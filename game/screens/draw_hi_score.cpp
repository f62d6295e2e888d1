/*
 * Fills the high-score layout once, in the constructor, from a HiScoreTable. Story results go to
 * digit panes and challenge scores to text boxes, both found through tags built from their
 * indices. courseOpen() decides which course marks stay visible, and if no course is open the
 * story block is moved and the challenge block hidden.
 */
#include "game/screens/draw_hi_score.h"

#include <cstdio>

#include "game/gx/frame/view_mapping.h"
#include "game/port/env_switch.h"
#include "game/port/speedrun_mode.h"
#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/system/module_log.h"

namespace zen {

namespace {

const ambrel::ModuleLog kLog{"drawHiScore"};

constexpr int kStoryOnlyX = 27;  // where "ttal" goes when no challenge course is open
constexpr int kStoryOnlyY = 130;
constexpr int kScoreDigits = 3;
constexpr int kMaxThreeDigits = 999;

// The pattern has to yield the four characters of a pane tag: entry 2 of course 3 becomes "2_03".
// Patterns with one number ignore `b`.
std::uint32_t tagOf(const char* pattern, int a, int b = 0) {
    char name[8];
    std::snprintf(name, sizeof name, pattern, a, b);
    return Q2DPane::tagOf(name);
}

bool unlockAllSet() {
    // The variable is read on the first call and kept, so later changes to it have no effect. A
    // value starting with 0 counts as off.
    static const bool set = [] {
        const auto value = ambrel::det::envValue("BUDLET_UNLOCK_ALL");
        return value.has_value() && !value->starts_with("0");
    }();
    return set;
}

}  // namespace

bool DrawHiScore::courseOpen(int course, std::uint8_t mask) {
    // A mask of 5 opens courses 0 and 2.
    return unlockAllSet() || ambrel::speedrun::isChallengeCategory() || (mask & (1u << course)) != 0;
}

DrawHiScore::DrawHiScore(const HiScoreTable& table) : screen("screen/blo/cha_hi.blo") {
    Q2DPane* root = &screen.screen;
    total = root->search(Q2DPane::tagOf("ttal"), true);
    challenge = root->search(Q2DPane::tagOf("char"), true);
    anims.init(root);
    if (anims.anchor != nullptr) anims.anchor->hide();

    for (int k = 0; k < HiScoreTable::kEntries; ++k) {
        setDigitText2(root, tagOf("p_%02d", k), table.parts[k]);
        setDigitText2(root, tagOf("d_%02d", k), table.days[k]);
        setDigitText4(root, tagOf("lp%02d", k), table.born[k]);
        setDigitText4(root, tagOf("dp%02d", k), table.lost[k] == HiScoreTable::kNoLost ? -1 : table.lost[k]);
    }
    bool anyOpen = false;
    for (int c = 0; c < HiScoreTable::kCourses; ++c) {
        const bool open = courseOpen(c, table.coursesOpen);
        anyOpen = anyOpen || open;
        if (!open) {
            if (Q2DPane* mark = root->search(tagOf("pm_%d", c), false)) mark->hide();
        }
        // Scores are written for closed courses too. The tag names the entry first, while the
        // table is indexed by course first.
        for (int i = 0; i < HiScoreTable::kEntries; ++i) {
            const std::uint32_t tag = tagOf("%d_%02d", i, c);
            Q2DPane* pane = root->search(tag, false);
            if (pane == nullptr) continue;
            if (pane->kind != Q2DPane::kTextBox) {
                kLog.error("tag <%c%c%c%c> is not TextBox Pane. \n", char(tag >> 24), char(tag >> 16), char(tag >> 8),
                           char(tag));
            }
            const int score = table.challenge[c][i];
            char text[8] = "***";
            // Scores are padded to three digits and wrap at 1000: 7 becomes "007" and 1234 becomes
            // "234". A negative score keeps the stars.
            if (score >= 0) std::snprintf(text, sizeof text, "%0*d", kScoreDigits, score % (kMaxThreeDigits + 1));
            static_cast<Q2DTextBox*>(pane)->setText(text);
        }
    }
    if (!anyOpen) {
        total->move(kStoryOnlyX - ambrel::view::menuOffsetX(), kStoryOnlyY);
        challenge->hide();
    }
}

}  // namespace zen
