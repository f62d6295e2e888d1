#pragma once
// The game core's block of a quick save: the camera managers, their cameras and the two-captain
// view merge, written when the day is saved and restored once the replay has caught up. Words
// are 32-bit little endian, floats by their bits, booleans 0 or 1.
#include <cstddef>
#include <cstdint>
#include <vector>

class Camera;

// The camera manager state the block carries, in record order (the game camera's fields).
struct QuickSaveCameraManager {
    std::int32_t vibrationEvent = -1;  // the running vibration event, -1 none
    float roll = 0.0f;
    float eye[3] = {};
    float watch[3] = {};
    bool inputEnabled = false;
    bool attentionEnabled = false;
    bool zoomEnabled = false;
    float attentionPreset[6] = {};  // distance, angle, field of view, watch adjustment, navi watch weight, blur
    float fromPreset[6] = {};
    float toPreset[6] = {};
    std::int32_t zoom = 0;
    std::int32_t zoomRequest = 0;
    std::int32_t height = 0;
    std::int32_t heightRequest = 0;
    std::int32_t attentionRunning = 0;
    std::int32_t fixedDistanceOn = 0;
    float zoomScale = 1.0f;
    float fovOffset = 0.0f;
    float lookSlope = 0.0f;
    float fixedDistance = 0.0f;
    float eyeDistance = 0.0f;
    float attentionAngle = 0.0f;
    float carried[3] = {};  // three camera fields carried unchanged
    float distance = 0.0f;
    float elevation = 0.0f;
    float heading = 0.0f;
    float changeTimer = 0.0f;
    float attentionTimer = 0.0f;
    float thirdTimer = 0.0f;
    Camera* camera = nullptr;  // the manager camera's graphics camera
};

// What the game core shows the block: null entries are absent.
struct QuickSaveViewSources {
    bool gameCore = false;
    bool captainManager = false;
    QuickSaveCameraManager* first = nullptr;  // the first captain's camera manager
    QuickSaveCameraManager* second = nullptr;
    bool splitViews = false;  // a second captain and a second camera
    float* mergeWeight = nullptr;
    std::int32_t* splitSide = nullptr;
    Camera* views[2] = {};
};
// Installed by the game core section; without it there is no game core.
struct QuickSaveViewHooks {
    QuickSaveViewSources (*sources)() = nullptr;
};
QuickSaveViewHooks& quickSaveViewHooks();

// A reading cursor: a word read with fewer than 4 bytes left yields 0, clears ok and empties it.
struct QuickSaveReader {
    const std::uint8_t* next = nullptr;
    std::size_t left = 0;
    bool ok = true;

    std::uint32_t word();
    float real();
};

constexpr std::uint32_t kQuickSaveViewVersion = 1;
constexpr std::size_t kQuickSaveCameraWords = 67;
constexpr std::size_t kQuickSaveManagerWords = 50;

void writeQuickSaveCamera(std::vector<std::uint8_t>& bytes, const Camera& camera);
void readQuickSaveCamera(QuickSaveReader& reader, Camera& camera);
void writeQuickSaveVector(std::vector<std::uint8_t>& bytes, const float (&preset)[6]);
void readQuickSaveVector(QuickSaveReader& reader, float (&preset)[6]);

// Appends the block; false, appending nothing, without a game core or a captain manager.
bool writeQuickSaveView(std::vector<std::uint8_t>& bytes);
// Restores the block; true only when everything matched and the whole block was consumed.
bool readQuickSaveView(const std::uint8_t* data, std::size_t length);
