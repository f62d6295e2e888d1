/*
 * Edits the seed and option flags of the next randomizer run and shows the code of the run being
 * played. One state, gMenu, is reset by the two openers, changed by randomizerStep and read by the
 * drawing code. Per frame, randomizerInput adds typed text to the code entry, turns a click into
 * menu signals and then runs the step. Option changes go straight into nextRun(), so leaving with
 * back does not undo them. The pause card instead reads the rules saved with the file being
 * played.
 */
#include "game/port/menus/randomizer_menu.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "game/port/card/save_requests.h"
#include "game/port/menus/menu_pointer.h"
#include "game/port/randomizer_run.h"
#include "game/port/randomizer_seed.h"
#include "game/port/ui/menu_kit.h"
#include "game/port/ui/menu_widgets.h"
#include "game/port/ui/randomizer_code_copy.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::randomizer {

namespace {
// Flag bits of the option rows: row 0 bit 0, rows 1 and 2 two bits each, rows 3..6 bits 5..8.
constexpr int kRowShift[kOptionRows] = {0, 1, 3, 5, 6, 7, 8};
// Mask for the rows that store a value wider than one bit.
constexpr std::uint32_t kTwoBits = 0x3;
bool twoBitRow(int row) { return row == 1 || row == 2; }

// A row's value in a set of flags.
int flagValue(std::uint32_t flags, int row) {
    // Rejects the row before it indexes kRowShift, so a non-option row such as the seed row reads
    // as 0.
    if (row < 0 || row >= kOptionRows) return 0;
    // Shifts the row's lowest bit down to bit 0. With flags 0x0A, row 1 gives 0x0A >> 1 = 5, and 5
    // & 3 = 1; row 2 gives 0x0A >> 3 = 1, so both read as 1.
    const std::uint32_t bits = flags >> kRowShift[row];
    return int(twoBitRow(row) ? bits & kTwoBits : bits & 1u);
}
}  // namespace

int optionValue(int row) { return flagValue(nextRun().flags, row); }

void setOptionValue(int row, int value) {
    if (row < 0 || row >= kOptionRows) return;
    // The mask covers just this row's bits, so the other rows survive the write. Setting row 2 to
    // 2 in flags 0x1A clears 0x18, leaving 0x02, and ors in 0x10, giving 0x12.
    const std::uint32_t mask = (twoBitRow(row) ? kTwoBits : 1u) << kRowShift[row];
    const std::uint32_t bits = twoBitRow(row) ? std::uint32_t(value) & kTwoBits : (value != 0 ? 1u : 0u);
    nextRun().flags = (nextRun().flags & ~mask) | (bits << kRowShift[row]);
}

// The menu steps a value modulo this count. A row outside the options also gets 2, so callers
// check the row first.
int optionValueCount(int row) { return twoBitRow(row) ? 3 : 2; }

}  // namespace ambrel::randomizer

namespace ambrel::menu {

namespace {

// The result stays here after the menu closes, so it can still be read until the next opening
// resets it.
RandomizerMenu gMenu;

constexpr ui::Rgba kCursor{255, 229, 120, 255};
constexpr ui::Rgba kOutline{8, 12, 28, 255};
constexpr ui::Rgba kLabel{190, 200, 220, 255};
constexpr ui::Rgba kHint{150, 165, 195, 255};
constexpr ui::Rgba kGold{255, 214, 90, 255};
constexpr ui::Rgba kWhite{232, 238, 252, 255};
constexpr ui::Rgba kSecond{176, 192, 222, 255};
constexpr ui::Rgba kSummary{214, 224, 245, 255};
constexpr int kHintWidth = 570;
// A code in the form the entry prompt shows has 24 characters, which leaves room for the
// terminator.
constexpr int kShareCodeBuffer = 32;

// Indexed by option row, in the same order as kRowShift; a row moved here must move there, in
// kValueNames and in description() as well.
const char* const kRowLabels[randomizer::kOptionRows] = {
    "Ship parts", "Enemies", "Bosses", "Bosses <-> enemies", "Wisps and sporelets", "Final boss", "Daily layout"};
// The second index is the row's current value. Two-value rows leave the third name empty because
// their value comes from a single bit.
const char* const kValueNames[randomizer::kOptionRows][3] = {{"Vanilla", "Shuffled", ""},
                                                             {"Vanilla", "Shuffled", "Chaos"},
                                                             {"Vanilla", "Shuffled", "Chaos"},
                                                             {"No", "Yes", ""},
                                                             {"Vanilla", "Randomized", ""},
                                                             {"Fixed", "Randomized", ""},
                                                             {"Same every day", "Changes each day", ""}};

// Does nothing when no entry is running, so it can be called before any reset. SDL text input is
// stopped only if the entry itself started it; a screen that already had it on keeps it.
void endEntry() {
    if (!gMenu.entryActive) return;
    gMenu.entryActive = false;
    if (!gMenu.textInputWasOn) SDL_StopTextInput();
}

// An empty text is ignored without a message. Nothing here stores the parsed values; only the
// success of parseShareCode is looked at, and a failure sets the time until which drawSettings
// shows the invalid-code line.
void applyCode(const char* text, std::uint32_t now) {
    if (text[0] != '\0' && !randomizer::parseShareCode(text)) gMenu.invalidUntil = now + kInvalidCodeShownMs;
}

// The clipboard text (SDL2), or empty.
void readClipboard(char (&buffer)[kCodeEntryCapacity + 1]) {
    // appendCodeText adds after what is already there, so emptying first makes a paste replace the
    // old text.
    buffer[0] = '\0';
    // SDL hands over an allocated string that has to be released with SDL_free.
    char* clip = SDL_GetClipboardText();
    if (clip != nullptr) {
        appendCodeText(buffer, clip);
        SDL_free(clip);
    }
}

void copyNextRunCode() {
    char code[kShareCodeBuffer];
    randomizer::formatShareCode(randomizer::nextRun().seed, randomizer::nextRun().flags, code, sizeof code);
    SDL_SetClipboardText(code);
}

// The seed and flags of the file being played (its saved rules record).
randomizer::RunSeed currentRun() {
    // Returned by value, so edits to nextRun() in the menu never show up on the card of the
    // running file.
    const card::RunRules& rules = card::cardCheck().runRules;
    return {rules.randomizerFlags, rules.seed};
}

// Handles one signal per call, in the order paste, backspace, confirm, back. Up and down are not
// looked at, so the cursor stays on the seed row until the entry ends.
void entryStep(const MenuSignals& in, std::uint32_t now) {
    if (in.ctrlV) {
        // A paste overwrites what was typed and ends the entry at once, whether or not the code
        // was valid. An empty clipboard just closes the entry and keeps the current seed and
        // flags.
        readClipboard(gMenu.entry);
        if (gMenu.entry[0] != '\0') applyCode(gMenu.entry, now);
        endEntry();
        return;
    }
    if (in.backspace) {
        // The length check keeps an empty entry from writing in front of the buffer.
        const std::size_t n = std::strlen(gMenu.entry);
        if (n > 0) gMenu.entry[n - 1] = '\0';
        return;
    }
    if (in.confirm) {
        applyCode(gMenu.entry, now);
        endEntry();
        return;
    }
    // Back drops the typed text without parsing it, so nextRun() is unchanged.
    if (in.back) endEntry();
}

void settingsStep(const MenuSignals& in, std::uint32_t now) {
    // Adding the row count minus one steps back without a negative remainder: from row 0, (0 + 9)
    // % 10 is row 9.
    if (in.up) gMenu.row = (gMenu.row + kRandomizerRows - 1) % kRandomizerRows;
    if (in.down) gMenu.row = (gMenu.row + 1) % kRandomizerRows;
    const int row = gMenu.row;
    if (row < randomizer::kOptionRows && (in.left || in.right)) {
        const int count = randomizer::optionValueCount(row);
        // Left adds count - 1, which is one step back modulo count: on a three-value row, 0 goes
        // to 2. Left wins if both directions arrive together.
        randomizer::setOptionValue(row, (randomizer::optionValue(row) + (in.left ? count - 1 : 1)) % count);
    } else if (row == kRandomizerSeedRow && in.ctrlC) {
        copyNextRunCode();
    } else if (row == kRandomizerSeedRow && in.ctrlV) {
        // A local buffer, because a paste here works without opening the entry and leaves
        // gMenu.entry alone.
        char text[kCodeEntryCapacity + 1];
        readClipboard(text);
        applyCode(text, now);
    }
    if (in.confirm) {
        if (row < randomizer::kOptionRows) {
            const int count = randomizer::optionValueCount(row);
            randomizer::setOptionValue(row, (randomizer::optionValue(row) + 1) % count);
        } else if (row == kRandomizerSeedRow) {
            gMenu.entryActive = true;
            // The entry starts blank instead of with the current code, so confirming at once
            // changes nothing.
            gMenu.entry[0] = '\0';
            // Remembered before SDL_StartTextInput, since endEntry needs the earlier state to
            // decide whether to stop text input.
            gMenu.textInputWasOn = SDL_IsTextInputActive() == SDL_TRUE;
            if (!gMenu.textInputWasOn) SDL_StartTextInput();
        } else if (row == kRandomizerNewSeedRow) {
            // Only the seed changes; the option flags keep their values.
            randomizer::nextRun().seed = randomizer::freshSeed();
        } else {
            gMenu.result = 1;
            gMenu.open = false;
        }
        // Leaving here lets confirm win over back in the same frame; otherwise the block below
        // could replace result 1 with 2.
        return;
    }
    if (in.back) {
        gMenu.result = 2;
        gMenu.open = false;
    }
}

// Draws text centred on cx, shrinking it one size at a time until it fits fitWidth. It stops at
// size 10, so a very long line can still be wider than the limit.
void shadowText(int cx, int y, const char* text, ui::Rgba colour, int size, int fitWidth) {
    while (size > 10 && ui::textWidth(text, size) > fitWidth) --size;
    // The shadow is the text's own colour at alpha 89, about 35 percent.
    const ui::Rgba shadow{colour.r, colour.g, colour.b, 89};
    const int x = cx - ui::textWidth(text, size) / 2;
    // Drawn before the text so that the text covers it. The offset grows with the size: 6 pixels
    // down at size 16, 4 at size 12.
    ui::drawText(x, y + (3 * size) / 8, text, shadow, size, (3 * size) / 2);
    ui::drawText(x, y, text, colour, size, (3 * size) / 2);
}

// Returns static text, so the pointer stays valid after the call. For option rows the text follows
// the current value, with the columns in the order of kValueNames.
const char* description(int row) {
    static const char* const kTexts[randomizer::kOptionRows][3] = {
        {"Every ship part is where it always was.",
         "The 29 remaining ship parts swap places. Each zone keeps its count.", ""},
        {"Regular enemies are left as they are.", "Enemies are replaced by others of the same kind.",
         "Any enemy can appear anywhere. Expect the unexpected."},
        {"Bosses are left as they are.", "Bosses trade arenas with each other.",
         "Any boss can appear in any boss arena."},
        {"Bosses and regular enemies are shuffled separately.",
         "Bosses may replace regular enemies, and enemies may replace bosses.", ""},
        {"Wisps and sporelets stay as they are.", "Wisps and sporelets are included. Much harder.", ""},
        {"The Emperor Grumlord keeps the Final Trial.", "The Final Trial boss is randomized too. Experimental.", ""},
        {"Each spot keeps the same replacement for the whole run.",
         "Respawning enemies are re-rolled each day. Parts never move.", ""}};
    if (row < randomizer::kOptionRows) return kTexts[row][randomizer::optionValue(row)];
    if (row == kRandomizerSeedRow) return "This world and its settings in one code. A: enter a friend's. Ctrl+C: copy.";
    if (row == kRandomizerNewSeedRow) return "Roll a new random seed.";
    return "Next: difficulty and game mode. The tutorial is always skipped.";
}

// A line of the intro's points: size 13 shrunk to fit, or the console font without the layer.
void pointLine(int x, int y, const char* text, ui::Rgba colour) {
    constexpr int kFitWidth = 521, kSmallest = 10;
    if (!ui::textLayerOpen()) {
        // Passing the text as an argument to a fixed "%s" keeps a percent sign in it from being
        // read as a format. This path does not shrink the text.
        ui::drawTextf(x, y, "%s", colour, kOutline, text);
        return;
    }
    int size = 13;
    while (size > kSmallest && ui::textWidth(text, size) > kFitWidth) --size;
    ui::drawText(x, y, text, colour, size, (3 * size) / 2);
}

void drawIntro(int cx, int cy) {
    ui::drawWindow(cx - 310, cy - 170, 620, 360, 22);
    ui::drawTitle(cx - 310, cy - 170, 620, "Randomizer");
    shadowText(cx, cy - 136, "Every run is a brand new expedition.", kGold, 16, 561);
    static const char* const kPoints[4][2] = {
        {"Enemies, bosses and ship parts get shuffled.", "Choose how wild it gets when you start a new file."},
        {"Same seed and settings, same world.", "Share your seed to race a friend."},
        {"No tutorial: start on Day 2.", "You begin with the first ship part and 20 red Budlet."},
        {"Separate saves.", "Randomizer files never touch your normal ones."}};
    constexpr int kBulletSize = 10, kBulletRadius = 5;
    constexpr ui::Rgba kBulletTop{255, 236, 140, 255}, kBulletBottom{220, 160, 40, 255};
    for (int i = 0; i < 4; ++i) {
        const int y = cy - 88 + 58 * i;
        // Bullets are drawn only when the text layer is closed. The null checks are needed because
        // the renderer is dereferenced. A radius of 5 on a 10 pixel square gives a disc.
        if (!ui::textLayerOpen() && gsys != nullptr && gsys->renderer != nullptr) {
            ui::fillRoundedRect(*gsys->renderer, cx - 270, y - 18, kBulletSize, kBulletSize, kBulletRadius, kBulletTop,
                                kBulletBottom);
        }
        pointLine(cx - 246, y, kPoints[i][0], kWhite);
        pointLine(cx - 246, y + 23, kPoints[i][1], kSecond);
    }
    ui::drawHintLine(cx, cy + 156, "A / Enter: continue    B / Esc: back", kHint, kHintWidth);
}

void drawSettings(int cx, int cy) {
    ui::drawWindow(cx - 320, cy - 233, 640, 466, 22);
    ui::drawTitle(cx - 320, cy - 233, 640, "Randomizer Settings");
    char text[64];
    for (int i = 0; i < kRandomizerRows; ++i) {
        // On a 480-high frame cy is 240, so row 0 is at y 45 and its box at 37, and the Continue
        // box is at 331. randomizerClick has these numbers as constants, so a change of layout
        // here must be repeated there.
        const int y = cy - 195 + 32 * i;
        const bool cursor = gMenu.row == i;
        if (cursor) {
            // The marker sits left of whatever the row draws first: the label on option and seed
            // rows, the button on the new-seed and Continue rows.
            const int x = i <= kRandomizerSeedRow ? cx - 298 : i == kRandomizerNewSeedRow ? cx + 12 : cx - 133;
            ui::drawTextf(x, i == kRandomizerContinueRow ? y + 6 : y, ">", kCursor, kOutline);
        }
        if (i < randomizer::kOptionRows || i == kRandomizerSeedRow) {
            int size = 13;
            const char* label = i < randomizer::kOptionRows ? kRowLabels[i] : "Seed code";
            while (size > 10 && ui::textWidth(label, size) > 300) --size;
            const ui::Rgba colour = cursor ? kCursor : kLabel;
            ui::drawText(cx - 280, y + (3 * size) / 8, label, ui::Rgba{colour.r, colour.g, colour.b, 89}, size,
                         (3 * size) / 2);
            ui::drawText(cx - 280, y, label, colour, size, (3 * size) / 2);
        }
        if (i < randomizer::kOptionRows) {
            std::snprintf(text, sizeof text, "<  %s  >", kValueNames[i][randomizer::optionValue(i)]);
            ui::drawChoice(cx + 30, y - 8, 250, 28, text, cursor, 15, 22);
        } else if (i == kRandomizerSeedRow) {
            if (gMenu.entryActive) {
                // The trailing bar stands in for a text cursor; the entry can only be changed at
                // its end.
                std::snprintf(text, sizeof text, "%s|", gMenu.entry);
            } else {
                // Formatted anew at each draw, so a changed option or seed shows in the code at
                // once.
                randomizer::formatShareCode(randomizer::nextRun().seed, randomizer::nextRun().flags, text, sizeof text);
            }
            ui::drawChoice(cx + 30, y - 8, 250, 28, text, cursor, 11, 17);
        } else if (i == kRandomizerNewSeedRow) {
            ui::drawChoice(cx + 30, y - 8, 250, 28, "New random seed", cursor, 13, 20);
        } else {
            ui::drawChoice(cx - 115, y - 2, 230, 28, "Continue", cursor, 18, 26);
        }
    }
    // The entry prompt comes first, then the invalid-code message while its time lasts, then the
    // text for the row. invalidUntil is 0 after a reset, so no message shows on opening.
    const char* line = gMenu.entryActive ? "Type or paste (Ctrl+V) a friend's code: RND-XXXXXX-XXXXXX-XXXXXX"
                       : SDL_GetTicks() < gMenu.invalidUntil ? "That code is not valid, so your code was kept."
                                                             : description(gMenu.row);
    shadowText(cx, cy + 169, line, kWhite, 12, 580);
    ui::drawHintLine(cx, cy + 199,
                     gMenu.entryActive ? "Enter / A: confirm    Esc / B: cancel"
                                       : "Arrows: change    A / Enter: select    B / Esc: back",
                     kHint, kHintWidth);
}

}  // namespace

const RandomizerMenu& randomizerMenu() { return gMenu; }

void openRandomizerIntro() {
    // Must come before the reset: the reset clears entryActive and textInputWasOn, and SDL text
    // input started by an entry would then stay on.
    endEntry();
    gMenu = RandomizerMenu{};
    gMenu.open = true;
    resetMenuInput();
}

void openRandomizerSettings() {
    endEntry();
    gMenu = RandomizerMenu{};
    gMenu.open = true;
    gMenu.form = RandomizerForm::Settings;
    // The cursor starts on Continue, so a single confirm accepts the current options.
    gMenu.row = kRandomizerContinueRow;
    // Opening the form rolls a new seed but leaves the flags from before. A seed taken from a
    // friend's code is therefore lost if the form is opened again.
    randomizer::nextRun().seed = randomizer::freshSeed();
    resetMenuInput();
}

std::int32_t randomizerResult() { return gMenu.result; }

// The now value must come from the SDL_GetTicks clock, because drawSettings compares invalidUntil
// with that clock.
void randomizerStep(const MenuSignals& in, std::uint32_t now) {
    if (!gMenu.open) return;
    if (gMenu.form == RandomizerForm::Intro) {
        if (in.confirm || in.back) {
            // Confirm wins when both arrive in the same frame.
            gMenu.result = in.confirm ? 1 : 2;
            gMenu.open = false;
        }
        return;
    }
    if (gMenu.entryActive) {
        entryStep(in, now);
        return;
    }
    settingsStep(in, now);
}

namespace {

// The older click path over the settings rows: rows 0..8 from y 37 + 32 i, 28 high; on an option
// row the right part steps the value down or up, on the seed rows a click confirms, and the
// Continue button takes one at y 331..359.
void randomizerClick(MenuSignals& in) {
    // The intro has no rows to hit, and during a code entry a click must not move the cursor off
    // the seed row.
    if (gMenu.form != RandomizerForm::Settings || gMenu.entryActive) return;
    int x = 0, y = 0, cx = 0;
    if (!takeScreenClick(x, y, cx)) return;
    // The click acts where it lands, not as a confirm anywhere.
    if (in.click) in.confirm = false;
    constexpr int kFirstRowY = 37, kRowStep = 32, kRowHeight = 28, kClickRows = 9;
    constexpr int kLeftFrom = 30, kRightFrom = 155, kContinueTop = 331, kContinueBottom = 359;
    // Only y is tested, so a click beside the button at that height also counts as Continue.
    if (y >= kContinueTop && y <= kContinueBottom) {
        gMenu.row = kRandomizerRows - 1;
        in.confirm = true;
        return;
    }
    for (int row = 0; row < kClickRows; ++row) {
        const int top = kFirstRowY + kRowStep * row;
        // Rows are 32 apart and 28 high, which leaves small gaps where a click does nothing. A
        // click at y 140 hits row 3, which covers 133 to 161; y 67 falls between rows 0 and 1.
        if (y < top || y > top + kRowHeight) continue;
        gMenu.row = row;
        if (row >= randomizer::kOptionRows) {
            // The seed row then opens its code entry and the new-seed row rolls a seed, both
            // through settingsStep.
            in.confirm = true;
        } else if (x >= cx + kRightFrom) {
            // The value box starts at cx + 30 and is 250 wide, so cx + 155 is its middle. A click
            // left of the box only moves the cursor.
            in.right = true;
        } else if (x >= cx + kLeftFrom) {
            in.left = true;
        }
        // Without this, a direction pressed in the same frame would move the cursor off the
        // clicked row before settingsStep acts on it.
        in.up = in.down = false;
        return;
    }
}

}  // namespace

void randomizerInput() {
    if (!gMenu.open) return;
    const MenuHooks& h = menuHooks();
    // Typed text goes in before the step, so letters arriving in the same frame as Enter are part
    // of the confirmed code.
    if (gMenu.entryActive && h.takeTypedText != nullptr) randomizerTextInput(h.takeTypedText());
    MenuSignals in = readMenuSignals();
    // Has to run before the step, because it rewrites the signals that the step reads.
    randomizerClick(in);
    randomizerStep(in, SDL_GetTicks());
}

void randomizerTextInput(const char* text) {
    if (gMenu.open && gMenu.entryActive) appendCodeText(gMenu.entry, text);
}

// The buffer must already be terminated. Dropped characters do not count towards the limit, and
// text beyond it is cut off silently: "rnd-1a 2b" is appended as "RND-1A2B". A null text appends
// nothing.
void appendCodeText(char (&buffer)[kCodeEntryCapacity + 1], const char* text) {
    std::size_t n = std::strlen(buffer);
    for (const char* p = text; p != nullptr && *p != '\0' && n < kCodeEntryCapacity; ++p) {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which bytes above 127 can be where char is signed.
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        if (c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) buffer[n++] = c;
    }
    buffer[n] = '\0';
}

void drawRandomizer() {
    ui::MenuFrame frame(gMenu.open);
    if (!frame.drawing()) return;
    const int cx = frame.width() / 2, cy = frame.height() / 2;
    if (gMenu.form == RandomizerForm::Intro) {
        drawIntro(cx, cy);
    } else {
        drawSettings(cx, cy);
    }
}

void drawRandomizerCard() {
    if (!randomizer::isActive()) return;
    ui::MenuFrame frame(true);
    if (!frame.drawing()) return;
    const int cx = frame.width() / 2, h = frame.height();
    const randomizer::RunSeed run = currentRun();
    char code[kShareCodeBuffer];
    randomizer::formatShareCode(run.seed, run.flags, code, sizeof code);
    ui::drawWindow(cx - 230, h - 92, 460, 74, 16);
    shadowText(cx, h - 82, code, kGold, 15, 430);
    char summary[160];
    // The tests of bits 5 to 8 are rows 3 to 6 of kRowShift. Flags 0x122 give "Parts Vanilla  -
    // Enemies Shuffled  -  Bosses Vanilla  +Mix  +Daily".
    std::snprintf(summary, sizeof summary, "Parts %s  -  Enemies %s  -  Bosses %s%s%s%s%s",
                  kValueNames[0][randomizer::flagValue(run.flags, 0)],
                  kValueNames[1][randomizer::flagValue(run.flags, 1)],
                  kValueNames[2][randomizer::flagValue(run.flags, 2)], (run.flags & (1u << 5)) != 0 ? "  +Mix" : "",
                  (run.flags & (1u << 6)) != 0 ? "  +Wisps" : "", (run.flags & (1u << 7)) != 0 ? "  +Final" : "",
                  (run.flags & (1u << 8)) != 0 ? "  +Daily" : "");
    // Measured at size 10; a summary wider than 430 drops to size 9, so it stays within the
    // 460-wide card more easily when many options are on.
    const bool wide = ui::textWidth(summary, 10) > 430;
    ui::drawText(cx - ui::textWidth(summary, wide ? 9 : 10) / 2, h - 56, summary, kSummary, wide ? 9 : 10,
                 wide ? 13 : 15);
    ui::drawText(cx - ui::textWidth("Ctrl+C: copy code", 9) / 2, h - 38, "Ctrl+C: copy code", kHint, 9, 13);
}

void copyShareCodeOnCtrlC() {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    // Either Ctrl key counts. The state is passed on even when nothing is held, so
    // takeRandomizerCodeCopy also sees the release between two presses.
    const bool held = (SDL_GetModState() & KMOD_CTRL) != 0 && keys != nullptr && keys[SDL_SCANCODE_C] != 0;
    char code[ui::kRandomizerCodeBytes];
    if (ui::takeRandomizerCodeCopy(held, code)) SDL_SetClipboardText(code);
}

void endRandomizerTextEntry() { endEntry(); }

}  // namespace ambrel::menu
