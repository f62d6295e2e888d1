/*
 * Turns SDL events, the keyboard, the mouse and up to two game controllers into pad records, once
 * per poll. pollFrame is the driver: it drains the event queue into one static State, builds a
 * Values image from the keyboard, lays the controller's readings over it, writes the records and
 * then takes the key snapshot that the next poll compares against. Presses, aim and look movement
 * gather in State between polls, and the take functions hand them out once and clear them. In
 * deterministic play extendedControls gathers the extra controls for the recorder instead. State
 * has no lock, so calls belong on the main thread.
 */
#include "game/shell/input/input_layer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "game/gx/pad_record.h"
#include "game/port/env_switch.h"
#include "game/port/input_hook.h"
#include "game/port/quicksave/day_capture.h"
#include "game/port/run_mode.h"
#include "game/port/speedrun_mode.h"
#include "game/shell/input/button_prompts.h"
#include "game/shell/input/controller_assignment.h"
#include "game/shell/input/input_bindings.h"
#include "game/shell/input/input_devices.h"
#include "game/shell/input/pointer_input.h"
#include "game/shell/input/recording_aids.h"
#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_accessors.h"
#include "game/shell/window.h"
#include "src/sysBrisel/console/pad_status.h"

namespace ambrel::input {

namespace {

// 127 rather than 128, so that full deflection has the same size both ways and negating a stick
// value still fits a signed byte.
constexpr int kStickFull = 127;
constexpr int kTriggerFull = 255;
// 32767 / 256 gives 127. The lowest axis value, -32768, gives -128, which toStick and toStickUp
// clamp to the symmetric range.
constexpr int kAxisPerStickStep = 256;    // SDL axis units per pad stick step
// A full trigger reads 32767, and 32767 / 128 gives 255, the top of the byte.
constexpr int kAxisPerTriggerStep = 128;  // SDL trigger units per pad trigger step
constexpr float kAxisRange = 32767.0f;
// The L or R bit joins in when the analog value has reached about 234 of 255 (30001 / 128), so a
// lighter pull is analog only.
constexpr int kTriggerPressed = 30000;     // a trigger beyond this also presses L or R
constexpr int kActivityThreshold = 16384;  // a controller counts as used beyond half deflection
constexpr int kSwarmStickMoved = 12000;    // the right stick moved while the swarm stick was held
// Flick and re-arm levels lie far apart on purpose: a stick trembling around the upper one gives a
// single Z, because it must first fall to the lower one.
constexpr int kFlickZ = 24001;             // a vertical flick of the camera stick gives Z
constexpr int kFlickRearm = 11999;
constexpr int kCaptureThreshold = 16000;  // rebinding takes an axis beyond this
constexpr float kAimLimit = 4096.0f;
constexpr float kAimStickStep = 12.0f;      // aim units per poll at full right-stick deflection
// Full deflection gives 127 / 74, about 1.72 units of pitch rate.
constexpr float kPitchRateDivisor = 74.0f;  // C-stick steps per unit of free-camera pitch rate
constexpr float kYawPadStep = 0.02f;        // free-camera yaw per poll at full deflection
constexpr float kPercent = 100.0f;
constexpr int kWheelLimit = 8;
// One bit for each button in a 32-bit mask, so raising this needs a wider mask in ButtonPresses.
constexpr int kLatchedButtons = 32;  // the controller buttons a press event is kept for
constexpr int kRecordWheelLimit = 127;
constexpr int kTextEntryCapacity = 32;  // 31 characters and the terminator
constexpr int kMouseButtons = 8;
constexpr float kMouseStickDeadRadius = 10.0f;  // pixels around the window centre
constexpr float kMouseStickRadius = 0.8f;       // of the smaller half window size
constexpr std::uint32_t kRepeatDelayMs = 450;
constexpr std::uint32_t kRepeatPeriodMs = 175;
constexpr std::uint32_t kMessageWindowMs = 100;  // a Shift B key counts this long after a message update
constexpr int kDefaultDrawableWidth = 640;
constexpr int kDefaultDrawableHeight = 480;
// Caps the time step, so a stall between two polls can't turn one gyro reading into a large jump
// of the aim.
constexpr double kMaxGyroDt = 0.1;    // seconds
constexpr float kGyroNoise = 0.015f;  // rad/s below which a rate counts as 0
constexpr float kGyroLookScale = 0.3125f;
constexpr float kGyroAimScale = 400.0f;
// Each axis owns two binding codes: base + 2 * axis for its negative half and one more for its
// positive half, as captureGamepadInput builds them. This is the lower code of the pair, and
// adding 1 gives the pulled trigger.
constexpr int kLeftTriggerLow = kAxisCodeBase + 2 * SDL_CONTROLLER_AXIS_TRIGGERLEFT;
constexpr int kRightTriggerLow = kAxisCodeBase + 2 * SDL_CONTROLLER_AXIS_TRIGGERRIGHT;

// The pad bit of actions 0..11 (27, "Lie down", is D-pad down too).
constexpr std::array<std::uint16_t, 12> kActionBits = {kPadA, kPadB, kPadX,  kPadY,    kPadZ,    kPadStart,
                                                       kPadL, kPadR, kPadUp, kPadDown, kPadLeft, kPadRight};

// One player's pad image while it is being built. The sources write into it in turn, so a field
// that a later source leaves alone keeps the earlier value. Sticks count right and up as positive.
struct Values {
    std::uint16_t buttons = 0;
    std::int8_t stickX = 0, stickY = 0, cStickX = 0, cStickY = 0;
    std::uint8_t triggerL = 0, triggerR = 0;
};

// What has to survive between polls for each player. The edges stay set until a take function or
// extendedControls collects them, while swarmHeld is worked out anew in each full poll.
struct Player {
    bool swarmHeld = false;
    // Last poll's swarmHeld, kept by swarmRise to find the moment the hold begins.
    bool swarmHeldBefore = false;
    bool lockOnEdge = false;
    bool bombEdge = false;
    bool swarmEdge = false;
    // Last poll's controller state of lock-on (21), first person (22), bomb (24) and the swarm
    // stick (26). The keyboard keeps its own copies in State, so the two sources can't hide each
    // other's edges.
    bool padHeld21 = false, padHeld22 = false, padHeld24 = false, padHeld26 = false;
    bool swarmStickMoved = false;
    bool padDown = false;
    // Yaw adds up until takeYawLook collects it. The pitch rate below is set afresh by each
    // controller fill and isn't consumed by reading.
    float yawStep = 0.0f;
    float pitchRate = 0.0f;
    bool flickArmed = true;
};

// One slot of keyRepeat: next is the millisecond time at which a held key fires again, and it has
// meaning only while held is true.
struct Repeat {
    bool held = false;
    std::uint32_t next = 0;
};

// Everything this layer remembers. resetInputState replaces it whole, so a new field needs a
// default that means "nothing has happened yet".
struct State {
    std::int32_t frame = 0;
    // The keyboard as the last full poll ended. keyPressed compares against it, so it must be
    // refreshed after the poll's users have asked.
    std::array<std::uint8_t, SDL_NUM_SCANCODES> previousKeys{};
    // Keys whose press event arrived since the last snapshot: a tap released before the poll
    // still counts as having gone down.
    std::array<std::uint8_t, SDL_NUM_SCANCODES> pressEvents{};
    // The same for controller buttons: each controller's buttons (bit = SDL's button number) whose
    // press event arrived since the last snapshot.
    struct ButtonPresses {
        SDL_JoystickID controller = -1;
        std::uint32_t buttons = 0;
    };
    // At most one entry per controller, added by noteButtonPress and cleared at the end of each
    // full poll.
    std::vector<ButtonPresses> buttonPressEvents;
    // Bit n stands for SDL mouse button n + 1: left is bit 0, middle bit 1 and right bit 2. The
    // two masks below use the same layout.
    std::uint32_t mouseHeld = 0;
    std::uint32_t mousePressed = 0;      // taken by the settings overlay
    std::uint32_t mousePressedPoll = 0;  // the presses of this poll
    int wheel = 0;
    // Aim counts right and down as positive and the look values count left and up, which is why
    // the mouse and gyro code flips signs between them.
    float aimX = 0.0f, aimY = 0.0f;
    float yawLook = 0.0f, pitchLook = 0.0f;
    Player players[2];
    bool keyHeld21 = false, keyHeld22 = false, keyHeld24 = false;
    std::int8_t mouseStickX = 0, mouseStickY = 0;
    int lastSource = kInputNone;
    SDL_JoystickID lastController = -1;
    std::uint32_t inputEvents = 0;
    bool controllerInUse = false;
    char text[kTextEntryCapacity] = {};

    // Borrowed, not owned: controllerClosed clears it so that gyroStep doesn't use a closed
    // handle.
    SDL_GameController* gyroController = nullptr;
    bool sensorOn = false;
    std::uint64_t previousCounter = 0;
    bool counterKnown = false;
    // Seconds of calibration still to run; above 0 means gyroStep is collecting samples instead of
    // steering.
    double calibrationLeft = 0.0;
    double calibrationSums[3] = {};
    int calibrationCount = 0;

    // Working copies of the settings. applyControlMode checks or clamps them, so the polling code
    // uses them without testing ranges again.
    int controlMode = kControlClassic;
    int padScheme = kSchemeQuadrel;
    int rsAimMode = 0;
    float rsAimSens = 1.0f;
    float mouseSensitivity = 2.0f;
    // In pad stick steps, not SDL units: 8 steps are 8 * 256 = 2048 axis units.
    int deadZone = 8;
    // Bit 0 flips the horizontal axis and bit 1 the vertical one; the same holds for the C-stick
    // value below.
    int stickInvert = 0;
    int cStickInvert = 0;

    bool recenter = false, recenterEdge = false, recenterHeld = false;
    bool f3Edge = false;
    bool quickSaveHeld = false, quickLoadHeld = false, cancelKeyHeld = false, cancelPadHeld = false;
    bool messageWindowMarked = false;
    std::uint32_t messageWindowTick = 0;
    Repeat repeats[kKeyRepeatSlots];

    // Borrowed array indexed by scancode. Whoever sets it must keep it alive until it is replaced
    // or set to null.
    const std::uint8_t* keyOverride = nullptr;
    int keyOverrideCount = 0;
    // Any callback may be unset, so each use tests it for null and has a fallback.
    Services services;
    // Borrowed as well: statusOf reads through this pointer each time the console side asks for a
    // pad's status.
    const PadRecord* statusPads = nullptr;
    std::int32_t activePlayer = -1;  // the player whose captain is in charge; -1 none
};

// A function-local static is built on the first call, so code that runs before main can already
// use it.
State& state() {
    static State s;
    return s;
}

// Clamps to the range from -limit to limit. The limit must not be negative, because std::clamp
// needs its lower bound to be no greater than its upper one.
template <typename T>
T clampTo(T value, T limit) {
    return std::clamp(value, -limit, limit);
}

bool speedrunOn() { return speedrun::isActive(); }

// --- keyboard -------------------------------------------------------------------------------

const std::uint8_t* keyboard(int& count) {
    const State& s = state();
    // An override replaces SDL's array as a whole. Callers must check the returned count before
    // indexing, since it may be shorter than SDL_NUM_SCANCODES.
    if (s.keyOverride != nullptr) {
        count = s.keyOverrideCount;
        return s.keyOverride;
    }
    return SDL_GetKeyboardState(&count);
}

// Held now, or pressed since the last snapshot: a tap released before this poll still presses its
// button for one frame, or a quick tap at a low frame rate would be lost.
bool keyDown(int scancode) {
    int count = 0;
    const std::uint8_t* keys = keyboard(count);
    // Scancode 0 is SDL's unknown key, so it counts as up here and in the latch test below.
    if (keys != nullptr && scancode > 0 && scancode < count && keys[scancode] != 0) return true;
    return scancode > 0 && scancode < SDL_NUM_SCANCODES && state().pressEvents[static_cast<std::size_t>(scancode)] != 0;
}

// True in the poll where the key goes down, then false while it stays held, because the end of
// pollFrame copies it into previousKeys. Called after that copy, it no longer sees a newly held
// key.
bool keyPressed(int scancode) {
    return keyDown(scancode) && scancode < SDL_NUM_SCANCODES &&
           state().previousKeys[static_cast<std::size_t>(scancode)] == 0;
}

// A mouse binding counts only while the pointer isn't busy elsewhere. One in the second binding
// table also needs mouse cursor mode, no open controller and no speedrun. The code's distance from
// kMouseLeftCode is the bit in mouseHeld.
bool mouseCodeHeld(std::int32_t code, bool secondary) {
    if (pointerUsedRecently()) return false;
    if (secondary && (state().controlMode != kControlMouseCursor || controllerConnected() || speedrunOn())) {
        return false;
    }
    const int bit = static_cast<int>(code - kMouseLeftCode);
    return bit >= 0 && bit < kMouseButtons && (state().mouseHeld & (1u << bit)) != 0;
}

// Binding codes fall into two ranges, scancodes and mouse buttons. Anything outside both, kKeyNone
// included, reads as not held.
bool keyCodeHeld(std::int32_t code, bool secondary) {
    if (code > kKeyNone && code < kScancodeLimit) return keyDown(static_cast<int>(code));
    if (code >= kMouseLeftCode && code <= kMouseCodeLast) return mouseCodeHeld(code, secondary);
    return false;
}

// Opposite keys cancel out: both held gives 0, just like neither.
std::int8_t direction(bool negative, bool positive) {
    if (negative == positive) return 0;
    return static_cast<std::int8_t>(positive ? kStickFull : -kStickFull);
}

// Actions up to kActionPadRight double as indexes into kActionBits, so the enum and that table
// must stay in step. A key has no travel, so L and R also give a full analog trigger.
Values keyboardValues() {
    Values v;
    for (int a = kActionA; a <= kActionPadRight; ++a) {
        if (!actionHeld(a)) continue;
        v.buttons |= kActionBits[static_cast<std::size_t>(a)];
        if (a == kActionL) v.triggerL = kTriggerFull;
        if (a == kActionR) v.triggerR = kTriggerFull;
    }
    if (actionHeld(kActionLieDown)) v.buttons |= kPadDown;
    v.stickX = direction(actionHeld(kActionStickLeft), actionHeld(kActionStickRight));
    v.stickY = direction(actionHeld(kActionStickDown), actionHeld(kActionStickUp));
    v.cStickX = direction(actionHeld(kActionCStickLeft), actionHeld(kActionCStickRight));
    v.cStickY = direction(actionHeld(kActionCStickDown), actionHeld(kActionCStickUp));
    return v;
}

// True when the image holds anything but rest. pollFrame uses it to notice that the player has
// gone back to the keyboard.
bool produced(const Values& v) {
    return v.buttons != 0 || v.stickX != 0 || v.stickY != 0 || v.cStickX != 0 || v.cStickY != 0 || v.triggerL != 0 ||
           v.triggerR != 0;
}

bool messageWindowRecent() {
    const State& s = state();
    // The flag is needed because a tick of 0 can't tell "not marked yet" from a mark at start-up.
    // The unsigned difference stays right when the counter wraps. Marked at 1000, the window still
    // counts at 1100 and is over at 1101.
    return s.messageWindowMarked && SDL_GetTicks() - s.messageWindowTick <= kMessageWindowMs;
}

// Fixed menu keys: confirm, back and the four directions, whatever the bindings.
void mergeMenuKeys(Values& v) {
    const State& s = state();
    const bool mouseCounts = !pointerUsedRecently();
    // mousePressedPoll catches a click that was pressed and released between two polls; mouseHeld
    // alone would miss it.
    const bool leftMouse = mouseCounts && ((s.mouseHeld | s.mousePressedPoll) & 1u) != 0;
    const bool returnKey = keyDown(SDL_SCANCODE_RETURN);
    const bool enterKey = keyDown(SDL_SCANCODE_KP_ENTER);
    const bool spaceKey = keyDown(SDL_SCANCODE_SPACE);
    if (returnKey || enterKey || spaceKey || leftMouse) {
        v.buttons |= kPadA;
        // One press never gives both A and Start.
        for (const std::int32_t code : {keyBindings()[kActionStart], keyBindings2()[kActionStart]}) {
            // With Start bound to Return, keyboardValues has already set Start for the same key,
            // so pressing Return leaves A alone. A Start key that isn't one of these confirm
            // inputs keeps its bit.
            if ((code == SDL_SCANCODE_RETURN && returnKey) || (code == SDL_SCANCODE_KP_ENTER && enterKey) ||
                (code == SDL_SCANCODE_SPACE && spaceKey) || (code == kMouseLeftCode && leftMouse)) {
                v.buttons &= static_cast<std::uint16_t>(~kPadStart);
            }
        }
    }

    const std::int32_t bKey = keyBindings()[kActionB];
    bool bKeyDown = bKey > kKeyNone && bKey < kScancodeLimit && keyDown(static_cast<int>(bKey));
    // A Shift key bound to B counts only shortly after markMessageWindow was called; at other
    // times it doesn't act as back here.
    if (bKeyDown && (bKey == SDL_SCANCODE_LSHIFT || bKey == SDL_SCANCODE_RSHIFT)) bKeyDown = messageWindowRecent();
    const bool rightMouse = mouseCounts && (s.mouseHeld & (1u << (SDL_BUTTON_RIGHT - 1))) != 0;
    if (keyDown(SDL_SCANCODE_BACKSPACE) || keyDown(SDL_SCANCODE_ESCAPE) || bKeyDown || rightMouse) {
        v.buttons |= kPadB;
    } else {
        // B is decided afresh in menus: the bit keyboardValues may have set is dropped unless one
        // of the back inputs above is held.
        v.buttons &= static_cast<std::uint16_t>(~kPadB);
    }

    // Makes the D-pad bits and the stick of one axis agree. Both bits are cleared first, so left
    // and right together end as no direction and a centred stick.
    const auto axis = [&](bool negative, bool positive, std::uint16_t negativeBit, std::uint16_t positiveBit,
                          std::int8_t& stick, std::int8_t positiveValue) {
        v.buttons &= static_cast<std::uint16_t>(~(negativeBit | positiveBit));
        if (negative == positive) {
            stick = 0;
        } else if (negative) {
            v.buttons |= negativeBit;
            stick = static_cast<std::int8_t>(-positiveValue);
        } else {
            v.buttons |= positiveBit;
            stick = positiveValue;
        }
    };
    // Both directions are read before axis() runs, because it overwrites the very bits and stick
    // value they are taken from.
    const bool left =
        keyDown(SDL_SCANCODE_A) || keyDown(SDL_SCANCODE_LEFT) || (v.buttons & kPadLeft) != 0 || v.stickX < 0;
    const bool right =
        keyDown(SDL_SCANCODE_D) || keyDown(SDL_SCANCODE_RIGHT) || (v.buttons & kPadRight) != 0 || v.stickX > 0;
    axis(left, right, kPadLeft, kPadRight, v.stickX, kStickFull);
    const bool up = keyDown(SDL_SCANCODE_W) || keyDown(SDL_SCANCODE_UP) || (v.buttons & kPadUp) != 0 || v.stickY > 0;
    const bool down =
        keyDown(SDL_SCANCODE_S) || keyDown(SDL_SCANCODE_DOWN) || (v.buttons & kPadDown) != 0 || v.stickY < 0;
    // Down is passed as the negative side, since up is positive on the pad's stick.
    axis(down, up, kPadDown, kPadUp, v.stickY, kStickFull);
}

// Reports the change from up to down and stores the new state. It must run in every poll, even
// when the result goes unused, or a stale wasHeld gives a false edge or hides a real one later.
bool raise(bool held, bool& wasHeld) {
    const bool edge = held && !wasHeld;
    wasHeld = held;
    return edge;
}

// Does nothing while first person is off in the settings. Any player other than 1 means player 0.
void toggleFirstPerson(int player) {
    if (settings::current.firstPerson == 0) return;
    std::int32_t& view = settings::firstPersonView[player == 1 ? 1 : 0];
    view = view != 0 ? 0 : 1;
}

void keyboardPortActions(int player) {
    State& s = state();
    Player& p = s.players[player];
    // The hold is noted on player 0 whoever has the keyboard. pollFrame clears the flags before
    // this call, and clears player 0's again afterwards when the keyboard plays as player 2.
    if (actionHeld(kActionSwarmToCursor)) s.players[0].swarmHeld = true;
    // The held memory belongs to the keyboard, not to the player, so handing the keyboard to the
    // other player while a key is down doesn't raise a second edge.
    if (raise(actionHeld(kActionLockOn), s.keyHeld21)) p.lockOnEdge = true;
    if (raise(actionHeld(kActionBomb), s.keyHeld24)) p.bombEdge = true;
    if (raise(actionHeld(kActionFirstPerson), s.keyHeld22)) toggleFirstPerson(player);
}

// --- controllers ----------------------------------------------------------------------------

int axisValue(SDL_GameController* c, SDL_GameControllerAxis axis, bool inverted) {
    // Widened to int before negating, because the lowest axis value, -32768, has no positive
    // counterpart in 16 bits.
    const int v = SDL_GameControllerGetAxis(c, axis);
    return inverted ? -v : v;
}

// For example 20000 / 256 gives 78, and the division rounds towards zero.
std::int8_t toStick(int axis) {
    return static_cast<std::int8_t>(std::clamp(axis / kAxisPerStickStep, -kStickFull, kStickFull));
}
// SDL counts down as positive on a vertical axis and the pad counts up, hence the minus: an axis
// at -20000 gives 78.
std::int8_t toStickUp(int axis) {
    return static_cast<std::int8_t>(std::clamp(-(axis / kAxisPerStickStep), -kStickFull, kStickFull));
}

// Lays a controller's input over v, which may already hold the keyboard's. Buttons are added and
// an axis inside the dead zone leaves the earlier value. The return value says whether the
// controller is really in use: a pad action is held or an axis is well out. Edges, aim and camera
// movement go to State as side effects.
bool fillFromController(SDL_GameController* c, int player, Values& v) {
    State& s = state();
    Player& p = s.players[player];
    const settings::Bindings& table = padBindings(player);
    const int scheme = s.padScheme;
    const auto code = [&](int action) { return effectivePadBinding(table, scheme, action); };
    // A negative code means the action has no binding under this scheme.
    const auto held = [&](int action) {
        const std::int32_t b = code(action);
        return b >= 0 && gamepadInputDown(c, b);
    };
    // The comparisons below are strict: with a dead zone of 8, an axis at 2048 is still ignored
    // and 2049 gives 8 stick steps.
    const int threshold = s.deadZone * kAxisPerStickStep;
    const bool freeCamera = settings::current.freeCamera != 0;
    const bool speedrun = speedrunOn();

    bool actionDown = false;
    for (int a = kActionA; a <= kActionPadRight; ++a) {
        if (!held(a)) continue;
        actionDown = true;
        v.buttons |= kActionBits[static_cast<std::size_t>(a)];
        if (a == kActionL) v.triggerL = kTriggerFull;
        if (a == kActionR) v.triggerR = kTriggerFull;
    }

    // A trigger bound to some other action must not feed the analog L or R as well, or one pull
    // would do two things. Both codes of the axis count as bound.
    bool leftTriggerBound = false, rightTriggerBound = false;
    for (int a = 0; a < kActionCount; ++a) {
        const std::int32_t b = code(a);
        if (a != kActionL && (b == kLeftTriggerLow || b == kLeftTriggerLow + 1)) leftTriggerBound = true;
        if (a != kActionR && (b == kRightTriggerLow || b == kRightTriggerLow + 1)) rightTriggerBound = true;
    }
    const int leftTrigger = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    const int rightTrigger = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    // The measured pull replaces the full value that a held L action set above. A reading of 20000
    // gives 156 without the L bit; 31000 gives 242 with it.
    if (!leftTriggerBound && leftTrigger > threshold) {
        v.triggerL = static_cast<std::uint8_t>(std::min(leftTrigger / kAxisPerTriggerStep, kTriggerFull));
        if (leftTrigger > kTriggerPressed) v.buttons |= kPadL;
    }
    if (!rightTriggerBound && rightTrigger > threshold) {
        v.triggerR = static_cast<std::uint8_t>(std::min(rightTrigger / kAxisPerTriggerStep, kTriggerFull));
        if (rightTrigger > kTriggerPressed) v.buttons |= kPadR;
    }

    const int x = axisValue(c, SDL_CONTROLLER_AXIS_LEFTX, (s.stickInvert & 1) != 0);
    const int y = axisValue(c, SDL_CONTROLLER_AXIS_LEFTY, (s.stickInvert & 2) != 0);
    if (std::abs(x) > threshold) v.stickX = toStick(x);
    if (std::abs(y) > threshold) v.stickY = toStickUp(y);

    // Right stick: swarm stick, cursor aim, C-stick or free camera.
    p.pitchRate = 0.0f;
    // Read straight from the physical button, whatever the bindings. extendedControls passes it
    // on.
    p.padDown = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0;
    const int h = axisValue(c, SDL_CONTROLLER_AXIS_RIGHTX, (s.cStickInvert & 1) != 0);
    const int u = axisValue(c, SDL_CONTROLLER_AXIS_RIGHTY, (s.cStickInvert & 2) != 0);
    const bool hBeyond = std::abs(h) > threshold, uBeyond = std::abs(u) > threshold;
    // In the Quadrel scheme the right stick is a plain C-stick unless the free camera is on, and a
    // speedrun keeps it a C-stick even then.
    const bool cStickScheme = scheme == kSchemeQuadrel && (!freeCamera || speedrun);
    const bool swarmStick = held(kActionSwarmStick);
    // padHeld26 still holds last poll's state here, so this clears the flag once, as the hold
    // begins.
    if (swarmStick && !p.padHeld26) p.swarmStickMoved = false;
    if (swarmStick) {
        if (cStickScheme || hBeyond) {
            if (hBeyond) v.cStickX = toStick(h);
            if (uBeyond) v.cStickY = toStickUp(u);
        } else if (uBeyond) {
            v.cStickY = toStickUp(u);
        }
        // Remembered for the rest of the hold, so letting the stick return to the centre before
        // releasing the button doesn't turn the hold into a tap.
        if (std::abs(h) > kSwarmStickMoved || std::abs(u) > kSwarmStickMoved) p.swarmStickMoved = true;
    } else if (s.rsAimMode == 2 || (s.rsAimMode == 1 && held(kActionAimStick))) {
        if (hBeyond)
            s.aimX = clampTo(s.aimX + kAimStickStep * s.rsAimSens * (static_cast<float>(h) / kAxisRange), kAimLimit);
        if (uBeyond)
            s.aimY = clampTo(s.aimY + kAimStickStep * s.rsAimSens * (static_cast<float>(u) / kAxisRange), kAimLimit);
    } else if (cStickScheme) {
        if (hBeyond) v.cStickX = toStick(h);
        if (uBeyond) v.cStickY = toStickUp(u);
    } else {
        // Pitch is a rate for the camera to apply, while yaw is a step that adds up. Stick right
        // turns negative: full deflection at 100 percent adds -0.02 per poll.
        if (uBeyond) p.pitchRate = static_cast<float>(toStickUp(u)) / kPitchRateDivisor;
        if (hBeyond) {
            const float step = (static_cast<float>(h) / -kAxisRange) * kYawPadStep *
                               static_cast<float>(settings::current.freeCamPadPct) / kPercent;
            p.yawStep = clampTo(p.yawStep + step, 1.0f);
        }
        if (scheme == kSchemeVarnet) {
            const int av = std::abs(u);
            // The vertical part must outweigh the horizontal one, so a sideways camera turn
            // doesn't press Z. Between the two levels flickArmed keeps its value.
            if (av >= kFlickZ && av > std::abs(h) && p.flickArmed) {
                v.buttons |= kPadZ;
                p.flickArmed = false;
            } else if (av <= kFlickRearm) {
                p.flickArmed = true;
            }
        }
    }
    // A tap of the swarm button (released without moving the stick) swarms and charges.
    if (!swarmStick && p.padHeld26 && !p.swarmStickMoved && !speedrun && settings::current.lockOn != 0 &&
        settings::current.charge != 0) {
        p.swarmEdge = true;
    }
    // Stored only now, because the start-of-hold test and the tap test above both need the
    // previous poll's value.
    p.padHeld26 = swarmStick;

    if (held(kActionLieDown)) v.buttons |= kPadDown;
    // In this scheme A together with the X action becomes D-pad up, and X is taken out so that the
    // game doesn't see both. The A may come from the keyboard, since v already holds its buttons.
    if (scheme == kSchemeVarnet && settings::current.p2Selection != 0 && (v.buttons & kPadA) != 0 && held(kActionX)) {
        v.buttons = static_cast<std::uint16_t>((v.buttons & ~kPadX) | kPadUp);
    }

    const std::int8_t full = static_cast<std::int8_t>(kStickFull), negativeFull = static_cast<std::int8_t>(-kStickFull);
    // Stick directions bound to buttons come after the analog readings and override them with full
    // deflection. If opposite ones are held, the later line wins: right over left, down over up.
    if (held(kActionStickLeft)) v.stickX = negativeFull;
    if (held(kActionStickRight)) v.stickX = full;
    if (held(kActionStickUp)) v.stickY = full;
    if (held(kActionStickDown)) v.stickY = negativeFull;
    if (held(kActionCStickLeft)) v.cStickX = negativeFull;
    if (held(kActionCStickRight)) v.cStickX = full;
    if (held(kActionCStickUp)) v.cStickY = full;
    if (held(kActionCStickDown)) v.cStickY = negativeFull;

    if (held(kActionSwarmToCursor)) p.swarmHeld = true;
    if (raise(held(kActionFirstPerson), p.padHeld22)) toggleFirstPerson(player);
    if (raise(held(kActionBomb), p.padHeld24)) p.bombEdge = true;
    bool lockOn = held(kActionLockOn);
    // Without a lock-on binding of its own, the Varnet scheme lets the L action lock on as well as
    // press L.
    if (scheme == kSchemeVarnet && settings::current.lockOn != 0 && !speedrun && code(kActionLockOn) < 0) {
        lockOn = lockOn || held(kActionL);
    }
    if (raise(lockOn, p.padHeld21)) p.lockOnEdge = true;

    // Movement inside the dead zone must not count as use, so a large dead zone raises the level:
    // 8 steps keep 16384, while 100 steps make it 25600.
    const int activity = std::max(kActivityThreshold, threshold);
    bool moved = false;
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX && !moved; ++a) {
        moved =
            std::abs(static_cast<int>(SDL_GameControllerGetAxis(c, static_cast<SDL_GameControllerAxis>(a)))) > activity;
    }
    return actionDown || moved;
}

// --- gyro -----------------------------------------------------------------------------------

void gyroStep(SDL_GameController* controller) {
    State& s = state();
    // Runs only when the controller changes. The old sensor is switched off first, and a
    // controller without a gyro, or one whose sensor won't start, leaves sensorOn false.
    if (controller != s.gyroController) {
        if (s.gyroController != nullptr && s.sensorOn) {
            SDL_GameControllerSetSensorEnabled(s.gyroController, SDL_SENSOR_GYRO, SDL_FALSE);
        }
        s.gyroController = controller;
        s.sensorOn = false;
        if (controller != nullptr && SDL_GameControllerHasSensor(controller, SDL_SENSOR_GYRO) &&
            SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_GYRO, SDL_TRUE) == 0) {
            s.sensorOn = true;
            const char* name = SDL_GameControllerName(controller);
            std::printf("[PC Port] Gyro: using controller sensor (%s)\n", name != nullptr ? name : "?");
        }
    }
    // The clock moves on even without a sensor, so the first reading after one appears covers the
    // time since the last poll and not since start-up.
    const std::uint64_t now = SDL_GetPerformanceCounter();
    double dt = 0.0;
    if (s.counterKnown) {
        dt = std::min(static_cast<double>(now - s.previousCounter) / static_cast<double>(SDL_GetPerformanceFrequency()),
                      kMaxGyroDt);
    }
    s.previousCounter = now;
    s.counterKnown = true;
    if (!s.sensorOn) return;

    float rates[3] = {};
    if (SDL_GameControllerGetSensorData(controller, SDL_SENSOR_GYRO, rates, 3) != 0) return;
    settings::Settings& store = settings::current;
    // Checked before the enabled setting, so calibration also works with the gyro switched off.
    // The count is raised before the division, so it is at least 1. With 0.05 s left and polls
    // 0.016 s apart, the fourth sample ends it and the bias is the sum divided by 4.
    if (s.calibrationLeft > 0.0) {
        for (int i = 0; i < 3; ++i) s.calibrationSums[i] += rates[i];
        ++s.calibrationCount;
        s.calibrationLeft -= dt;
        if (s.calibrationLeft <= 0.0) {
            for (int i = 0; i < 3; ++i) {
                store.gyroBias[i] = static_cast<float>(s.calibrationSums[i] / s.calibrationCount);
            }
            if (s.services.showGyroBias != nullptr) s.services.showGyroBias(store.gyroBias);
            std::printf("[PC Port] Gyro calibrated: bias %.4f %.4f %.4f rad/s\n", store.gyroBias[0], store.gyroBias[1],
                        store.gyroBias[2]);
        }
        return;
    }
    if (store.gyroEnabled == 0 || speedrunOn() || overlayOpen() || dt <= 0.0) return;
    float pitch = rates[0] - store.gyroBias[0];
    float yaw = rates[1] - store.gyroBias[1];
    // Small rates left after the bias is taken off count as rest; otherwise the aim would creep
    // while the controller lies still.
    if (std::fabs(pitch) < kGyroNoise) pitch = 0.0f;
    if (std::fabs(yaw) < kGyroNoise) yaw = 0.0f;
    if (pitch == 0.0f && yaw == 0.0f) return;
    // Rate times time gives the angle turned. At 1 rad/s over 0.016 s with sensitivity 1,
    // horizontal is 0.016: 0.005 of look in first person, or 6.4 units of aim otherwise.
    const float step = static_cast<float>(dt) * store.gyroSensitivity;
    float horizontal = yaw * step;
    float vertical = pitch * step;
    if ((store.gyroInvert & 1) != 0) horizontal = -horizontal;
    if ((store.gyroInvert & 2) != 0) vertical = -vertical;
    if (settings::firstPersonActive(0) != 0) {
        s.yawLook = clampTo(s.yawLook + kGyroLookScale * horizontal, 1.0f);
        s.pitchLook = clampTo(s.pitchLook + kGyroLookScale * vertical, 1.0f);
    } else {
        s.aimX = clampTo(s.aimX - kGyroAimScale * horizontal, kAimLimit);
        s.aimY = clampTo(s.aimY - kGyroAimScale * vertical, kAimLimit);
    }
}

// --- events ---------------------------------------------------------------------------------

void switchControlMode(int mode) {
    state().controlMode = mode;
    resetMouseDelta();
    applyCursor();
}

void keyDownEvent(SDL_Scancode scancode) {
    State& s = state();
    // Escape returns early, so it neither counts as an input event nor makes the keyboard the last
    // source.
    if (scancode == SDL_SCANCODE_ESCAPE) {
        if (mouseCursorModeActive()) {
            setRelativeMode(false);
            std::printf("[PC Port] Mouse relative mode: OFF (Escape)\n");
        }
        return;
    }
    ++s.inputEvents;
    s.lastSource = kInputKeyboard;
    if (scancode == SDL_SCANCODE_TAB && mouseCursorModeActive()) {
        const bool on = !relativeModeOn();
        setRelativeMode(on);
        std::printf("[PC Port] Mouse relative mode: %s\n", on ? "ON" : "OFF");
    }
    if (scancode == SDL_SCANCODE_F2 && !overlayOpen()) {
        switchControlMode(s.controlMode == kControlClassic ? kControlMouseCursor : kControlClassic);
        std::printf("[PC Port] Control mode: %s\n", s.controlMode == kControlClassic ? "Classic" : "Mouse Cursor");
    }
}

void textEvent(const char* text) {
    State& s = state();
    std::size_t length = std::strlen(s.text);
    // Appends letters in upper case, digits and hyphens: "ab_1" adds "AB1". The bytes of a
    // non-ASCII character match none of the ranges and are dropped. One byte is kept for the
    // terminator, and text beyond the capacity is discarded.
    for (const char* c = text; *c != '\0'; ++c) {
        char ch = *c;
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        const bool kept = ch == '-' || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z');
        if (!kept || length + 1 >= sizeof s.text) continue;
        s.text[length++] = ch;
        s.text[length] = '\0';
    }
}

void windowEvent(const SDL_WindowEvent& event) {
    State& s = state();
    switch (event.event) {
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            window::noteWindowSize(event.data1, event.data2);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            resetMouseDelta();
            applyCursor();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            resetMouseDelta();
            // The button may be released over another window, and without that event it would stay
            // held here.
            s.mouseHeld = 0;
            focusLost();
            break;
        default:
            break;
    }
}

void noteButtonPress(SDL_JoystickID controller, int button) {
    // Also keeps the shift below within the 32 bits of the mask.
    if (button < 0 || button >= kLatchedButtons) return;
    std::vector<State::ButtonPresses>& presses = state().buttonPressEvents;
    auto it = std::find_if(presses.begin(), presses.end(),
                           [controller](const State::ButtonPresses& p) { return p.controller == controller; });
    if (it == presses.end()) it = presses.insert(presses.end(), {controller, 0});
    it->buttons |= 1u << button;
}

void drainEvents() {
    State& s = state();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                requestQuit();
                break;
            case SDL_WINDOWEVENT:
                windowEvent(event.window);
                break;
            case SDL_KEYDOWN:
                // Any key press ends pointer hover, auto-repeat included; the latch and the
                // hotkeys below ignore repeats.
                dropHover();
                if (event.key.repeat == 0) {
                    if (event.key.keysym.scancode > 0 && event.key.keysym.scancode < SDL_NUM_SCANCODES) {
                        s.pressEvents[static_cast<std::size_t>(event.key.keysym.scancode)] = 1;
                    }
                    keyDownEvent(event.key.keysym.scancode);
                }
                break;
            case SDL_TEXTINPUT:
                if (s.services.textEntryActive != nullptr && s.services.textEntryActive()) textEvent(event.text.text);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                handleMouseButton(event.button);
                break;
            case SDL_MOUSEWHEEL: {
                // With flipped scrolling SDL reports the opposite sign, so it is turned back to
                // keep one direction for all users. The clamp keeps unread steps from piling up.
                const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
                s.wheel = std::clamp(s.wheel + steps, -kWheelLimit, kWheelLimit);
                break;
            }
            // Only logged here. Opening waits for SDL_CONTROLLERDEVICEADDED, which SDL sends for
            // joysticks it can treat as game controllers.
            case SDL_JOYDEVICEADDED: {
                const int index = event.jdevice.which;
                const char* name = SDL_JoystickNameForIndex(index);
                std::printf("[PC Port] Joystick connected #%d \"%s\" (vid %04x pid %04x, game controller: %s)\n", index,
                            name != nullptr ? name : "?", SDL_JoystickGetDeviceVendor(index),
                            SDL_JoystickGetDeviceProduct(index), SDL_IsGameController(index) ? "yes" : "no");
                std::fflush(stdout);
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
                noteButtonPress(event.cbutton.which, event.cbutton.button);
                ++s.inputEvents;
                s.lastSource = kInputController;
                s.lastController = event.cbutton.which;
                promoteController(event.cbutton.which);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // SDL puts a device index in this event but an instance id in the removal event
                // below, so the two functions take different kinds of number.
                openController(event.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                removeController(event.cdevice.which);
                break;
            default:
                break;
        }
    }
}

// --- quick save keys ------------------------------------------------------------------------

// Test knob: with BUDLET_NETPLAY_TEST_KNOBS=1, BUDLET_NETPLAY_TEST_QUICKLOAD_TICK=N is a player who
// presses the Quick Load key (F7) when the first recorded day reaches N ticks and Enter on the
// settings menu's Quick Load row two ticks later (read once). It owns the keyboard while it is on.
void quickLoadKnobKeys() {
    static const std::optional<std::uint64_t> tick = [] {
        const auto value = det::envValue("BUDLET_NETPLAY_TEST_QUICKLOAD_TICK");
        if (!det::envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") || !value) return std::optional<std::uint64_t>{};
        return det::parseWholeDecimal(*value);
    }();
    if (!tick) return;
    // Static because setKeyboardState keeps the pointer and not a copy.
    static std::array<std::uint8_t, SDL_NUM_SCANCODES> keys{};
    static int presses = 0;
    constexpr int kPresses = 2;
    constexpr std::uint64_t kConfirmAfter = 2;  // the ticks between the two presses
    // Clearing at every poll makes each press last one poll. With N = 500, F7 is down at tick 500,
    // nothing at 501 and Return at 502.
    keys.fill(0);
    setKeyboardState(keys.data(), static_cast<int>(keys.size()));
    const quicksave::DayCapture& day = quicksave::dayCapture();
    if (presses >= kPresses || !day.capturing) return;
    // The capture is one run of bytes with a fixed size per tick, so the division gives the ticks
    // recorded so far.
    const std::uint64_t played = day.records.size() / quicksave::kRecordSize;
    if (presses == 0 && played == *tick) {
        keys[SDL_SCANCODE_F7] = 1;
        ++presses;
    } else if (presses == 1 && played == *tick + kConfirmAfter) {
        keys[SDL_SCANCODE_RETURN] = 1;
        ++presses;
    }
}

// Test knob: BUDLET_KEY_TAPS="frame:key,frame:key" (key by its SDL name, e.g. Down or Return)
// queues a key-down and a key-up of the key just before that frame's poll, so both arrive between
// two polls: the quickest tap a person can make. Read once; entries that do not parse are left out
// with one log line.
struct KeyTap {
    std::uint64_t frame = 0;
    SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
};

std::vector<KeyTap> readKeyTaps() {
    std::vector<KeyTap> taps;
    const std::optional<std::string> value = det::envValue("BUDLET_KEY_TAPS");
    if (!value) return taps;
    std::string ignored;
    std::size_t start = 0;
    while (start <= value->size()) {
        // Without a further comma, find returns npos and the minimum gives the end of the text.
        // start then moves one past it, which ends the loop: in "10:Down,12:Return" it goes 0, 8,
        // 18.
        const std::size_t end = std::min(value->find(',', start), value->size());
        const std::string entry = value->substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;
        const std::size_t colon = entry.find(':');
        const std::optional<std::uint64_t> frame =
            colon == std::string::npos ? std::nullopt : det::parseWholeDecimal(entry.substr(0, colon));
        const SDL_Scancode key =
            colon == std::string::npos ? SDL_SCANCODE_UNKNOWN : SDL_GetScancodeFromName(entry.c_str() + colon + 1);
        if (!frame || key == SDL_SCANCODE_UNKNOWN) {
            ignored += ignored.empty() ? entry : "," + entry;
            continue;
        }
        taps.push_back({*frame, key});
    }
    if (!ignored.empty()) {
        std::printf("[PC Port] BUDLET_KEY_TAPS: ignored \"%s\" (frame:key expected)\n", ignored.c_str());
        std::fflush(stdout);
    }
    return taps;
}

void pushKeyTaps(std::uint64_t frame) {
    static const std::vector<KeyTap> taps = readKeyTaps();
    for (const KeyTap& tap : taps) {
        if (tap.frame != frame) continue;
        // Both events are queued before drainEvents runs, so the key is already up by the time it
        // is polled and only the press latch makes it count.
        for (const Uint32 type : {Uint32{SDL_KEYDOWN}, Uint32{SDL_KEYUP}}) {
            SDL_Event event{};
            event.type = type;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.scancode = tap.key;
            event.key.keysym.sym = SDL_GetKeyFromScancode(tap.key);
            SDL_PushEvent(&event);
        }
    }
}

// Test knob: with BUDLET_NETPLAY_TEST_KNOBS=1, BUDLET_NETPLAY_TEST_RESET_TICK=N is a player who holds
// B, X and START on pad 0 from tick N on (read once): the console's reset combination.
std::uint16_t resetKnobButtons() {
    static const std::optional<std::uint64_t> tick = [] {
        const auto value = det::envValue("BUDLET_NETPLAY_TEST_RESET_TICK");
        if (!det::envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") || !value) return std::optional<std::uint64_t>{};
        return det::parseWholeDecimal(*value);
    }();
    constexpr std::uint16_t kResetButtons = 0x0200 | 0x0400 | 0x1000;  // B, X, START
    // No tick means the knob is off. The comparison is "at or after", so the buttons stay held
    // from that tick on.
    return tick && det::currentTick() >= *tick ? kResetButtons : 0;
}

void quickSaveKeys(SDL_GameController* controller) {
    State& s = state();
    const Services& sv = s.services;
    const bool save = actionHeld(kActionQuickSave) || gamepadInputDown(controller, bindingFor(kActionQuickSave));
    const bool load = actionHeld(kActionQuickLoad) || gamepadInputDown(controller, bindingFor(kActionQuickLoad));
    const bool cancelKey = keyDown(SDL_SCANCODE_ESCAPE);
    const bool cancelPad = gamepadInputDown(controller, bindingFor(kActionB));
    // The edges are taken before the overlay test, so a key still held when the overlay closes
    // doesn't count as a new press.
    const bool saveEdge = raise(save, s.quickSaveHeld);
    const bool loadEdge = raise(load, s.quickLoadHeld);
    // A plain | evaluates both sides. With || a key edge would skip the pad's raise and leave its
    // memory stale.
    const bool cancelEdge = raise(cancelKey, s.cancelKeyHeld) | raise(cancelPad, s.cancelPadHeld);
    if (overlayOpen()) return;
    const auto loadState = [&] { return sv.quickLoadState != nullptr ? sv.quickLoadState() : 0; };
    // The Quick Load key works with Quick Save off too: the settings panel then says why it cannot load.
    if (loadEdge && loadState() == 0) quickLoadRequested = true;
    if (settings::current.quickSave == 0) return;

    if (saveEdge && sv.requestQuickSave != nullptr) sv.requestQuickSave();
    // Asked again because the save request just above may have changed it. From here on only a
    // pending load and a fresh cancel press matter.
    const int pending = loadState();
    if (pending == 0 || !cancelEdge) return;
    const char* name = sv.quickLoadName != nullptr ? sv.quickLoadName() : "";
    constexpr int kLoadBegins = 4;  // quick-load states 1..3 have not begun loading
    if (pending < kLoadBegins) {
        std::printf("[quicksave] load of %s cancelled before it began\n", name);
        if (sv.showMessage != nullptr) sv.showMessage(0, "Quick Load cancelled.");
        // A load that hasn't begun can simply be dropped. One that has begun is asked to stop, and
        // the request is made only once.
        if (sv.dropPendingLoad != nullptr) sv.dropPendingLoad();
    } else if (sv.loadCancelRequested == nullptr || !sv.loadCancelRequested()) {
        if (sv.requestLoadCancel != nullptr) sv.requestLoadCancel();
        std::printf("[quicksave] cancelling the load of %s\n", name);
    }
}

// --- mouse cursor mode ----------------------------------------------------------------------

void mouseCursorStep(int keyboardPlayer) {
    State& s = state();
    if (s.controlMode != kControlMouseCursor || controllerConnected() || speedrunOn()) return;
    SDL_Window* w = window::handle();
    if (w == nullptr) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(w, &width, &height);
    if (width <= 0 || height <= 0) return;
    if (relativeModeOn()) {
        if (!mouseCursorModeActive()) return;
        // Turns SDL's relative mode back on if it has gone off while this layer still wants it,
        // but not without input focus, so the pointer isn't taken from another window.
        if ((SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS) != 0 && !SDL_GetRelativeMouseMode()) {
            SDL_SetRelativeMouseMode(SDL_TRUE);
        }
        int dx = 0, dy = 0;
        SDL_GetRelativeMouseState(&dx, &dy);
        const float sensitivity = s.mouseSensitivity;
        if (settings::firstPersonActive(keyboardPlayer) != 0) {
            // Look is measured as a share of the window, so it doesn't depend on resolution: 128
            // pixels in a 1280-pixel window at sensitivity 2 turn it by 0.2. Aim below uses pixels
            // directly.
            s.yawLook = clampTo(s.yawLook - static_cast<float>(dx) / static_cast<float>(width) * sensitivity, 1.0f);
            s.pitchLook =
                clampTo(s.pitchLook - static_cast<float>(dy) / static_cast<float>(height) * sensitivity, 1.0f);
        } else {
            s.aimX = clampTo(s.aimX + static_cast<float>(dx) * sensitivity, kAimLimit);
            s.aimY = clampTo(s.aimY + static_cast<float>(dy) * sensitivity, kAimLimit);
        }
        return;
    }
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    const float ox = static_cast<float>(mx) - static_cast<float>(width) / 2.0f;
    const float oy = static_cast<float>(my) - static_cast<float>(height) / 2.0f;
    if (std::sqrt(ox * ox + oy * oy) <= kMouseStickDeadRadius) return;
    const float r = kMouseStickRadius * std::min(static_cast<float>(width) / 2.0f, static_cast<float>(height) / 2.0f);
    // In a 1280 by 720 window r is 0.8 * 360 = 288, so a pointer 144 pixels right of the centre
    // gives 63. Vertical is negated because window coordinates grow downwards.
    s.mouseStickX = static_cast<std::int8_t>(std::clamp(ox / r, -1.0f, 1.0f) * kStickFull);
    s.mouseStickY = static_cast<std::int8_t>(-std::clamp(oy / r, -1.0f, 1.0f) * kStickFull);
}

void writeRecord(PadRecord& pad, const Values& v, std::uint16_t extraButtons) {
    pad.buttons = static_cast<std::uint16_t>(v.buttons | extraButtons);
    pad.stickX = v.stickX;
    pad.stickY = v.stickY;
    pad.cStickX = v.cStickX;
    pad.cStickY = v.cStickY;
    pad.triggerL = v.triggerL;
    pad.triggerR = v.triggerR;
    pad.analogA = pad.analogB = 0;
    // Marks the pad as present, replacing the no-controller error that pollFrame put on pads 1 and
    // up.
    pad.error = 0;
}

void clearInputBytes(PadRecord& pad) {
    // The error is kept so that blanking the input doesn't make a connected pad look unplugged, or
    // the reverse.
    const std::int8_t error = pad.error;
    pad = PadRecord{};
    pad.error = error;
}

// A player without a controller holds nothing on one: no camera turn or D-pad down is left
// standing, and no hold carries over to the next controller.
void releaseControllerState(Player& p) {
    p.pitchRate = 0.0f;
    p.padDown = false;
    p.padHeld21 = p.padHeld22 = p.padHeld24 = p.padHeld26 = false;
    p.swarmStickMoved = false;
}

// Works on the combined hold of keyboard and controller, so it must run after both have had their
// say. Pressing the second while the first is held gives no new edge.
void swarmRise(Player& p) {
    if (p.swarmHeld && !p.swarmHeldBefore) p.swarmEdge = true;
    p.swarmHeldBefore = p.swarmHeld;
}

void provideExtended(det::ExtendedControls& controls) {
    ExtControlRecord records[kPadCount] = {};
    // This consumes the gathered edges and aim, so it should run once per recorded tick.
    extendedControls(records);
    for (std::size_t p = 0; p < controls.size() && p < std::size(records); ++p) {
        // The names cross over here: a record's flags go into buttons, and its edges go into
        // flags.
        controls[p].buttons = records[p].flags;
        controls[p].byte = static_cast<std::uint8_t>(records[p].wheelSteps);
        controls[p].aimA = records[p].aimX;
        controls[p].aimB = records[p].aimY;
        controls[p].flags = records[p].edges;
    }
}

pad::Status statusOf(int pad) {
    // The pad number is used as an index unchecked, so it must lie below kPadCount. Without an
    // installed array every pad reads as unconnected.
    const PadRecord* pads = state().statusPads;
    if (pads == nullptr) return kUnconnectedPad;
    return pads[pad];
}

// The recorder's provider is in place before main runs.
[[maybe_unused]] const bool gExtendedControlsInstalled = (installExtendedControls(), true);

}  // namespace

// The table is copied, so the caller's own may go away, but whatever its callbacks refer to must
// live on.
void setServices(const Services& services) { state().services = services; }
const Services& services() { return state().services; }

bool gyroSensorInUse() { return state().gyroController != nullptr && state().sensorOn; }

void pollFrame(PadRecord* pads) {
    State& s = state();
    if (pads != nullptr) {
        // The pointer code is given the number of the frame about to start, before the counter
        // moves. A null pads skips all of this: such a call only pumps audio and events, and key
        // presses it drains stay latched for the next full poll.
        beginPointerFrame(!det::isDeterministic(), s.frame + 1);
        ++s.frame;
        quickLoadKnobKeys();
        // Has to come before drainEvents, so that the queued taps belong to this very frame.
        pushKeyTaps(static_cast<std::uint64_t>(s.frame));
    }
    if (s.services.pumpAudio != nullptr) s.services.pumpAudio();
    s.mousePressedPoll = 0;
    drainEvents();
    if (pads == nullptr) return;

    trackPointer();
    pads[0] = PadRecord{};
    // Pad 0 is present even without a controller, because the keyboard can play it. The others
    // count as missing until writeRecord fills them.
    for (int i = 1; i < kPadCount; ++i) pads[i].error = kPadNoController;
    std::uint16_t clicked = 0;
    if (!overlayOpen() && !isDeterministicMode()) {
        clicked = promptClickButtons();
    } else {
        notePromptPointerFree(false);  // the overlay or the recorder owns the pointer
    }

    SDL_GameController* first = playerController(0);
    if (first == nullptr) releaseControllerState(s.players[0]);
    quickSaveKeys(first);
    if (keyPressed(SDL_SCANCODE_F3)) s.f3Edge = true;

    Values keys = keyboardValues();
    // Without the callback the menu keys apply.
    const bool menuKeys = s.services.menuKeysApply == nullptr || s.services.menuKeysApply();
    if (menuKeys && !record::cameraOverrideActive()) mergeMenuKeys(keys);

    const int keyboardPlayer = firstPlayerSourceFlag == 1 ? 1 : 0;
    // Cleared before any source is read, since the keyboard and controller code can only set these
    // flags.
    s.players[0].swarmHeld = s.players[1].swarmHeld = false;
    keyboardPortActions(keyboardPlayer);
    // The keyboard goes in first, and the controller then overlays what it actually moves.
    Values one = keyboardPlayer == 0 ? keys : Values{};
    if (keyboardPlayer == 1) s.players[0].swarmHeld = false;

    if (first != nullptr && fillFromController(first, 0, one)) {
        s.lastSource = kInputController;
        dropHover();
        s.controllerInUse = true;
    } else if (produced(keys)) {
        s.controllerInUse = false;
    }
    swarmRise(s.players[0]);

    gyroStep(first);
    const bool recenter = actionHeld(kActionGyroRecenter) || gamepadInputDown(first, bindingFor(kActionGyroRecenter));
    // raise comes first in the test, so the held state is remembered even while the overlay is
    // open and no edge appears when it closes.
    if (raise(recenter, s.recenterHeld) && !overlayOpen()) s.recenter = s.recenterEdge = true;

    mouseCursorStep(keyboardPlayer);

    writeRecord(pads[0], one, clicked);
    SDL_GameController* second = playerController(1);
    if (second == nullptr) releaseControllerState(s.players[1]);
    if (second != nullptr || keyboardPlayer == 1) {
        Values two = keyboardPlayer == 1 ? keys : Values{};
        if (second != nullptr) fillFromController(second, 1, two);
        writeRecord(pads[1], two, 0);
    }
    swarmRise(s.players[1]);

    // The overlay sees the full pads here; the blanking further down hides from the game what the
    // overlay has used.
    if (s.services.overlayUpdate != nullptr) s.services.overlayUpdate(pads);
    quickLoadRequested = false;  // a request no consumer took lapses with its tick
    int count = 0;
    const std::uint8_t* now = keyboard(count);
    // The key snapshot and the latches are renewed only after the overlay has run, or its own
    // checks for fresh presses would find nothing.
    s.previousKeys.fill(0);
    s.pressEvents.fill(0);
    s.buttonPressEvents.clear();
    if (now != nullptr) std::copy_n(now, std::min<int>(count, SDL_NUM_SCANCODES), s.previousKeys.begin());
    if (overlayOpen() || (s.services.overlayOwnsInput != nullptr && s.services.overlayOwnsInput())) {
        clearInputBytes(pads[0]);
        clearInputBytes(pads[1]);
    }
    // Added after the blanking, so the reset combination gets through even with the overlay open.
    // Publishing comes last and passes on the final buttons.
    pads[0].buttons |= resetKnobButtons();
    for (int i = 0; i < kPadCount; ++i) pad::publishButtons(i, pads[i].buttons);
}

bool keyHeldNow(int scancode) { return keyDown(scancode); }
bool buttonWentDownSincePoll(SDL_GameController* controller, int button) {
    if (controller == nullptr || button < 0 || button >= kLatchedButtons) return false;
    // Presses are filed under the instance id, so the handle is turned into one before the search.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    for (const State::ButtonPresses& p : state().buttonPressEvents) {
        if (p.controller == id) return (p.buttons & (1u << button)) != 0;
    }
    return false;
}
bool keyWentDown(int scancode) {
    // The latch adds one case to keyPressed: a key down at the last snapshot, released and pressed
    // again before this poll. previousKeys still shows it as held, so the comparison alone would
    // miss the new press.
    const bool event =
        scancode > 0 && scancode < SDL_NUM_SCANCODES && state().pressEvents[static_cast<std::size_t>(scancode)] != 0;
    return keyPressed(scancode) || event;
}

void applyControlMode() {
    State& s = state();
    const settings::Settings& store = settings::current;
    // An unknown control mode leaves the current one standing, while an unknown pad scheme or aim
    // mode below falls back to its default. Going through setControlMode also drops any gathered
    // aim.
    if (store.controlMode == kControlClassic || store.controlMode == kControlMouseCursor) {
        setControlMode(store.controlMode);
    }
    s.padScheme = store.padScheme == kSchemeVarnet ? kSchemeVarnet : kSchemeQuadrel;
    s.rsAimMode = store.rsAimMode >= 0 && store.rsAimMode <= 2 ? store.rsAimMode : 0;
    s.rsAimSens = std::clamp(store.rsAimSens, 0.25f, 3.0f);
    s.mouseSensitivity = std::clamp(store.mouseSensitivity, 0.1f, 10.0f);
    s.deadZone = std::clamp(store.stickDeadZone, 0, kStickFull);
    s.stickInvert = store.stickInvert & 3;
    s.cStickInvert = store.cStickInvert & 3;
    copyBindingTables(store);
}

void setControlMode(int mode) {
    if (mode != kControlClassic && mode != kControlMouseCursor) return;
    std::printf("[PC Port] Control mode set to %d\n", mode);
    switchControlMode(mode);
}

// Either binding is enough. The second is marked as secondary, which limits mouse buttons there as
// mouseCodeHeld describes.
bool actionHeld(int action) {
    if (action < 0 || action >= kActionCount) return false;
    const auto index = static_cast<std::size_t>(action);
    return keyCodeHeld(keyBindings()[index], false) || keyCodeHeld(keyBindings2()[index], true);
}

namespace {
// Reads and clears, so one press serves one caller: a second call before the next press returns
// false.
bool take(bool& flag) {
    const bool was = flag;
    flag = false;
    return was;
}
Player& player(int index) { return state().players[index == 1 ? 1 : 0]; }
}  // namespace

bool takeLockOn(int p) { return take(player(p).lockOnEdge); }
bool takeSwarmEdge(int p) { return take(player(p).swarmEdge); }
bool takeBomb(int p) { return take(player(p).bombEdge); }
bool swarmToCursorHeld() { return state().players[0].swarmHeld; }
bool swarmToCursorHeldP2() { return state().players[1].swarmHeld; }
std::int8_t mouseStickX() { return state().mouseStickX; }
std::int8_t mouseStickY() { return state().mouseStickY; }
// Reading leaves the aim in place, so a caller that applies it must call resetMouseDelta
// afterwards or the same movement counts twice.
float aimDeltaX() { return state().aimX; }
float aimDeltaY() { return state().aimY; }
void resetMouseDelta() { state().aimX = state().aimY = 0.0f; }
void setActivePlayer(int player) { state().activePlayer = player; }
int activePlayer() { return state().activePlayer; }

void stopTextInput() {
    // Asking for the video subsystem first keeps this harmless when it runs before start-up or
    // after shutdown.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_IsTextInputActive() == SDL_FALSE) return;
    if (state().services.stopTextInput != nullptr) state().services.stopTextInput();
    if (SDL_IsTextInputActive() == SDL_TRUE) SDL_StopTextInput();  // the entry had found it running
}

int takeScrollSteps() {
    const int steps = state().wheel;
    state().wheel = 0;
    return steps;
}

float zoomAxis() {
    if (isDeterministicMode()) return 0.0f;  // deterministic play takes its input from the recording only
    const int steps = takeScrollSteps();
    // The number of steps is thrown away: one notch or five since the last call both give a single
    // zoom of 1.
    if (steps != 0) return steps > 0 ? 1.0f : -1.0f;
    const bool in = actionHeld(kActionCStickUp);
    const bool out = actionHeld(kActionCStickDown);
    if (in == out) return 0.0f;
    return in ? 1.0f : -1.0f;
}

float takePitchLook() {
    const float pitch = state().pitchLook;
    state().pitchLook = 0.0f;
    return pitch;
}

float takeYawLook(int which) {
    State& s = state();
    const int index = which == 1 ? 1 : 0;
    float yaw = s.players[index].yawStep;
    s.players[index].yawStep = 0.0f;
    // Mouse and gyro look belong to player 0 and are added to the stick's yaw, so the sum is
    // clamped once more.
    if (index == 0) {
        yaw += s.yawLook;
        s.yawLook = 0.0f;
    }
    return clampTo(yaw, 1.0f);
}

void addYawLook(float amount) { state().yawLook = clampTo(state().yawLook + amount, 1.0f); }
float cameraPitchRate() { return state().players[0].pitchRate; }
bool takeRecenter() { return take(state().recenter); }
bool takeRecenterEdge() { return take(state().recenterEdge); }
bool takeF3Edge() { return take(state().f3Edge); }

bool keyRepeat(bool down, int slot, std::uint32_t timeMs) {
    if (slot < 0 || slot >= kKeyRepeatSlots) return false;
    Repeat& r = state().repeats[slot];
    if (!down) {
        r.held = false;
        return false;
    }
    // Fires at once on the press, then after 450 ms, then every 175 ms. Held from 1000, it fires
    // at 1000, 1450 and 1625 if polled at those times. A late poll fires once and counts on from
    // its own time, so there is no catching up.
    if (!r.held) {
        r.held = true;
        r.next = timeMs + kRepeatDelayMs;
        return true;
    }
    // The signed difference keeps the order right when the millisecond counter wraps around.
    if (static_cast<std::int32_t>(timeMs - r.next) < 0) return false;
    r.next = timeMs + kRepeatPeriodMs;
    return true;
}

void resetKeyRepeat() {
    for (Repeat& r : state().repeats) r = Repeat{};
}

std::int32_t captureGamepadInput(SDL_GameController* controller) {
    if (controller == nullptr) return -1;
    // Buttons go before axes and the lowest number wins. The guide button is left out, so it can't
    // be bound here.
    for (int b = 0; b <= kPadButtonLast; ++b) {
        if (b == SDL_CONTROLLER_BUTTON_GUIDE) continue;
        if (SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b)) != 0) return b;
    }
    int bestAxis = -1, bestValue = 0;
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        const int v = SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(a));
        // Takes the axis pushed furthest, so a slight tilt of another doesn't win. The left stick
        // pushed left gives kAxisCodeBase, pushed right one more, and a pulled left trigger (axis
        // 4) gives kAxisCodeBase + 9.
        if (std::abs(v) > kCaptureThreshold && std::abs(v) > std::abs(bestValue)) {
            bestAxis = a;
            bestValue = v;
        }
    }
    if (bestAxis < 0) return -1;
    return kAxisCodeBase + 2 * bestAxis + (bestValue > 0 ? 1 : 0);
}

void markMessageWindow() {
    state().messageWindowTick = SDL_GetTicks();
    state().messageWindowMarked = true;
}

void extendedControls(ExtControlRecord (&records)[kPadCount]) {
    // Outside deterministic play the edges and aim are left untouched for the take functions to
    // collect.
    if (!det::isDeterministic()) return;
    State& s = state();
    if (settings::current.firstPerson == 0) settings::firstPersonView[0] = settings::firstPersonView[1] = 0;
    for (int p = 0; p < 2; ++p) {
        ExtControlRecord& r = records[p];
        Player& pl = s.players[p];
        if (settings::current.firstPerson != 0 && settings::firstPersonView[p] != 0) r.flags |= det::kExtCameraAim;
        if (pl.padDown) r.flags |= det::kExtPadDown;
        if (take(pl.bombEdge)) r.edges |= det::kExtBombKey;
        if (take(pl.lockOnEdge)) r.edges |= det::kExtLockKey;
        if (take(pl.swarmEdge)) r.edges |= det::kExtChargeKey;
        // Unlike the other bits in edges this is a level: it is sent in each record for as long as
        // the hold lasts.
        if (pl.swarmHeld) r.edges |= det::kExtFormationToCursor;
    }
    if (takeF3Edge()) records[0].flags |= det::kExtFreeCamera;

    const float dx = s.aimX, dy = s.aimY;
    resetMouseDelta();
    ExtControlRecord& keyboardRecord = records[firstPlayerSourceFlag == 1 ? 1 : 0];
    const bool cursorMode = s.controlMode == kControlMouseCursor && !controllerConnected() && !speedrunOn();
    // In cursor mode the flag is set even when nothing moved; otherwise it takes some aim
    // movement, which may also come from the stick or the gyro.
    if (cursorMode || dx != 0.0f || dy != 0.0f) keyboardRecord.flags |= det::kExtPointerAim;
    if (takeRecenter()) keyboardRecord.flags |= det::kExtRecentre;
    keyboardRecord.aimX = dx;
    keyboardRecord.aimY = dy;
    // In a speedrun, or with another wheel action chosen, the steps stay in State and the record
    // carries 0.
    if (!speedrunOn() && settings::current.mouseWheelAction == 0) {
        keyboardRecord.wheelSteps =
            static_cast<std::int8_t>(std::clamp(takeScrollSteps(), -kRecordWheelLimit, kRecordWheelLimit));
    }
}

void installExtendedControls() { det::setExtendedControlsProvider(provideExtended); }

void installPadStatus(const PadRecord* pads) {
    state().statusPads = pads;
    // A null array removes the reader. The array must stay valid until then, as only the pointer
    // is stored.
    pad::setStatusReader(pads != nullptr ? statusOf : nullptr);
}

const PadRecord* controllerState() { return state().statusPads; }

bool startGyroCalibration(float seconds) {
    State& s = state();
    if (!s.sensorOn) return false;
    // Set by hand to start a run: gyroStep sees a positive value and begins to sample. Calling
    // again during a run starts it over.
    s.calibrationLeft = seconds;
    s.calibrationSums[0] = s.calibrationSums[1] = s.calibrationSums[2] = 0.0;
    s.calibrationCount = 0;
    return true;
}

const char* textEntry() { return state().text; }
void clearTextEntry() { state().text[0] = '\0'; }

int controlMode() { return state().controlMode; }
int padScheme() { return state().padScheme; }
bool controllerInUse() { return state().controllerInUse; }
void setControllerInUse(bool inUse) { state().controllerInUse = inUse; }
int lastInputSource() { return state().lastSource; }
std::int32_t frameCounter() { return state().frame; }
std::uint32_t mouseHeldMask() { return state().mouseHeld; }

// Kept apart from mousePressedPoll, so presses wait here until someone asks, however many polls
// that takes.
std::uint32_t takeMousePressed() {
    const std::uint32_t pressed = state().mousePressed;
    state().mousePressed = 0;
    return pressed;
}

void setMouseButton(int button, bool down) {
    // Button numbers start at 1, so the bit is one lower: the right button, 3, becomes mask 4.
    // Numbers above 8 have no binding bit and are ignored.
    if (button < 1 || button > kMouseButtons) return;
    State& s = state();
    const std::uint32_t bit = 1u << (button - 1);
    if (down) {
        s.mouseHeld |= bit;
        s.mousePressed |= bit;
        s.mousePressedPoll |= bit;
    } else {
        s.mouseHeld &= ~bit;
    }
}

void controllerClosed(SDL_GameController* controller) {
    State& s = state();
    // Only the handle in use matters here. Forgetting it keeps gyroStep from switching off a
    // sensor on a closed controller.
    if (controller != nullptr && controller == s.gyroController) {
        s.gyroController = nullptr;
        s.sensorOn = false;
    }
}

bool overlayOpen() { return state().services.overlayOpen != nullptr && state().services.overlayOpen(); }
bool isDeterministicMode() { return det::isDeterministic(); }

bool setupMenuWantsClicks() {
    return state().services.setupMenuWantsClicks != nullptr && state().services.setupMenuWantsClicks();
}

void menuClick(float x, float y) {
    if (state().services.menuClick != nullptr) state().services.menuClick(x, y);
}

void drawableSize(int& width, int& height) {
    // The defaults are written first, so both values are set even when no callback is installed.
    width = kDefaultDrawableWidth;
    height = kDefaultDrawableHeight;
    if (state().services.drawableSize != nullptr) state().services.drawableSize(width, height);
}

void setKeyboardState(const std::uint8_t* keys, int count) {
    // Stores the pointer without copying. Passing null goes back to SDL's own keyboard.
    state().keyOverride = keys;
    state().keyOverrideCount = keys != nullptr ? count : 0;
}

void resetInputState() {
    // Controllers are closed while the old State still exists; the assignment below wipes it.
    closeControllers();
    State& s = state();
    // This also forgets the services, the pad array and any keyboard override, so setServices and
    // installPadStatus have to be called again before they take effect.
    s = State{};
    resetBindingTables();
    resetControllerAssignment();
    resetPointer();
    resetPrompts();
    settings::firstPersonView[0] = settings::firstPersonView[1] = 0;
    pad::setStatusReader(nullptr);
}

}  // namespace ambrel::input
