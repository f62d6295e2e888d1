/*
 * Keeps a camera behind and above a target. Each update() reads the wheel, the first-person
 * controls and the pad, adds the free turn, has updateCamera() move the watch point and the eye,
 * then advances the running shake. The view is a heading, an elevation and a distance round the
 * watch point; distance, angle and field of view are blended from fromPreset to toPreset as
 * changeTimer runs down. startCamera() copies the presets out of the parameters, so it has to run
 * before the first update. A manager tracks one running shake by its number.
 */
#include "game/world/core/bcam_camera_manager.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "game/audio/system_sounds.h"
#include "game/port/coop_state.h"
#include "game/port/env_switch.h"
#include "game/port/input_hook.h"
#include "game/port/run_mode.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/flow/main_game_hooks.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/node/nsystem.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/creature.h"

namespace {

const ambrel::ModuleLog kLog{"bcamcameramanager"};
const ambrel::ModuleLog kStartLog{"bcamcamera"};

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr float kDegrees = kPi / 180.0f;
constexpr const char* kParameterFile = "camera/camepara.bin";
constexpr int kZoomCount = 3;
constexpr int kHeightCount = 2;
constexpr int kViewChangeSound = 12;     // SYSSE_VIEW_CHANGE
constexpr float kTriggerScale = 170.0f;  // the L analog value of a full press, for the rotate test
constexpr float kStickScale = 74.0f;     // a full stick tilt
constexpr float kDeadTurn = 0.01f;
constexpr float kKeepInViewShare = 0.7f;  // creatures are kept within 70 % of the field of view
constexpr float kShortVector = 1e-4f;
constexpr int kWobblePeriod = 97;  // ticks
constexpr std::uint32_t kButtonL = 0x20000;
constexpr std::uint32_t kButtonR = 0x40000;
constexpr std::uint32_t kButtonX = 0x4000;
constexpr std::uint32_t kButtonZ = 0x10000;
constexpr float kWheelStep = 0.08f;  // zoom scale per wheel step
constexpr float kMinZoomScale = 0.45f;
constexpr float kMaxZoomScale = 2.5f;
constexpr int kTriggerPressed = 40;       // an analog trigger beyond this changes the first-person fov
constexpr float kFovOffsetSpeed = 40.0f;  // degrees per second
constexpr float kMinFovOffset = -35.0f;
constexpr float kMaxFovOffset = 20.0f;
constexpr float kLookSpeed = 3.2f;
constexpr float kMinLookSlope = -1.2f;
constexpr float kMaxLookSlope = 1.0f;
constexpr float kEyeHeight = 22.0f;  // the first-person eye above the captain's feet
constexpr float kLookReach = 100.0f;
constexpr float kMinFirstPersonFov = 20.0f;
constexpr float kMaxFirstPersonFov = 90.0f;
// The events' constants: seconds, seconds per cycle, and the strength at the start.
constexpr float kSideDuration = 0.6f;
constexpr float kSidePeriod = 0.2f;
constexpr float kSideAmplitude = 0.0654f;  // radians of roll
constexpr float kDamageDuration = 0.8f;
constexpr float kDamagePeriod = 0.2f;
constexpr float kDamageStrength = 30.0f;
constexpr float kVibrationDuration = 0.6f;
constexpr float kVibrationPeriod = 0.2f;
constexpr float kVibrationStrength = 8.0f;
constexpr float kSmallVibrationStrength = 4.0f;
constexpr float kLongStepDurations[2] = {0.4f, 0.6f};
constexpr float kLongAngularSpeed = 10.0f * 3.14159265f;  // radians per second
// Strength and slope of each step: the first holds 3, the second loses 5 per second and so reaches
// zero at the end of its 0.6 s.
constexpr float kLongEnvelopes[2][2] = {{3.0f, 0.0f}, {3.0f, -5.0f}};
// The order is also the priority: startVibrationEvent() lets a lower number replace a higher one
// that is running.
enum : int { kSideEvent, kDamageEvent, kVibrationEvent, kSmallVibrationEvent, kLongEvent };

// The defaults of the 55 float parameters, in file order.
constexpr float kDefaults[BcamGameParameters::kFloatCount] = {
    700, 20, 10, 40,   1000,  50,    700,  20,   25,   70,   500,  95,   1200, 20,   25,  100, 200,    110, 700,
    50,  10, 40, 1000, 50,    700,   50,   30,   70,   500,  95,   1200, 50,   30,   100, 200, 110,    700, 20,
    10,  15, 20, 110,  0.15f, 0.15f, 2.4f, 2.0f, 0.3f, 0.6f, 0.5f, 0.1f, 0.1f, 0.9f, 500, 500, kPi / 8};

float clampTo(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

// Whether the camera's captain looks in first person.
bool firstPerson(const Creature* target) {
    // The kind is tested first because the cast to Navi is valid only for a captain.
    if (target == nullptr || target->objType != ObjectKind::Navi) return false;
    return ambrel::mainGameHooks().firstPerson(static_cast<const Navi*>(target)->playerIndex);
}

// Corrects by a single turn, so the result is in range only for inputs from -2 pi up to 4 pi.
float wrapAngle(float a) {
    if (a < 0.0f) return a + kTwoPi;
    if (a >= kTwoPi) return a - kTwoPi;
    return a;
}

// The shortest signed difference b - a.
float angleDifference(float a, float b) {
    // With a = 6.0 and b = 0.3 the raw difference is -5.7 and the result about 0.58, the short way
    // across zero.
    float d = b - a;
    while (d > kPi) d -= kTwoPi;
    while (d < -kPi) d += kTwoPi;
    return d;
}

float wobbleDegrees() {
    // Read once, on the first call. Unset or empty text gives 0, and so does text that atof finds
    // no number in.
    static const float degrees = [] {
        const auto text = ambrel::det::envValue("BUDLET_NETPLAY_TEST_CAMERA_WOBBLE");
        if (!text || text->empty()) return 0.0f;
        const float value = static_cast<float>(std::atof(text->c_str()));
        if (value != 0.0f) {
            std::printf("[netplay] test camera wobble: %.1f deg, 97-tick period\n", static_cast<double>(value));
            std::fflush(stdout);
        }
        return value;
    }();
    return degrees;
}

// Test knob: with BUDLET_NETPLAY_TEST_KNOBS=1 and BUDLET_NETPLAY_TEST_CAMERA_EVENTS=1 each vibration
// event a camera starts prints its number and where it came from.
void reportEvent(int n, const Vector3f& at) {
    static const bool on = ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") &&
                           ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_CAMERA_EVENTS");
    if (!on) return;
    std::printf("[netplay-test] camera vibration event %d starts at (%.0f %.0f) at tick %u\n", n,
                static_cast<double>(at.x), static_cast<double>(at.z), ambrel::det::currentTick());
    std::fflush(stdout);
}

}  // namespace

BcamGameParameters::BcamGameParameters() {
    // Filled first, so that a missing file or an older layout still leaves a usable value in each
    // place.
    for (int i = 0; i < kFloatCount; ++i) floats[i] = kDefaults[i];
}

void BcamGameParameters::read(Stream& stream) {
    version = stream.readInt();
    cameraSwitch = stream.readInt();
    // An older layout lacks the last float, which then keeps the value from the constructor.
    const int count = version >= kFullLayoutVersion ? kFloatCount : kFloatCount - 1;
    for (int i = 0; i < count; ++i) floats[i] = stream.readFloat();
}

// Takes six floats in a row from index `first`, so the struct's fields have to stay in the file's
// order.
BcamCameraPreset BcamGameParameters::preset(int first) const {
    return {floats[first],     floats[first + 1], floats[first + 2],
            floats[first + 3], floats[first + 4], floats[first + 5]};
}

BcamCameraManager::BcamCameraManager(Camera* graphics, Controller* pad)
    : Node("BcamCameraManager"), camera(graphics), graphicsCamera(graphics), controller(pad) {
    // The events' clock is the event library's System, which nothing else has set up yet.
    if (NSystem::system != gsys) NSystem::init(gsys);
    // The events keep pointers to this object's own camera, envelope and steps, so a manager has
    // to stay at its address once it is built.
    sideEvent.camera = &camera;
    sideEvent.timeCondition.duration = kSideDuration;
    sideEvent.shake.vibration.amplitude = 1.0f;
    sideEvent.shake.envelope.coefficients = sideEnvelope;
    sideEvent.shake.envelope.count = 3;
    // Every shake moves this camera, also one restored running from a quick save.
    for (BcamVibrationEvent* shake : {static_cast<BcamVibrationEvent*>(&damageEvent), &vibrationEvent,
                                      &smallVibrationEvent, &longSteps[0], &longSteps[1]}) {
        shake->cameraPosture.camera = &camera;
        shake->posture = &shake->cameraPosture;
    }
    longChildren.add(&longSteps[0]);
    longChildren.add(&longSteps[1]);
    // Without the file the built-in defaults stay in force.
    if (Stream* stream = gsys->openFile(kParameterFile, true, true)) {
        parameters.read(*stream);
        stream->close();
    }
}

BcamCameraManager::~BcamCameraManager() {
    // A published pointer that still named this manager would dangle after it is gone. Pointers to
    // another manager are left alone.
    for (BcamCameraManager** published : {&gameCameraMgr, &currentCameraMgr, &secondCameraMgr}) {
        if (*published == this) *published = nullptr;
    }
}

// p runs from 0, the old preset, to 1, the new one: distances of 700 and 1000 give 775 at p =
// 0.25.
float BcamCameraManager::blended(float BcamCameraPreset::*field, float p) const {
    return (1.0f - p) * (fromPreset.*field) + p * (toPreset.*field);
}

void BcamCameraManager::startCamera(Creature* newTarget, int mode) {
    kStartLog.print("startCamera:%08x,%d,%d\n", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&camera)), mode,
                    0);
    target = newTarget;
    for (int i = 0; i < BcamGameParameters::kPresetCount; ++i) {
        presets[i] = parameters.preset(i * BcamGameParameters::kFloatsPerPreset);
    }
    attentionPreset = parameters.preset(BcamGameParameters::kAttentionPreset);
    // A mode outside 0..2 becomes 0. Zoom and height are set before presetNumber() is asked for
    // the preset that belongs to them.
    zoom = mode < 0 || mode >= kZoomCount ? 0 : mode;
    height = 0;
    // Both ends of the blend are the same preset, so nothing drifts while the timer below runs
    // down.
    fromPreset = toPreset = presets[presetNumber()];
    changeTimer = parameters[BcamGameParameters::kChangingMotionPeriod];
    inputEnabled = attentionEnabled = zoomEnabled = true;
    // A new start carries no look-around, turn or shake of the last one.
    attention = 0;
    attentionTimer = 0.0f;
    attentionAngle = 0.0f;
    // event() gives null for -1, so nothing is stopped when no shake runs.
    if (BeveEvent* running = event(runningEvent)) running->stop();
    runningEvent = -1;
    camera.sideOffset = camera.roll = 0.0f;
    if (graphicsCamera != nullptr) {
        graphicsCamera->fov = toPreset.fov;
        graphicsCamera->controllerDistance = toPreset.blur;
        graphicsCamera->aspect = 1.0f;
    }
    // A stage begun with two captains whose second player has gone keeps both captains in view.
    keepInViewCount = 0;
    if (naviMgr != nullptr && naviMgr->numNavis() >= 2 && !ambrel::coop::modeChosenForRun()) {
        for (int i = 0; i < 2; ++i) {
            if (Navi* captain = naviMgr->getNavi(i)) keepInView[keepInViewCount++] = captain;
        }
    }
    // The heading says where the eye sits round the target, so half a turn from the facing puts it
    // behind.
    if (target != nullptr) heading = wrapAngle(target->faceDirection + kPi);
    distance = toPreset.distance * zoomScale;
    // The preset's angle is measured up from the ground and the elevation down from the vertical:
    // 50 degrees become 40.
    elevation = (90.0f - toPreset.angle) * kDegrees;
}

// Places the eye at once instead of easing it there. It uses the distance and elevation last
// computed, so startCamera() has to come first. attentionAngle is set as well, or an attention
// turn in progress would swing the view back.
void BcamCameraManager::setWatch(float angle) {
    heading = wrapAngle(angle);
    attentionAngle = heading;
    const Vector3f& watch = camera.watchpoint;
    camera.viewpoint =
        Vector3f{watch.x + distance * std::sin(elevation) * std::sin(heading), watch.y + distance * std::cos(elevation),
                 watch.z + distance * std::sin(elevation) * std::cos(heading)};
}

// Reaches the close-up through the ordinary preset blend. With zoomEnabled off, zoom, height and
// free turns are refused; startCamera() enables them again.
void BcamCameraManager::startCloseUp() {
    fromPreset = toPreset;
    toPreset = attentionPreset;
    changeTimer = parameters[BcamGameParameters::kChangingMotionPeriod];
    zoomEnabled = false;
}

void BcamCameraManager::readPad(std::uint32_t held, std::uint32_t pressed, int triggerL, int stickX, int cStickY) {
    BcamCameraInput input;
    // A trigger value of 85 counts as half a press. In first person the same trigger changes the
    // field of view, so it does not turn the camera as well.
    input.rotate =
        static_cast<float>(triggerL) / kTriggerScale >= parameters[BcamGameParameters::kRotationButtonThreshold] &&
        !firstPerson(target);
    input.attention = (pressed & kButtonL) != 0;
    // Holding X keeps R from zooming; the same button lets the C stick set the tilt below.
    input.zoom = (pressed & kButtonR) != 0 && (held & kButtonX) == 0;
    input.height = (pressed & kButtonZ) != 0;
    input.turn = static_cast<float>(stickX) / kStickScale;
    input.tilt = (held & kButtonX) != 0 ? static_cast<float>(cStickY) / kStickScale : 0.0f;
    if (inputEnabled) applyInput(input);
}

void BcamCameraManager::applyInput(const BcamCameraInput& input) {
    // Requests are only noted here. updateCamera() carries them out and clears them, so two
    // presses before one update count as one.
    if (zoomEnabled) {
        if (input.zoom) zoomRequest = 1;
        if (input.height) heightRequest = 1;
    }
    // The turn starts from the present heading. While it lasts, neither another press nor the
    // stick has any effect, since both branches need attention to be 0.
    if (attentionEnabled && input.attention && attention == 0) {
        attention = 1;
        attentionTimer = parameters[BcamGameParameters::kAttentionPeriod];
        attentionAngle = heading;
    } else if (attention == 0 && input.rotate) {
        // Up to 0.01 of a full tilt counts as rest, so a stick slightly off centre does not make
        // the heading creep.
        const float turn = std::fabs(input.turn) <= kDeadTurn ? 0.0f : input.turn;
        heading = wrapAngle(heading - parameters[BcamGameParameters::kRotationSpeed] * turn * gsys->frameDt);
    }
}

// The order matters, as each stage uses the one before: requests, timers, blend share, watch
// point, heading, eye, and the matrix at the end.
void BcamCameraManager::updateCamera() {
    const float dt = gsys->frameDt;
    const float period = parameters[BcamGameParameters::kChangingMotionPeriod];
    const Vector3f& eye = camera.viewpoint;
    const Vector3f& watch = camera.watchpoint;
    // Measured before anything moves, so this is the distance of the previous view.
    eyeDistance = std::sqrt((eye.x - watch.x) * (eye.x - watch.x) + (eye.y - watch.y) * (eye.y - watch.y) +
                            (eye.z - watch.z) * (eye.z - watch.z));

    // Zoom and height changes blend from the preset being approached to the new one.
    const auto change = [&](std::int32_t& value, int count) {
        fromPreset = toPreset;
        // Steps round in a circle: zoom goes 0, 1, 2 and back to 0, height 0, 1 and back to 0. If
        // both are requested in one frame, the second blend starts from the preset the first one
        // chose.
        value = value + 1 >= count ? 0 : value + 1;
        toPreset = presets[presetNumber()];
        changeTimer = period;
        vaudio::playSystemSe(kViewChangeSound);  // muted by the sound system during a replay
    };
    if (zoomRequest != 0) {
        zoomRequest = 0;
        change(zoom, kZoomCount);
    }
    if (heightRequest == 1) {
        heightRequest = 0;
        change(height, kHeightCount);
    }
    for (float* timer : {&changeTimer, &attentionTimer, &thirdTimer}) {
        *timer -= dt;
        // Held at zero so that the blend share below cannot go past 1.
        if (*timer < 0.0f) *timer = 0.0f;
    }

    // With a quarter of the period left p is 0.75. A period of zero or less switches to the new
    // preset at once.
    const float p = period > 0.0f ? 1.0f - changeTimer / period : 1.0f;
    Vector3f watchTarget{0.0f, 0.0f, 0.0f};
    const GameCoreHooks& hooks = gameCoreHooks();
    const bool captain = target != nullptr && target->objType == ObjectKind::Navi;
    if (target != nullptr) {
        watchTarget = target->position;
        // A captain's followers near it pull the watch point, against the captain's own weight.
        const float weight = captain ? blended(&BcamCameraPreset::naviWatchWeight, p) : 0.0f;
        Vector3f sum{0.0f, 0.0f, 0.0f};
        // Followers are asked for only with a positive weight, which also keeps the total below
        // above zero.
        const int followers =
            weight > 0.0f && hooks.sumFollowers != nullptr
                ? hooks.sumFollowers(*target, parameters[BcamGameParameters::kIgnoringBudlDistance], sum)
                : 0;
        if (followers > 0) {
            // Each follower counts as 1 against the captain's weight. With a weight of 10 and 5
            // followers all 30 units to one side, the watch point shifts by 5 x 30 / 15 = 10
            // units.
            const float total = weight + static_cast<float>(followers);
            watchTarget =
                Vector3f{(weight * target->position.x + sum.x) / total, (weight * target->position.y + sum.y) / total,
                         (weight * target->position.z + sum.z) / total};
        }
        watchTarget.y += blended(&BcamCameraPreset::watchAdjustment, p);
    }
    // Each call closes this share of the remaining gap, so the motion is quick at first and slows
    // as it arrives.
    const float homing = parameters[BcamGameParameters::kHomingSpeed];
    camera.watchpoint.x += (watchTarget.x - camera.watchpoint.x) * homing;
    camera.watchpoint.y += (watchTarget.y - camera.watchpoint.y) * homing;
    camera.watchpoint.z += (watchTarget.z - camera.watchpoint.z) * homing;

    // The attention turn ends by time, not on arrival, and the heading stays where the turn left
    // it.
    if (attention != 0 && attentionTimer <= 0.0f) attention = 0;
    if (attention != 0 && target != nullptr) {
        // Behind the captain, looking toward its aim point; until the captains give one, along
        // its facing. Another target is its own aim point.
        float goal = kPi;
        Vector3f aim;
        if (captain && hooks.captainAimPoint != nullptr && hooks.captainAimPoint(*target, aim)) {
            goal = wrapAngle(std::atan2(aim.x - target->position.x, aim.z - target->position.z) + kPi);
        } else if (captain) {
            goal = wrapAngle(target->faceDirection + kPi);
        }
        float step = angleDifference(attentionAngle, goal) * parameters[BcamGameParameters::kAttentionHomingSpeed];
        const float limit = parameters[BcamGameParameters::kAttentionAngleMaxSpeed];
        // The limit gives a long turn an even pace; close to the goal the step falls below it and
        // the turn eases out.
        step = step > limit ? limit : (step < -limit ? -limit : step);
        attentionAngle = wrapAngle(attentionAngle + step);
        heading = attentionAngle;
    }

    // A fixed distance overrides both the preset and the wheel's scale.
    distance = fixedDistanceOn != 0 ? fixedDistance : blended(&BcamCameraPreset::distance, p) * zoomScale;
    heading = wrapAngle(heading);
    elevation = (90.0f - blended(&BcamCameraPreset::angle, p)) * kDegrees;
    // Heading 0 puts the eye on the +z side of the watch point, and a smaller elevation puts it
    // higher and nearer to straight above.
    const Vector3f eyeTarget{camera.watchpoint.x + distance * std::sin(elevation) * std::sin(heading),
                             camera.watchpoint.y + distance * std::cos(elevation),
                             camera.watchpoint.z + distance * std::sin(elevation) * std::cos(heading)};
    camera.viewpoint.x += (eyeTarget.x - camera.viewpoint.x) * homing;
    camera.viewpoint.y += (eyeTarget.y - camera.viewpoint.y) * homing;
    camera.viewpoint.z += (eyeTarget.z - camera.viewpoint.z) * homing;

    // Draws the eye back along the line of sight until each kept captain fits in the narrowed
    // view.
    if (keepInViewCount > 0 && graphicsCamera != nullptr) {
        Vector3f d{camera.watchpoint.x - camera.viewpoint.x, camera.watchpoint.y - camera.viewpoint.y,
                   camera.watchpoint.z - camera.viewpoint.z};
        const float length = d.length();
        if (length <= kShortVector) {
            kLog.print("!normalize:zero:%f\n", static_cast<double>(length));
        } else {
            d = Vector3f{d.x / length, d.y / length, d.z / length};
        }
        Vector3f right{d.z, 0.0f, -d.x};
        right.normalise();
        const Vector3f up{right.y * d.z - right.z * d.y, right.z * d.x - right.x * d.z, right.x * d.y - right.y * d.x};
        // The half angle of the narrowed view: a field of view of 50 degrees gives 17.5 degrees
        // and t = 0.315.
        const float t = std::tan(0.5f * graphicsCamera->fov * kDegrees * kKeepInViewShare);
        float smallest = 0.0f;
        for (int i = 0; i < keepInViewCount; ++i) {
            const Vector3f r{keepInView[i]->position.x - camera.viewpoint.x,
                             keepInView[i]->position.y - camera.viewpoint.y,
                             keepInView[i]->position.z - camera.viewpoint.z};
            const float depth = r.x * d.x + r.y * d.y + r.z * d.z;
            const float across = std::fabs(r.x * up.x + r.y * up.y + r.z * up.z) / (t * graphicsCamera->aspect);
            const float side = std::fabs(r.x * right.x + r.y * right.y + r.z * right.z) / t;
            // A captain fits when its depth is at least its offset divided by t, so a negative
            // value is how far the eye has to go back. Depth 500 with an offset of 200 at t =
            // 0.315 gives 500 - 635 = -135. Starting from 0 means the eye is not pushed forward
            // when both fit.
            for (const float value : {depth - across, depth - side}) smallest = value < smallest ? value : smallest;
        }
        camera.viewpoint.x += d.x * smallest;
        camera.viewpoint.y += d.y * smallest;
        camera.viewpoint.z += d.z * smallest;
    }

    const bool firstPersonLook = firstPerson(target);
    if (firstPersonLook) {
        // Replaces the eye found above, so the preset's distance and the keep-in-view step do not
        // affect this view.
        camera.viewpoint = Vector3f{target->position.x, target->position.y + kEyeHeight, target->position.z};
        const float reach = std::sin(elevation) * distance;
        // The reverse of the eye's offset from the watch point, so the captain looks the way the
        // outside camera would. Only the direction counts, as the length is normalised away.
        Vector3f look{-std::sin(heading) * reach, 0.0f, -std::cos(heading) * reach};
        bool aimed = false;
        if (look.normaliseXZ() > kShortVector) {
            // lookSlope is used as an angle in radians. Its limits of -1.2 and 1.0 stay short of a
            // quarter turn, so the tangent stays finite.
            look.y = std::tan(lookSlope);
            aimed = look.normalise() > kShortVector;
        }
        // With no usable direction the view falls back to looking along +z.
        camera.watchpoint =
            aimed ? Vector3f{camera.viewpoint.x + kLookReach * look.x, camera.viewpoint.y + kLookReach * look.y,
                             camera.viewpoint.z + kLookReach * look.z}
                  : Vector3f{camera.viewpoint.x, camera.viewpoint.y, camera.viewpoint.z + kLookReach};
    }

    if (graphicsCamera != nullptr) {
        const float fov = blended(&BcamCameraPreset::fov, p);
        graphicsCamera->fov += (fov - graphicsCamera->fov) * parameters[BcamGameParameters::kFovHomingSpeed];
        if (firstPersonLook) {
            graphicsCamera->fov = clampTo(graphicsCamera->fov + fovOffset, kMinFirstPersonFov, kMaxFirstPersonFov);
        }
        graphicsCamera->controllerDistance = blended(&BcamCameraPreset::blur, p);
        // The matrix and the angles are built here because the eye and the watch point have their
        // final places only now.
        camera.makeMatrix();
        camera.makeAngles();
        graphicsCamera->target = camera.watchpoint;
    }
}

void BcamCameraManager::update() {
    const float wobble = wobbleDegrees();
    const GameCoreHooks& hooks = gameCoreHooks();
    // Mouse-wheel zoom: a wheel step up brings the camera nearer.
    if (gamecore::setting(hooks.mouseWheelAction) == 1) {
        const int steps = hooks.takeScrollSteps != nullptr ? hooks.takeScrollSteps() : 0;
        // Three steps up take a scale of 1.0 to 0.76. The limits stop the camera from reaching the
        // target or leaving it far behind.
        zoomScale = clampTo(zoomScale - kWheelStep * static_cast<float>(steps), kMinZoomScale, kMaxZoomScale);
    } else {
        // With the wheel not set to zoom, the preset's own distance applies again.
        zoomScale = 1.0f;
    }
    // First-person look: the triggers change the field of view, the vertical look tilts the view.
    if (firstPerson(target)) {
        const float dt = gsys->frameDt;
        // R narrows the view and L widens it, 40 degrees per second each, so holding both cancels
        // out.
        if (controller != nullptr && controller->triggerR > kTriggerPressed) fovOffset -= kFovOffsetSpeed * dt;
        if (controller != nullptr && controller->triggerL > kTriggerPressed) fovOffset += kFovOffsetSpeed * dt;
        fovOffset = clampTo(fovOffset, kMinFovOffset, kMaxFovOffset);
        const float look = hooks.takePitchLook != nullptr ? hooks.takePitchLook() : 0.0f;
        lookSlope = clampTo(lookSlope + kLookSpeed * look, kMinLookSlope, kMaxLookSlope);
    } else {
        // Leaving first person drops the offset, while lookSlope is kept for the next time.
        fovOffset = 0.0f;
    }
    if (hooks.takeLookReset != nullptr && hooks.takeLookReset()) lookSlope = kDefaultLookSlope;
    // The free camera: an L press sets the captain's cursor straight ahead of it again.
    const bool freeCamera =
        gamecore::setting(hooks.freeCameraSetting) != 0 && gamecore::setting(hooks.faceCursorSetting) == 0;
    if (freeCamera && controller != nullptr && (controller->pressed & kButtonL) != 0 && target != nullptr &&
        target->objType == ObjectKind::Navi && hooks.reaimCursorAhead != nullptr) {
        hooks.reaimCursorAhead(*target);
    }
    if (controller != nullptr) {
        readPad(controller->buttons, controller->pressed, controller->triggerL, controller->stickX,
                controller->cStickY);
    }
    // Runs before updateCamera() so that the turn shows in the same frame.
    freeRotation(hooks);
    float w = 0.0f;
    if (ambrel::det::isDeterministic() && wobble != 0.0f) {
        // Swings by the set number of degrees either way and repeats after 97 ticks. It depends on
        // the tick alone, not on the frame time.
        w = wobble * kDegrees * std::sin(static_cast<float>(ambrel::det::currentTick()) * kTwoPi / kWobblePeriod);
    }
    // Added only round updateCamera() and taken off again at the end, so the wobble turns the
    // picture without building up in the heading.
    heading += w;
    attentionAngle += w;
    updateCamera();
    // The running event: ended once finished, else one frame further. The side vibration's
    // value is the roll of the next view.
    if (BeveEvent* running = event(runningEvent)) {
        // Tested before the update, so an event that finishes during its update is stopped on the
        // following frame.
        if (running->isFinished()) {
            running->stop();
            runningEvent = -1;
        } else {
            running->update();
        }
    }
    camera.roll = camera.sideOffset;
    heading -= w;
    attentionAngle -= w;
}

void BcamCameraManager::freeRotation(const GameCoreHooks& hooks) {
    const int player =
        target != nullptr && target->objType == ObjectKind::Navi ? static_cast<const Navi*>(target)->playerIndex : 0;
    // The hook is called before the checks, so it is asked for its turn even in frames where
    // turning is refused.
    const float axis = hooks.takeTurnAxis != nullptr ? hooks.takeTurnAxis(player) : 0.0f;
    if (!inputEnabled || !zoomEnabled || axis == 0.0f) return;
    const float angle = kFreeTurnSpeed * axis;
    heading = wrapAngle(heading + angle);
    // Deterministic play records the turn for the captain's next tick instead of turning its aim now.
    if (!ambrel::det::isDeterministic()) {
        if (target != nullptr && target->objType == ObjectKind::Navi && hooks.turnCaptainAim != nullptr) {
            hooks.turnCaptainAim(*target, angle);
        }
    } else if (ambrel::det::inputHookRan()) {
        ambrel::det::addTurn(player, angle);
    }
}

// Maps a number to its event. -1, which stands for no running event, gives null, and update() and
// startCamera() rely on that.
BeveEvent* BcamCameraManager::event(int n) {
    switch (n) {
        case kSideEvent:
            return &sideEvent;
        case kDamageEvent:
            return &damageEvent;
        case kVibrationEvent:
            return &vibrationEvent;
        case kSmallVibrationEvent:
            return &smallVibrationEvent;
        case kLongEvent:
            return &longEvent;
        default:
            return nullptr;
    }
}

int BcamCameraManager::startVibrationEvent(int n, const Vector3f& position, bool mirror) {
    kLog.print("startVibrationEvent:%d,%d\n", runningEvent, n);
    // An unknown number changes nothing and reports the event already running.
    if (n < 0 || n >= kEventCount) return runningEvent;
    // Passed on with mirror off, so the second manager does not pass it on again. It goes out
    // before this camera's own priority test, so the second camera may take an event that this one
    // refuses.
    if (mirror && this == gameCameraMgr && secondCameraMgr != nullptr) {
        secondCameraMgr->startVibrationEvent(n, position, false);
    }
    // With event 2 running, 1 replaces it, 2 starts it afresh and 3 is refused. The number
    // returned is the one now running, so a refusal returns the old one.
    if (runningEvent == -1 || runningEvent >= n) return startVibrationEventForCamera(n, position);
    return runningEvent;
}

int BcamCameraManager::startVibrationEventForCamera(int n, const Vector3f& position) {
    // The distance is the first captain's; without a captain the event is out of range.
    const Creature* first = naviMgr != nullptr ? naviMgr->getNavi(0) : target;
    if (first == nullptr) return runningEvent;
    const float dx = first->position.x - position.x;
    const float dz = first->position.z - position.z;
    // Horizontal distance only; a difference in height does not weaken or block the event.
    const float range = std::sqrt(dx * dx + dz * dz);
    if (range > parameters[BcamGameParameters::kVibrationDistance]) {
        kLog.print("startVibrationEvent:distance>:%f\n", static_cast<double>(range));
        return runningEvent;
    }
    runningEvent = n;
    reportEvent(n, position);
    switch (n) {
        case kSideEvent:
            sideEnvelope[0] = kSideAmplitude;
            // -0.0654 / 0.6 is about -0.109 per second, the slope that takes the roll to zero as
            // the event ends.
            sideEnvelope[1] = -kSideAmplitude / kSideDuration;
            sideEnvelope[2] = 0.0f;
            // A period of 0.2 s is about 31.4 radians per second.
            sideEvent.shake.vibration.frequency = kTwoPi / kSidePeriod;
            break;
        case kDamageEvent: {
            damageEvent.setup(&camera, kDamageDuration, kDamagePeriod, kDamageStrength);
            // The damage shake runs along the line of sight.
            Vector3f axis = camera.watchpoint - camera.viewpoint;
            if (axis.length() > kShortVector) axis.normalise();
            // Taken once at the start, so the shake keeps this line while the camera goes on
            // moving.
            damageEvent.direction = axis;
            break;
        }
        case kVibrationEvent:
            vibrationEvent.setup(&camera, kVibrationDuration, kVibrationPeriod, kVibrationStrength);
            break;
        case kSmallVibrationEvent:
            smallVibrationEvent.setup(&camera, kVibrationDuration, kVibrationPeriod, kSmallVibrationStrength);
            break;
        default:
            // The two steps of the long event. The frequency and the envelope are written after
            // setup(), so these values are the ones that stand.
            for (int k = 0; k < 2; ++k) {
                BcamVibrationEvent& step = longSteps[k];
                step.setup(&camera, kLongStepDurations[k], kVibrationPeriod, kLongEnvelopes[k][0]);
                step.shake.vibration.frequency = kLongAngularSpeed;
                step.envelopeTerms[0] = kLongEnvelopes[k][0];
                step.envelopeTerms[1] = kLongEnvelopes[k][1];
            }
            break;
    }
    // Comes after the settings above, so the event starts with them in place. The number has to be
    // one that event() knows, as the result is used unchecked.
    event(n)->reset();
    return runningEvent;
}
