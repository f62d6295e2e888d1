/*
 * Applies deletions, duplicates, ground changes and one-click fixes to the edited document while
 * refusing what the element kinds or a game stage do not allow. Each operation checks first, then
 * changes the document, sets the selection where needed and calls touch last, so a refusal leaves
 * the map as it was. Ground edits pass through ensureEditableGround, which may turn flat ground
 * into a grid. applyFix builds on the same parts: deletion goes through deleteSelection, and both
 * moving fixes end in moveTo, which also updates the counterpart and focuses the camera.
 */
#include "tools/devodizo/edit_rules.h"

#include <algorithm>
#include <cmath>

#include "maplib/document/terrain_grid_ops.h"
#include "maplib/history/element_ops.h"
#include "maplib/history/element_ref.h"
#include "tools/devodizo/selection_ops.h"

namespace am {

namespace {
constexpr double kDuplicateOffset = 60.0;
constexpr std::uint8_t kSolid = 255;

bool isKind(const ElementRef& ref, ElementKind kind) { return ref.kind == static_cast<std::uint32_t>(kind); }

void selectAlone(EditDoc& edit, const ElementRef& ref) { edit.selection.assign(1, ref); }

// The grid vertex nearest to (x, z), kept inside the grid.
void nearestVertex(const ambrel::MapDoc& doc, double x, double z, int& column, int& row) {
    // Clamped before the conversion, so a far-off element cannot overflow the int.
    column = static_cast<int>(std::clamp(std::round((x - doc.minX) / doc.cell), 0.0, double(doc.terrain.sizeX)));
    row = static_cast<int>(std::clamp(std::round((z - doc.minZ) / doc.cell), 0.0, double(doc.terrain.sizeZ)));
}

// Needs an existing grid. The block is clipped at the border, so 9 vertices are filled inside the
// map and 4 at a corner. The first layer gets full weight and the others none, so the new ground
// shows a single texture.
void fillGroundAround(ambrel::MapDoc& doc, double x, double z) {
    ambrel::TerrainGrid& t = doc.terrain;
    int column = 0;
    int row = 0;
    nearestVertex(doc, x, z, column, row);
    const std::size_t stride = static_cast<std::size_t>(t.sizeX) + 1;
    for (int j = std::max(row - 1, 0); j <= std::min(row + 1, t.sizeZ); ++j) {
        for (int i = std::max(column - 1, 0); i <= std::min(column + 1, t.sizeX); ++i) {
            const std::size_t at = static_cast<std::size_t>(j) * stride + static_cast<std::size_t>(i);
            if (at < t.floor.size()) t.floor[at] = kSolid;
            for (std::size_t layer = 0; layer < t.layers.size(); ++layer) {
                if (at < t.layers[layer].size()) t.layers[layer][at] = layer == 0 ? kSolid : 0;
            }
        }
    }
}

// The common ending of the two fixes that move an element.
void moveTo(EditContext& context, const ElementRef& ref, ElementTransform t, double x, double z) {
    // Keeps the element's height above the ground, and must run while t still holds the old
    // position. A prop at y 130 over ground at 100, moved to ground at 40, ends at y 70.
    if (isKind(ref, ElementKind::Prop) || isKind(ref, ElementKind::CourseGen)) {
        const GroundQuery ground = context.ground();
        t.y += ground.groundHeight(x, z) - ground.groundHeight(t.x, t.z);
    }
    t.x = x;
    t.z = z;
    // The transform is stored before applyCounterpart runs, because the mirroring is given only
    // the document and the reference and so has to find the new position there.
    setElementTransform(context.edit.doc, ref, t);
    applyCounterpart(context, ref);
    selectAlone(context.edit, ref);
    context.edit.touch();
    focusSelection(context.camera, context.edit, context.ground());
}

// Tries the element's own place first and then rings around it, 8 points in ring 1 and 16 in ring
// 2. The first fit wins, so the result is the nearest by ring and not always by straight distance.
// The outputs are left alone when nothing fits.
bool findGround(const EditContext& context, const ElementRef& ref, const ElementTransform& t, double& outX,
                double& outZ) {
    const ambrel::MapDoc& doc = context.edit.doc;
    const GroundQuery ground = context.ground();
    const bool mirrored = doc.rotate180 && elementCaps(ref.kind).gameMirrored;
    const double step = std::max(25.0, doc.cell / 2);
    // The longer side of the map is enough for the rings to cross all of it from any starting
    // point inside.
    const double reach = std::max(doc.maxX - doc.minX, doc.maxZ - doc.minZ);
    auto fits = [&](double x, double z) {
        // For a kind the game mirrors, the opposite place needs ground as well, or the mirrored
        // copy would be left without any.
        return doc.minX < x && x < doc.maxX && doc.minZ < z && z < doc.maxZ && ground.hasGroundAt(x, z) &&
               (!mirrored || ground.hasGroundAt(-x, -z));
    };
    // Square rings of growing half size, each walked row by row from its smaller z and x.
    for (int ring = 0; ring * step <= reach; ++ring) {
        for (int a = -ring; a <= ring; ++a) {
            for (int b = -ring; b <= ring; ++b) {
                // Skips the inner points, which the smaller rings have already tried.
                if (std::abs(a) < ring && std::abs(b) < ring) continue;
                const double x = t.x + b * step;
                const double z = t.z + a * step;
                if (fits(x, z)) {
                    outX = x;
                    outZ = z;
                    return true;
                }
            }
        }
    }
    return false;
}
}  // namespace

// In a mixed selection the removable elements go and the rest stay without a message; the warning
// appears only when nothing could be removed.
void deleteSelection(EditContext& context) {
    EditDoc& edit = context.edit;
    std::vector<ElementRef> removable;
    for (const ElementRef& ref : edit.selection) {
        if (elementCaps(ref.kind).removable) removable.push_back(ref);
    }
    if (removable.empty()) {
        if (!edit.selection.empty())
            context.warn("Eso no se puede borrar: el juego lo necesita. Muévelo a donde quieras.");
        return;
    }
    clearHiddenAndLocked(context.hiddenList, context.lockedList);
    edit.removeElements(removable);
    edit.selection.clear();
    edit.touch();
}

void duplicateSelection(EditContext& context) {
    EditDoc& edit = context.edit;
    // The copies are taken into a separate document first, so pasting does not read from the lists
    // it is adding to.
    const ambrel::MapDoc copies = copySelection(edit.doc, edit.selection);
    std::vector<ElementRef> pasted = pasteElements(edit.doc, copies, kDuplicateOffset, kDuplicateOffset);
    if (!pasted.empty()) {
        edit.selection = std::move(pasted);
        edit.touch();
    } else if (!edit.selection.empty()) {
        context.warn("Eso no se puede duplicar: cada jugador tiene solo uno.");
    }
}

// Call this before reading the terrain size or writing to the grid. On a flat map it lays the grid
// and records that as a change of its own, even if the caller then changes nothing more.
bool ensureEditableGround(EditContext& context) {
    ambrel::MapDoc& doc = context.edit.doc;
    if (!doc.course.empty()) {
        context.warn("En los escenarios del juego el suelo no se puede cambiar: mueve, quita o añade cosas.");
        return false;
    }
    if (doc.terrain.grid) return true;
    doc.ensureGrid();
    // A cell size the grid cannot be laid with leaves the ground flat: nothing to edit then.
    if (!doc.terrain.grid) return false;
    context.edit.touch();
    return true;
}

bool createGroundUnder(EditContext& context, const ElementRef& ref) {
    // The reference is checked first, so a stale one does not turn a flat map into a grid.
    if (!context.edit.isValid(ref) || !ensureEditableGround(context)) return false;
    ambrel::MapDoc& doc = context.edit.doc;
    const ElementTransform t = elementTransform(doc, ref);
    fillGroundAround(doc, t.x, t.z);
    if (doc.rotate180 && elementCaps(ref.kind).gameMirrored) fillGroundAround(doc, -t.x, -t.z);
    selectAlone(context.edit, ref);
    context.edit.touch();
    focusSelection(context.camera, context.edit, context.ground());
    return true;
}

void resizeGround(EditContext& context, std::int32_t dCols, std::int32_t dRows) {
    if (!ensureEditableGround(context)) return;
    ambrel::MapDoc& doc = context.edit.doc;
    const std::int32_t columns = doc.terrain.sizeX;
    const std::int32_t rows = doc.terrain.sizeZ;
    // Integer division rounds toward zero, so the two parts always add up to the request: 3 splits
    // into 1 and 2, and -3 into -1 and -2.
    doc.resizeGrid(dCols / 2, dCols - dCols / 2, dRows / 2, dRows - dRows / 2);
    // A refused size changes nothing and makes no history step.
    if (doc.terrain.sizeX != columns || doc.terrain.sizeZ != rows) context.edit.touch();
}

// A problem may have been found before later edits, so one whose element is no longer valid is
// ignored.
void applyFix(EditContext& context, const MapProblem& problem) {
    EditDoc& edit = context.edit;
    const ElementRef ref = problem.element;
    if (!problem.hasElement || !edit.isValid(ref) || problem.fix == ProblemFix::None) return;
    ambrel::MapDoc& doc = edit.doc;
    ElementTransform t = elementTransform(doc, ref);
    switch (problem.fix) {
        case ProblemFix::DeleteElement:
            selectAlone(edit, ref);
            // Goes through the usual rule, so an element the game needs is refused with a warning
            // and stays selected.
            deleteSelection(context);
            break;
        case ProblemFix::NormalizeScale:
            t.scale = 1.0;
            setElementTransform(doc, ref, t);
            selectAlone(edit, ref);
            edit.touch();
            break;
        case ProblemFix::MoveInside: {
            const double margin = std::max(10.0, doc.cell / 2);
            // With a maximum of 1000 and cells of 100 the margin is 50, so an x of 1200 becomes
            // 950. On a map narrower than two margins the lower bound wins, because it is applied
            // last.
            const double x = std::max(std::min(t.x, doc.maxX - margin), doc.minX + margin);
            const double z = std::max(std::min(t.z, doc.maxZ - margin), doc.minZ + margin);
            moveTo(context, ref, t, x, z);
            break;
        }
        case ProblemFix::FindGround: {
            double x = 0.0;
            double z = 0.0;
            if (!findGround(context, ref, t, x, z)) {
                context.warn("No se encontró suelo válido cercano.");
                return;
            }
            moveTo(context, ref, t, x, z);
            break;
        }
        case ProblemFix::None:
            break;
    }
}

}  // namespace am
