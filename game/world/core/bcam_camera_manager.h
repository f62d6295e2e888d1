#pragma once
// The game camera: it follows a captain, looks at a watch point between the captain and its
// followers, orbits that point at a distance and elevation eased between six presets (three
// zooms, each low or high), swings behind the captain on request and keeps several captains in
// view. One manager per player camera; it runs once per frame from the node tree and reads the
// player's controller. The eye, watch point and roll live in the engine's BcamCamera; the orbit,
// presets and timers of the game's camera live here beside it.
#include <cstdint>

#include "src/sysBrisel/camera/bcam_camera.h"
#include "src/sysBrisel/camera/bcam_events.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"

class Camera;
class Controller;
class Creature;
struct GameCoreHooks;
class Stream;

// One preset: six consecutive parameters.
struct BcamCameraPreset {
    float distance = 0.0f;
    float angle = 0.0f;  // elevation above the horizontal, degrees
    float fov = 0.0f;    // degrees
    float watchAdjustment = 0.0f;
    float naviWatchWeight = 0.0f;
    float blur = 0.0f;
};

// The camera's parameter set of camera/camepara.bin: the version, CAMERA_SWITCH and 55 floats (54
// before version 7).
struct BcamGameParameters {
    static constexpr int kFloatCount = 55;
    static constexpr int kPresetCount = 6;
    static constexpr int kFloatsPerPreset = 6;
    static constexpr int kFullLayoutVersion = 7;
    enum Index : int {
        kAttentionPreset = 36,
        kHomingSpeed = 42,
        kFovHomingSpeed = 43,
        kRotationSpeed = 44,
        kTranslationSpeed = 45,
        kAttentionHomingSpeed = 46,
        kAttentionPeriod = 47,
        kChangingMotionPeriod = 48,
        kRotationButtonThreshold = 49,
        kReserved0 = 50,
        kReserved1 = 51,
        kIgnoringBudlDistance = 52,
        kVibrationDistance = 53,
        kAttentionAngleMaxSpeed = 54,
    };

    BcamGameParameters();
    void read(Stream& stream);
    BcamCameraPreset preset(int first) const;
    float operator[](int index) const { return floats[index]; }

    std::int32_t version = 0;
    std::int32_t cameraSwitch = 0;
    float floats[kFloatCount] = {};
};

// The pad input of one frame.
struct BcamCameraInput {
    bool rotate = false;
    bool attention = false;
    bool zoom = false;
    bool height = false;
    float turn = 0.0f;
    float tilt = 0.0f;
};

class BcamCameraManager : public Node {
public:
    static constexpr int kEventCount = 5;
    static constexpr int kKeepInViewCapacity = 4;

    // The camera over the graphics camera, the defaults, then camera/camepara.bin when it exists.
    BcamCameraManager(Camera* graphicsCamera, Controller* controller);
    ~BcamCameraManager();
    BcamCameraManager(const BcamCameraManager&) = delete;  // its events point into it
    BcamCameraManager& operator=(const BcamCameraManager&) = delete;

    // Attaches the camera to a captain and selects the start preset (zoom = mode, height 0).
    void startCamera(Creature* target, int mode);
    // After startCamera: the day opens blending from the start preset into the attention preset,
    // with zooming off.
    void startCloseUp();
    void update() override;
    // Turns the camera to look along that heading (radians) and places the eye on its orbit at
    // once: after a cut scene it takes over the cut scene's direction without swinging there.
    void setWatch(float angle);
    // Starts event n near the position (mirrored to the second player's manager when this is the
    // first one); answers the running event's index.
    int startVibrationEvent(int n, const Vector3f& position, bool mirror = true);
    int startVibrationEventForCamera(int n, const Vector3f& position);

    // The camera's operations.
    void readPad(std::uint32_t held, std::uint32_t pressed, int triggerL, int stickX, int cStickY);
    void applyInput(const BcamCameraInput& input);
    void updateCamera();

    // The eased preset value of that field for the blend fraction p.
    float blended(float BcamCameraPreset::*field, float p) const;
    int presetNumber() const { return height * 3 + zoom; }

    BcamCamera camera;
    Camera* graphicsCamera = nullptr;
    Controller* controller = nullptr;
    BcamGameParameters parameters;
    BcamCameraPreset presets[BcamGameParameters::kPresetCount];
    BcamCameraPreset attentionPreset;
    BcamCameraPreset fromPreset;
    BcamCameraPreset toPreset;
    Creature* target = nullptr;
    // A mission's camera focus: the creature that became the target in place of the captain, which
    // gets the camera back once the focus is over; null while the camera follows its captain.
    Creature* lookAtTarget = nullptr;
    Creature* keepInView[kKeepInViewCapacity] = {};
    int keepInViewCount = 0;
    bool inputEnabled = false;
    bool attentionEnabled = false;
    bool zoomEnabled = false;
    std::int32_t zoom = 0;
    std::int32_t zoomRequest = 0;
    std::int32_t height = 0;
    std::int32_t heightRequest = 0;
    std::int32_t attention = 0;
    std::int32_t fixedDistanceOn = 0;
    float zoomScale = 1.0f;
    float fovOffset = 0.0f;
    float lookSlope = kDefaultLookSlope;
    float fixedDistance = 0.0f;
    float eyeDistance = 0.0f;
    float attentionAngle = 0.0f;
    float distance = 0.0f;
    float elevation = 0.0f;
    float heading = 0.0f;
    float changeTimer = 0.0f;
    float attentionTimer = 0.0f;
    float thirdTimer = 0.0f;
    std::int32_t runningEvent = -1;

    // The five events: side vibration (it rolls the view), damage shake, vibration, small
    // vibration and the long vibration of two steps.
    BcamSideVibrationEvent sideEvent;
    BcamDamageEvent damageEvent;
    BcamVibrationEvent vibrationEvent;
    BcamVibrationEvent smallVibrationEvent;
    BcamVibrationEvent longSteps[2];
    NArray<NNode> longChildren{2};
    BcamLongVibrationEvent longEvent{&longChildren};
    float sideEnvelope[3] = {};
    BeveEvent* event(int n);
    // The player's camera-turn input turns the orbit (per frame) while input and zoom are enabled.
    void freeRotation(const GameCoreHooks& hooks);

    static constexpr float kDefaultLookSlope = -0.15f;
    static constexpr float kFreeTurnSpeed = 3.2f;  // radians per frame at full turn input

    // The game's camera manager (the first player's), the current one and the second player's.
    static inline BcamCameraManager* gameCameraMgr = nullptr;
    static inline BcamCameraManager* currentCameraMgr = nullptr;
    static inline BcamCameraManager* secondCameraMgr = nullptr;
};
