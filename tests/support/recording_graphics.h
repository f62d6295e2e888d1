#pragma once
// The headless renderer with a record of the primitives handed to it: textured polygons with
// their texture and colour, and lines with the matrix they were drawn under.
#include <vector>

#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "tests/support/headless_graphics.h"

namespace ambrel::test {

class RecordingGraphics : public HeadlessGraphics {
public:
    struct Polygon {
        Texture* texture = nullptr;  // map 0 when it was drawn
        Colour colour;               // the primary colour when it was drawn
        std::vector<Vector3f> vertices;
        std::vector<TexCoord> texCoords;
        bool shadowCaptureSuspended = false;  // the shadow pass took no casters while it was drawn
    };
    struct Line {
        Vector3f from;
        Vector3f to;
        Colour colour;
        Matrix4f matrix;  // matrix slot 0 when it was drawn
    };

    void drawTexturedPolygon(const Vector3f* positions, const Vector3f* normals, const TexCoord* texCoords,
                             int count) override;
    void drawLine(const Vector3f& from, const Vector3f& to) override;
    void useMatrix(const Matrix4f& matrix, int index) override;
    // Every model handed over, in order (the headless renderer draws nothing of it).
    void drawShape(Camera& camera, Shape& shape) override {
        shapes.push_back(&shape);
        HeadlessGraphics::drawShape(camera, shape);
    }
    void setViewport(const RectArea& area) override { viewports.push_back(area); }
    void setScissor(const RectArea& area) override { scissors.push_back(area); }
    void setCamera(Camera* camera) override {
        Graphics::setCamera(camera);
        cameras.push_back(camera);
    }

    void clearRecord() {
        polygons.clear();
        lines.clear();
        viewports.clear();
        scissors.clear();
        cameras.clear();
        shapes.clear();
    }

    std::vector<Polygon> polygons;
    std::vector<Line> lines;
    std::vector<RectArea> viewports;
    std::vector<RectArea> scissors;
    std::vector<Camera*> cameras;  // each camera made current, in order
    std::vector<Shape*> shapes;    // each model drawn, in order
    Matrix4f slot0 = kIdentity;
};

}  // namespace ambrel::test
