/*
 * Draws one of two things at the end of a frame: the banner of the last quick-save message when no
 * load runs, or a black full-screen window with the load's progress. drawProgress makes that
 * choice from the load state. The wording, percentage and opacity come from progressLine,
 * formatDuration and bannerOpacity, which depend on nothing but their arguments, while the drawing
 * code reads the clock and the shared load and replay state. Text goes into a text layer that has
 * to be closed again, and the bar is filled in after that.
 */
#include "game/port/overlay/quick_load_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/port/overlay/options_overlay.h"
#include "game/port/overlay/overlay_renderer.h"
#include "game/port/quick_load_prompt.h"
#include "game/port/quicksave/day_replay.h"
#include "game/port/quicksave/quick_load.h"
#include "game/port/ui/menu_kit.h"
#include "game/port/ui/menu_widgets.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::quicksave {

namespace {

using ui::Rgba;

constexpr Rgba kDim{150, 165, 195, 255};
constexpr Rgba kBright{214, 224, 245, 255};
constexpr Rgba kShadow{8, 12, 28, 255};
constexpr Colour kBarFrame{70, 85, 120, 255};
constexpr Colour kBarTrough{8, 10, 16, 255};
constexpr Colour kBarFill{255, 205, 60, 255};
constexpr Rgba kInfo{160, 240, 180, 255};
constexpr Rgba kWarning{255, 150, 150, 255};

// Window: width the screen less 48 within 280..560, height the screen less 96 within 200..220.
constexpr int kSideMargin = 48, kMinWidth = 280, kMaxWidth = 560;
constexpr int kTopMargin = 96, kMinHeight = 200, kMaxHeight = 220, kMinTop = 40;
constexpr int kWindowRadius = 22;
constexpr int kDayLineY = 40, kProgressLineY = 108, kFooterFromBottom = 36, kFooterInset = 48;
constexpr int kBarTop = 72, kBarBottom = 90, kBarInset = 38, kTroughInset = 40;
constexpr int kDayTextSize = 12, kDayTextHeight = 18;
// An estimate of the time left needs this much replay behind it.
constexpr unsigned kShortReplay = 3050, kShortReplayTicks = 60, kLongReplayShare = 50;
constexpr double kEstimateAfterSeconds = 0.5;
constexpr double kBannerSeconds = 4.0, kBannerFadeIn = 0.2;

BGXGraphics* renderer() { return gsys != nullptr ? gsys->renderer : nullptr; }

// Measuring and drawing must take the same branch, since the two text paths use different glyph
// sizes and a mixed pair would be off centre. The fallback passes the text as an argument to "%s"
// because the progress line itself contains a percent sign.
void centred(int centreX, int y, const std::string& text, Rgba colour) {
    const int width = ui::textLayerOpen() ? ui::textWidth(text.c_str(), kDayTextSize) : ui::menuTextWidth(text.c_str());
    if (ui::textLayerOpen()) {
        ui::drawTextWithShadow(centreX - width / 2, y, text.c_str(), colour, kShadow, kDayTextSize, kDayTextHeight);
    } else {
        ui::drawTextf(centreX - width / 2, y, "%s", colour, kShadow, text.c_str());
    }
}

void fill(BGXGraphics& r, int left, int top, int right, int bottom, Colour colour) {
    r.setPrimaryColour(colour, true);
    r.fillRect(RectArea{left, top, right, bottom});
}

void drawBanner(BGXGraphics& r) {
    const QuickSaveMessage& message = lastMessage();
    if (!message.posted || message.text.empty()) return;
    const overlay::FrameHooks& hooks = overlay::frameHooks();
    // Hiding the banner does not stop its clock: opacity is worked out from postedAt, so a panel
    // closed within the four seconds uncovers what is left of it.
    if ((hooks.settingsPanelOpen != nullptr && hooks.settingsPanelOpen()) || overlay::optionsOverlay.open) return;
    const float a = bannerOpacity(nowSeconds() - message.postedAt);
    if (a <= 0.0f) return;
    const int w = r.screenWidth, h = r.screenHeight;
    // Sizes are given for a screen 480 high and scaled: at 960, s is 2, the text is 18 pixels high
    // and the box starts 28 pixels down.
    const float s = static_cast<float>(h) / 480.0f;
    const int size = static_cast<int>(9.0f * s + 0.5f);
    ui::beginTextLayer(w, h);
    r.setOrthogonal(RectArea{0, 0, w, h});
    const bool layer = ui::textLayerOpen();
    const int textW = layer ? ui::textWidth(message.text.c_str(), size) : ui::menuTextWidth(message.text.c_str());
    const int boxW = textW + static_cast<int>(28.0f * s);
    const int boxTop = static_cast<int>(14.0f * s);
    const std::uint8_t alpha = static_cast<std::uint8_t>(std::lround(a * 255.0f));
    // The box has 0.8 of the text's opacity, so at full strength its alpha is 204 against 255.
    fill(r, w / 2 - boxW / 2, boxTop, w / 2 + boxW / 2, boxTop + static_cast<int>(26.0f * s),
         Colour{8, 12, 28, static_cast<std::uint8_t>(std::lround(0.8f * a * 255.0f))});
    Rgba colour = message.kind == 0 ? kInfo : kWarning;
    colour.a = alpha;
    const int y = static_cast<int>(20.0f * s);
    if (layer) {
        ui::drawText(w / 2 - textW / 2, y, message.text.c_str(), colour, size, size + size / 2);
    } else {
        ui::drawTextf(w / 2 - textW / 2, y, "%s", colour, Rgba{kShadow.r, kShadow.g, kShadow.b, alpha},
                      message.text.c_str());
    }
    ui::endTextLayer();
}

}  // namespace

// The negated comparison also sends NaN to "0:00". Rounding up happens before the split into
// units, so 59.2 gives "1:00" and 3599.5 gives "1:00:00".
std::string formatDuration(double seconds) {
    if (!(seconds > 0)) return "0:00";
    const long whole = static_cast<long>(std::ceil(seconds));
    char text[32];
    constexpr long kHour = 3600, kMinute = 60;
    if (whole < kHour) {
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / kMinute, whole % kMinute);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / kHour, whole % kHour / kMinute, whole % kMinute);
    }
    return text;
}

std::string progressLine(bool replaying, double elapsed, unsigned long long replayed, unsigned total,
                         double replaySeconds, int& percent) {
    char text[128];
    // The caller draws the bar from this, so it is set on the preparing path as well.
    percent = 0;
    if (!replaying) {
        std::snprintf(text, sizeof text, "Preparing the day...   %s", formatDuration(elapsed).c_str());
        return text;
    }
    // Capping at the total keeps the unsigned total - done below from wrapping round.
    const unsigned long long done = std::min<unsigned long long>(replayed, total);
    // A total of 0 takes the first branch and so never divides by zero. Otherwise the division
    // rounds down, and 100 appears only when every tick is done.
    percent = done >= total ? 100 : static_cast<int>(done * 100 / total);
    // Short replays need 60 ticks, longer ones a fiftieth of the total: 3050 needs 61 and 6000
    // needs 120.
    const unsigned long long needed = total < kShortReplay ? kShortReplayTicks : total / kLongReplayShare;
    if (done >= needed && done != 0 && replaySeconds >= kEstimateAfterSeconds) {
        // Assumes the rest runs at the average speed so far: 1500 of 6000 ticks in 5 seconds
        // leaves 4500 * 5 / 1500 = 15 seconds. replaySeconds leaves out the preparation, which
        // would make the estimate too long.
        const double left = static_cast<double>(total - done) * replaySeconds / static_cast<double>(done);
        std::snprintf(text, sizeof text, "%d%%   Elapsed %s   About %s left", percent, formatDuration(elapsed).c_str(),
                      formatDuration(left).c_str());
    } else {
        std::snprintf(text, sizeof text, "%d%%   Elapsed %s   Estimating the time left...", percent,
                      formatDuration(elapsed).c_str());
    }
    return text;
}

float bannerOpacity(double t) {
    if (t < 0 || t >= kBannerSeconds) return 0.0f;
    // The smaller of two ramps wins: up over the first 0.2 seconds, down over the last half
    // second. At 0.1 and at 3.75 seconds the result is 0.5.
    return static_cast<float>(std::clamp(std::min((kBannerSeconds - t) * 2.0, t / kBannerFadeIn), 0.0, 1.0));
}

void drawProgress() {
    if (!active()) return;
    BGXGraphics* r = renderer();
    if (r == nullptr || ui::loadConsoleFont() == nullptr) return;
    if (loadState() == LoadState::Idle) {
        drawBanner(*r);
        return;
    }
    const QuickLoadRequest& load = quickLoadRequest;
    const int w = r->screenWidth, h = r->screenHeight;
    r->setOrthogonal(RectArea{0, 0, w, h});
    ui::beginTextLayer(w, h);
    fill(*r, 0, 0, w, h, Colour{0, 0, 0, 255});
    // On a 640 by 480 screen the window is 560 by 220 with its corner at 40, 130.
    const int p = std::clamp(w - kSideMargin, kMinWidth, kMaxWidth);
    const int q = std::clamp(h - kTopMargin, kMinHeight, kMaxHeight);
    const int x = w / 2 - p / 2;
    const int y = std::max(h / 2 - q / 2, kMinTop);
    // This flag is shared with other menu drawing, so it is cleared again below; a return added in
    // between would leave it set.
    ui::largeMenuText = true;
    ui::drawWindow(x, y, p, q, kWindowRadius);
    ui::drawTitle(x, y, p, "Loading quick save");
    char day[32];
    std::snprintf(day, sizeof day, "Day %d", int(load.record.day));
    centred(w / 2, y + kDayLineY, day, kDim);
    const bool replaying = loadState() == LoadState::Replaying;
    const ReplayState& replay = replayState();
    int percent = 0;
    const std::string line = progressLine(replaying, nowSeconds() - load.startSeconds, replayedTicks(), replay.total,
                                          nowSeconds() - replay.startSeconds, percent);
    centred(w / 2, y + kProgressLineY, line, kBright);
    ui::drawHintLine(w / 2, y + q - kFooterFromBottom, load.cancelRequested ? "Cancelling..." : "Esc / B: cancel", kDim,
                     p - kFooterInset);
    ui::largeMenuText = false;
    ui::endTextLayer();
    // The bar over the window.
    fill(*r, x + kBarInset, y + kBarTop, x + p - kBarInset, y + kBarBottom, kBarFrame);
    fill(*r, x + kTroughInset, y + kBarTop + 2, x + p - kTroughInset, y + kBarBottom - 2, kBarTrough);
    if (replaying && percent > 0) {
        // The fill is a share of the trough, not of the window: for a window 560 wide the trough
        // is 480, and 25 percent fills 120.
        const int width =
            static_cast<int>(static_cast<float>(percent) / 100.0f * static_cast<float>(p - 2 * kTroughInset));
        fill(*r, x + kTroughInset, y + kBarTop + 2, x + kTroughInset + width, y + kBarBottom - 2, kBarFill);
    }
}

}  // namespace ambrel::quicksave
