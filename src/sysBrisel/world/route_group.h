#pragma once
// Routes of a model's text section: way-point graphs of points joined by links.
#include <cstdint>

#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/node/edit_node.h"

class BaseShape;
class Graphics;
class TextTokenizer;
class RoutePoint;

class RouteLink : public CoreNode {
public:
    explicit RouteLink(const char* name = "rp") : CoreNode(name) {}

    RoutePoint* target = nullptr;
};

class RoutePoint : public CoreNode {
public:
    static constexpr float kDefaultReserved = 8.0f;
    static constexpr float kDefaultWidth = 10.0f;

    explicit RoutePoint(const char* name = "rp") : CoreNode(name) {}

    float reserved = kDefaultReserved;  // not set by the text
    float width = kDefaultWidth;
    Vector3f pos;
    int state = 1;
    int index = 0;
    RouteLink links{""};   // head of the links
    float screenX = 0.0f;  // where the debug drawing last projected the point, virtual screen units
    float screenY = 0.0f;
};

class RouteGroup : public EditNode {
public:
    static constexpr int kLabelCapacity = 64;  // characters with the terminator
    static constexpr int kIdTextCapacity = 8;
    static constexpr std::uint8_t kDefaultAlpha = 192;

    explicit RouteGroup(const char* name = "");

    // The body of a "route" block up to and including its closing brace.
    void readBlock(TextTokenizer& tokenizer);
    // Links, ribbons, arrowheads, point marks and labels, for the debug drawing of a shape.
    void drawDebug(Graphics& gfx);
    // "route [ <label> ]" in the console font at the left edge, one line further down.
    void infoLine(Graphics& gfx, int& line) override;

    Colour colour{255, 255, 255, kDefaultAlpha};
    char label[kLabelCapacity] = "sample route";
    std::uint32_t id = 0;  // first character most significant
    char idText[kIdTextCapacity] = {};
    BaseShape* shape = nullptr;
    RoutePoint points{""};      // head of the points
    void* groupData = nullptr;  // cleared by the shape loader
};
