// The selection operations and the edit rules through the edited document and its history.
#include "tools/devodizo/edit_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "edit_fixture.h"
#include "maplib/history/element_ops.h"
#include "maplib/history/element_ref.h"
#include "tools/devodizo/selection_ops.h"

namespace am::testing {
namespace {

// The toast texts are compared whole and together with their level, 1, so one changed word or
// accent fails a test. They come out in Spanish only because EditFixture::SetUp switches that
// language on before each test.
constexpr const char* kCannotDelete = "Eso no se puede borrar: el juego lo necesita. Muévelo a donde quieras.";
constexpr const char* kCannotDuplicate = "Eso no se puede duplicar: cada jugador tiene solo uno.";
constexpr const char* kGroundFixed =
    "En los escenarios del juego el suelo no se puede cambiar: mueve, quita o añade cosas.";

// Writes straight into edit.doc without marking the document as touched, so edit.pending stays as
// it was. The tests lean on this: a pending change seen later must come from the operation under
// test. The returned reference names the element by index and goes stale once an earlier element
// of its kind is removed.
ElementRef add(EditDoc& edit, ElementKind kind, double x, double z, const std::string& name = {}) {
    return addElement(edit.doc, static_cast<std::uint32_t>(kind), x, z, name);
}

using SelectionOpsTest = EditFixture;
using EditRulesTest = EditFixture;

// The answer of copyToClipboard tells whether a paste would insert something, not whether the
// clipboard holds data. The same clipboard and flag go through all the steps, so each step also
// starts from what the last one left behind.
TEST_F(SelectionOpsTest, ClipboardFillsOnlyWithWhatAPasteInserts) {
    loadEmpty();
    ambrel::MapDoc clipboard;
    bool full = true;

    edit.selection = {makeRef(ElementKind::VsBase, 0), makeRef(ElementKind::VsRocket, 1)};
    EXPECT_FALSE(copyToClipboard(edit, clipboard, full));
    edit.doc.gens.emplace_back();
    // A course generator does reach the clipboard, yet the copy answers false, and the paste that
    // follows must neither add a second one nor count as a change.
    edit.selection = {makeRef(ElementKind::CourseGen, 0)};
    EXPECT_FALSE(copyToClipboard(edit, clipboard, full));
    EXPECT_EQ(clipboard.gens.size(), 1u);
    const std::int32_t changes = edit.changeCount;
    pasteClipboard(edit, clipboard, full);
    EXPECT_EQ(edit.doc.gens.size(), 1u);
    EXPECT_EQ(edit.changeCount, changes);
    EXPECT_FALSE(edit.pending);

    edit.selection = {add(edit, ElementKind::Pellet, 10.0, 20.0)};
    ASSERT_TRUE(copyToClipboard(edit, clipboard, full));
    EXPECT_FALSE(edit.pending);  // copying touches nothing
    // Both pastes land on (70, 80), the original (10, 20) plus 60 on each axis. The shift is taken
    // from the copied position and does not add up from paste to paste, so the two copies lie on
    // top of each other and only the newest, index 2, ends up selected.
    pasteClipboard(edit, clipboard, full);
    pasteClipboard(edit, clipboard, full);
    ASSERT_EQ(edit.doc.pellets.size(), 3u);
    for (std::size_t k = 1; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(edit.doc.pellets[k].x, 70.0);
        EXPECT_DOUBLE_EQ(edit.doc.pellets[k].z, 80.0);
    }
    EXPECT_EQ(edit.selection, (std::vector<ElementRef>{makeRef(ElementKind::Pellet, 2)}));
    EXPECT_TRUE(edit.pending);
}

TEST_F(SelectionOpsTest, TurningRaisingAndDroppingTouchOnlyWhenSomethingChanged) {
    load(gridDoc(4, 4, 100.0, -200.0, -200.0));
    // Vertex (2, 2) lies at -200 + 2 x 100 = 0 on both axes, so the ground under everything placed
    // at (0, 0) is 40 high.
    edit.doc.terrain.heights[vertexAt(edit.doc, 2, 2)] = 40;  // the centre
    EditContext ctx = context();

    // Two pellets pass selectionCanRotate, but turning them alters nothing in the document, so no
    // pending change may appear; otherwise the history would gain an empty step.
    edit.selection = {add(edit, ElementKind::Pellet, 0.0, 0.0), add(edit, ElementKind::Pellet, 5.0, 0.0)};
    rotateSelection(ctx, 15.0);
    EXPECT_FALSE(edit.pending);

    const ElementRef prop = add(edit, ElementKind::Prop, 0.0, 0.0, "objects/rock.mod");
    edit.doc.props[0].rot[1] = 10.0;
    edit.selection = {prop};
    // The angle goes 10 - 15 = -5 and back to 10: a negative result is kept as it is, not wrapped
    // to 355.
    rotateSelection(ctx, -15.0);
    EXPECT_DOUBLE_EQ(edit.doc.props[0].rot[1], -5.0);
    rotateSelection(ctx, 15.0);
    EXPECT_DOUBLE_EQ(edit.doc.props[0].rot[1], 10.0);
    EXPECT_TRUE(edit.pending);

    // Committing clears the pending flag, so that the checks after it see only what the next
    // operations did.
    edit.commit(false);
    raiseSelection(ctx, 20.0);
    EXPECT_DOUBLE_EQ(edit.doc.props[0].pos[1], 20.0);
    dropSelectionToGround(ctx);
    EXPECT_DOUBLE_EQ(edit.doc.props[0].pos[1], 40.0);
    edit.commit(false);
    // Only 0.0004 above the ground counts as already standing on it: the drop neither snaps the
    // height to 40 nor leaves a pending change.
    edit.doc.props[0].pos[1] = 40.0004;
    dropSelectionToGround(ctx);
    EXPECT_FALSE(edit.pending);
    EXPECT_DOUBLE_EQ(edit.doc.props[0].pos[1], 40.0004);

    // A construction drops to y = 0 although the ground here is 40 high, while a prop's pos[1]
    // took the ground height itself. The two heights are not interchangeable.
    const ElementRef object = add(edit, ElementKind::Construction, 0.0, 0.0, "bridge");
    edit.doc.objects[0].y = 30.0;
    edit.selection = {object};
    dropSelectionToGround(ctx);
    EXPECT_DOUBLE_EQ(edit.doc.objects[0].y, 0.0);
    EXPECT_TRUE(edit.pending);
}

TEST_F(SelectionOpsTest, TheOtherPlayersCounterpartFollowsUnlessSelected) {
    loadEmpty();  // symmetric
    // Base 1 starts away from the mirrored place on purpose. Turning base 0 to 30 degrees rewrites
    // all of its counterpart: the position becomes (-300, -100) and the face 30 - 180 = -150.
    edit.doc.bases[0] = {0, 300.0, 100.0, 0.0, {}};
    edit.doc.bases[1] = {1, 0.0, 0.0, 0.0, {}};
    edit.selection = {makeRef(ElementKind::VsBase, 0)};
    EditContext ctx = context();
    rotateSelection(ctx, 30.0);
    EXPECT_DOUBLE_EQ(edit.doc.bases[1].x, -300.0);
    EXPECT_DOUBLE_EQ(edit.doc.bases[1].z, -100.0);
    EXPECT_DOUBLE_EQ(edit.doc.bases[1].face, -150.0);

    // Both selected: each turns on its own.
    edit.selection.push_back(makeRef(ElementKind::VsBase, 1));
    // Base 0 goes from 30 to 40 and base 1 from -150 to -140. Mirroring base 0 first and then
    // turning base 1 as well would end at -130.
    rotateSelection(ctx, 10.0);
    EXPECT_DOUBLE_EQ(edit.doc.bases[0].face, 40.0);
    EXPECT_DOUBLE_EQ(edit.doc.bases[1].face, -140.0);

    EditContext alone = context();
    // With the option off the counterpart must keep its -140; following base 0 to 50 degrees would
    // have given -130.
    alone.moveBothPlayers = false;
    edit.selection = {makeRef(ElementKind::VsBase, 0)};
    rotateSelection(alone, 10.0);
    EXPECT_DOUBLE_EQ(edit.doc.bases[1].face, -140.0);
}

TEST_F(SelectionOpsTest, CapabilityTestsAndTheViewFilters) {
    loadEmpty();
    const ElementRef wall = add(edit, ElementKind::Wall, 0.0, 0.0);
    const ElementRef pellet = add(edit, ElementKind::Pellet, 0.0, 0.0);
    const ElementRef prop = add(edit, ElementKind::Prop, 0.0, 0.0, "objects/rock.mod");
    struct Case {
        std::vector<ElementRef> selection;
        bool rotate, scale, raise;
    };
    // One pellet allows nothing, but two can be turned as a group. The last case adds a reference
    // to prop 9 where only prop 0 exists: the stale entry takes scaling away, yet turning and
    // raising remain because of the prop that does exist.
    for (const Case& c : {Case{{}, false, false, false}, Case{{pellet}, false, false, false},
                          Case{{pellet, add(edit, ElementKind::Pellet, 1.0, 1.0)}, true, false, false},
                          Case{{wall, pellet}, true, false, false}, Case{{prop}, true, true, true},
                          Case{{prop, makeRef(ElementKind::Prop, 9)}, true, false, true}}) {
        edit.selection = c.selection;
        EXPECT_EQ(selectionCanRotate(edit), c.rotate) << c.selection.size();
        EXPECT_EQ(selectionCanScale(edit), c.scale) << c.selection.size();
        EXPECT_EQ(selectionCanRaise(edit), c.raise) << c.selection.size();
    }

    // Enemy 0 starts on day 6, enemy 1 ends on day 5 and enemy 2 ends on day 4. On day 5 only
    // enemy 1 shows, so the last day is inclusive. Day 0 switches the filter off, which is why
    // enemy 0 shows then despite its later start.
    for (const auto& [from, until] : {std::pair{6, 0}, std::pair{0, 5}, std::pair{0, 4}}) {
        ambrel::MapEnemy enemy;
        enemy.fromDay = from;
        enemy.untilDay = until;
        edit.doc.enemies.push_back(enemy);
    }
    const std::vector<ElementRef> none;
    struct Day {
        int day, enemy;
        bool hidden;
    };
    for (const Day& c : {Day{5, 0, true}, Day{5, 1, false}, Day{5, 2, true}, Day{0, 0, false}, Day{0, 2, false}}) {
        EXPECT_EQ(isHidden(edit.doc, none, c.day, makeRef(ElementKind::Enemy, c.enemy)), c.hidden)
            << "day " << c.day << " enemy " << c.enemy;
    }
    std::vector<ElementRef> hidden{pellet};
    // The third value of a reference is part of its identity: locking the onion with 2 leaves the
    // one with 1 free, though kind and index are the same.
    std::vector<ElementRef> locked{makeRef(ElementKind::VsOnion, 0, 2)};
    EXPECT_TRUE(isHidden(edit.doc, hidden, 0, pellet));
    EXPECT_TRUE(isLocked(locked, makeRef(ElementKind::VsOnion, 0, 2)));
    EXPECT_FALSE(isLocked(locked, makeRef(ElementKind::VsOnion, 0, 1)));
    clearHiddenAndLocked(hidden, locked);
    EXPECT_TRUE(hidden.empty() && locked.empty());

    // The wall is listed twice to check that deselect removes every occurrence and keeps the order
    // of the rest. Asking again for an element that is no longer there changes nothing.
    edit.selection = {wall, pellet, wall, prop};
    deselect(edit, wall);
    EXPECT_EQ(edit.selection, (std::vector<ElementRef>{pellet, prop}));
    deselect(edit, wall);
    EXPECT_EQ(edit.selection.size(), 2u);
}

TEST_F(EditRulesTest, DeleteKeepsWhatTheGameNeeds) {
    loadEmpty();
    EditContext ctx = context();
    // With nothing deletable in the selection the operation must stop before any side effect: one
    // toast is raised, while the selection, the hidden list and the pending flag stay as they
    // were.
    const std::vector<ElementRef> bases{makeRef(ElementKind::VsBase, 0), makeRef(ElementKind::VsBase, 1)};
    edit.selection = bases;
    hiddenList = {makeRef(ElementKind::VsBase, 0)};
    deleteSelection(ctx);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], (std::pair<int, std::string>{1, kCannotDelete}));
    EXPECT_EQ(edit.selection, bases);
    EXPECT_EQ(hiddenList.size(), 1u);
    EXPECT_FALSE(edit.pending);

    add(edit, ElementKind::Pellet, 1.0, 0.0);
    const ElementRef second = add(edit, ElementKind::Pellet, 2.0, 0.0);
    add(edit, ElementKind::Pellet, 3.0, 0.0);
    const ElementRef enemy = add(edit, ElementKind::Enemy, 0.0, 0.0);
    // A mixed selection loses what can be deleted and the rocket is passed over silently, so the
    // toast count stays at one. The pellet at x = 3 moves from index 2 to index 0.
    edit.selection = {makeRef(ElementKind::VsRocket, 0), second, makeRef(ElementKind::Pellet, 0), enemy};
    lockedList = {makeRef(ElementKind::Pellet, 2)};
    deleteSelection(ctx);
    EXPECT_EQ(toasts.size(), 1u);
    ASSERT_EQ(edit.doc.pellets.size(), 1u);
    EXPECT_DOUBLE_EQ(edit.doc.pellets[0].x, 3.0);
    EXPECT_TRUE(edit.doc.enemies.empty());
    EXPECT_TRUE(edit.selection.empty());
    // Both lists hold references by index, and a deletion shifts the indexes. They are emptied
    // whole, even the entry for the base, since an old entry could otherwise hide or lock a
    // different element.
    EXPECT_TRUE(hiddenList.empty() && lockedList.empty());
    EXPECT_TRUE(edit.pending);

    // An empty selection is no refusal: it returns without raising the toast.
    edit.selection.clear();
    deleteSelection(ctx);
    EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(EditRulesTest, DuplicateCopiesTheCopyablePartAndGoesThroughTheHistory) {
    ambrel::MapDoc doc;
    enableStory(doc, false);
    load(doc);
    EditContext ctx = context();

    // A base alone cannot be copied, so the toast is raised; the empty selection after it stays
    // silent, as with deleting.
    edit.selection = {makeRef(ElementKind::VsBase, 0)};
    duplicateSelection(ctx);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], (std::pair<int, std::string>{1, kCannotDuplicate}));
    edit.selection.clear();
    duplicateSelection(ctx);
    EXPECT_EQ(toasts.size(), 1u);
    EXPECT_FALSE(edit.pending);

    const ElementRef onion = add(edit, ElementKind::StoryOnion, 0.0, 0.0);
    const ElementRef prop = add(edit, ElementKind::Prop, 100.0, -40.0, "objects/rock.mod");
    // The additions above did not mark the document, so touch is needed for commit to record them.
    // The undo further down then returns to a document that still has its one prop.
    edit.touch();
    edit.commit(false);  // the set-up is one step of its own
    const ambrel::MapDoc before = edit.doc;
    // The onion is left out without a message because the prop can be copied. The copy goes from
    // (100, -40) to (160, 20), the same shift of 60 that a paste uses, and takes over the
    // selection.
    edit.selection = {onion, prop};
    // The label set before the operation is the one commit files the step under.
    edit.pendingLabel = "Duplicar";
    duplicateSelection(ctx);
    ASSERT_EQ(edit.doc.props.size(), 2u);
    EXPECT_EQ(edit.doc.story.onions.size(), before.story.onions.size());
    EXPECT_DOUBLE_EQ(edit.doc.props[1].pos[0], 160.0);
    EXPECT_DOUBLE_EQ(edit.doc.props[1].pos[2], 20.0);
    EXPECT_EQ(edit.selection, (std::vector<ElementRef>{makeRef(ElementKind::Prop, 1)}));

    edit.commit(false);
    EXPECT_EQ(edit.undoLabels.back(), "Duplicar");
    ASSERT_TRUE(edit.undo());
    EXPECT_EQ(edit.doc.props.size(), 1u);
    // One undo does not lead back to the loaded document, since the set-up step is still applied,
    // so it still counts as modified.
    EXPECT_TRUE(edit.modified);
    ASSERT_TRUE(edit.redo());
    ASSERT_EQ(edit.doc.props.size(), 2u);
    EXPECT_DOUBLE_EQ(edit.doc.props[1].pos[0], 160.0);
}

TEST_F(EditRulesTest, GroundOfAGameStageStaysAndAFlatGroundBecomesAGrid) {
    ambrel::MapDoc onStage;
    // Naming a course is what makes the ground fixed. Each of the three ground operations must
    // refuse on its own, which gives three equal toasts, and none may build a grid first.
    onStage.course = "courses/practice/practice.mod";
    load(onStage);
    EditContext ctx = context();
    add(edit, ElementKind::Pellet, 0.0, 0.0);
    EXPECT_FALSE(ensureEditableGround(ctx));
    EXPECT_FALSE(createGroundUnder(ctx, makeRef(ElementKind::Pellet, 0)));
    resizeGround(ctx, 2, 2);
    ASSERT_EQ(toasts.size(), 3u);
    for (const auto& toast : toasts) EXPECT_EQ(toast, (std::pair<int, std::string>{1, kGroundFixed}));
    EXPECT_FALSE(edit.doc.terrain.grid);
    EXPECT_FALSE(edit.pending);

    // A cell size no grid can be laid with leaves nothing to edit, and no step.
    ambrel::MapDoc noCells;
    noCells.cell = 0.0;
    load(noCells);
    EXPECT_FALSE(ensureEditableGround(ctx));
    EXPECT_FALSE(edit.pending);

    // The first call builds the grid and leaves a pending change; the second finds it there and
    // must answer true without making another step.
    loadEmpty();
    ASSERT_TRUE(ensureEditableGround(ctx));
    EXPECT_TRUE(edit.doc.terrain.grid);
    EXPECT_EQ(edit.doc.terrain.sizeX, 64);
    EXPECT_TRUE(edit.pending);
    edit.commit(false);
    EXPECT_TRUE(ensureEditableGround(ctx));
    EXPECT_FALSE(edit.pending);

    // Odd counts: the extra cell goes on the larger side; negative counts remove.
    resizeGround(ctx, 3, -2);
    // The new grid is 64 by 36 cells of 50, with x from -1600 to 1600. Adding 3 columns puts one
    // before minX (-1650) and two after maxX (1700). Removing 2 rows takes one from each side, so
    // minZ goes from -900 to -850.
    EXPECT_EQ(edit.doc.terrain.sizeX, 67);
    EXPECT_EQ(edit.doc.terrain.sizeZ, 34);
    EXPECT_DOUBLE_EQ(edit.doc.minX, -1650.0);
    EXPECT_DOUBLE_EQ(edit.doc.maxX, 1700.0);
    EXPECT_DOUBLE_EQ(edit.doc.minZ, -850.0);
    EXPECT_TRUE(edit.pending);
    edit.commit(false);
    resizeGround(ctx, 1000, 0);  // refused by the grid
    EXPECT_EQ(edit.doc.terrain.sizeX, 67);
    EXPECT_FALSE(edit.pending);
}

TEST_F(EditRulesTest, GroundUnderAnElementFillsTheBlockInsideTheGrid) {
    struct Case {
        double x, z;
        std::size_t filled;
    };
    // The block is 3 by 3 vertices, cut at the edge of the grid. At (200, 200) all 9 fit; past the
    // corner 2 x 2 = 4 remain, and past one side 2 x 3 = 6.
    for (const Case& c : {Case{200.0, 200.0, 9u}, Case{-80.0, -80.0, 4u}, Case{-80.0, 200.0, 6u}}) {
        ambrel::MapDoc doc = gridDoc(4, 4, 100.0);
        // Without symmetry only one block is filled, so the counts are those of the block itself.
        // The floor has to be emptied as well, because gridDoc makes every vertex stand.
        doc.rotate180 = false;
        std::fill(doc.terrain.floor.begin(), doc.terrain.floor.end(), 0);
        doc.terrain.palette.resize(2);
        // Both layers start at 100 so that the repainting shows: a filled vertex gets the first
        // layer in full and loses the second.
        doc.terrain.layers.assign(2, std::vector<std::uint8_t>(doc.terrain.floor.size(), 100));
        load(doc);
        EditContext ctx = context();
        const ElementRef pellet = add(edit, ElementKind::Pellet, c.x, c.z);
        ASSERT_TRUE(createGroundUnder(ctx, pellet));
        std::size_t filled = 0;
        for (std::size_t v = 0; v < edit.doc.terrain.floor.size(); ++v) {
            if (edit.doc.terrain.floor[v] == 255) {
                ++filled;
                EXPECT_EQ(edit.doc.terrain.layers[0][v], 255);
                EXPECT_EQ(edit.doc.terrain.layers[1][v], 0);
            }
        }
        EXPECT_EQ(filled, c.filled) << c.x << ", " << c.z;
        EXPECT_EQ(edit.selection, (std::vector<ElementRef>{pellet}));
        EXPECT_FLOAT_EQ(camera.distance, 700.0f);
    }
    // A symmetric map fills the mirrored place too for a kind the game mirrors.
    ambrel::MapDoc doc = gridDoc(8, 8, 100.0, -400.0, -400.0);
    std::fill(doc.terrain.floor.begin(), doc.terrain.floor.end(), 0);
    load(doc);
    EditContext ctx = context();
    // The pellet at (200, 100) stands on vertex (6, 5) and its mirrored place (-200, -100) is
    // vertex (2, 3). The two blocks do not overlap, which gives 9 + 9 = 18.
    ASSERT_TRUE(createGroundUnder(ctx, add(edit, ElementKind::Pellet, 200.0, 100.0)));
    EXPECT_EQ(edit.doc.terrain.floor[vertexAt(edit.doc, 2, 3)], 255);
    EXPECT_EQ(std::count(edit.doc.terrain.floor.begin(), edit.doc.terrain.floor.end(), 255), 18);
    EXPECT_FALSE(createGroundUnder(ctx, makeRef(ElementKind::Pellet, 4)));
}

TEST_F(EditRulesTest, FixesMoveInsideFindGroundDeleteAndNormalize) {
    load(gridDoc(8, 8, 50.0, -200.0, -200.0));  // ground stands from -175 to 175
    edit.doc.rotate180 = false;
    EditContext ctx = context();
    const ElementRef pellet = add(edit, ElementKind::Pellet, 500.0, -500.0);
    // The third value tells whether the problem has an element at all; a false there makes
    // applyFix ignore the reference, as checked at the end.
    applyFix(ctx, {true, {}, true, pellet, ProblemFix::MoveInside});
    EXPECT_DOUBLE_EQ(edit.doc.pellets[0].x, 175.0);  // margin 25 with cells of 50
    EXPECT_DOUBLE_EQ(edit.doc.pellets[0].z, -175.0);
    EXPECT_EQ(edit.selection, (std::vector<ElementRef>{pellet}));
    EXPECT_FLOAT_EQ(camera.distance, 700.0f);

    // Only the cell size changes, not the grid or its bounds, so the limit becomes 200 - 10 = 190.
    // It is put back afterwards because the ground searches below need cells that match the grid.
    edit.doc.cell = 20.0;  // margin 10
    edit.doc.pellets[0].x = 500.0;
    applyFix(ctx, {true, {}, true, pellet, ProblemFix::MoveInside});
    EXPECT_DOUBLE_EQ(edit.doc.pellets[0].x, 190.0);
    edit.doc.cell = 50.0;

    // On ground already: it stays, and is selected and focused.
    edit.doc.pellets[0] = {"pr01", 0.0, 0.0};
    edit.selection.clear();
    // Moved away from 700 so that the check below proves the camera was focused again and not
    // merely left there.
    camera.distance = 3200.0f;
    applyFix(ctx, {true, {}, true, pellet, ProblemFix::FindGround});
    EXPECT_DOUBLE_EQ(edit.doc.pellets[0].x, 0.0);
    EXPECT_EQ(edit.selection, (std::vector<ElementRef>{pellet}));
    EXPECT_FLOAT_EQ(camera.distance, 700.0f);

    // Off the ground: the first point of the rings, from the smaller z and x, that stands.
    edit.doc.pellets[0] = {"pr01", 150.0, 190.0};
    applyFix(ctx, {true, {}, true, pellet, ProblemFix::FindGround});
    EXPECT_DOUBLE_EQ(edit.doc.pellets[0].x, 125.0);
    EXPECT_DOUBLE_EQ(edit.doc.pellets[0].z, 165.0);

    // With no vertex standing the search runs out of points: it raises the toast and leaves the
    // pellet's document without a pending change.
    std::fill(edit.doc.terrain.floor.begin(), edit.doc.terrain.floor.end(), 0);
    edit.commit(false);
    applyFix(ctx, {true, {}, true, pellet, ProblemFix::FindGround});
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], (std::pair<int, std::string>{1, "No se encontró suelo válido cercano."}));
    EXPECT_FALSE(edit.pending);

    const ElementRef prop = add(edit, ElementKind::Prop, 0.0, 0.0, "objects/rock.mod");
    edit.doc.props[0].scale = 3.0;
    applyFix(ctx, {true, {}, true, prop, ProblemFix::NormalizeScale});
    EXPECT_DOUBLE_EQ(edit.doc.props[0].scale, 1.0);
    applyFix(ctx, {true, {}, true, prop, ProblemFix::DeleteElement});
    EXPECT_TRUE(edit.doc.props.empty());
    // A stale reference, no element or no fix: ignored without a message.
    edit.commit(false);
    applyFix(ctx, {true, {}, true, prop, ProblemFix::DeleteElement});
    applyFix(ctx, {true, {}, false, pellet, ProblemFix::DeleteElement});
    applyFix(ctx, {true, {}, true, pellet, ProblemFix::None});
    EXPECT_EQ(edit.doc.pellets.size(), 1u);
    EXPECT_FALSE(edit.pending);
    EXPECT_EQ(toasts.size(), 1u);
}

}  // namespace
}  // namespace am::testing
