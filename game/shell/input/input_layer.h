#pragma once
// The input layer: once per tick SDL2's keyboard, mouse and game-controller input becomes the four
// console pad records, by the bindings of the 31 actions, with the two control modes ("Classic"
// and "Mouse Cursor"), right-stick and gyro aiming, the per-player edges of the port's extra
// actions, the quick-save keys and the extended-control records of the deterministic recorder.
// One block of static state, main thread only.
#include <SDL.h>

#include <cstdint>

struct PadRecord;

namespace ambrel::input {

constexpr int kPadCount = 4;

enum ControlMode : int { kControlClassic = 0, kControlMouseCursor = 1 };
enum InputSource : int { kInputNone = 0, kInputKeyboard = 1, kInputController = 2 };

// Console pad buttons.
constexpr std::uint16_t kPadLeft = 0x0001;
constexpr std::uint16_t kPadRight = 0x0002;
constexpr std::uint16_t kPadDown = 0x0004;
constexpr std::uint16_t kPadUp = 0x0008;
constexpr std::uint16_t kPadZ = 0x0010;
constexpr std::uint16_t kPadR = 0x0020;
constexpr std::uint16_t kPadL = 0x0040;
constexpr std::uint16_t kPadA = 0x0100;
constexpr std::uint16_t kPadB = 0x0200;
constexpr std::uint16_t kPadX = 0x0400;
constexpr std::uint16_t kPadY = 0x0800;
constexpr std::uint16_t kPadStart = 0x1000;

// What the poll uses of other subsystems, filled by the program's wiring under their owners'
// names. An empty entry is skipped; a query then answers as noted.
struct Services {
    void (*pumpAudio)() = nullptr;  // vaudio::pumpOutput
    // GameFlow: outside the game section, or in it while paused or a menu screen is up. Empty: true.
    bool (*menuKeysApply)() = nullptr;
    // Settings overlay and setup menus.
    bool (*overlayOpen)() = nullptr;
    bool (*overlayOwnsInput)() = nullptr;  // capturing a key, a text field or a list this frame
    bool (*textEntryActive)() = nullptr;
    void (*stopTextInput)() = nullptr;  // ends the running text entry
    bool (*setupMenuWantsClicks)() = nullptr;
    void (*menuClick)(float x, float y) = nullptr;        // stores the menu click (normalised) and its flag
    void (*overlayUpdate)(PadRecord* pads) = nullptr;     // ambrel::overlay::update
    void (*showGyroBias)(const float bias[3]) = nullptr;  // the overlay's shown copy of gyroBias
    // Quick save.
    int (*quickLoadState)() = nullptr;  // 0 none, 1..3 requested, 4 or more running
    const char* (*quickLoadName)() = nullptr;
    void (*requestQuickSave)() = nullptr;
    bool (*loadCancelRequested)() = nullptr;
    void (*requestLoadCancel)() = nullptr;
    void (*showMessage)(int kind, const char* text) = nullptr;  // ambrel::quicksave::showMessage
    void (*dropPendingLoad)() = nullptr;
    // Graphics: the GL drawable size stored at the start of each frame. Empty: 640 x 480.
    void (*drawableSize)(int& width, int& height) = nullptr;
};
void setServices(const Services& services);
const Services& services();

// Raised by the poll for one tick when the Quick Load key goes down (no load under way, no
// settings front-end open); the menu dispatcher of that tick takes it.
inline bool quickLoadRequested = false;
// Stops SDL's text input when it is running: the text entry's stop callback ends the entry first.
void stopTextInput();

// One player's extended controls for the deterministic input recorder.
struct ExtControlRecord {
    std::uint8_t flags = 0;  // 0x01 cursor aim, 0x02 first person, 0x04 D-pad down, 0x08 recenter, 0x10 F3
    std::int8_t wheelSteps = 0;
    std::uint8_t unused0[2] = {};
    float aimX = 0.0f;
    float aimY = 0.0f;
    std::uint8_t edges = 0;  // 0x01 bomb, 0x02 lock-on, 0x04 swarm/charge, 0x08 swarm to cursor held
    std::uint8_t unused1[3] = {};
};
static_assert(sizeof(ExtControlRecord) == 16);

// One poll: fills the four pad records; with null it only drains SDL's event queue.
void pollFrame(PadRecord* pads);
// Copies the input settings out of the settings store (start-up and whenever settings apply).
void applyControlMode();
void setControlMode(int mode);
// Whether an action is held on the keyboard and mouse (primary, then secondary binding).
bool actionHeld(int action);

bool takeLockOn(int player);
bool takeSwarmEdge(int player);
bool takeBomb(int player);
bool swarmToCursorHeld();
bool swarmToCursorHeldP2();
std::int8_t mouseStickX();
std::int8_t mouseStickY();
float aimDeltaX();
float aimDeltaY();
void resetMouseDelta();
// Which player's captain is in charge in two-captain play (0 or 1), -1 when there is no second
// captain; the game core tells it once per frame.
void setActivePlayer(int player);
int activePlayer();
int takeScrollSteps();
// The pointer and keyboard zoom that the radar map reads while the C stick is centred: 1 zooms in,
// -1 out. A wheel step up or down (taken) counts first, then the keys bound to C-Stick up and down;
// 0 in deterministic play.
float zoomAxis();
float takePitchLook();
// 0 or 1: that player's free-camera yaw step (player 0's plus the look accumulator); 2 or more: player 0's.
float takeYawLook(int which);
void addYawLook(float amount);
float cameraPitchRate();
bool takeRecenter();
bool takeRecenterEdge();
bool takeF3Edge();

// Menu key repeat: true on the first press, then after 450 ms, then every 175 ms. 14 slots.
constexpr int kKeyRepeatSlots = 14;
bool keyRepeat(bool down, int slot, std::uint32_t timeMs);
void resetKeyRepeat();

// The first input a controller presents, as a binding code, or -1.
std::int32_t captureGamepadInput(SDL_GameController* controller);
void markMessageWindow();

// Fills the four records in deterministic mode (they are left as given otherwise).
void extendedControls(ExtControlRecord (&records)[kPadCount]);
// Installs extendedControls as the input recorder's extended-control provider (also done at
// static initialisation).
void installExtendedControls();

// Makes the engine core's controller nodes read these four records (the tick's records after
// the main loop's correction and the input replay).
void installPadStatus(const PadRecord* pads);
// The global controller state: the first of those records (null before they are installed).
const PadRecord* controllerState();

// The settings overlay starts a gyro calibration of this many seconds; false without a gyro sensor.
bool startGyroCalibration(float seconds);
// A controller whose motion sensor the poll reads.
bool gyroSensorInUse();
// The text typed while a text entry is active (at most 31 characters: '-', digits, capitals).
const char* textEntry();
void clearTextEntry();

// State shared with the controller, pointer and prompt units.
int controlMode();
int padScheme();
bool controllerInUse();
void setControllerInUse(bool inUse);
int lastInputSource();
std::int32_t frameCounter();
std::uint32_t mouseHeldMask();     // bit n-1 for SDL mouse button n
std::uint32_t takeMousePressed();  // the presses since the last take (the settings overlay takes them)
void setMouseButton(int button, bool down);
void controllerClosed(SDL_GameController* controller);
bool overlayOpen();
bool isDeterministicMode();
bool setupMenuWantsClicks();
void menuClick(float x, float y);
void drawableSize(int& width, int& height);

// The keyboard state the poll reads: SDL's own, or (for tests and tools) a given array indexed
// by scancode. Null gives SDL's back.
void setKeyboardState(const std::uint8_t* keys, int count);
// Whether a key is down now, and whether it went down since the last poll's keyboard snapshot.
bool keyHeldNow(int scancode);
bool keyWentDown(int scancode);
// Whether a controller's button (SDL's number) had a press event since the last poll: a tap
// released before the poll still presses its button for one frame.
bool buttonWentDownSincePoll(SDL_GameController* controller, int button);

// Returns the whole input state (bindings, controllers' players, pointer, prompts) to its start.
void resetInputState();

}  // namespace ambrel::input
