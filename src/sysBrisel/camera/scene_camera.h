#pragma once
// The cameras and lights of a cinematic scene: key tracks of the scene's value lists evaluated
// at a frame into a Camera or a Light.
#include <cstdint>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/camera/light.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/stream/value_list.h"
#include "src/sysBrisel/system/heap_allocator.h"

struct SceneData;

class SceneCamera {
public:
    enum Channel { kPosX, kPosY, kPosZ, kLatX, kLatY, kLatZ, kTwist, kFovY, kNear, kFar, kChannelCount };
    static constexpr float kDefaultFov = 1.0f;
    static constexpr float kVerticalRatio = 0.05f;  // horizontal part of the view below this: near vertical

    // Evaluates the camera at frame f; eye and target are placed by `base`.
    void update(float f, const Matrix4f& base);

    Vector3f blendEye{};
    Vector3f blendTarget{};
    Vector3f fixedTarget{};
    float blendFov = 0.0f;
    float blendWeight = 0.0f;  // 0: no blending
    std::uint8_t fixedTargetOn = 0;
    AnimParam channels[kChannelCount];
    Camera camera;
    SceneData* scene = nullptr;
    float lastYaw = 0.0f;
    std::uint8_t lastYawValid = 0;
};

class SceneLight {
public:
    enum Channel { kPosX, kPosY, kPosZ, kRed, kGreen, kBlue, kVisible, kChannelCount };
    static constexpr float kDefaultValue = 1.0f;
    static constexpr float kRefDistance = 1000.0f;

    void update(float f);

    AnimParam channels[kChannelCount];
    std::int32_t visible = 1;
    Light light;
    SceneData* scene = nullptr;
};

// One scene of a cinematic: the value lists its cameras and lights read (null until the scene
// file gives them), the frame count and the cameras and lights themselves.
struct SceneData {
    SceneData() = default;
    SceneData(const SceneData&) = delete;
    SceneData& operator=(const SceneData&) = delete;

    ValueList* cameraValues = nullptr;
    ValueList* lightValues = nullptr;
    // On the heap of the cinematic that reads it, as the loaded values are.
    ambrel::HeapString name;  // the scene file's path as the cinematic names it
    std::int32_t frameCount = 0;
    ambrel::HeapVector<SceneCamera> cameras;
    ambrel::HeapVector<SceneLight> lights;
    ValueList cameraTable;
    ValueList lightTable;
};
