#pragma once
// A shadow caster of the map: a shape seen from a light, rendered into its own shadow texture
// each frame by MapMgr::drawShadowCasters. The casters are the children of the map's root caster.
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"

class Shape;
struct Texture;

class ShadowCaster : public CoreNode {
public:
    static constexpr float kDefaultFov = 30.0f;
    static constexpr float kDefaultNear = 1.0f;
    static constexpr float kDefaultFar = 2000.0f;

    explicit ShadowCaster(const char* name = "") : CoreNode(name) {}

    Vector3f lightPosition;
    Vector3f target;
    float fov = kDefaultFov;  // degrees
    float nearDistance = kDefaultNear;
    float farDistance = kDefaultFar;
    Shape* shape = nullptr;
    Texture* shadowTexture = nullptr;
    Camera camera;
    Matrix4f viewMatrix{};  // rows: side, up, direction, each with its translation
    Matrix4f inverseView{};
};
