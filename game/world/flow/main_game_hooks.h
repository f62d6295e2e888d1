#pragma once
// What the main game's passes ask of the program shell (its settings, the first-person view and
// the recording aid's HUD switch). The shell lives above this library, so game/shell/wiring/world.cpp
// installs the answers; an empty entry answers as the default settings do.
namespace ambrel {

// The free camera's pose: eye, pitch, yaw and roll in radians.
struct FreeCameraPose {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
};

struct MainGameHooks {
    int (*coopSplit)() = nullptr;                  // ambrel::settings::coopSplit: 1 top and bottom
    int (*coopMergeCamera)() = nullptr;            // ambrel::settings::coopMergeCamera
    int (*infiniteDay)() = nullptr;                // ambrel::settings::infiniteDay
    int (*eternalNight)() = nullptr;               // ambrel::settings::eternalNight
    int (*dayLength)() = nullptr;                  // ambrel::settings::dayLength (0: the console's day)
    int (*shadows)() = nullptr;                    // ambrel::settings::shadows (0: blob shadows)
    int (*whistleRadiusPct)() = nullptr;           // ambrel::settings::whistleRadiusPct
    int (*skipTutorial)() = nullptr;               // ambrel::settings::skipTutorialFlag
    int (*firstPersonView)(int player) = nullptr;  // ambrel::settings::firstPersonActive
    bool (*hudHidden)() = nullptr;                 // ambrel::record::hudHidden
    // The recording aids' debug keys (Ctrl + digit) while the debugKeys setting is on.
    int (*debugKeys)() = nullptr;                        // ambrel::settings::debugKeys
    bool (*keyToggled)(int slot) = nullptr;              // ambrel::input::keyToggled
    bool (*functionKeyDown)(int n) = nullptr;            // the keyboard's Fn key is held (n 1..12)
    void (*toggleHud)() = nullptr;                       // ambrel::record::toggleHud
    void (*toggleGraphicsLook)() = nullptr;              // ambrel::record::toggleGraphicsLook
    bool (*freeCameraOn)() = nullptr;                    // ambrel::record::cameraOverrideActive
    void (*saveCamera)() = nullptr;                      // ambrel::record::saveCamera
    void (*loadCamera)() = nullptr;                      // ambrel::record::restoreCamera
    void (*applyCursorMode)(bool suppressed) = nullptr;  // ambrel::input::applyCursorMode
    // The free camera (F3): its key's press edge, switching it on and off, its step and its pose.
    bool (*freeCameraKey)() = nullptr;  // ambrel::input::freeCameraKey
    void (*enableFreeCamera)(float x, float y, float z, float pitch, float yaw) = nullptr;
    void (*disableFreeCamera)() = nullptr;
    void (*stepFreeCamera)(float dt) = nullptr;
    FreeCameraPose (*freeCameraPose)() = nullptr;
    // The settings overlay: a world frame runs (ambrel::overlay::noteWorldFrame); the main game
    // drew its scene (ambrel::ui::markGameSceneDrawn); whether the overlay is open.
    void (*noteWorldFrame)() = nullptr;
    void (*markGameSceneDrawn)() = nullptr;
    bool (*settingsOverlayOpen)() = nullptr;

    int split() const { return coopSplit != nullptr ? coopSplit() : 0; }
    bool mergeCamera() const { return coopMergeCamera != nullptr && coopMergeCamera() != 0; }
    bool infinite() const { return infiniteDay != nullptr && infiniteDay() != 0; }
    bool night() const { return eternalNight != nullptr && eternalNight() != 0; }
    int length() const { return dayLength != nullptr ? dayLength() : 0; }
    bool blobShadows() const { return shadows == nullptr || shadows() == 0; }
    int whistlePct() const { return whistleRadiusPct != nullptr ? whistleRadiusPct() : 100; }
    bool tutorialsSkipped() const { return skipTutorial != nullptr && skipTutorial() != 0; }
    bool firstPerson(int player) const { return firstPersonView != nullptr && firstPersonView(player) != 0; }
    bool hudHiddenByRecording() const { return hudHidden != nullptr && hudHidden(); }
    bool debugKeysOn() const { return debugKeys != nullptr && debugKeys() != 0 && keyToggled != nullptr; }
    bool freeCamera() const { return freeCameraOn != nullptr && freeCameraOn(); }
};

const MainGameHooks& mainGameHooks();
void setMainGameHooks(const MainGameHooks& hooks);

}  // namespace ambrel
