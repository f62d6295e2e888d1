/*
 * Turns stored binding codes into effective bindings, held states and on-screen names. The four
 * tables live in one function-local static, and a reader fills its pair with defaults on first use
 * unless copyBindingTables has already put the settings there. A stored controller code is
 * resolved by effectivePadBinding, which settles overrides, unbound actions and layout defaults;
 * its result can then be tested with gamepadInputDown, where a negative code reads as not held.
 */
#include "game/shell/input/input_bindings.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "game/shell/input/input_layer.h"

namespace ambrel::input {

namespace {

// Indexed by action number, so the order must match the Action enum, as must the order of the
// layout tables below.
constexpr std::array<const char*, kActionCount> kActionNames = {
    "A",
    "B",
    "X",
    "Y",
    "Z",
    "Start",
    "L",
    "R",
    "D-Pad Up",
    "D-Pad Down",
    "D-Pad Left",
    "D-Pad Right",
    "Stick Up",
    "Stick Down",
    "Stick Left",
    "Stick Right",
    "C-Stick Up",
    "C-Stick Down",
    "C-Stick Left",
    "C-Stick Right",
    "Swarm to cursor",
    "Lock-On",
    "First Person",
    "Gyro Recenter",
    "Bomb",
    "Speedrun Reset",
    "Swarm with right stick (hold)",
    "Lie down",
    "Aim cursor with right stick (hold)",
    "Quick Save",
    "Quick Load",
};

// SDL controller buttons and axis codes as the layouts use them.
constexpr std::int32_t kA = SDL_CONTROLLER_BUTTON_A;
constexpr std::int32_t kB = SDL_CONTROLLER_BUTTON_B;
constexpr std::int32_t kX = SDL_CONTROLLER_BUTTON_X;
constexpr std::int32_t kY = SDL_CONTROLLER_BUTTON_Y;
constexpr std::int32_t kStart = SDL_CONTROLLER_BUTTON_START;
constexpr std::int32_t kLeftStick = SDL_CONTROLLER_BUTTON_LEFTSTICK;
constexpr std::int32_t kRightStick = SDL_CONTROLLER_BUTTON_RIGHTSTICK;
constexpr std::int32_t kLeftShoulder = SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
constexpr std::int32_t kRightShoulder = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
constexpr std::int32_t kUp = SDL_CONTROLLER_BUTTON_DPAD_UP;
constexpr std::int32_t kDown = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
constexpr std::int32_t kLeft = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
constexpr std::int32_t kRight = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
// Triggers have no SDL button, so they use the positive direction of their axis: the left one is
// axis 4, which gives 1000 + 2 * 4 + 1 = 1009, and the right one gives 1011.
constexpr std::int32_t kLeftTrigger = kAxisCodeBase + 2 * SDL_CONTROLLER_AXIS_TRIGGERLEFT + 1;
constexpr std::int32_t kRightTrigger = kAxisCodeBase + 2 * SDL_CONTROLLER_AXIS_TRIGGERRIGHT + 1;
// In a layout this marks an action without a default controller binding; it is negative, so it
// never tests as held.
constexpr std::int32_t kNone = kPadDefault;

// clang-format off
// Quadrel layout: R has no button, the analogue trigger gives it.
constexpr settings::Bindings kQuadrelLayout = {
    kA, kB, kX, kY, kRightShoulder, kStart, kLeftShoulder, kNone,       // actions 0..7
    kUp, kDown, kLeft, kRight,                                          // D-pad 8..11
    kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,      // sticks, swarm to cursor 12..20
    kRightStick, kLeftStick, kNone, kNone, kNone, kNone, kNone, kNone,  // 21..28
    kNone, kNone,                                                       // quick save and load
};

// Varnet layout: L and R on the trigger axes, D-pad right on the right shoulder.
constexpr settings::Bindings kVarnetLayout = {
    kA, kB, kX, kNone, kNone, kStart, kLeftTrigger, kRightTrigger,          // actions 0..7
    kUp, kDown, kLeft, kRightShoulder,                                      // D-pad 8..11
    kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,          // sticks, swarm to cursor 12..20
    kNone, kLeftStick, kNone, kY, kNone, kLeftShoulder, kRightStick, kNone, // 21..28
    kNone, kNone,                                                           // quick save and load
};
// clang-format on

constexpr std::array<const char*, kPadButtonLast + 1> kButtonNames = {
    "A",           "B",       "X",          "Y",          "Back",     "Guide",      "Start",
    "L Stick",     "R Stick", "L Shoulder", "R Shoulder", "D-Pad Up", "D-Pad Down", "D-Pad Left",
    "D-Pad Right", "Misc1",   "Paddle1",    "Paddle2",    "Paddle3",  "Paddle4",    "Touchpad",
};

// SDL's vertical axes are negative upward, so the even (negative) code of a y axis is "Up".
constexpr std::array<const char*, kAxisCodeLast - kAxisCodeBase + 1> kAxisNames = {
    "L Stick Left", "L Stick Right", "L Stick Up", "L Stick Down", "R Stick Left", "R Stick Right",
    "R Stick Up",   "R Stick Down",  "L Trigger",  "L Trigger",    "R Trigger",    "R Trigger",
};

constexpr int kMouseNameSize = 24;

// The ready flags tell filled tables from the zeroed start state. Keyboard and controller pairs
// are filled separately, so each has its own flag.
struct Tables {
    settings::Bindings keys{};
    settings::Bindings keys2{};
    settings::Bindings pads[2]{};
    bool keysReady = false;
    bool padsReady = false;
};

Tables& tables() {
    static Tables t;
    return t;
}

void ensureKeys() {
    Tables& t = tables();
    if (t.keysReady) return;
    t.keys = settings::defaultKeyBindings();
    t.keys2 = settings::defaultKeyBindings2();
    t.keysReady = true;
}

void ensurePads() {
    Tables& t = tables();
    if (t.padsReady) return;
    // The zeroed start state would not do here: 0 is a valid code, SDL's A button, and would bind
    // every action to it.
    t.pads[0].fill(kPadDefault);
    t.pads[1].fill(kPadDefault);
    t.padsReady = true;
}

}  // namespace

const char* actionName(int action) {
    return action >= 0 && action < kActionCount ? kActionNames[static_cast<std::size_t>(action)] : "?";
}

std::int32_t defaultPadBinding(int scheme, int action) {
    if (action < 0 || action >= kActionCount) return kPadDefault;
    const settings::Bindings& layout = scheme == kSchemeVarnet ? kVarnetLayout : kQuadrelLayout;
    return layout[static_cast<std::size_t>(action)];
}

// The unbound test has to come before the fallback, or an action the user cleared would get its
// layout default back. For R (action 7), a stored -2 gives -1 in both layouts, a stored 3 gives 3,
// and a stored -1 gives 1011 in the Varnet layout but -1 in the Quadrel layout.
std::int32_t effectivePadBinding(const settings::Bindings& table, int scheme, int action) {
    if (action < 0 || action >= kActionCount) return kPadDefault;
    const std::int32_t stored = table[static_cast<std::size_t>(action)];
    if (stored == kPadUnbound) return kPadDefault;
    if (stored >= 0) return stored;
    return defaultPadBinding(scheme, action);
}

// The reference is to the live table, so a later copyBindingTables shows through it. After
// resetBindingTables the table holds zeros until a reader function is called again.
const settings::Bindings& keyBindings() {
    ensureKeys();
    return tables().keys;
}

const settings::Bindings& keyBindings2() {
    ensureKeys();
    return tables().keys2;
}

// Any player number other than 1 reads the first table.
const settings::Bindings& padBindings(int player) {
    ensurePads();
    return tables().pads[player == 1 ? 1 : 0];
}

void copyBindingTables(const settings::Settings& store) {
    Tables& t = tables();
    t.keys = store.keyBindings;
    t.keys2 = store.keyBindings2;
    t.pads[0] = store.padBindings;
    t.pads[1] = store.padBindings2;
    // Marks both pairs as filled, otherwise the next reader would overwrite the copied settings
    // with defaults.
    t.keysReady = t.padsReady = true;
}

void resetBindingTables() { tables() = Tables{}; }

std::int32_t bindingFor(int action) { return effectivePadBinding(padBindings(0), padScheme(), action); }

bool gamepadInputDown(SDL_GameController* controller, std::int32_t code) {
    if (controller == nullptr) return false;
    if (code >= 0 && code <= kPadButtonLast) {
        // Either source is enough: a button that SDL reads as up still counts when
        // buttonWentDownSincePoll reports it.
        return SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(code)) != 0 ||
               buttonWentDownSincePoll(controller, code);
    }
    if (code < kAxisCodeBase || code > kAxisCodeLast) return false;
    // Two codes share an axis, the even one for its negative side. Code 1003 gives 3 / 2 = 1, the
    // left stick's vertical axis, and being odd needs a value above 12000; 1002 is the same axis
    // below -12000. A value of exactly 12000 is not held.
    const int axis = (code - kAxisCodeBase) / 2;
    const int value = SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(axis));
    return (code - kAxisCodeBase) % 2 == 1 ? value > kAxisHeld : value < -kAxisHeld;
}

// A name formatted into the static buffer lasts only until the next call that formats one, so a
// caller that shows two such names at once must copy the first.
const char* bindingName(std::int32_t code) {
    static char mouseName[kMouseNameSize];
    switch (code) {
        case kKeyNone:
            return "None";
        case kMouseLeftCode:
            return "Mouse Left";
        case kMouseMiddleCode:
            return "Mouse Middle";
        case kMouseRightCode:
            return "Mouse Right";
        case kMouseCodeBase + SDL_BUTTON_X1:
            return "Mouse 4";
        case kMouseCodeBase + SDL_BUTTON_X2:
            return "Mouse 5";
        default:
            break;
    }
    if (code > kKeyNone && code < kScancodeLimit) {
        const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
        // SDL returns an empty string, not null, for a scancode without a name.
        return name != nullptr && name[0] != '\0' ? name : "?";
    }
    // Reached only by mouse codes without a fixed name above, for example 518, which becomes
    // "Mouse 6".
    if (code >= kMouseCodeBase && code <= kMouseCodeLast) {
        std::snprintf(mouseName, sizeof mouseName, "Mouse %d", static_cast<int>(code - kMouseCodeBase));
        return mouseName;
    }
    return "?";
}

// Codes between the two ranges, such as 21 or 999, and negative codes give null, so a caller must
// check before printing. Both codes of a trigger axis share one name: 1008 and 1009 are "L
// Trigger".
const char* padCodeName(std::int32_t code) {
    if (code >= 0 && code <= kPadButtonLast) return kButtonNames[static_cast<std::size_t>(code)];
    if (code >= kAxisCodeBase && code <= kAxisCodeLast) {
        return kAxisNames[static_cast<std::size_t>(code - kAxisCodeBase)];
    }
    return nullptr;
}

}  // namespace ambrel::input
