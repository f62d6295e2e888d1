#pragma once
// Collision infos of a model's text section: a sphere (type 1) or a separate collision
// model (type 2); nested infos are children of the enclosing one.
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/system/four_char_id.h"

class BaseShape;
class TextTokenizer;

class ObjCollInfo : public CoreNode {
public:
    static constexpr int kSphere = 1;
    static constexpr int kCollisionModel = 2;
    static constexpr float kDefaultRadius = 10.0f;

    ObjCollInfo() : CoreNode("") {}

    // The body of a "collinfo" block up to and including its closing brace; nested blocks
    // become children, at any depth.
    void readBlock(TextTokenizer& tokenizer);

    FourCharId id{"none"};
    FourCharId code{"none"};
    int type = kSphere;
    int index = 0;
    Vector3f centre;
    float radius = kDefaultRadius;
    BaseShape* shape = nullptr;
    BaseShape* collShape = nullptr;  // set by the shape loader
    char* fileName = nullptr;
    int getMinY = 0;
};
