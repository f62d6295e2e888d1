/*
 * Gathers the letter panes of a game-over layout into an array of records and moves each pane to
 * its start position. The tagged panes are counted first, so that the array can be allocated in
 * one piece, and then looked up again to fill the records. The design place is recorded before the
 * pane is moved.
 */
#include "game/screens/game_over_letters.h"

#include <cmath>
#include <cstdio>

#include "game/port/random_streams.h"
#include "game/screens/q2d_pane.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"

namespace zen {

namespace {

const ambrel::ModuleLog kLog{"drawGameOver"};
constexpr int kTagText = 8;          // "go" and two digits, with room to spare
constexpr int kMaxLetters = 100;     // two digits of tag
constexpr float kSwayRange = 10.0f;  // the factor spans -5..5
constexpr float kSwayOffset = 5.0f;

Q2DPane* letterPane(Q2DPane& root, int index) {
    char tag[kTagText];
    std::snprintf(tag, sizeof tag, "go%02d", index);
    return root.search(Q2DPane::tagOf(tag), false);
}

}  // namespace

GameOverLetters collectGameOverLetters(Q2DPane& root, bool animatedFirst) {
    // Counting ends at the first gap: with go00, go01 and go03 the count is 2.
    int count = 0;
    while (count < kMaxLetters && letterPane(root, count) != nullptr) ++count;
    if (count == 0) kLog.error("no letter Pane.\n");
    GameOverLetters set;
    set.letters = ambrel::heapNewArray<GameOverLetter>(static_cast<std::size_t>(count));
    set.count = count;
    for (int i = 0; i < count; ++i) {
        Q2DPane* pane = letterPane(root, i);
        if (pane->kind != Q2DPane::kPicture) kLog.error("not picture pane.\n");
        GameOverLetter& letter = set.letters[i];
        letter.pane = pane;
        letter.designX = pane->rect.x0;
        letter.designY = pane->rect.y0;
        letter.x = kLetterStartX;
        // A design y of 100 starts at -380.
        letter.y = float(letter.designY) - kLetterDrop;
        pane->move(int(kLetterStartX), int(std::lround(letter.y)));
        // A draw of half the maximum gives a sway of 0.
        letter.sway = float(ambrel::det::randUi()) / float(ambrel::det::randMax()) * kSwayRange - kSwayOffset;
        if (animatedFirst) {
            letter.state = 1;
            letter.delay = kLetterDelayStep * float(i);
        }
    }
    return set;
}

}  // namespace zen
