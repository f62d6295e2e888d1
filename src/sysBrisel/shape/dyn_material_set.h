#pragma once
// The animated materials of one object: copies of its shape's animated materials, advanced
// and evaluated per object, and written into the shared shape just before it is drawn.
#include "src/sysBrisel/render/material.h"

class Graphics;
class Shape;

class DynMaterialSet {
public:
    static constexpr int kMaxMaterials = 256;  // collected indices are kept as bytes

    // Advances and evaluates every extended copy; with an override the tracks play that frame.
    void animate(const float* frameOverride);
    // Writes the copies' colours, colour registers and texture matrices into the shape's materials.
    void updateContext();

    DynMaterialSet* next = nullptr;
    int count = 0;
    Material* materials = nullptr;
    Shape* shape = nullptr;
};

// Draws the renderer's depth-sorted queue with the pass mask of the deferred pass.
void drawSortedShapes(Graphics& gfx);
