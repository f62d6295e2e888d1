/*
 * Draws the speedrun display: clock, status lines, latest splits and a picture of the keyboard and
 * mouse or of the controller. drawOverlay without arguments collects the settings, connection,
 * reset hold and input into an OverlayFrame, opens a text layer and hands the frame to the
 * overload that takes a painter. That one points the shared virtual canvas at the painter, which
 * has to happen first because the helpers draw through that canvas. drawShownOverlay then stacks
 * the parts from the top down, each moving the position of the next, and the input picture comes
 * last. Run state and records are read here and not changed.
 */
#include "game/port/overlay/speedrun_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_records.h"
#include "game/port/speedrun_timer.h"
#include "game/port/splits_timer_client.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::speedrun {

namespace {

using ui::Rgba;

constexpr Rgba kText{225, 240, 255, 230};
constexpr Rgba kKeyUp{190, 205, 225, 70};
constexpr Rgba kKeyDown{255, 170, 30, 230};
constexpr Rgba kGold{255, 205, 60, 255};
constexpr Rgba kRed{255, 95, 85, 255};
constexpr Rgba kGreen{80, 225, 110, 255};
constexpr Rgba kPanel{8, 12, 22, 120};
constexpr Rgba kTimingFirst{225, 255, 255, 255}, kTimingSecond{170, 225, 235, 255};
constexpr Rgba kFinishedFirst{255, 225, 70, 255}, kFinishedSecond{255, 135, 0, 255};
constexpr Rgba kStickDot{225, 235, 250, 160};
constexpr Rgba kMouseButtonUp{225, 235, 250, 60}, kMouseWheelUp{40, 50, 70, 200};

// Values compared with category(): the first adds the sprout count, the second has the start hint
// while it waits.
constexpr int kLowBudlet = 1, kFiveParts = 2;
constexpr int kSproutLimit = 50;
constexpr float kStatusGlyphW = 9, kStatusGlyphH = 14;
constexpr float kRowGlyphW = 7, kRowGlyphH = 11;
constexpr float kRowStep = 15;
constexpr float kSplitsRight = 230;
constexpr float kHoldFullMs = 1000;
constexpr float kStickDeadZone = 0.25f, kTriggerShown = 0.02f;
// SDL axes run from -32768 to 32767, so a full negative push comes out a hair beyond -1.
constexpr float kAxisFull = 32767.0f;
constexpr std::size_t kKeyNameMax = 7;

OverlayInputHost gInputHost;

// Text at a virtual position, its glyph size in units.
void text(float x, float y, const char* s, Rgba colour, float gw, float gh, bool atLeastOne = false) {
    ui::virtualPainter().text(ui::toPixels(x), ui::toPixels(y), s, colour, colour, false,
                              ui::glyphPixels(gw, atLeastOne), ui::glyphPixels(gh, atLeastOne));
}
void shadowText(float x, float y, const char* s, Rgba colour, Rgba second, float gw, float gh) {
    ui::virtualPainter().text(ui::toPixels(x), ui::toPixels(y), s, colour, second, true, ui::glyphPixels(gw, false),
                              ui::glyphPixels(gh, false));
}
void statusLine(float y, const std::string& s, Rgba colour) {
    shadowText(14, y, s.c_str(), colour, colour, kStatusGlyphW, kStatusGlyphH);
}
// The result is in pixels, not virtual units; divide by the virtual scale before adding it to unit
// coordinates.
int pixelWidth(const std::string& s, float gw, bool atLeastOne) {
    return ui::virtualPainter().textWidth(s.c_str(), ui::glyphPixels(gw, atLeastOne));
}

// Matches by the text of the name and gives the first hit, or null when the personal best lacks
// this split. The pointer leads into the records, so it lasts no longer than that list stays
// unchanged.
const Split* personalBestSplit(const SpeedrunRecords& records, const char* name) {
    for (const Split& s : records.pbSplits) {
        if (s.name == name) return &s;
    }
    return nullptr;
}
// Searches the best single segments, where personalBestSplit searches times counted from the start
// of the run.
const Split* bestSegment(const SpeedrunRecords& records, const std::string& name) {
    for (const Split& s : records.best) {
        if (s.name == name) return &s;
    }
    return nullptr;
}
// Differences of times can be negative, and in unsigned arithmetic they would wrap to huge values,
// so both sides are converted before subtracting.
std::int64_t signedMs(std::uint64_t ms) { return static_cast<std::int64_t>(ms); }

// The latest splits from `top`; their panel's height.
float drawSplits(float top, const RunState& run, const SpeedrunRecords& records, int shownSetting) {
    constexpr int kMostShown = 10;
    const int shown = std::clamp(shownSetting, 1, kMostShown);
    // With 14 splits and 5 shown, first is 9 and rows is 5, which makes the panel 5 * 15 + 8 = 83
    // units high. With fewer splits than the setting, first is 0 and all are listed.
    const int first = std::max(0, run.splitCount - shown);
    const int rows = run.splitCount - first;
    const float height = static_cast<float>(rows) * kRowStep + 8;
    ui::fillRoundedRect(8, top, 230, height, 6, kPanel);
    // Kept in pixels because the right-aligned columns below subtract measured pixel widths from
    // pixel positions.
    const int gw = ui::glyphPixels(kRowGlyphW, true), gh = ui::glyphPixels(kRowGlyphH, true);
    ui::Painter& painter = ui::virtualPainter();
    for (int k = 0; k < rows; ++k) {
        const int index = first + k;
        const RunSplit& split = run.splits[index];
        const float rowY = top + 4 + kRowStep * static_cast<float>(k);
        const int y = ui::toPixels(rowY);
        text(16, rowY, split.name, kText, kRowGlyphW, kRowGlyphH, true);
        const std::string time = overlayTimeText(split.ms);
        const int timeX = ui::toPixels(kSplitsRight) - painter.textWidth(time.c_str(), gw);
        painter.text(timeX, y, time.c_str(), kText, kText, false, gw, gh);
        const Split* pb = personalBestSplit(records, split.name);
        // A split without a personal best keeps its name and time and gets no difference.
        if (pb == nullptr) continue;
        const std::string delta = formatDelta(signedMs(split.ms) - signedMs(pb->ms));
        // Split times count from the run's start, so a segment is the step from the split before:
        // 600000 after 420000 is 180000. The run's index is used rather than the row's, so the top
        // row still subtracts a predecessor that is not listed.
        const std::uint64_t segment = index > 0 ? split.ms - run.splits[index - 1].ms : split.ms;
        const Split* best = bestSegment(records, split.name);
        // Gold comes first, so a record segment shows gold even when the run as a whole is behind.
        // Otherwise the colour follows the total, and a tie with the personal best is red.
        const Rgba colour = best != nullptr && segment < best->ms   ? kGold
                            : signedMs(split.ms) < signedMs(pb->ms) ? kGreen
                                                                    : kRed;
        // The difference ends 8 units left of the time, so its place shifts with the time's width.
        const int deltaX = timeX - ui::toPixels(8) - painter.textWidth(delta.c_str(), gw);
        painter.text(deltaX, y, delta.c_str(), colour, colour, false, gw, gh);
    }
    return height;
}

// The practice run's lines from y; `next` the line below them.
void drawPractice(float y, float& next, const RunState& run, const SpeedrunRecords& records) {
    const int day = practiceDay();
    char line[64];
    std::snprintf(line, sizeof line, "Practice - Day %d", day);
    statusLine(y, line, kText);
    // Leaving here keeps `next` as the caller set it, one line below the heading, which is where
    // the input picture then goes.
    if (!run.finished || run.splitCount < 1) return;
    // A practice run's result is read from its first split, whichever day is practised.
    const std::uint64_t t = run.splits[0].ms;
    const std::string shown = overlayTimeText(t);
    // Day n is looked up at index n - 1, so the day must be at least 1 and the list at least that
    // long.
    if (records.valid && day > 0 && records.pbSplits.size() >= static_cast<std::size_t>(day)) {
        const Split& pb = records.pbSplits[static_cast<std::size_t>(day - 1)];
        // The stored times are cumulative, so one day's share is a difference. For day 3, 900000
        // less day 2's 600000 is 300000, and a practice time of 290000 shows "-10.0". Day 1 has
        // nothing to subtract.
        const std::int64_t pbSegment =
            signedMs(pb.ms) - (day > 1 ? signedMs(records.pbSplits[static_cast<std::size_t>(day - 2)].ms) : 0);
        const Split* best = bestSegment(records, pb.name);
        const Rgba colour = best != nullptr && t < best->ms ? kGold : signedMs(t) < pbSegment ? kGreen : kRed;
        statusLine(next, shown + "  PB " + formatDelta(signedMs(t) - pbSegment), colour);
    } else {
        statusLine(next, shown + "  (no PB for this day)", kText);
    }
    // Makes room for the result line just written.
    next += 20;
}

constexpr float kKeyUnit = 10, kKeyHeight = 9;

// One key of a row, its width given in key units. Scancode 0 is a gap: it takes up the width and
// draws nothing. An empty label differs from a null one, as it leaves the cap blank.
struct Key {
    int scancode;
    float factor;
    const char* label;  // null: the key's name
};
// A run of keys from x, dy units below the keyboard's top. The initializer_list does not own its
// keys: they live as long as the array initialised with them, so a KeyRow copied out of
// drawKeyboard would refer to keys that are gone.
struct KeyRow {
    float x, dy;
    std::initializer_list<Key> keys;
};

void drawKeyboard(float t, const InputView& input) {
    ui::fillRoundedRect(10, t - 4, 273, 72, 4, kPanel);
    // The numbers are SDL scancodes, which name physical positions. Keys with a null label
    // therefore show what the player's own layout has at that place, while the written labels stay
    // the same on each layout.
    const KeyRow rows[] = {
        {14,
         0,
         {{41, 1, "Esc"},
          {0, 1, nullptr},
          {58, 1, "F1"},
          {59, 1, "F2"},
          {60, 1, "F3"},
          {61, 1, "F4"},
          {0, 0.5f, nullptr},
          {62, 1, "F5"},
          {63, 1, "F6"},
          {64, 1, "F7"},
          {65, 1, "F8"},
          {0, 0.5f, nullptr},
          {66, 1, "F9"},
          {67, 1, "F10"},
          {68, 1, "F11"},
          {69, 1, "F12"}}},
        {14,
         13,
         {{53, 1, nullptr},
          {30, 1, nullptr},
          {31, 1, nullptr},
          {32, 1, nullptr},
          {33, 1, nullptr},
          {34, 1, nullptr},
          {35, 1, nullptr},
          {36, 1, nullptr},
          {37, 1, nullptr},
          {38, 1, nullptr},
          {39, 1, nullptr},
          {45, 1, nullptr},
          {46, 1, nullptr},
          {42, 2, "<-"}}},
        {14,
         23,
         {{43, 1.5f, "Tab"},
          {20, 1, nullptr},
          {26, 1, nullptr},
          {8, 1, nullptr},
          {21, 1, nullptr},
          {23, 1, nullptr},
          {28, 1, nullptr},
          {24, 1, nullptr},
          {12, 1, nullptr},
          {18, 1, nullptr},
          {19, 1, nullptr},
          {47, 1, nullptr},
          {48, 1, nullptr},
          {49, 1.5f, nullptr}}},
        {14,
         33,
         {{57, 1.75f, "Caps"},
          {4, 1, nullptr},
          {22, 1, nullptr},
          {7, 1, nullptr},
          {9, 1, nullptr},
          {10, 1, nullptr},
          {11, 1, nullptr},
          {13, 1, nullptr},
          {14, 1, nullptr},
          {15, 1, nullptr},
          {51, 1, nullptr},
          {52, 1, nullptr},
          {40, 2.25f, "Enter"}}},
        {14,
         43,
         {{225, 1.25f, "Shift"},
          {100, 1, nullptr},
          {29, 1, nullptr},
          {27, 1, nullptr},
          {6, 1, nullptr},
          {25, 1, nullptr},
          {5, 1, nullptr},
          {17, 1, nullptr},
          {16, 1, nullptr},
          {54, 1, nullptr},
          {55, 1, nullptr},
          {56, 1, nullptr},
          {229, 2.75f, "Shift"}}},
        {14,
         53,
         {{224, 1.25f, "Ctrl"},
          {227, 1.25f, "Win"},
          {226, 1.25f, "Alt"},
          {44, 6.25f, ""},
          {230, 1.25f, "AltGr"},
          {231, 1.25f, "Win"},
          {101, 1.25f, "Menu"},
          {228, 1.25f, "Ctrl"}}},
        {169, 0, {{70, 1, "PrS"}, {71, 1, "ScL"}, {72, 1, "Pau"}}},
        {169, 13, {{73, 1, "Ins"}, {74, 1, "Ini"}, {75, 1, "RePg"}}},
        {169, 23, {{76, 1, "Sup"}, {77, 1, "Fin"}, {78, 1, "AvPg"}}},
        {169, 43, {{0, 1, nullptr}, {82, 1, "^"}, {0, 1, nullptr}}},
        {169, 53, {{80, 1, "<"}, {81, 1, "v"}, {79, 1, " >"}}},
        {205, 13, {{83, 1, "Num"}, {84, 1, "/"}, {85, 1, "*"}, {86, 1, "-"}}},
        {205, 23, {{95, 1, "7"}, {96, 1, "8"}, {97, 1, "9"}}},
        {205, 33, {{92, 1, "4"}, {93, 1, "5"}, {94, 1, "6"}}},
        {205, 43, {{89, 1, "1"}, {90, 1, "2"}, {91, 1, "3"}}},
        {205, 53, {{98, 2, "0"}, {99, 1, "."}}},
    };
    for (const KeyRow& row : rows) {
        // Each key returns its full width as the step to the next: Tab at 1.5 moves x by 15, so
        // the key after it starts at 29.
        float x = row.x;
        for (const Key& key : row.keys) x += drawKey(x, t + row.dy, key.scancode, key.factor, key.label, input);
    }
    // These two keypad caps span two rows and so stand outside the table: 19 units is one row step
    // of 10 plus a cap of 9. Their x of 235 is three keys right of the keypad's 205.
    drawKeyCap(235, t + 23, 9, 19, 87, "+", input);
    drawKeyCap(235, t + 43, 9, 19, 88, "Ent", input);
    const bool left = (input.mouseButtons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
    const bool right = (input.mouseButtons & SDL_BUTTON(SDL_BUTTON_RIGHT)) != 0;
    const bool middle = (input.mouseButtons & SDL_BUTTON(SDL_BUTTON_MIDDLE)) != 0;
    // The mouse's body goes first, then the buttons and wheel over it.
    ui::fillRoundedRect(253, t + 23, 24, 36, 11, kKeyUp);
    ui::fillRoundedRect(253, t + 23, 11.5f, 14, 5, left ? kKeyDown : kMouseButtonUp);
    ui::fillRoundedRect(265.5f, t + 23, 11.5f, 14, 5, right ? kKeyDown : kMouseButtonUp);
    ui::fillRoundedRect(263, t + 26, 4, 8, 2, middle ? kKeyDown : kMouseWheelUp);
}

// The labels of a controller type: face A, B, X, Y, shoulders, triggers, back and start.
struct PadLabels {
    // The order has to match kFaces in drawController, which pairs label and button by index.
    const char* face[4];
    const char *leftShoulder, *rightShoulder, *leftTrigger, *rightTrigger, *back, *start;
};
// The case values are those of SDL_GameControllerType, passed on as an int by readInput. A type
// not listed gets the A, B, X, Y labels.
PadLabels padLabels(int type) {
    switch (type) {
        case 3:  // PS3
        case 4:  // PS4
        case 7:  // PS5
            return {{"x", "o", "[]", "^"}, "L1", "R1", "L2", "R2", "SH", "OP"};
        case 5:   // Switch Pro
        case 11:  // Joy-Con left
        case 12:  // Joy-Con right
        case 13:  // Joy-Con pair
            return {{"B", "A", "Y", "X"}, "L", "R", "ZL", "ZR", "-", "+"};
        default:
            return {{"A", "B", "X", "Y"}, "LB", "RB", "LT", "RT", "<<", ">>"};
    }
}

void drawController(float t, const InputView& input) {
    const PadLabels labels = padLabels(input.controllerType);
    const auto down = [&input](SDL_GameControllerButton b) { return input.buttons[b]; };
    const auto lit = [](bool on) { return on ? kKeyDown : kKeyUp; };
    constexpr float kSmallW = 5, kSmallH = 8;
    // Clamped because the value is used as a share of the bar's width, which must stay within 0
    // and 46 units.
    const float lt = std::clamp(input.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT], 0.0f, 1.0f);
    const float rt = std::clamp(input.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT], 0.0f, 1.0f);
    ui::fillRoundedRect(26, t, 46, 9, 4, kKeyUp);
    if (lt > kTriggerShown) ui::fillRoundedRect(26, t, 46 * lt, 9, 4, kKeyDown);
    ui::drawTextCentred(49, t + 4.5f, labels.leftTrigger, kText, kSmallW, kSmallH);
    ui::fillRoundedRect(152, t, 46, 9, 4, kKeyUp);
    // The right trigger fills from its outer edge inwards, mirroring the left: at 0.5 the bar
    // starts at 175 and is 23 wide, ending at 198.
    if (rt > kTriggerShown) ui::fillRoundedRect(198 - 46 * rt, t, 46 * rt, 9, 4, kKeyDown);
    ui::drawTextCentred(175, t + 4.5f, labels.rightTrigger, kText, kSmallW, kSmallH);
    ui::fillRoundedRect(26, t + 11, 46, 9, 4, lit(down(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)));
    ui::fillRoundedRect(152, t + 11, 46, 9, 4, lit(down(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)));
    ui::drawTextCentred(49, t + 15.5f, labels.leftShoulder, kText, kSmallW, kSmallH);
    ui::drawTextCentred(175, t + 15.5f, labels.rightShoulder, kText, kSmallW, kSmallH);
    ui::fillRoundedRect(12, t + 22, 200, 82, 30, kPanel);
    drawStick(56, t + 52, input.axes[SDL_CONTROLLER_AXIS_LEFTX], input.axes[SDL_CONTROLLER_AXIS_LEFTY],
              down(SDL_CONTROLLER_BUTTON_LEFTSTICK));
    drawStick(142, t + 88, input.axes[SDL_CONTROLLER_AXIS_RIGHTX], input.axes[SDL_CONTROLLER_AXIS_RIGHTY],
              down(SDL_CONTROLLER_BUTTON_RIGHTSTICK));
    ui::fillRect(78, t + 84, 8, 8, kKeyUp);
    ui::fillRect(78, t + 75, 8, 9, lit(down(SDL_CONTROLLER_BUTTON_DPAD_UP)));
    ui::fillRect(78, t + 92, 8, 9, lit(down(SDL_CONTROLLER_BUTTON_DPAD_DOWN)));
    ui::fillRect(69, t + 84, 9, 8, lit(down(SDL_CONTROLLER_BUTTON_DPAD_LEFT)));
    ui::fillRect(86, t + 84, 9, 8, lit(down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)));
    struct Face {
        SDL_GameControllerButton button;
        float dx, dy;
    };
    // Offsets from the centre of the button group at 168, t + 52, with y growing downwards, so the
    // first entry is the bottom button.
    constexpr Face kFaces[] = {{SDL_CONTROLLER_BUTTON_A, 0, 13},
                               {SDL_CONTROLLER_BUTTON_B, 13, 0},
                               {SDL_CONTROLLER_BUTTON_X, -13, 0},
                               {SDL_CONTROLLER_BUTTON_Y, 0, -13}};
    for (int i = 0; i < 4; ++i) {
        const float cx = 168 + kFaces[i].dx, cy = t + 52 + kFaces[i].dy;
        ui::fillRoundedRect(cx - 7, cy - 7, 14, 14, 7, lit(down(kFaces[i].button)));
        ui::drawTextCentred(cx, cy, labels.face[i], kText, kSmallW, kSmallH);
    }
    ui::fillRoundedRect(96, t + 47, 13, 8, 4, lit(down(SDL_CONTROLLER_BUTTON_BACK)));
    ui::fillRoundedRect(115, t + 47, 13, 8, 4, lit(down(SDL_CONTROLLER_BUTTON_START)));
    ui::drawTextCentred(102.5f, t + 51, labels.back, kText, 4, 6);
    ui::drawTextCentred(121.5f, t + 51, labels.start, kText, 4, 6);
}

// The 5 Parts run waiting for its start trigger shows the start hint.
bool waitingForFiveParts(const RunState& run) {
    // The running and finished tests keep the hint from appearing beside a live or final time,
    // even if the run is still armed.
    return run.armed && category() == kFiveParts && !run.running && !run.finished;
}

// Shown while timing, once finished and while the 5 Parts run waits; a waiting challenge run and
// an idle run show nothing.
bool overlayShown(const RunState& run) { return run.running || run.finished || waitingForFiveParts(run); }

// Lays the parts out from the top. `y` is where the next line goes, and `base` ends up as the top
// of the input picture; a part that is not shown adds no height.
void drawShownOverlay(const OverlayFrame& frame) {
    const RunState& run = runState();
    const int cat = category();
    const bool armedHint = waitingForFiveParts(run);
    const float scale = ui::virtualScale();
    const std::uint64_t runMs = elapsedMs();
    const SpeedrunRecords& records = readRecords();

    float y = 8;
    bool splitsSkipped = false;
    // The clock is hidden only with a live connection, so losing it brings clock and splits back.
    // A practice run keeps its clock in either case.
    if (frame.connected && frame.settings.hideClock && !run.practice) {
        splitsSkipped = true;  // the splits timer shows both
    } else {
        const std::string time = overlayTimeText(runMs);
        const float w = static_cast<float>(pixelWidth(time, 14, false));
        // The measured width is in pixels and the panel in units, hence the division; without it
        // the panel would fit at a scale of 1 alone.
        ui::fillRoundedRect(8, 8, w / scale + 20, 33, 8, kPanel);
        if (run.finished) {
            shadowText(18, 13, time.c_str(), kFinishedFirst, kFinishedSecond, 14, 21);
        } else {
            shadowText(18, 13, time.c_str(), kTimingFirst, kTimingSecond, 14, 21);
        }
        // The dot tells whether the splits timer is connected, and is left out when that feature
        // is off.
        if (frame.settings.on) ui::fillRoundedRect(w / scale + 32, 20.5f, 8, 8, 4, frame.connected ? kGreen : kRed);
        y = 46;
    }
    if (armedHint) {
        shadowText(14, y, "Timer starts entering Forest of Hope on Day 2", kText, kText, 8, 12);
        y += 18;
    }
    // A negative value means the reset is not being held. From 0 the bar fills over a second: 500
    // ms gives 60 of its 120 units.
    if (frame.resetHeldMs >= 0) {
        const float held = std::min(static_cast<float>(frame.resetHeldMs) / kHoldFullMs, 1.0f);
        ui::fillRoundedRect(8, y, 120, 14, 6, kPanel);
        ui::fillRoundedRect(8, y, 120 * held, 14, 6, kKeyDown);
        text(14, y + 1, "Reset", kText, 7, 11, true);
        y += 20;
    }
    if (cat == kLowBudlet) {
        char line[64];
        std::snprintf(line, sizeof line, "Sprouts %d / %d", run.sprouts, kSproutLimit);
        // The limit itself is still allowed: 50 shows in the normal colour and 51 in red.
        statusLine(y, line, run.sprouts <= kSproutLimit ? kText : kRed);
        y += 20;
    }
    // The line after the status line. It becomes the new base only if something was written at y,
    // so an unfinished run has no empty line above its splits.
    float next = y + 20;

    float base = y;
    if (run.practice) {
        drawPractice(y, next, run, records);
        base = next;
    } else {
        if (run.finished) {
            // The order is a ranking: a run over the limit says so even if newPB is set, and the
            // difference is shown when neither applies.
            if (run.overLimit) {
                statusLine(y, "Over the sprout limit", kRed);
            } else if (run.newPB) {
                statusLine(y, "New Personal Best!", kGold);
            } else {
                statusLine(y, "PB " + formatDelta(signedMs(runMs) - signedMs(records.pbMs)), kRed);
            }
            base = next;
        }
        // Uses the same flag as the clock, so both vanish together. The 6 added is the gap below
        // the panel.
        if (!splitsSkipped && run.splitCount > 0)
            base += drawSplits(base, run, records, frame.settings.splitsShown) + 6;
    }

    // Stands at a fixed height and takes no part in the stacking above.
    if (frame.debugReminder) {
        ui::fillRoundedRect(8, 452, 540, 18, 6, kPanel);
        text(14, 455, "TEST  F6 day end  F7 part  F8 Safe  F9 stage 200  F10 +10 sprouts  F11 skip tutorial", kGold, 6,
             11, true);
    }

    // One device is pictured at a time, the one readInput chose. The offsets differ because the
    // keyboard's panel starts 4 units above the position it is given.
    if (frame.input.controller) {
        drawController(base + 4, frame.input);
    } else {
        drawKeyboard(base + 6, frame.input);
    }
}

}  // namespace

std::string formatDelta(std::int64_t ms) {
    const char sign = ms < 0 ? '-' : '+';
    // Negating in unsigned arithmetic is defined even for the smallest int64 value, where -ms
    // would overflow.
    const std::uint64_t magnitude = ms < 0 ? 0 - static_cast<std::uint64_t>(ms) : static_cast<std::uint64_t>(ms);
    constexpr std::uint64_t kMinute = 60000, kSecond = 1000, kTenth = 100;
    const auto minutes = static_cast<unsigned>(magnitude / kMinute);
    const auto seconds = static_cast<unsigned>(magnitude / kSecond % 60);
    // Tenths are cut off, not rounded: 83456 gives "+1:23.4" and -950 gives "-0.9". Zero counts as
    // positive and reads "+0.0".
    const auto tenths = static_cast<unsigned>(magnitude / kTenth % 10);
    char out[48];
    if (minutes > 0) {
        std::snprintf(out, sizeof out, "%c%u:%02u.%u", sign, minutes, seconds, tenths);
    } else {
        std::snprintf(out, sizeof out, "%c%u.%u", sign, seconds, tenths);
    }
    return out;
}

std::string overlayTimeText(std::uint64_t ms) {
    constexpr std::uint64_t kHour = 3600000, kMinute = 60000, kSecond = 1000;
    // Below one hour the minutes need no remainder, and the hours are left out: 3723045 gives
    // "1:02:03.045" and 123045 gives "2:03.045".
    const auto hours = static_cast<unsigned>(ms / kHour);
    const auto seconds = static_cast<unsigned>(ms / kSecond % 60);
    const auto millis = static_cast<unsigned>(ms % kSecond);
    char out[48];
    if (hours > 0) {
        std::snprintf(out, sizeof out, "%u:%02u:%02u.%03u", hours, static_cast<unsigned>(ms / kMinute % 60), seconds,
                      millis);
    } else {
        std::snprintf(out, sizeof out, "%u:%02u.%03u", static_cast<unsigned>(ms / kMinute), seconds, millis);
    }
    return out;
}

void setOverlayInputHost(const OverlayInputHost& host) { gInputHost = host; }
const OverlayInputHost& overlayInputHost() { return gInputHost; }

InputView readInput() {
    InputView view;
    SDL_GameController* pad = gInputHost.firstController != nullptr ? gInputHost.firstController() : nullptr;
    // The controller is pictured if one is present and the last input came from it. A host entry
    // left empty counts as no, which falls back to the keyboard.
    view.controller = pad != nullptr && gInputHost.lastInputFromGamepad != nullptr && gInputHost.lastInputFromGamepad();
    if (view.controller) {
        view.controllerType = static_cast<int>(SDL_GameControllerGetType(pad));
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            view.buttons[b] = SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)) != 0;
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
            view.axes[a] =
                static_cast<float>(SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(a))) / kAxisFull;
    }
    // SDL owns this array and keeps it for the program's life, so it must not be freed. It changes
    // as events are pumped, so the view shows current key states rather than a snapshot.
    view.keys = SDL_GetKeyboardState(&view.keyCount);
    view.mouseButtons = SDL_GetMouseState(nullptr, nullptr);
    return view;
}

void drawStick(float x, float y, float axisX, float axisY, bool pressed) {
    ui::fillRoundedRect(x - 14, y - 14, 28, 28, 14, pressed ? kKeyDown : kKeyUp);
    // The dead zone, tested for each axis alone, affects just the colour; the dot follows the raw
    // axis even inside it. At full deflection on one axis the dot moves 8 units, and with its
    // radius of 6 it touches the ring's edge at 14.
    const bool moved = std::fabs(axisX) > kStickDeadZone || std::fabs(axisY) > kStickDeadZone;
    ui::fillRoundedRect(x + 8 * axisX - 6, y + 8 * axisY - 6, 12, 12, 6, moved ? kKeyDown : kStickDot);
}

void drawKeyCap(float x, float y, float w, float h, int scancode, const char* label, const InputView& input) {
    // The range check comes before the lookup because scancode indexes SDL's array, which holds
    // keyCount entries.
    const bool down = input.keys != nullptr && scancode > 0 && scancode < input.keyCount && input.keys[scancode] != 0;
    ui::fillRoundedRect(x, y, w, h, 1.5f, down ? kKeyDown : kKeyUp);
    std::string name;
    if (label != nullptr) {
        name = label;
    } else {
        // The layout's name; before the video system has a keymap, the scancode's own.
        const auto code = static_cast<SDL_Scancode>(scancode);
        name = SDL_GetKeyName(SDL_GetKeyFromScancode(code));
        if (name.empty()) name = SDL_GetScancodeName(code);
        if (name.size() > kKeyNameMax) name.resize(kKeyNameMax);
    }
    // Skips blank caps such as the space bar, whose label is empty.
    if (!name.empty()) ui::drawTextCentred(x + w / 2, y + 5, name.c_str(), kText, 3.2f, 5);
}

// The cap is one unit narrower than the returned step, which leaves the gap between keys: a factor
// of 2 draws 19 units and advances 20.
float drawKey(float x, float y, int scancode, float factor, const char* label, const InputView& input) {
    if (scancode != 0) drawKeyCap(x, y, kKeyUnit * factor - 1, kKeyHeight, scancode, label, input);
    return kKeyUnit * factor;
}

// Takes the painter and the whole frame from the caller, so it can draw without a renderer or live
// input. The shown test is repeated here for callers that come in directly.
void drawOverlay(ui::Painter& painter, const OverlayFrame& frame) {
    if (!overlayShown(runState())) return;
    ui::setVirtualCanvas(painter, frame.screenHeight);
    drawShownOverlay(frame);
    // The canvas is shared, so it is pointed back at the kit's painter and later drawing does not
    // go to the one passed in.
    ui::setVirtualCanvas(ui::kitPainter(), frame.screenHeight);
}

void drawOverlay() {
    BGXGraphics* renderer = gsys != nullptr ? gsys->renderer : nullptr;
    // Tested before the text layer is opened, so no early return can leave it open, and a hidden
    // overlay costs no input polling.
    if (renderer == nullptr || !overlayShown(runState())) return;
    OverlayFrame frame;
    const int width = renderer->screenWidth;
    frame.screenHeight = renderer->screenHeight;
    // Declares `query` in the condition and calls it if it is not null; otherwise the frame keeps
    // its default settings.
    if (SplitsTimerSettings(*query)() = splitsTimerSettingsQuery()) frame.settings = query();
    // The connection is asked about only when the feature is on, so switching it off also makes
    // the overlay show its own clock and splits again.
    frame.connected = frame.settings.on && liveSplit::connected();
    frame.resetHeldMs = resetHoldMs(tickMs());
    frame.debugReminder = debugSwitchOn();
    frame.input = readInput();
    // The layer has to enclose all the drawing, with the projection set to whole pixels before
    // anything is drawn.
    ui::beginTextLayer(width, frame.screenHeight);
    renderer->setOrthogonal(RectArea{0, 0, width, frame.screenHeight});
    drawOverlay(ui::kitPainter(), frame);
    ui::endTextLayer();
}

}  // namespace ambrel::speedrun
