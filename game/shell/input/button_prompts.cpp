/*
 * Collects the button icons drawn during a frame and, when the frame is presented, turns them into
 * the rectangles a pointer can click; it also translates icon textures into letters, pad buttons
 * and label text. recordDrawnPrompt fills the drawn list, and promptFramePresented rebuilds the
 * targets from it, logs changes if asked and empties the list. The targets therefore describe the
 * last presented frame while the next one is being drawn. Label places form a separate list that
 * lasts until it is cleared. One shared state object holds all of this.
 */
#include "game/shell/input/button_prompts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/port/speedrun_mode.h"
#include "game/shell/input/controller_assignment.h"
#include "game/shell/input/input_bindings.h"
#include "game/shell/input/input_devices.h"
#include "game/shell/input/input_layer.h"
#include "platform/system_info.h"

namespace ambrel::input {

namespace {

struct LetterEntry {
    const char* texture;
    char letter;
};
constexpr std::array<LetterEntry, 11> kLetters = {{
    {"a_40.bti", 'a'},
    {"a_btn.bti", 'a'},
    {"b_btn.bti", 'b'},
    {"x_btn.bti", 'x'},
    {"y_btn.bti", 'y'},
    {"z_btn.bti", 'z'},
    {"l_btn.bti", 'l'},
    {"r_btn.bti", 'r'},
    {"c_btn.bti", 'c'},   // C-stick glyph
    {"3d_btn.bti", 's'},  // main stick glyph
    {"st_btn.bti", 'p'},
}};

constexpr int kNoAction = -1;
constexpr const char* kDiagramScreen = "cont_00.blo";

// Label panes that grow a prompt's rectangle.
constexpr int kLabelMaxWidth = 320;   // pixels
constexpr int kLabelMaxGap = 24;      // pixels between the label and the grown rectangle
constexpr int kLogMoveThreshold = 3;  // pixels a rectangle must move to be logged again

// The lists have different lifetimes: drawn is refilled each frame, targets stay until the next
// present, places stay until cleared, and logged keeps the prompts as last written to the log.
struct Prompts {
    // -1 means that no particular player is asked about.
    int player = -1;
    DrawnPrompt drawn[kDrawnPromptCapacity];
    int drawnCount = 0;
    PromptTarget targets[kPromptTargetCapacity];
    int targetCount = 0;
    LabelPlace places[kLabelPlaceCapacity];
    int placeCount = 0;
    long frame = 0;
    bool logChecked = false;
    bool logOn = false;
    bool pointerFree = false;
    DrawnPrompt logged[kDrawnPromptCapacity];
    int loggedCount = -1;  // nothing logged yet
    bool loggedPointerFree = false;
};

// Built on the first call, so it is ready whenever another function here needs it.
Prompts& prompts() {
    static Prompts state;
    return state;
}

// Returns a pointer into the given path, valid as long as that path is; both kinds of slash
// separate folders, and null gives an empty name.
const char* fileName(const char* path) {
    if (path == nullptr) return "";
    const char* name = path;
    for (const char* c = path; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\') name = c + 1;
    }
    return name;
}

template <std::size_t N>
void copyCut(char (&field)[N], const char* text) {
    // Text too long for the field is cut and still terminated; null becomes an empty text.
    std::snprintf(field, N, "%s", text != nullptr ? text : "");
}

int letterAction(char letter) {
    switch (letter) {
        case 'a':
            return kActionA;
        case 'b':
            return kActionB;
        case 'x':
            return kActionX;
        case 'y':
            return kActionY;
        case 'z':
            return kActionZ;
        case 'l':
            return kActionL;
        case 'r':
            return kActionR;
        case 'c':
            return kActionCStickUp;  // the C-stick group
        // Start ('p') and the main stick ('s') end here, and promptLabel shows "?" for them.
        default:
            return kNoAction;
    }
}

int height(const TargetRect& r) { return r.y1 - r.y0; }
int width(const TargetRect& r) { return r.x1 - r.x0; }

// Two rectangles on one line: their vertical overlap is at least half the smaller height.
bool sameLine(const TargetRect& a, const TargetRect& b) {
    // Negative when one rectangle lies wholly above the other. Heights of 20 and 40 that share 10
    // pixels pass, as 2 * 10 >= 20.
    const int overlap = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return 2 * overlap >= std::min(height(a), height(b));
}

// Negative when the two overlap sideways: 0..10 and 15..20 give max(5, -20) = 5.
int horizontalGap(const TargetRect& a, const TargetRect& b) { return std::max(b.x0 - a.x1, a.x0 - b.x1); }

TargetRect unite(const TargetRect& a, const TargetRect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// A label left (or right) of the prompt belongs to it unless another icon on the line is nearer.
bool nearestIconIsPrompt(const TargetRect& prompt, const TargetRect& label, const PromptSibling* siblings, int count) {
    int own = 0;
    if (label.x1 <= prompt.x0) {
        own = prompt.x0 - label.x1;
    } else if (label.x0 >= prompt.x1) {
        own = label.x0 - prompt.x1;
    } else {
        // The label overlaps the prompt sideways, so no icon can be nearer.
        return true;
    }
    for (int j = 0; j < count; ++j) {
        const PromptSibling& icon = siblings[j];
        if (!icon.buttonIcon || !sameLine(icon.rect, prompt)) continue;
        // With the prompt at 100..120 and a label at 40..90, own is 10; an icon at 20..35 is 5
        // away and takes the label. A tie leaves it with the prompt, so the prompt's own icon
        // among the siblings does no harm.
        if (std::max(horizontalGap(icon.rect, label), 0) < own) return false;
    }
    return true;
}

bool sameRecord(const DrawnPrompt& a, const DrawnPrompt& b) {
    // The comparison is with the last logged position, not the previous frame, so a slow drift
    // adds up and is logged once it reaches the threshold.
    const auto near = [](int u, int v) { return std::abs(u - v) < kLogMoveThreshold; };
    return a.buttons == b.buttons && a.target == b.target && std::strcmp(a.screen, b.screen) == 0 &&
           std::strcmp(a.texture, b.texture) == 0 && std::strcmp(a.note, b.note) == 0 && near(a.rect.x0, b.rect.x0) &&
           near(a.rect.y0, b.rect.y0) && near(a.rect.x1, b.rect.x1) && near(a.rect.y1, b.rect.y1);
}

void writeLog(Prompts& p) {
    // loggedCount starts at -1, so the first call writes even with no prompts. Equal counts are
    // required before the loop, which keeps it to entries of logged that were filled.
    bool changed = p.drawnCount != p.loggedCount || p.pointerFree != p.loggedPointerFree;
    for (int i = 0; !changed && i < p.drawnCount; ++i) changed = !sameRecord(p.drawn[i], p.logged[i]);
    if (!changed) return;
    std::fprintf(stderr, "[button prompt] frame %ld: %d prompt(s) drawn, %d target(s), pointer %s\n", p.frame,
                 p.drawnCount, p.targetCount,
                 p.pointerFree ? "free for menus" : "not free (level or overlay owns it): no clicks");
    for (int i = 0; i < p.drawnCount; ++i) {
        const DrawnPrompt& d = p.drawn[i];
        std::fprintf(stderr, "[button prompt]   %-14s %-12s %-5s rect=(%d,%d)-(%d,%d) target=%s%s%s\n",
                     d.screen[0] != '\0' ? d.screen : "(unnamed)", d.texture, promptButtonName(d.buttons),
                     static_cast<int>(d.rect.x0), static_cast<int>(d.rect.y0), static_cast<int>(d.rect.x1),
                     static_cast<int>(d.rect.y1), d.target ? "yes" : "no", d.note[0] != '\0' ? ": " : "", d.note);
        p.logged[i] = d;
    }
    std::fflush(stderr);
    p.loggedCount = p.drawnCount;
    p.loggedPointerFree = p.pointerFree;
}

bool strictlyOverlap(const TargetRect& a, const TargetRect& b) {
    // Touching edges do not count: 0..10 and 10..20 stay separate.
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

char promptLetter(const char* texturePath) {
    const char* name = fileName(texturePath);
    for (const LetterEntry& entry : kLetters) {
        if (std::strcmp(name, entry.texture) == 0) return entry.letter;
    }
    // Zero means that the texture is not a known button icon; names must match exactly, case
    // included.
    return 0;
}

std::uint16_t promptButtons(char letter) {
    switch (letter) {
        case 'a':
            return kPadA;
        case 'b':
            return kPadB;
        case 'x':
            return kPadX;
        case 'y':
            return kPadY;
        case 'z':
            return kPadZ;
        case 'l':
            return kPadL;
        case 'r':
            return kPadR;
        case 'p':
            return kPadStart;
        default:
            // Stick glyphs get no button bits, and recordDrawnPrompt therefore does not make them
            // targets.
            return 0;
    }
}

const char* promptButtonName(std::uint16_t buttons) {
    switch (buttons) {
        case kPadA:
            return "A";
        case kPadB:
            return "B";
        case kPadX:
            return "X";
        case kPadY:
            return "Y";
        case kPadZ:
            return "Z";
        case kPadL:
            return "L";
        case kPadR:
            return "R";
        case kPadStart:
            return "Start";
        default:
            // Each case is one single button, so zero or a combination of buttons shows as "-".
            return "-";
    }
}

// Under manual assignment, the device in the chosen player's slot decides first, then the last
// input source; in other cases, or if neither settles it, the answer depends on whether a
// controller is in use.
bool showKeyboardPrompts() {
    const int player = prompts().player;
    // The range test also protects the index into manualSlots from the -1 of an unset player.
    if ((player == 0 || player == 1) && manualAssignment) {
        switch (manualSlots[player].kind) {
            case kSourceController:
                return false;
            case kSourceKeyboard:
                return true;
            default:
                break;
        }
        if (lastInputSource() == kInputKeyboard) return true;
        if (lastInputSource() == kInputController) return false;
    }
    return !controllerInUse();
}

void setPromptPlayer(int player) { prompts().player = player == 0 || player == 1 ? player : -1; }

// Names what the player would press for the icon: the bound controller input, or the bound key
// with a mouse button added where the pointer mode allows it.
void promptLabel(char letter, char (&out)[kPromptLabelSize]) {
    const int action = letterAction(letter);
    if (action == kNoAction) {
        copyCut(out, "?");
        return;
    }
    if (!showKeyboardPrompts()) {
        if (letter == 'c') {
            copyCut(out, "C-Stick");
            return;
        }
        const std::int32_t code = bindingFor(action);
        const char* name = padCodeName(code);
        // A negative code shows the action's own name whatever padCodeName returned; "Unknown" is
        // left for other codes without a name.
        if (code < 0) {
            name = action == kActionR ? "R Trigger" : actionName(action);
        } else if (name == nullptr) {
            name = "Unknown";
        }
        copyCut(out, name);
        return;
    }
    const settings::Bindings& keys = keyBindings();
    if (letter == 'c') {
        static constexpr int kCStickOrder[4] = {kActionCStickUp, kActionCStickLeft, kActionCStickDown,
                                                kActionCStickRight};
        char letters[4] = {};
        // The short form needs a one-character name for each of the four keys, such as I/J/K/L.
        // The first longer or missing name ends the loop, and the label falls back to "C-Stick".
        bool single = true;
        for (int i = 0; i < 4 && single; ++i) {
            const std::int32_t code = keys[static_cast<std::size_t>(kCStickOrder[i])];
            // The range is tested before the cast, so SDL is asked only about codes inside the
            // scancode range.
            const char* name = code > kKeyNone && code < kScancodeLimit
                                   ? SDL_GetScancodeName(static_cast<SDL_Scancode>(code))
                                   : nullptr;
            single = name != nullptr && name[0] != '\0' && name[1] == '\0';
            if (single) letters[i] = name[0];
        }
        if (single) {
            std::snprintf(out, sizeof out, "%c/%c/%c/%c", letters[0], letters[1], letters[2], letters[3]);
        } else {
            copyCut(out, "C-Stick");
        }
        return;
    }
    copyCut(out, bindingName(keys[static_cast<std::size_t>(action)]));
    // Mouse buttons are named only in mouse-cursor mode, with no controller connected and outside
    // speedrun mode.
    if (speedrun::isActive() || controllerConnected() || controlMode() != kControlMouseCursor) return;
    const char* click = letter == 'a'   ? "Left Click"
                        : letter == 'b' ? "Right Click"
                        : letter == 'z' ? "Middle Click"
                                        : nullptr;
    if (click == nullptr) return;
    const std::size_t used = std::strlen(out);
    // The addition goes in whole or not at all: "A / Left Click" has 1 + 3 + 10 = 14 characters
    // and needs 15 bytes with the terminator.
    if (used + std::strlen(" / ") + std::strlen(click) < sizeof out) {
        std::snprintf(out + used, sizeof out - used, " / %s", click);
    }
}

bool isControllerDiagram(const char* screenPath) { return std::strcmp(fileName(screenPath), kDiagramScreen) == 0; }

const char* promptPaneNote(char letter, const char* screenPath) {
    // Tested before the screen, so a stick glyph on the controller diagram gets the stick note.
    // Null below means an ordinary prompt.
    if (promptButtons(letter) == 0) return "stick glyph: a direction, not a press";
    if (isControllerDiagram(screenPath)) return "controller diagram, not a prompt";
    return nullptr;
}

// Widens a prompt over the text beside it, so that the label can be clicked along with the icon.
TargetRect growPromptRect(const TargetRect& prompt, const PromptSibling* siblings, int count) {
    // Siblings past the limit are ignored, which keeps the index into merged in range.
    count = std::clamp(count, 0, kPromptSiblingLimit);
    bool merged[kPromptSiblingLimit] = {};
    TargetRect grown = prompt;
    const int promptHeight = height(prompt);
    bool changed = true;
    // Passes repeat because each merge can bring another label within reach. With the prompt at
    // 0..20 and labels listed as 70..100 then 30..60, the first is 50 away and waits; the second
    // joins, and on the next pass the gap is 10. Each repeat needs a new merge, so the loop ends.
    while (changed) {
        changed = false;
        for (int i = 0; i < count; ++i) {
            const PromptSibling& s = siblings[i];
            if (merged[i] || s.buttonIcon) continue;
            const int w = width(s.rect), h = height(s.rect);
            // Leaves out empty panes and ones too large to be a label: beside a prompt 20 pixels
            // high, a height of 40 passes and 41 does not.
            if (w < 1 || w > kLabelMaxWidth || h <= 0 || h > 2 * promptHeight) continue;
            // Line and nearest icon are judged from the original prompt; only the gap uses the
            // grown rectangle, so a tall label cannot pull in text from another line.
            if (!sameLine(s.rect, prompt)) continue;
            if (horizontalGap(grown, s.rect) > kLabelMaxGap) continue;
            if (!nearestIconIsPrompt(prompt, s.rect, siblings, count)) continue;
            grown = unite(grown, s.rect);
            merged[i] = true;
            changed = true;
        }
    }
    return grown;
}

void recordDrawnPrompt(std::uint16_t buttons, const TargetRect& rect, const char* screenPath, const char* texturePath,
                       bool clickable, const char* note) {
    Prompts& p = prompts();
    // Once the list is full, further prompts are dropped until promptFramePresented empties it.
    if (p.drawnCount >= kDrawnPromptCapacity) return;
    DrawnPrompt& d = p.drawn[p.drawnCount++];
    // The slot may still hold a prompt of an earlier frame.
    d = DrawnPrompt{};
    d.buttons = buttons;
    d.rect = rect;
    d.target = buttons != 0 && clickable && width(rect) > 0 && height(rect) > 0;
    copyCut(d.screen, fileName(screenPath));
    copyCut(d.texture, fileName(texturePath));
    copyCut(d.note, note);
    // Explains in the log why a clickable prompt became no target; a note from the caller is kept.
    if (clickable && !d.target && d.note[0] == '\0')
        copyCut(d.note, buttons != 0 ? "drawn with no size" : "not a button");
}

int drawnPromptCount() { return prompts().drawnCount; }
// The index is clamped to the array and not to the count, so a caller must stay below
// drawnPromptCount to get a prompt of the current frame.
const DrawnPrompt& drawnPrompt(int index) { return prompts().drawn[std::clamp(index, 0, kDrawnPromptCapacity - 1)]; }

int promptTargetCount() { return prompts().targetCount; }
const PromptTarget& promptTarget(int index) {
    return prompts().targets[std::clamp(index, 0, kPromptTargetCapacity - 1)];
}

bool promptLogEnabled() {
    Prompts& p = prompts();
    if (!p.logChecked) {
        // The environment is read once; a later change counts only after resetPrompts. An empty
        // value or "0" leaves the log off.
        p.logChecked = true;
        const auto value = platform::getEnv("PC_BUTTON_PROMPT_LOG");
        p.logOn = value && !value->empty() && *value != "0";
    }
    return p.logOn;
}

// Here the flag only feeds the log; the targets are built whether or not the pointer is free.
void notePromptPointerFree(bool free) { prompts().pointerFree = free; }

void promptFramePresented() {
    Prompts& p = prompts();
    p.targetCount = 0;
    for (int i = 0; i < p.drawnCount; ++i) {
        const DrawnPrompt& d = p.drawn[i];
        if (!d.target) continue;
        PromptTarget* joined = nullptr;
        // Overlapping drawings of one button become a single target: A at 0..20 and again at
        // 10..30, on the same rows, gives 0..30. The first drawing's screen name stays.
        for (int t = 0; t < p.targetCount && joined == nullptr; ++t) {
            if (p.targets[t].buttons == d.buttons && strictlyOverlap(p.targets[t].rect, d.rect)) joined = &p.targets[t];
        }
        if (joined != nullptr) {
            joined->rect = unite(joined->rect, d.rect);
        } else if (p.targetCount < kPromptTargetCapacity) {
            PromptTarget& added = p.targets[p.targetCount++];
            added.buttons = d.buttons;
            added.rect = d.rect;
            copyCut(added.screen, d.screen);
        }
    }
    // Must run before the count is cleared, because the log reads the drawn list.
    if (promptLogEnabled()) writeLog(p);
    p.drawnCount = 0;
    ++p.frame;
}

void addPromptTarget(char letter, float centreX, float centreY, float width, float height, float opacity) {
    Prompts& p = prompts();
    // Written as a negated comparison so that an opacity that is not a number is refused too.
    if (width <= 0.0f || height <= 0.0f || !(opacity > 0.0f) || p.placeCount >= kLabelPlaceCapacity) return;
    // The same letter drawn again at nearly the same place is ignored and the first entry stays;
    // for a width of 40, both centre distances must be under 10.
    const float near = width / 4.0f;
    for (int i = 0; i < p.placeCount; ++i) {
        const LabelPlace& place = p.places[i];
        if (place.letter == letter && std::abs(place.x - centreX) < near && std::abs(place.y - centreY) < near) return;
    }
    p.places[p.placeCount++] = {letter, centreX, centreY, width, height, std::min(opacity, 1.0f)};
}

int labelPlaceCount() { return prompts().placeCount; }
const LabelPlace& labelPlace(int index) { return prompts().places[std::clamp(index, 0, kLabelPlaceCapacity - 1)]; }
void clearLabelPlaces() { prompts().placeCount = 0; }

// Also forgets the player and the log history, so an enabled log writes again at the next present.
void resetPrompts() { prompts() = Prompts{}; }

}  // namespace ambrel::input
