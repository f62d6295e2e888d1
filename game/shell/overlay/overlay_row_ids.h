#pragma once
// The identities of the settings overlay's rows: each row of a page table is a kind and an id
// within that kind. The page tables, the row values and the settings' lock reasons all name
// rows by these.
#include <cstdint>

namespace ambrel::overlay {

enum RowKind : std::int32_t {
    kDisplayRow = 0,    // display_row ids
    kInputRow = 1,      // input_row ids: controls settings
    kGraphicsRow = 2,   // graphics_row ids: graphics settings, the texture-pack and HD-model links, the Budlet models
    kGameplayRow = 3,   // gameplay_row ids: gameplay settings and mods
    kActionRow = 4,     // action_row ids
    kKeyboardLink = 5,  // opens the keyboard bindings
    kGamepadLink = 6,   // opens the controller bindings
    kGyroRecenterRow = 7,  // controller binding of the gyro recenter action
    kAchievementRow = 8,
    kGuideLink = 9,      // opens the controller guide
    kAimButtonRow = 10,  // controller binding of the right-stick aim action
    kQuickSaveRow = 11,  // quick_save_row ids
};

namespace display_row {
enum Id : std::int32_t {
    kDisplayMode = 0,
    kResolution = 1,
    kAspectRatio = 2,
    kRenderScale = 3,  // "3D Resolution"
    kRefreshRate = 4,
    kVsync = 5,
    kFpsMode = 6,
};
}  // namespace display_row

namespace input_row {
enum Id : std::int32_t {
    kMouseSensitivity = 0,
    kStickDeadZone = 1,
    kStickInvert = 2,
    kCameraStickInvert = 3,
    kGyroAiming = 4,
    kGyroSensitivity = 5,
    kGyroInvert = 6,
    kGyroCalibrate = 7,
    kControllerLayout = 8,
    kRightStickAim = 9,
    kRightStickAimSensitivity = 10,
};
}  // namespace input_row

namespace graphics_row {
enum Id : std::int32_t {
    kAntialiasing = 0,
    kFog = 1,
    kBloom = 2,
    kAmbientOcclusion = 3,
    kDepthOfField = 4,
    kTextureFiltering = 5,
    kColourAdjustments = 6,
    kGamma = 7,
    kBrightness = 8,
    kSaturation = 9,
    kTexturePacks = 10,
    kHdModels = 11,
    kLighting = 12,
    kShadows = 13,
    kRedBudlet = 14,
    kYellowBudlet = 15,
    kBlueBudlet = 16,
};
}  // namespace graphics_row

namespace gameplay_row {
enum Id : std::int32_t {
    kControlScheme = 0,
    kChainBudletActions = 1,
    kHoldToPluck = 2,
    kMouseWheel = 3,
    kBudletLimit = 4,
    kDayLength = 5,
    kCoopSplitScreen = 6,
    kCoopMergedCamera = 7,
    kBetterPathfinding = 8,
    kBluesOnlyInWater = 9,
    kIdleBudletCounter = 10,
    kVellickHealth = 11,
    kEnemyHealth = 12,
    kUnlistedHardModeRow = 13,  // in no page table; hard mode still locks it
    kFreeCamera = 14,
    kLockOn = 15,
    kCharge = 16,
    kThrowWhileMoving = 17,
    kFirstPerson = 18,
    kDebugKeys = 19,
    kWhistleRadius = 20,
    kThrowSpeed = 21,
    kCancelAThrow = 22,
    kNoTripping = 23,
    kOnionMoveTen = 24,  // "Onion: Move 10 at a Time"
    kInstantWhistleResponse = 25,
    kInvincibleBudlet = 26,
    kAllFlowers = 27,
    kCarrySpeed = 28,
    kVellickSpeed = 29,
    kUnlockAllZones = 30,
    kNoDayLimit = 31,
    kAllOnions = 32,
    kQuickGrab = 33,
    kWhistlePluck = 34,
    kBombControl = 35,
    kHideVellickMessages = 36,
    kBreakableReinforcedGates = 37,
    kFreeCameraSpeed = 38,
    kBudlet2Selection = 39,
    kEternalNight = 40,
    kFireflies = 41,
    kBombRockRespawn = 42,
    kFaceForwardAimsAt = 43,
};
}  // namespace gameplay_row

namespace action_row {
enum Id : std::int32_t {
    kOpenSaveFolder = 0,
    kResetAllSettings = 2,
    kCoopGuestAction = 3,  // in no page table yet: offered only to the guest of an online co-op session
    kValueAction = 4,      // in no page table yet: the action-kind row that holds a value
};
}  // namespace action_row

namespace quick_save_row {
enum Id : std::int32_t {
    kQuickSaveSetting = 0,  // "Quick Save (experimental)"
    kQuickSaveNow = 1,
    kQuickLoadNow = 2,
};
}  // namespace quick_save_row

}  // namespace ambrel::overlay
