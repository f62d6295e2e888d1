#pragma once
// A small edited map for the editor's operations: a grid (or flat) map, the view's lists, a camera,
// empty ground grids and the toasts the operations raise (texts in Spanish).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "maplib/document/map_doc.h"
#include "maplib/document/terrain_grid_ops.h"
#include "maplib/document/text_table.h"
#include "maplib/history/edit_doc.h"
#include "tools/devodizo/edit_context.h"

namespace am::testing {

// A flat grid of nx x nz cells from (minX, minZ), every vertex standing, one paint layer.
inline ambrel::MapDoc gridDoc(int nx, int nz, double cell, double minX = 0.0, double minZ = 0.0) {
    ambrel::MapDoc doc;
    doc.cell = cell;
    doc.minX = minX;
    doc.minZ = minZ;
    doc.maxX = minX + nx * cell;
    doc.maxZ = minZ + nz * cell;
    ambrel::makeTerrainGrid(doc);
    return doc;
}

inline std::size_t vertexAt(const ambrel::MapDoc& doc, int i, int j) {
    return static_cast<std::size_t>(j) * static_cast<std::size_t>(doc.terrain.sizeX + 1) + static_cast<std::size_t>(i);
}

class EditFixture : public ::testing::Test {
protected:
    void SetUp() override { ambrel::setLanguageSpanish(1); }
    void TearDown() override { ambrel::setLanguageSpanish(0); }

    void load(const ambrel::MapDoc& doc) { edit.reset(doc, {}); }
    // One lasting empty document: a temporary one here trips mingw GCC 12's uninitialised warning.
    void loadEmpty() {
        static const ambrel::MapDoc empty;
        load(empty);
    }
    EditContext context() {
        return {edit,
                hiddenList,
                lockedList,
                camera,
                stage,
                props,
                moveBothPlayers,
                [this](int level, const std::string& text) { toasts.emplace_back(level, text); }};
    }

    EditDoc edit;
    std::vector<ElementRef> hiddenList;
    std::vector<ElementRef> lockedList;
    ViewCamera camera;
    GroundGrid stage;
    GroundGrid props;
    bool moveBothPlayers = true;
    std::vector<std::pair<int, std::string>> toasts;
};

}  // namespace am::testing
