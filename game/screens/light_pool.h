#pragma once
// A spotlight shown as a visible beam: a textured band from the light to its target laid across
// the view, with a glow sprite at the light; a node of the title scene. Its display flag adds the
// light's cone as lines and translucent faces.
#include <cstdint>

#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"

class Graphics;
struct Texture;

class LightPool : public Node {
public:
    static constexpr std::uint8_t kShowCone = 0x01;

    explicit LightPool(const char* name = "<LightPool>") : Node(name) {}

    void draw(Graphics& gfx) override;

    Vector3f position;       // the light, S
    Vector3f target;         // T
    float coneAngle = 0.0f;  // degrees
    float aspect = 1.0f;
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    Vector3f right{1.0f, 0.0f, 0.0f};
    Vector3f up{0.0f, 1.0f, 0.0f};
    Colour colour{255, 255, 255, 255};
    Texture* beamTexture = nullptr;
    Texture* glowTexture = nullptr;
    std::uint8_t displayFlags = 0;

private:
    void drawCone(Graphics& gfx, const Vector3f& direction);
};
