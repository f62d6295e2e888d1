/*
 * Runs the end of each frame: drawAndHandle draws the counters, notices, toast and options overlay
 * over the scene, presents it to the window, adds the keycaps, swaps and pumps events. What it
 * needs from the rest of the game comes through the function pointers in gHooks, each tested for
 * null before it is called, so an unset hook just leaves its part out. Notices keep no timer of
 * their own here; they compare SDL_GetTicks with a start time on each frame and fade by
 * noticeAlpha. Scoped layer objects open and close the text layer around each drawing step, so
 * early returns leave none open.
 */
#include "game/port/overlay/overlay_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/gx/frame/overlay_draw.h"
#include "game/gx/frame/present.h"
#include "game/gx/frame/view_mapping.h"
#include "game/port/achievements.h"
#include "game/port/overlay/keycaps.h"
#include "game/port/overlay/options_overlay.h"
#include "game/port/run_mode.h"
#include "game/port/speedrun_mode.h"
#include "game/port/ui/menu_kit.h"
#include "game/port/ui/menu_widgets.h"
#include "game/port/ui/notification_log.h"
#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::overlay {

namespace {

// Holds a copy of the last hooks given to setFrameHooks; drawKeycaps reads the same record through
// frameHooks.
FrameHooks gHooks;
// Counts only the ticks that reach the end of drawAndHandle; ticks that do not present are left
// out.
std::uint64_t gFramesPresented = 0;

using ui::Rgba;

constexpr float kFadeOutSeconds = 0.4f;
constexpr float kFadeInRate = 4.0f;  // a quarter of a second to fade in

// The idle counter hides once the last game frame is older than this many milliseconds.
constexpr std::uint32_t kGameFrameFreshMs = 250;
constexpr float kIdleCentreX = 0.917f, kIdleTop = 0.79f;
constexpr Rgba kIdleColour{255, 170, 30, 255};
constexpr Rgba kIdleFallback{255, 190, 28, 255};
constexpr Rgba kIdleOutline{24, 12, 0, 255};

constexpr std::uint32_t kRepairLifetimeMs = 9000;
// The same nine seconds as kRepairLifetimeMs, in the unit noticeAlpha takes. Change both together,
// or the fade will no longer end when the notice is cleared.
constexpr float kRepairLifetime = 9.0f;
constexpr int kRepairLinesShown = 3;
constexpr int kNoticeMargin = 20, kNoticeRadius = 14, kNoticeLineStep = 24;
constexpr Rgba kNoticeTitle{255, 229, 120, 255};
constexpr Rgba kNoticeOutline{8, 12, 28, 255};

constexpr int kLayerWidth = 640, kLayerHeight = 480;
constexpr int kBackdropPasses = 3, kPromptBackdropPasses = 4;
constexpr std::uint32_t kKeepWindowMs = 8000;
constexpr Rgba kPromptQuestion{255, 190, 28, 255};
constexpr Rgba kFooterError{255, 150, 140, 255};
constexpr Rgba kFooterInfo{160, 240, 180, 255};

// Replaces the colour's alpha instead of scaling it; callers pass 0 to 255.
Rgba withAlpha(Rgba c, int alpha) {
    c.a = static_cast<std::uint8_t>(alpha);
    return c;
}
Rgba palette(PaletteColour c) { return {c.r, c.g, c.b, c.a}; }

// Null before the system or its renderer exists; the drawing functions test for it and skip their
// work.
BGXGraphics* renderer() { return gsys != nullptr ? gsys->renderer : nullptr; }

// A text layer the size of the renderer's screen for the timed notices, closed on every way out.
class NoticeLayer {
public:
    // The orthogonal projection gets the layer's size, so that text and direct renderer draws
    // share one set of coordinates. The layer may fail to open, which is why callers ask
    // textLayerOpen and have a fallback.
    explicit NoticeLayer(BGXGraphics& r) : width_(r.screenWidth), height_(r.screenHeight) {
        ui::beginTextLayer(width_, height_);
        r.setOrthogonal(RectArea{0, 0, width_, height_});
    }
    ~NoticeLayer() { ui::endTextLayer(); }
    NoticeLayer(const NoticeLayer&) = delete;
    NoticeLayer& operator=(const NoticeLayer&) = delete;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
};

// Measures with the layer's font when a layer is open and with the menu font otherwise, so call it
// only after the NoticeLayer has been made. Measured earlier, the width could belong to the other
// font.
int lineWidth(const char* text) {
    if (ui::textLayerOpen()) return ui::textWidth(text, ui::largeMenuText ? 18 : 12);
    return ui::menuTextWidth(text);
}

void drawIdleCounter() {
    const FrameHooks& h = gHooks;
    if (speedrun::isActive()) return;
    if (h.idleCounterOn == nullptr || !h.idleCounterOn()) return;
    if ((h.settingsPanelOpen != nullptr && h.settingsPanelOpen()) || optionsOverlay.open) return;
    const std::uint32_t stamp = h.gameFrameStamp != nullptr ? h.gameFrameStamp() : 0;
    // A stamp of 0 means no game frame yet. The unsigned difference stays right when the tick
    // counter wraps around.
    if (stamp == 0 || SDL_GetTicks() - stamp > kGameFrameFreshMs) return;
    BGXGraphics* r = renderer();
    if (r == nullptr || h.idleCounts == nullptr) return;
    std::int32_t counts[3] = {};
    h.idleCounts(counts);
    const std::int32_t sum = counts[0] + counts[1] + counts[2];
    if (sum <= 0 || ui::loadConsoleFont() == nullptr) return;
    char text[32];
    std::snprintf(text, sizeof text, "IDLE %d", sum);
    const NoticeLayer layer(*r);
    int size = 0, line = 0;
    idleTextSize(layer.height(), size, line);
    const int y = static_cast<int>(kIdleTop * static_cast<float>(layer.height()));
    const float centre = kIdleCentreX * static_cast<float>(layer.width());
    // Both branches centre the text on the same point, 0.917 of the width; on a 640-pixel layer
    // that is about x = 586, with the top at y = 379.
    if (ui::textLayerOpen()) {
        const int x = static_cast<int>(centre - static_cast<float>(ui::textWidth(text, size)) / 2.0f);
        ui::drawText(x, y, text, kIdleColour, size, line);
    } else {
        const int x = static_cast<int>(centre - static_cast<float>(ui::menuTextWidth(text)) / 2.0f);
        ui::drawTextf(x, y, "%s", kIdleFallback, kIdleOutline, text);
    }
}

// A notice window of a title and up to three lines, shown nine seconds from its start and then
// cleared.
void drawTimedNotice(const char* title, bool (*notice)(std::uint32_t&, const char* const*&, int&), void (*clear)()) {
    BGXGraphics* r = renderer();
    if (r == nullptr || notice == nullptr) return;
    std::uint32_t startedAt = 0;
    const char* const* lines = nullptr;
    int count = 0;
    if (!notice(startedAt, lines, count)) return;
    const std::uint32_t elapsed = SDL_GetTicks() - startedAt;
    // Clearing comes before the checks on lines and font, so a notice that cannot be drawn still
    // expires.
    if (elapsed >= kRepairLifetimeMs) {
        if (clear != nullptr) clear();
        return;
    }
    if (count <= 0 || lines == nullptr || ui::loadConsoleFont() == nullptr) return;
    const int alpha = noticeAlpha(static_cast<float>(elapsed) / 1000.0f, kRepairLifetime);
    if (alpha == 0) return;
    const NoticeLayer layer(*r);
    const int n = std::min(count, kRepairLinesShown);
    int widest = ui::menuTextWidth(title);
    for (int i = 0; i < n; ++i) widest = std::max(widest, lineWidth(lines[i]));
    // Two lines make a window 24 * 2 + 40 = 88 high. The width follows the widest line but leaves
    // a margin of 20 on both sides, so at most 600 on a 640-pixel layer.
    const int width = std::min(widest + 2 * kNoticeMargin, layer.width() - 2 * kNoticeMargin);
    ui::drawWindow(kNoticeMargin, kNoticeMargin, width, kNoticeLineStep * n + 2 * kNoticeMargin, kNoticeRadius);
    constexpr int kTextLeft = 40, kTitleTop = 32, kFirstLineTop = 56;
    ui::drawTextf(kTextLeft, kTitleTop, "%s", withAlpha(kNoticeTitle, alpha), withAlpha(kNoticeOutline, alpha), title);
    for (int i = 0; i < n; ++i) {
        ui::drawTextf(kTextLeft, kFirstLineTop + kNoticeLineStep * i, "%s",
                      Rgba{255, 255, 255, static_cast<std::uint8_t>(alpha)}, withAlpha(kNoticeOutline, alpha),
                      lines[i]);
    }
}

void drawRepairNotice() { drawTimedNotice("Progression repaired", gHooks.repairNotice, gHooks.clearRepairNotice); }

// A refused settings save; it takes the repair notice's place while both would show.
void drawRefusedSaveNotice() {
    std::uint32_t startedAt = 0;
    const char* const* lines = nullptr;
    int count = 0;
    // Only asks whether a repair notice exists; both would use the same corner. drawRepairNotice
    // runs just before and clears an expired one, so this notice can follow in the same frame. Its
    // own time still counts from the start its hook reports, even while it is held back.
    if (gHooks.repairNotice != nullptr && gHooks.repairNotice(startedAt, lines, count)) return;
    drawTimedNotice("Settings not saved", gHooks.refusedSaveNotice, gHooks.clearRefusedSaveNotice);
}

// The refused map start, under its option's name, on the title the game went back to.
void drawMapStartRefusedNotice() {
    drawTimedNotice("--mission-map", gHooks.mapStartRefusedNotice, gHooks.clearMapStartRefusedNotice);
}

// Shows the front of the unlock queue or, when the queue is empty, the notice giving the reason
// achievements are off. Each has 4.5 seconds, and unlocks come one after another.
void drawAchievementToast() {
    BGXGraphics* r = renderer();
    if (r == nullptr) return;
    achievements::ToastQueue& q = achievements::toasts;
    const std::uint32_t now = SDL_GetTicks();
    constexpr std::uint32_t kToastLastMs = 4499;
    constexpr float kToastLifetime = 4.5f;
    int id = -1;
    std::uint32_t shownAt = 0;
    const char* reason = nullptr;
    if (!q.ids.empty()) {
        // Restarting frontShownAt gives the next toast its full time from now. The difference is
        // then 0, so one call removes at most one toast, however late it comes.
        while (!q.ids.empty() && now - q.frontShownAt > kToastLastMs) {
            q.ids.pop_front();
            q.frontShownAt = now;
        }
        if (q.ids.empty()) return;
        id = q.ids.front();
        shownAt = q.frontShownAt;
    } else if (q.offNoticeAt != 0) {
        if (now - q.offNoticeAt > kToastLastMs) {
            q.offNoticeAt = 0;
            return;
        }
        reason = achievements::refusalReason();
        if (reason == nullptr) return;
        shownAt = q.offNoticeAt;
    } else {
        return;
    }
    if (ui::loadConsoleFont() == nullptr) return;
    const int alpha = noticeAlpha(static_cast<float>(now - shownAt) / 1000.0f, kToastLifetime);
    // Alpha is 0 in the very first moment of a toast, so nothing is drawn until some time has
    // passed.
    if (alpha == 0) return;

    constexpr int kTitleBytes = 48, kTextBytes = 96;
    char title[kTitleBytes];
    char text[kTextBytes];
    if (reason == nullptr) {
        // An id outside the table falls back to entry 0, which keeps the title lookup within
        // bounds.
        const int shown = id >= 0 && id < achievements::kCount ? id : 0;
        std::snprintf(title, sizeof title, "%s", "Achievement unlocked");
        std::snprintf(text, sizeof text, "%s", achievements::table[static_cast<std::size_t>(shown)].title);
    } else {
        std::snprintf(title, sizeof title, "%s", "Achievements");
        std::snprintf(text, sizeof text, "%s", reason);
    }
    const NoticeLayer layer(*r);
    const int w = layer.width();
    constexpr int kCutBytes = 4, kShortestCut = 5;
    // Each pass cuts four bytes and adds three dots, so the text gets one shorter: 30 characters
    // become 26 plus dots, then 25 plus dots. It stops when the line fits in the width less 200 or
    // fewer than five characters remain.
    for (int length = static_cast<int>(std::strlen(text)); lineWidth(text) > w - 200 && length >= kShortestCut;) {
        length -= kCutBytes;
        std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "...");
        length += 3;
    }

    Texture* icon = reason == nullptr ? ui::achievementIcon(id) : nullptr;
    int iconWidth = 0, iconHeight = 0, indent = 20;
    // The size test also guards the divisions below against a zero width or height.
    if (icon != nullptr && icon->width != 0 && icon->height != 0) {
        constexpr int kIconRow = 48, kWidest = 84;
        const int d = icon->width * kIconRow / icon->height;
        // Icons are scaled to 48 high and capped at 84 wide. A 64 x 64 icon becomes 48 x 48 with
        // the text at 82; a 128 x 64 one would be 96 wide, so it becomes 84 x 42 with the text at
        // 118. One so narrow that it rounds to 0 is left out.
        if (d >= kWidest) {
            iconWidth = kWidest;
            iconHeight = icon->height * kWidest / icon->width;
            indent = 118;
        } else if (d > 0) {
            iconWidth = d;
            iconHeight = icon->height * d / icon->width;
            indent = d + 34;
        }
    }
    const int panel = std::min(indent + std::max(ui::menuTextWidth(title), ui::menuTextWidth(text)) + 20, w - 40);
    // Keeps the panel 20 pixels from the right edge: with a 48-pixel icon and text 200 wide on a
    // 640 layer, the panel is 82 + 200 + 20 = 302 wide and starts at 318.
    const int left = w - panel - 20;
    constexpr int kTop = 20, kHeight = 66;
    ui::drawWindow(left, kTop, panel, kHeight, kNoticeRadius);
    if (iconWidth > 0) {
        const int iy = kTop + (kHeight - iconHeight) / 2;
        // Without a text layer the icon goes straight through the renderer, at the same place and
        // size.
        if (ui::textLayerOpen()) {
            ui::drawImage(left + 16, iy, iconWidth, iconHeight, icon, 1.0f, 1.0f,
                          Rgba{255, 255, 255, static_cast<std::uint8_t>(alpha)}, 0.0f);
        } else {
            r->setPrimaryColour(Colour{255, 255, 255, static_cast<std::uint8_t>(alpha)}, true);
            r->useTexture(icon, 0);
            r->drawTexturedRect(RectArea{left + 16, iy, left + 16 + iconWidth, iy + iconHeight},
                                RectArea{0, 0, icon->width, icon->height}, nullptr);
        }
    }
    ui::drawTextf(left + indent, 32, "%s", withAlpha(kNoticeTitle, alpha), withAlpha(kNoticeOutline, alpha), title);
    ui::drawTextf(left + indent, 56, "%s", Rgba{255, 255, 255, static_cast<std::uint8_t>(alpha)},
                  withAlpha(kNoticeOutline, alpha), text);
}

// Text centred on x in a band of its own, as the overlay's frame places it.
void drawCentred(int centreX, int y, const char* text, Rgba colour, int size, int height) {
    const int width = ui::textWidth(text, size);
    ui::drawText(centreX - width / 2, y, text, colour, size, height);
}

void drawCloseMark() {
    constexpr int kCentreX = 575, kTop = 165;
    constexpr int kSize = 11, kHeight = 16;  // the text shrinks when the band is too narrow
    drawCentred(kCentreX, kTop, "X", palette(colourText), kSize, kHeight);
}

// The 4:3 mode and the layer of the options overlay's frame, undone on every way out.
class OptionsFrame {
public:
    // The 4:3 mode is not switched on here but in drawOptionsFrame, once the layer is known to be
    // open. The destructor sets it back to false; the wide HUD and menu clip settings stay false
    // afterwards.
    OptionsFrame() {
        view::setHudWide(false);
        view::setMenuClip(false);
        view::setUi43(false);
        ui::beginTextLayer(kLayerWidth, kLayerHeight);
    }
    ~OptionsFrame() {
        ui::endTextLayer();
        view::setUi43(false);
    }
    OptionsFrame(const OptionsFrame&) = delete;
    OptionsFrame& operator=(const OptionsFrame&) = delete;
};

void drawOptionsFrame() {
    BGXGraphics* r = renderer();
    if (!optionsOverlay.open || r == nullptr) return;
    const FrameHooks& h = gHooks;
    // Must outlive all drawing in this function, because its destructor closes the layer and
    // leaves the 4:3 mode on each of the returns below.
    const OptionsFrame frame;
    if (!ui::textLayerOpen()) {
        // Without a layer nothing of the overlay could be seen, so it is closed rather than left
        // open and hidden. The idle counter and the keycaps, which both stay away while it is
        // open, can then show again.
        optionsOverlay.open = false;
        return;
    }
    view::setUi43(true);
    // Backdrops lie 6 pixels inside their panels, as 46, 164, 548 x 22 does in the title panel at
    // 40, 158, 560 x 34. They have to be drawn first, since the panels and text go on top.
    gl::drawBlurredBackdrop(46, 164, 548, 22, kBackdropPasses);
    gl::drawBlurredBackdrop(46, 204, 310, 222, kBackdropPasses);
    gl::drawBlurredBackdrop(376, 204, 218, 222, kBackdropPasses);
    gl::drawBlurredBackdrop(46, 444, 548, 16, kBackdropPasses);
    r->setOrthogonal(RectArea{0, 0, kLayerWidth, kLayerHeight});
    ui::drawPanel(40, 158, 560, 34, 1);
    constexpr int kCentreX = kLayerWidth / 2;
    drawCentred(kCentreX, 165, optionsPageTitle(optionsOverlay.page, optionsOverlay.enteredFrom),
                palette(colourSelected), 10, 15);
    drawCloseMark();

    std::uint32_t keepStart = 0;
    const bool keepPending = h.keepSettingsPending != nullptr && h.keepSettingsPending(keepStart);
    const bool restart = h.restartPending != nullptr && h.restartPending();
    // A pending question takes the place of both columns and the footer. If both are pending, the
    // restart question is the one shown, and keepStart goes unused.
    if (keepPending || restart) {
        gl::drawBlurredBackdrop(156, 279, 328, 72, kPromptBackdropPasses);
        ui::drawPanel(150, 273, 340, 84, 1);
        char question[64];
        const char* answer = "A: restart now      B: later";
        if (restart) {
            std::snprintf(question, sizeof question, "Restart the game to apply?");
        } else {
            std::snprintf(question, sizeof question, "Keep these settings?  (%d s)",
                          keepSettingsSecondsLeft(SDL_GetTicks() - keepStart));
            answer = "A: keep      B: revert";
        }
        drawCentred(kCentreX, 289, question, kPromptQuestion, 13, 18);
        drawCentred(kCentreX, 319, answer, palette(colourName), 12, 17);
        return;
    }
    if (h.keepFocusVisible != nullptr) h.keepFocusVisible();
    if (h.drawRowColumn != nullptr) h.drawRowColumn();
    if (h.drawDetailColumn != nullptr) h.drawDetailColumn();
    ui::drawPanel(40, 438, 560, 28, 1);
    const ui::Notification note = ui::currentNotification();
    // A current notification takes the help line's place in the footer until it expires.
    if (ui::notificationShown(note, SDL_GetTicks())) {
        drawCentred(kCentreX, 445, note.text, note.error ? kFooterError : kFooterInfo, 10, 14);
    } else {
        const bool actsOnConfirm =
            h.rowActsOnConfirm != nullptr && h.rowActsOnConfirm(optionsOverlay.page, optionsOverlay.focusRow);
        drawCentred(kCentreX, 445, optionsHelpLine(optionsOverlay.page, optionsOverlay.valueListOpen, actsOnConfirm),
                    palette(colourDescription), 10, 14);
    }
}

}  // namespace

void setFrameHooks(const FrameHooks& hooks) { gHooks = hooks; }
const FrameHooks& frameHooks() { return gHooks; }
std::uint64_t framesPresented() { return gFramesPresented; }

// Takes the lower of the fade-in and fade-out ramps, so short lifetimes need no special case. With
// a lifetime of 4.5, t = 0.125 gives 0.5 and so 127; t = 2 is fully opaque; t = 4.3 is back at
// about half.
int noticeAlpha(float t, float lifetime) {
    const float a = std::min((lifetime - t) / kFadeOutSeconds, kFadeInRate * t);
    if (a >= 1.0f) return 255;
    if (a <= 0.0f) return 0;
    return static_cast<int>(255.0f * a);
}

void idleTextSize(int height, int& size, int& lineHeight) {
    constexpr int kLargeSizeThreshold = 4319, kLineThreshold = 6240;
    // From a height of 309 on, both values scale with the screen, so 480 gives 14 and 21. Below
    // that the size stays at 8, and the line height is 13 from 298 up and 12 under it.
    if (14 * height > kLargeSizeThreshold) {
        size = 14 * height / 480;
        lineHeight = 21 * height / 480;
    } else {
        size = 8;
        lineHeight = 21 * height >= kLineThreshold ? 13 : 12;
    }
}

int keepSettingsSecondsLeft(std::uint32_t elapsedMs) {
    constexpr std::uint32_t kLastMs = 8999;
    // Besides ending the countdown, this keeps the unsigned subtraction below from wrapping for
    // large times.
    if (elapsedMs >= kKeepWindowMs) return 0;
    // Rounds up to whole seconds: 0 ms shows 8, 1000 ms shows 7, and 7999 ms still shows 1, so 0
    // appears only when the window has passed.
    return static_cast<int>((kLastMs - elapsedMs) / 1000);
}

const char* optionsPageTitle(int page, int enteredFrom) {
    constexpr int kFirstListPage = 100;
    // A list page keeps the title of the page it was entered from: page 103 entered from 2 reads
    // "Controls". An enteredFrom of -1 gives an empty title.
    const int shown = page >= kFirstListPage ? enteredFrom : page;
    switch (shown) {
        case 0:
            return "Display";
        case 1:
            return "Graphics";
        case 2:
            return "Controls";
        case 3:
            return "Camera";
        case 4:
            return "Gameplay";
        case 5:
            return "Cheats";
        case 6:
            return "Data";
        case 7:
            return "Achievements";
        case 100:
            return "Resolution";
        case 101:
            return "Texture Packs";
        case 102:
            return "HD Models";
        case 103:
            return "Keyboard";
        case 104:
            return "Gamepad";
        case 105:
            return "Controller Guide";
        default:
            return "";
    }
}

// The tests run from the most specific state to the most general: an open value list wins over the
// page, and pages 102 to 104 must come before the test for 100 and above, which would catch them
// too.
const char* optionsHelpLine(int page, bool valueListOpen, bool rowActsOnConfirm) {
    if (valueListOpen) return "Up/Down: choose    A: apply    Left/B: back";
    if (page == 103 || page == 104) return "A: rebind    Left/Right: default    B/Esc: back";
    if (page == 102) return "Left/Right: on/off    A: install zip    B/Esc: back";
    if (page >= 100 || rowActsOnConfirm) return "A: select    Up/Down: move    B/Esc: back";
    return "Right: options    Up/Down: move    B/Esc: back";
}

void drawAndHandle() {
    const FrameHooks& h = gHooks;
    // The retrace count and its callback run on each tick, including those that do not present, so
    // code waiting on retraces keeps going during fast-forward.
    vi::advanceRetraceCount();
    if (const vi::RetraceCallback callback = vi::postRetraceCallback()) callback(vi::getRetraceCount());
    // A fast-forwarded tick that does not present draws nothing: no overlay, no post-processing,
    // no swap (the progress screen shows a few times a second).
    if (!det::presentsThisTick()) return;

    // Only the idle counter and the versus and mission overlays follow the hidden HUD; notices,
    // toasts and settings screens still appear. Without the hook the HUD counts as visible.
    if (h.hudHidden == nullptr || !h.hudHidden()) {
        drawIdleCounter();
        if (h.drawVersusOverlay != nullptr) h.drawVersusOverlay();
        if (h.drawMissionOverlay != nullptr) h.drawMissionOverlay();
    }
    if (h.speedrunFrame != nullptr) h.speedrunFrame();
    drawAchievementToast();
    if (h.drawQuickLoadProgress != nullptr) h.drawQuickLoadProgress();
    drawRepairNotice();
    drawRefusedSaveNotice();
    drawMapStartRefusedNotice();
    if (h.drawSettingsPanel != nullptr) h.drawSettingsPanel();
    // Drawn last before presenting, so the options overlay covers everything drawn above.
    drawOptionsFrame();

    gl::present();
    // Goes between present and the swap: keycaps are placed in window pixels over the presented
    // scene, and after the swap they would miss this frame.
    drawKeycaps();
    if (h.swapBuffers != nullptr) h.swapBuffers();
    if (h.pumpEvents != nullptr) h.pumpEvents();
    ++gFramesPresented;
}

}  // namespace ambrel::overlay
