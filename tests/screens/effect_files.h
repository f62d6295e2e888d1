#pragma once
// The files the effect manager and the screen particles load: every .pcr of the built-in tables,
// their textures, the three goal shapes and the dust texture, written below the test's folder.
#include <vector>

#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/render/graphics.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/pcr_writer.h"

namespace ambrel::test {

// Writes the world table's files (definitions made from `definition`) and the goal shapes.
void writeWorldEffectFiles(const PcrDefinition& definition = PcrDefinition{});
void writeScreenEffectFiles(const PcrDefinition& definition = PcrDefinition{});

// A renderer that counts what the particle drawing hands it, with every texture set-up passing.
class CountingGraphics : public HeadlessGraphics {
public:
    bool setTexturedVertexFormat(bool) override { return true; }
    void drawBillboard(Camera&, const Vector3f& centre, float) override { children.push_back(centre); }
    void drawRotatedBillboard(Camera&, const Vector3f& centre, int, float) override { sprites.push_back(centre); }
    void drawTexturedPolygon(const Vector3f* positions, const Vector3f*, const TexCoord*, int count) override {
        quads.emplace_back(positions, positions + count);
    }
    void setTevColours(const Colour* first, const Colour* second) override {
        if (first != nullptr) colours.push_back(*first);
        if (second != nullptr) secondColours.push_back(*second);
    }

    std::vector<Vector3f> children;
    std::vector<Vector3f> sprites;
    std::vector<std::vector<Vector3f>> quads;
    std::vector<Colour> colours;
    std::vector<Colour> secondColours;
};

}  // namespace ambrel::test
