/*
 * Runs the speedrun menu: its main and settings rows, the rules page, the best times and the
 * capture of a reset key or button. The state is in gMenu; settings are reached through hook
 * pointers and saved after a change, while the practice day and the records belong to the speedrun
 * code. Per frame, speedrunInput turns a click into a row choice and calls speedrunStep. The step
 * first waits for a release, then serves a running capture, and only then the current screen, so
 * one press does not act twice.
 */
#include "game/port/menus/speedrun_menu.h"

#include <SDL.h>

#include <cstdio>

#include "game/port/card/memory_card_folders.h"
#include "game/port/menus/menu_pointer.h"
#include "game/port/speedrun_records.h"
#include "game/port/ui/menu_kit.h"
#include "game/port/ui/menu_widgets.h"
#include "platform/files.h"

namespace ambrel::menu {

namespace {

SpeedrunMenu gMenu;

// Also the size of the rules and name tables, which are indexed by category.
constexpr int kCategoryCount = 4;
constexpr int kPracticeValues = speedrun::kLastPracticeDay + 1;  // off and days 1..30
constexpr int kMaxSplitsShown = 10;
constexpr std::uint32_t kStatusShownMs = 4000;
// The values for "no binding" differ because 0 is a real gamepad button, A, while scancode 0 is no
// key.
constexpr int kNoKey = 0;
constexpr int kNoButton = -1;
constexpr int kFirstAxisCode = 1000;  // gamepad axis directions are numbered from here
constexpr int kWindowRadius = 22;
constexpr int kHintWidth = 570;
constexpr ui::Rgba kHintColour{150, 165, 195, 255};
constexpr ui::Rgba kOutline{8, 12, 28, 255};
constexpr ui::Rgba kLineColour{214, 224, 245, 255};
constexpr ui::Rgba kRuleColour{170, 190, 215, 255};
constexpr ui::Rgba kGold{255, 205, 60, 255};
constexpr ui::Rgba kEraseColour{255, 160, 120, 255};

// Points at the live value, or is null when the hook is absent or returns null. Readers then see 0
// and writes are dropped.
std::int32_t* setting(SpeedrunSetting which) {
    const MenuHooks& h = menuHooks();
    return h.speedrunSetting != nullptr ? h.speedrunSetting(which) : nullptr;
}
int settingValue(SpeedrunSetting which) {
    const std::int32_t* v = setting(which);
    return v != nullptr ? *v : 0;
}
void setSetting(SpeedrunSetting which, int value) {
    if (std::int32_t* v = setting(which)) *v = value;
}
void save() {
    if (menuHooks().saveSettings != nullptr) menuHooks().saveSettings();
}
// A stored number outside 0..3 is treated as category 0, which keeps the table lookups in range.
// The stored value itself is not corrected.
int category() {
    const int c = settingValue(SpeedrunSetting::Category);
    return c >= 0 && c < kCategoryCount ? c : 0;
}
// Practice exists for All Parts and Low-Budlet only.
bool practiceApplies() { return category() <= 1; }

int rowCount() { return gMenu.screen == SpeedrunScreen::Settings ? kSpeedrunSettingsRows : kSpeedrunMainRows; }
// Turns the cursor row into a row kind. This needs the main kinds to equal their row numbers and
// the settings kinds to follow kRowSplitsShown without gaps, so a new row has to respect the
// enum's order.
int rowKind() { return gMenu.screen == SpeedrunScreen::Settings ? kRowSplitsShown + gMenu.row : gMenu.row; }

// Text too long for the status buffer is cut. The time must be from the clock that drawBestTimes
// is given.
void setStatus(const char* text, std::uint32_t now) {
    std::snprintf(gMenu.status, sizeof gMenu.status, "%s", text);
    gMenu.statusTime = now;
}

// Off (0) and day 1 need no practice folder, so stepping always finds a value to stop at.
bool practiceDayUsable(int day) { return day <= 1 || platform::directoryExists(card::cardSetName(day)); }

// Steps the practice day by `step`, skipping days whose practice folder is missing.
void stepPracticeDay(int step) {
    int day = speedrun::practiceDay();
    for (int i = 0; i < kPracticeValues; ++i) {
        // Adding kPracticeValues before the remainder keeps a step back from off non-negative: (0
        // - 1 + 31) % 31 is day 30. If that day's folder is missing, the loop goes on to 29.
        day = (day + step + kPracticeValues) % kPracticeValues;
        if (practiceDayUsable(day)) {
            speedrun::setPracticeDay(day);
            return;
        }
    }
    speedrun::setPracticeDay(0);
}

// Runs once per step until a binding is made or cancelled. A step in which nothing is pressed
// returns and leaves the capture running.
void capture(const MenuHooks& h) {
    // Escape is tested first, so it cancels and leaves the old binding, and it can't itself be
    // bound as the reset key.
    if (h.escapePressed != nullptr && h.escapePressed()) {
        gMenu.capture = SpeedrunCapture::None;
        return;
    }
    const bool gamepad = gMenu.capture == SpeedrunCapture::Button;
    int value = 0;
    // Delete clears the binding. It is tested before the general key query, which could otherwise
    // report Delete as the key to bind.
    if (h.deletePressed != nullptr && h.deletePressed()) {
        value = gamepad ? kNoButton : kNoKey;
    } else if (gamepad) {
        value = h.pressedGamepadInput != nullptr ? h.pressedGamepadInput() : kNoButton;
        // Only negative values mean no input here, since button 0 is valid; for keys below, 0 also
        // means none.
        if (value < 0) return;
    } else {
        value = h.pressedScancode != nullptr ? h.pressedScancode() : kNoKey;
        if (value <= 0) return;
    }
    if (h.setResetBinding != nullptr) h.setResetBinding(gamepad, value);
    save();
    gMenu.capture = SpeedrunCapture::None;
    // The input just bound may be the confirm button. Waiting for its release keeps it from
    // confirming the row and starting a new capture.
    gMenu.waitForRelease = true;
}

void mainOrSettingsStep(const MenuSignals& in) {
    const int count = rowCount();
    // The cursor moves before rowKind() is read, so a left, right or confirm in the same frame
    // acts on the row moved to.
    if (in.up) gMenu.row = (gMenu.row + count - 1) % count;
    if (in.down) gMenu.row = (gMenu.row + 1) % count;
    switch (rowKind()) {
        case kRowCategory:
            if (in.left || in.right || in.confirm) {
                // Left adds 3, one step back modulo 4: category 0 goes to 3. Confirm steps forward
                // like right.
                setSetting(SpeedrunSetting::Category,
                           (category() + (in.left ? kCategoryCount - 1 : 1)) % kCategoryCount);
                save();
            }
            break;
        case kRowPractice:
            // The row is inert where practice does not apply. The day is kept by the speedrun
            // code, so no settings save follows.
            if (practiceApplies() && (in.left || in.right || in.confirm)) stepPracticeDay(in.left ? -1 : 1);
            break;
        case kRowSplitsShown: {
            const int n = settingValue(SpeedrunSetting::SplitsShown);
            int next = n;
            // Left and right stop at 1 and 10, while confirm wraps round: 3 becomes 4, and 10 % 10
            // + 1 is 1.
            if (in.left) next = n - 1 < 1 ? 1 : n - 1;
            if (in.right) next = n + 1 > kMaxSplitsShown ? kMaxSplitsShown : n + 1;
            if (in.confirm) next = n % kMaxSplitsShown + 1;
            // Pushing against either end changes nothing, so the settings are not saved again.
            if (next != n) {
                setSetting(SpeedrunSetting::SplitsShown, next);
                save();
            }
            break;
        }
        case kRowResetKey:
        case kRowResetButton:
            if (in.confirm) {
                gMenu.capture = rowKind() == kRowResetKey ? SpeedrunCapture::Key : SpeedrunCapture::Button;
                // The confirm that starts the capture is still down. Without the wait it would be
                // captured as the new binding.
                gMenu.waitForRelease = true;
            }
            break;
        case kRowLiveSplit:
        case kRowHideClock:
            if (in.left || in.right || in.confirm) {
                const SpeedrunSetting which =
                    rowKind() == kRowLiveSplit ? SpeedrunSetting::LiveSplit : SpeedrunSetting::HideClock;
                // Any non-zero value counts as on and becomes 0.
                setSetting(which, settingValue(which) != 0 ? 0 : 1);
                save();
            }
            break;
        case kRowStartRun:
            if (in.confirm) {
                gMenu.result = 1;
                gMenu.open = false;
                return;
            }
            break;
        case kRowBestTimes:
            // The row is left as it is, so on return the cursor is still on Best Times; the rules
            // page works the same way.
            if (in.confirm) gMenu.screen = SpeedrunScreen::BestTimes;
            break;
        case kRowHowItWorks:
            if (in.confirm) gMenu.screen = SpeedrunScreen::HowItWorks;
            break;
        case kRowSettings:
            if (in.confirm) {
                gMenu.screen = SpeedrunScreen::Settings;
                // The row number belongs to the screen, so it restarts when the row list changes.
                gMenu.row = 0;
            }
            break;
        default:
            break;
    }
    // Back is ignored together with confirm; otherwise a screen opened just above would be left
    // again in the same step.
    if (in.back && !in.confirm) {
        if (gMenu.screen == SpeedrunScreen::Main) {
            gMenu.result = 2;
            gMenu.open = false;
        } else {
            gMenu.screen = SpeedrunScreen::Main;
            // Puts the cursor back on the row that opened the settings screen.
            gMenu.row = kRowSettings;
        }
    }
}

// Writes the label of a row kind with its current value, cut to size. It reads the settings at
// each call, so a change shows at the next draw.
void rowText(int kind, char* out, int size) {
    const int c = category();
    char value[32];
    switch (kind) {
        case kRowStartRun:
            // A practice day set earlier has no effect on the label in the categories without
            // practice.
            std::snprintf(out, size, "%s", c <= 1 && speedrun::practiceDay() != 0 ? "Start Practice" : "Start Run");
            return;
        case kRowCategory:
            std::snprintf(out, size, "%s: < %s >", "Category", speedrunCategoryName(c));
            return;
        case kRowPractice:
            if (!practiceApplies()) {
                std::snprintf(out, size, "%s: n/a", "Practice");
            } else if (speedrun::practiceDay() == 0) {
                std::snprintf(out, size, "%s: < Off >", "Practice");
            } else {
                std::snprintf(out, size, "%s: < Day %d >", "Practice", speedrun::practiceDay());
            }
            return;
        case kRowBestTimes:
            std::snprintf(out, size, "Best Times");
            return;
        case kRowHowItWorks:
            std::snprintf(out, size, "How It Works");
            return;
        case kRowSettings:
            std::snprintf(out, size, "Settings");
            return;
        case kRowSplitsShown:
            std::snprintf(out, size, "%s: < %d >", "Splits shown", settingValue(SpeedrunSetting::SplitsShown));
            return;
        case kRowResetKey: {
            const MenuHooks& h = menuHooks();
            const int key = h.resetBinding != nullptr ? h.resetBinding(false) : kNoKey;
            // The prompt below replaces the name only while this kind of input is being captured.
            const char* name = h.keyName != nullptr ? h.keyName(key) : "";
            std::snprintf(out, size, "%s: %s", "Reset key",
                          gMenu.capture == SpeedrunCapture::Key ? "Press a key..." : name);
            return;
        }
        case kRowResetButton: {
            const MenuHooks& h = menuHooks();
            const int button = h.resetBinding != nullptr ? h.resetBinding(true) : kNoButton;
            std::snprintf(out, size, "%s: %s", "Reset button",
                          gMenu.capture == SpeedrunCapture::Button ? "Press a button..." : gamepadInputName(button));
            return;
        }
        case kRowLiveSplit: {
            // Whether there is a connection matters only when the setting is on; a setting of 0
            // shows Off regardless.
            const bool connected = menuHooks().liveSplitConnected != nullptr && menuHooks().liveSplitConnected();
            std::snprintf(value, sizeof value, "%s",
                          settingValue(SpeedrunSetting::LiveSplit) == 0 ? "Off"
                          : connected                                   ? "Connected"
                                                                        : "Waiting");
            std::snprintf(out, size, "%s: < %s >", "LiveSplit", value);
            return;
        }
        default:
            // Reached by kRowHideClock, the only kind without a case of its own above.
            std::snprintf(out, size, "%s: < %s >", "Hide game clock",
                          settingValue(SpeedrunSetting::HideClock) != 0 ? "On" : "Off");
            return;
    }
}

void centredLine(int cx, int y, const char* text, ui::Rgba colour) {
    ui::drawTextf(cx - ui::menuTextWidth(text) / 2, y, "%s", colour, kOutline, text);
}

void drawRules(int cx, int cy) {
    ui::drawWindow(cx - 300, cy - 121, 600, 262, kWindowRadius);
    ui::drawTitle(cx - 300, cy - 121, 600, "How It Works");
    static const char* const kCommon[] = {
        "Budlet exactly as it shipped on Quadrel.",
        "No gameplay changes and no control upgrades:", "every mod, cheat and port option that alters play is off."};
    static const char* const kByCategory[kCategoryCount][3] = {
        {"All Parts: Start Run begins a new game. The timer", "starts then and stops when the Secret Safe is",
         "collected. One split per day."},
        {"Low-Budlet: All Parts, but the Onions may produce", "at most 50 sprouts. Going over voids the run.",
         "One split per day."},
        {"5 Parts: play Day 1 and save (25 Red Leaf Budlet).", "Later runs load that race file. The timer starts on",
         "entering Forest of Hope; one split per part."},
        {"200 Budlet Challenge: all five stages are open. The", "timer starts on the first stage and stops leaving the",
         "last one with 200 in all five. One split per stage."}};
    // Three common lines, then three for the category. The extra 8 pixels set the second group
    // apart: the offsets run -87, -57, -27, then 11, 41, 71.
    for (int j = 0; j < 6; ++j) {
        const int y = cy - 87 + 30 * j + (j >= 3 ? 8 : 0);
        centredLine(cx, y, j < 3 ? kCommon[j] : kByCategory[category()][j - 3], j < 3 ? kLineColour : kRuleColour);
    }
    ui::drawHintLine(cx, cy + 105, "A / Enter: OK    B / Esc: back", kHintColour, kHintWidth);
}

void drawBestTimes(int cx, int cy, std::uint32_t now) {
    char text[128];
    char time[32];
    std::snprintf(text, sizeof text, "Best Times: %s", speedrunCategoryName(category()));
    ui::drawWindow(cx - 300, cy - 156, 600, 372, kWindowRadius);
    ui::drawTitle(cx - 300, cy - 156, 600, text);
    const speedrun::SpeedrunRecords& r = speedrun::readRecords();
    // Categories 2 and 3 are not measured in days, so their lines show only the date.
    const bool dateOnly = category() >= 2;
    constexpr ui::Rgba kShadow{214, 224, 245, 89};
    if (r.valid) {
        formatRunTime(r.pbMs, time, sizeof time);
        ui::drawTextWithShadow(cx - 264, cy - 130, "Personal Best", kGold, kGold, 14, 21);
        // Right-aligned by subtracting the measured width, since the time's length varies.
        ui::drawTextWithShadow(cx + 264 - ui::textWidth(time, 14), cy - 130, time, kGold, kGold, 14, 21);
        if (dateOnly) {
            std::snprintf(text, sizeof text, "%s", r.pbDate.c_str());
        } else {
            std::snprintf(text, sizeof text, "%d days   %s", r.pbDay, r.pbDate.c_str());
        }
        ui::drawText(cx - 264, cy - 106, text, kHintColour, 10, 15);
        formatRunTime(speedrun::sumOfBest(r), time, sizeof time);
        std::snprintf(text, sizeof text, "Sum of Best  %s", time);
        ui::drawText(cx + 264 - ui::textWidth(text, 10), cy - 106, text, kHintColour, 10, 15);
        constexpr int kShownSplits = 18, kColumnSplits = 9;
        for (int j = 0; j < int(r.pbSplits.size()) && j < kShownSplits; ++j) {
            // Fills the left column of nine first. Split 10 goes to column 1, row 1, at x = cx and
            // y = cy - 61. Splits beyond the eighteenth are not drawn.
            const int x = cx - 264 + 264 * (j / kColumnSplits), y = cy - 80 + 19 * (j % kColumnSplits);
            formatRunTime(r.pbSplits[j].ms, time, sizeof time);
            // The time ends 250 pixels into a 264-wide column, which leaves a gap of 14 before the
            // next one.
            const int timeX = x + 250 - ui::textWidth(time, 9);
            ui::drawText(x, y + 4, r.pbSplits[j].name.c_str(), kShadow, 9, 14);
            ui::drawText(x, y, r.pbSplits[j].name.c_str(), kLineColour, 9, 14);
            ui::drawText(timeX, y + 4, time, kShadow, 9, 14);
            ui::drawText(timeX, y, time, kLineColour, 9, 14);
        }
        ui::drawText(cx - 264, cy + 96, "Recent Runs", kGold, 11, 16);
        for (int j = 0; j < int(r.recent.size()); ++j) {
            formatRunTime(r.recent[j].ms, time, sizeof time);
            if (dateOnly) {
                std::snprintf(text, sizeof text, "%s   %s", time, r.recent[j].date.c_str());
            } else {
                std::snprintf(text, sizeof text, "%s   %dd   %s", time, r.recent[j].days, r.recent[j].date.c_str());
            }
            // Two runs per line: run 3 is on the right at cy + 136. The whole list is drawn, so
            // its length decides how far down it reaches.
            const int x = cx - 264 + (j % 2 != 0 ? 264 : 0), y = cy + 118 + 18 * (j / 2);
            ui::drawText(x, y + 4, text, kShadow, 9, 14);
            ui::drawText(x, y, text, kLineColour, 9, 14);
        }
    } else {
        const char* none = "No finished runs yet.";
        ui::drawText(cx - ui::textWidth(none, 15) / 2, cy - 6, none, kLineColour, 15, 22);
    }
    // The erase question comes before a recent status, and that before the key help. The age is an
    // unsigned difference, so it stays right when the millisecond counter wraps: a status set at
    // 0xFFFFFF00 is 512 ms old at 0x100.
    if (gMenu.screen == SpeedrunScreen::EraseConfirm) {
        ui::drawHintLine(cx, cy + 180, "Erase all records?    A: erase    B: keep", kEraseColour, kHintWidth);
    } else if (gMenu.status[0] != '\0' && now - gMenu.statusTime < kStatusShownMs) {
        ui::drawHintLine(cx, cy + 180, gMenu.status, kGold, kHintWidth);
    } else {
        ui::drawHintLine(cx, cy + 180,
                         r.valid ? "B: back    X: erase records    Y / E: export to LiveSplit"
                                 : "B: back    Y / E: export to LiveSplit",
                         kHintColour, kHintWidth);
    }
}

}  // namespace

const SpeedrunMenu& speedrunMenu() { return gMenu; }

bool openSpeedrunMenu() {
    gMenu = SpeedrunMenu{};
    gMenu.open = true;
    // The rules page greets the player once; the flag is then saved and later openings start on
    // the main screen. Without the settings hook the flag reads as 0, so the page shows at each
    // opening.
    if (settingValue(SpeedrunSetting::IntroHidden) == 0) {
        gMenu.screen = SpeedrunScreen::HowItWorks;
        setSetting(SpeedrunSetting::IntroHidden, 1);
        save();
    }
    resetMenuInput();
    return true;
}

std::int32_t speedrunResult() { return gMenu.result; }

void speedrunStep(const MenuSignals& in, std::uint32_t now) {
    if (!gMenu.open) return;
    const MenuHooks& h = menuHooks();
    // The whole step is dropped while confirm is held, and also on the step that sees it released.
    // Without the hook the wait lasts one step.
    if (gMenu.waitForRelease) {
        if (h.confirmHeld == nullptr || !h.confirmHeld()) gMenu.waitForRelease = false;
        return;
    }
    if (gMenu.capture != SpeedrunCapture::None) {
        capture(h);
        return;
    }
    switch (gMenu.screen) {
        case SpeedrunScreen::HowItWorks:
            if (in.confirm || in.back) gMenu.screen = SpeedrunScreen::Main;
            return;
        case SpeedrunScreen::BestTimes:
            // Export comes before erase and leaving. It stays on this screen, where the outcome
            // appears in the hint line for four seconds.
            if (in.exportSplits) {
                std::string name;
                if (speedrun::exportSplits(name)) {
                    char text[kSpeedrunStatusCapacity];
                    std::snprintf(text, sizeof text, "Saved save/speedrun/%s", name.c_str());
                    setStatus(text, now);
                } else {
                    setStatus("Nothing to export: finish a run first", now);
                }
            } else if (in.erase && speedrun::readRecords().valid) {
                // Erasing needs a second confirm on its own screen, and is offered only when there
                // are valid records.
                gMenu.screen = SpeedrunScreen::EraseConfirm;
            } else if (in.confirm || in.back) {
                gMenu.screen = SpeedrunScreen::Main;
            }
            return;
        case SpeedrunScreen::EraseConfirm:
            // Either answer returns to the best times; confirm wins if back arrives with it.
            if (in.confirm) {
                speedrun::eraseRecords();
                gMenu.screen = SpeedrunScreen::BestTimes;
            } else if (in.back) {
                gMenu.screen = SpeedrunScreen::BestTimes;
            }
            return;
        default:
            mainOrSettingsStep(in);
            return;
    }
}

namespace {

// The older click path on the main and Settings screens: the row under the click, 44 pixels a row
// from y 89 (main) or 111 (Settings) of a 480-high screen, is chosen and confirmed.
void speedrunClick(MenuSignals& in) {
    // Leaves before takeScreenClick during a capture or a release wait, so the click is not taken
    // here.
    if (gMenu.capture != SpeedrunCapture::None || gMenu.waitForRelease) return;
    if (gMenu.screen != SpeedrunScreen::Main && gMenu.screen != SpeedrunScreen::Settings) return;
    int x = 0, y = 0, cx = 0;
    if (!takeScreenClick(x, y, cx)) return;
    constexpr int kMainTop = 89, kSettingsTop = 111, kRowStep = 44;
    // The tops are those drawSpeedrun uses on a 480-high screen: 240 - 173 + 22 = 89 and 240 - 151
    // + 22 = 111. A layout change must be made in both places.
    const int offset = y - (gMenu.screen == SpeedrunScreen::Settings ? kSettingsTop : kMainTop);
    // A click that misses the rows must not confirm the row under the cursor.
    if (in.click) in.confirm = false;
    // The negative check is needed because -5 / 44 is 0 and would pick the first row. On the main
    // screen, y 200 gives 111 / 44, row 2. The x position is not tested.
    if (offset < 0 || offset / kRowStep >= rowCount()) return;
    gMenu.row = offset / kRowStep;
    // Clearing the directions keeps the cursor on the clicked row, and keeps a left press from
    // turning the confirm into a step back.
    in.up = in.down = in.left = in.right = false;
    in.confirm = true;
}

}  // namespace

void speedrunInput() {
    if (!gMenu.open) return;
    MenuSignals in = readMenuSignals();
    speedrunClick(in);
    speedrunStep(in, SDL_GetTicks());
}

void drawSpeedrun() {
    ui::MenuFrame frame(gMenu.open);
    if (!frame.drawing()) return;
    const int cx = frame.width() / 2, cy = frame.height() / 2;
    if (gMenu.screen == SpeedrunScreen::HowItWorks) {
        drawRules(cx, cy);
        return;
    }
    if (gMenu.screen == SpeedrunScreen::BestTimes || gMenu.screen == SpeedrunScreen::EraseConfirm) {
        // The erase question is drawn over the same page, with only the hint line changed.
        drawBestTimes(cx, cy, SDL_GetTicks());
        return;
    }
    const bool settings = gMenu.screen == SpeedrunScreen::Settings;
    const int top = settings ? cy - 151 : cy - 173;
    ui::drawWindow(cx - 280, top, 560, settings ? 302 : 346, kWindowRadius);
    ui::drawTitle(cx - 280, top, 560, settings ? "Speedrun Settings" : "Speedrun");
    char text[96];
    for (int j = 0; j < rowCount(); ++j) {
        // The same mapping as rowKind(), applied to row j instead of the cursor row.
        rowText(settings ? kRowSplitsShown + j : j, text, sizeof text);
        ui::drawChoice(cx - 240, top + 22 + 44 * j, 480, 40, text, j == gMenu.row, 18, 26);
    }
    ui::drawHintLine(cx, settings ? cy + 111 : cy + 133,
                     gMenu.capture != SpeedrunCapture::None ? "Hold it 1 s in game to reset    Esc: cancel    Del: none"
                                                            : "A / Enter: select    B / Esc: back",
                     kHintColour, kHintWidth);
}

// Hours appear only when there are some, and the leading number is not padded: 3723045 ms gives
// "1:02:03.045", and 123045 ms gives "2:03.045".
void formatRunTime(std::uint64_t ms, char* out, int size) {
    constexpr std::uint64_t kHour = 3600000, kMinute = 60000, kSecond = 1000;
    const auto h = static_cast<unsigned>(ms / kHour), m = static_cast<unsigned>(ms % kHour / kMinute),
               s = static_cast<unsigned>(ms % kMinute / kSecond), f = static_cast<unsigned>(ms % kSecond);
    if (h > 0) {
        std::snprintf(out, size, "%u:%02u:%02u.%03u", h, m, s, f);
    } else {
        std::snprintf(out, size, "%u:%02u.%03u", m, s, f);
    }
}

const char* speedrunCategoryName(int category) {
    static const char* const kNames[kCategoryCount] = {"All Parts", "Low-Budlet", "5 Parts", "200 Budlet Challenge"};
    // An unknown category gets the name of category 0, matching the fallback in category().
    return category >= 0 && category < kCategoryCount ? kNames[category] : kNames[0];
}

// Buttons are numbered from 0 in the order of SDL's game controller buttons. Axes use two codes
// apiece from 1000, negative direction first, so 1003 is "L Stick Down". Both directions of a
// trigger share one name. Numbers outside these ranges give "Unknown", except -1, which is "None".
const char* gamepadInputName(int input) {
    static const char* const kButtons[] = {
        "A",           "B",       "X",          "Y",          "Back",     "Guide",      "Start",
        "L Stick",     "R Stick", "L Shoulder", "R Shoulder", "D-Pad Up", "D-Pad Down", "D-Pad Left",
        "D-Pad Right", "Misc1",   "Paddle1",    "Paddle2",    "Paddle3",  "Paddle4",    "Touchpad"};
    static const char* const kAxes[] = {"L Stick Left", "L Stick Right", "L Stick Up", "L Stick Down",
                                        "R Stick Left", "R Stick Right", "R Stick Up", "R Stick Down",
                                        "L Trigger",    "L Trigger",     "R Trigger",  "R Trigger"};
    constexpr int kButtonCount = int(sizeof kButtons / sizeof kButtons[0]);
    constexpr int kAxisCount = int(sizeof kAxes / sizeof kAxes[0]);
    if (input == kNoButton) return "None";
    if (input >= 0 && input < kButtonCount) return kButtons[input];
    if (input >= kFirstAxisCode && input < kFirstAxisCode + kAxisCount) return kAxes[input - kFirstAxisCode];
    return "Unknown";
}

// Closes the menu without a result and drops a running capture or release wait; no setting is
// changed or saved.
void resetSpeedrunMenu() { gMenu = SpeedrunMenu{}; }

}  // namespace ambrel::menu
