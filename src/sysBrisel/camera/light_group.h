#pragma once
// Light groups of a model's text section: a direction, a colour, a flare texture or material
// and the flares drawn with it.
#include <cstdint>

#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"

class BaseShape;
class LFlareGroup;
class TextTokenizer;
struct Texture;

class LightFlare : public CoreNode {
public:
    LightFlare() : CoreNode("") {}

    float size = 0.0f;
    Vector3f pos;
};

class LightGroup : public CoreNode {
public:
    LightGroup() = default;

    // The body of a "lightgroup" block up to and including its closing brace.
    void readBlock(TextTokenizer& tokenizer);
    // Queues this frame's flares on the flare group, placed by the shape's animated matrix of
    // `index`, or by `matrix` when the group has no joint (index -1).
    void queueFlares(const struct Matrix4f& matrix);

    int flags = 0;
    int type = 0;
    int index = 0;
    Vector3f dir;
    Colour colour{255, 255, 255, 255};
    char* textureName = nullptr;   // null for "NULL" or when not given
    char* materialName = nullptr;  // "...:n" keys the flares by material n
    Texture* texture = nullptr;    // set by the shape loader
    LightFlare flares;             // head of the flares
    BaseShape* shape = nullptr;
    LFlareGroup* flareGroup = nullptr;  // set by the shape loader
};
