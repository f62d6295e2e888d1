/*
 * Slides a panel of day counts down into place while a backdrop darkens behind it. The constructor
 * ties three digit panes per row to the counts array, and start fills that array and rewinds the
 * timer. Each update then drives both the panel and the backdrop from one cosine ease.
 */
#include "game/screens/draw_account.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/screens/number_pic_callback.h"
#include "game/screens/spectrum_cursor_mgr.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"DrawAccount"};
constexpr const char* kLayout = "screen/blo/account.blo";
constexpr int kPlaces[3] = {100, 10, 1};
constexpr const char* kPlacePrefixes[3] = {"cl_", "cc_", "cr_"};

}  // namespace

DrawAccount::DrawAccount() : DrawScreen(kLayout, false, false) {
    root = screen.search(Q2DPane::tagOf("root"), true);
    backdrop = screen.search(Q2DPane::tagOf("blak"), true);
    root->move(0, kStartY);
    Q2DPane::setAlpha(backdrop, 0);
    for (int row = 0; row < kRows; ++row) {
        for (int p = 0; p < 3; ++p) {
            char tag[16];
            std::snprintf(tag, sizeof tag, "%s%d", kPlacePrefixes[p], row);
            Q2DPane* pane = screen.search(Q2DPane::tagOf(tag), true);
            auto* digit = new NumberPicCallBack<short>;
            digit->init(pane, &counts[row], kPlaces[p]);
        }
    }
}

void DrawAccount::start(const std::int16_t values[kRows]) {
    kLog.print("start\n");
    active = 1;
    timer = 0.0f;
    root->move(0, kStartY);
    std::copy(values, values + kRows, counts);
}

void DrawAccount::update() {
    if (active == 0) return;
    // Clamping the timer holds the ease at 1 afterwards, so the panel rests at y 0.
    timer = std::min(timer + gsys->frameDt, duration);
    const float c = std::cos(std::numbers::pi_v<float> * timer / duration);
    const float d = (1.0f - c) / 2.0f;
    // At 1.5 of 3 seconds d is 0.5, giving y -500 and alpha 32.
    root->move(0, roundHalfAway(static_cast<float>(kStartY) * (1.0f - d)));
    Q2DPane::setAlpha(backdrop, static_cast<std::uint8_t>(roundHalfAway(kBackdropAlpha * d)));
    Q2DPane::update(&screen);
}

}  // namespace zen
