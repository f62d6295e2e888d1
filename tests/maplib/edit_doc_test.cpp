/*
 * Exercises the undo history and selection of an EditDoc, then the functions that add, delete,
 * copy and paste elements and set up story mode on a map document. Edits are made straight on
 * `doc` and announced with touch(); commit(false) then folds the touches since the last commit
 * into one undo step holding the document as it was before them. undo() and redo() move such
 * snapshots and their labels between two stacks. Elements are named by an ElementRef of kind,
 * index and sub-index, so a change to a list can leave a ref pointing at nothing or at a
 * neighbour.
 */
#include "maplib/history/edit_doc.h"

#include <gtest/gtest.h>

#include "maplib/document/catalogues.h"
#include "maplib/history/element_ops.h"

namespace am {
namespace {

using ambrel::MapDoc;

ElementRef ref(ElementKind kind, int index, int sub = 0) { return makeRef(kind, index, sub); }

// The vector is changed behind the EditDoc's back, so touch() must follow. Each call adds one to
// changeCount, which the counts expected below rely on.
void addPellet(EditDoc& e) {
    e.doc.pellets.push_back({});
    e.touch();
}

TEST(EditDoc, NewObject) {
    const EditDoc e;
    EXPECT_EQ(e.historyVersion, 0);
    EXPECT_EQ(e.changeCount, 0);
    EXPECT_FALSE(e.modified || e.pending);
    EXPECT_TRUE(e.undoStack.empty() && e.selection.empty());
}

// commit(true) leaves both pellets pending and makes no step, so commit(false) can still join them
// into one. changeCount ends at 3, two touches and one commit, while historyVersion moves only
// once. The label is copied into the step, and pendingLabel keeps its text.
TEST(EditDoc, TouchesBetweenCommitsMakeOneStep) {
    EditDoc e;
    addPellet(e);
    addPellet(e);
    e.commit(true);
    EXPECT_TRUE(e.undoStack.empty());
    e.pendingLabel = "L1";
    e.commit(false);
    ASSERT_EQ(e.undoStack.size(), 1u);
    EXPECT_TRUE(e.undoStack[0].pellets.empty());
    EXPECT_EQ(e.undoLabels, std::vector<std::string>{"L1"});
    EXPECT_EQ(e.changeCount, 3);
    EXPECT_EQ(e.historyVersion, 1);
    EXPECT_TRUE(e.modified);
    EXPECT_EQ(e.pendingLabel, "L1");

    e.commit(false);  // nothing pending
    EXPECT_EQ(e.changeCount, 3);
    EXPECT_EQ(e.historyVersion, 1);
}

// The newest entry sits at the back of each stack. After two undos redoLabels is {"L2", "L1"}, so
// the next redo takes "L1" and brings back the document with one pellet.
TEST(EditDoc, UndoAndRedoMoveSnapshotsAndLabels) {
    EditDoc e;
    addPellet(e);
    e.pendingLabel = "L1";
    e.commit(false);
    addPellet(e);
    e.pendingLabel = "L2";
    e.commit(false);
    ASSERT_TRUE(e.undo());
    EXPECT_EQ(e.doc.pellets.size(), 1u);
    EXPECT_EQ(e.redoLabels, std::vector<std::string>{"L2"});
    ASSERT_TRUE(e.undo());
    EXPECT_TRUE(e.doc.pellets.empty());
    EXPECT_EQ(e.redoLabels, (std::vector<std::string>{"L2", "L1"}));
    EXPECT_FALSE(e.undo());
    // An undo with nothing left must not move the counters, or code watching them would see a
    // change that never happened.
    const int count = e.changeCount;
    const int version = e.historyVersion;
    EXPECT_FALSE(e.undo());
    EXPECT_EQ(e.changeCount, count);
    EXPECT_EQ(e.historyVersion, version);
    ASSERT_TRUE(e.redo());
    EXPECT_EQ(e.undoLabels, std::vector<std::string>{"L1"});
    EXPECT_EQ(e.doc.pellets.size(), 1u);
    // Committing after an undo starts a new branch: the "L2" step still waiting to be redone no
    // longer fits the document and is dropped with its label.
    addPellet(e);
    e.commit(false);
    EXPECT_TRUE(e.redoStack.empty() && e.redoLabels.empty());
}

TEST(EditDoc, UndoAndRedoAreRefusedWhileAnEditIsPending) {
    EditDoc e;
    addPellet(e);
    e.commit(false);
    e.undo();
    addPellet(e);  // pending, with a redo step waiting
    const MapDoc changed = e.doc;
    EXPECT_FALSE(e.undo());
    EXPECT_FALSE(e.redo());
    EXPECT_EQ(e.doc.pellets.size(), changed.pellets.size());
    // Redoing would also give a document with one pellet, so the stack size is what shows that the
    // waiting step was not used up.
    EXPECT_EQ(e.redoStack.size(), 1u);
    e.commit(false);
    EXPECT_TRUE(e.undo());
}

// The new document replaces `committed` as well, so the next undo step starts from it and not from
// the old map. The counters run on instead of returning to 0: touch, commit and reset make 3
// changes, and commit and reset make history version 2.
TEST(EditDoc, ResetStartsANewHistory) {
    EditDoc e;
    addPellet(e);
    e.commit(false);
    e.select(ref(ElementKind::Pellet, 0), false);
    e.pendingLabel = "keep";
    MapDoc other;
    other.name = "otro";
    e.reset(other, "x/map.json");
    EXPECT_EQ(e.doc.name, "otro");
    EXPECT_EQ(e.committed.name, "otro");
    EXPECT_EQ(e.path, "x/map.json");
    EXPECT_FALSE(e.modified);
    EXPECT_TRUE(e.undoStack.empty() && e.undoLabels.empty() && e.selection.empty());
    EXPECT_EQ(e.changeCount, 3);
    EXPECT_EQ(e.historyVersion, 2);
    EXPECT_EQ(e.pendingLabel, "keep");
}

// With false, select() replaces the selection; with true it toggles, removing a ref already there
// or appending a new one at the end. The sub-index is part of the identity, so wall 0 with sub 1
// does not count as selected.
TEST(EditDoc, SelectionAndPruning) {
    EditDoc e;
    const ElementRef a = ref(ElementKind::Wall, 0), b = ref(ElementKind::Wall, 1), c = ref(ElementKind::Wall, 2);
    const auto start = [&] { e.selection = {a, b}; };
    start();
    e.select(c, false);
    EXPECT_EQ(e.selection, std::vector<ElementRef>{c});
    start();
    e.select(a, true);
    EXPECT_EQ(e.selection, std::vector<ElementRef>{b});
    start();
    e.select(c, true);
    EXPECT_EQ(e.selection, (std::vector<ElementRef>{a, b, c}));
    EXPECT_TRUE(e.isSelected(c));
    EXPECT_FALSE(e.isSelected(ref(ElementKind::Wall, 0, 1)));

    // Undo back to a document with one wall drops the references to the others.
    e.doc.walls.resize(1);
    e.touch();
    e.commit(false);
    e.doc.walls.resize(3);
    e.touch();
    e.commit(false);
    // After the undo only wall 0 exists. Refs 2 and 1 are out of range and go, wherever they stand
    // in the list, and ref 0 stays.
    e.selection = {c, a, b};
    e.undo();
    EXPECT_EQ(e.selection, std::vector<ElementRef>{a});
}

TEST(ElementOps, AddedElements) {
    MapDoc doc;
    doc.walls.resize(2);
    // A new wall is centred on the given point, 300 long along x, so x 0 gives ends at -150 and
    // 150. Two walls exist already, which makes the new index 2.
    const ElementRef wall = addElement(doc, 10, 0, 0, "ignored");
    EXPECT_EQ(wall, ref(ElementKind::Wall, 2));
    EXPECT_EQ(doc.walls[2].ax, -150);
    EXPECT_EQ(doc.walls[2].bx, 150);
    EXPECT_EQ(doc.walls[2].thickness, 40);
    // Captain, BigPiece and the unknown kind 40 come back with index 0, and asking for a captain
    // does not switch story mode on.
    EXPECT_EQ(addElement(doc, 15, 1, 1, ""), ref(ElementKind::Captain, 0));
    EXPECT_EQ(addElement(doc, 7, 1, 1, ""), ref(ElementKind::BigPiece, 0));
    EXPECT_EQ(addElement(doc, 40, 1, 1, ""), (ElementRef{40, 0, 0}));
    EXPECT_FALSE(doc.story.enabled);

    // The text argument means something different per kind: an enemy id here, a colour number for
    // onions, an asset path for props. When it is empty the kind's default applies, which for
    // enemies is catalogue entry 1 but for guards entry 0.
    addElement(doc, 12, 5, 6, "");
    addElement(doc, 12, 5, 6, ambrel::enemyCatalog()[0].id);
    EXPECT_EQ(doc.enemies[0].type, ambrel::enemyCatalog()[1].id);
    EXPECT_EQ(doc.enemies[1].type, ambrel::enemyCatalog()[0].id);
    EXPECT_EQ(doc.enemies[0].respawn, "auto");
    addElement(doc, 17, 0, 0, "2");
    addElement(doc, 17, 0, 0, "");
    EXPECT_EQ(doc.story.onions[0].color, 2);
    EXPECT_EQ(doc.story.onions[1].color, 1);
    addElement(doc, 9, 3, 4, "objects/weeds/stone1.mod");
    EXPECT_EQ(doc.props[0].pos, (std::array<double, 3>{3, 0, 4}));
    EXPECT_TRUE(doc.props[0].collide);
    addElement(doc, 13, 0, 0, "");
    EXPECT_EQ(doc.objects[0].kind, "bridge");
    EXPECT_EQ(doc.objects[0].push, 300);
    addElement(doc, 8, 0, 0, "");
    EXPECT_EQ(doc.guards[0].enemy, ambrel::enemyCatalog()[0].id);
    addElement(doc, 11, 1, 2, "");
    EXPECT_EQ(doc.ponds[0].radiusX, 200);
    EXPECT_EQ(doc.ponds[0].surface, -4);
    addElement(doc, 18, 0, 0, "");
    EXPECT_EQ(doc.story.parts[0].id, "uf01");
}

TEST(ElementOps, DeletingTakesHighestIndicesFirst) {
    EditDoc e;
    for (const char* id : {"p0", "p1", "p2", "p3", "p4"}) e.doc.pellets.push_back({id, 0, 0});
    // Erasing pellet 1 first would shift "p3" to index 2, and index 3 would then remove "p4".
    // Sorting the indices downwards avoids that, and the caller's own vector is what gets sorted,
    // hence 9 at its front. Index 9 is past the list and is skipped.
    std::vector<ElementRef> refs{ref(ElementKind::Pellet, 1), ref(ElementKind::VsBase, 0), ref(ElementKind::Pellet, 3),
                                 ref(ElementKind::BigPiece, 0), ref(ElementKind::Pellet, 9)};
    e.deleteElements(refs);
    ASSERT_EQ(e.doc.pellets.size(), 3u);
    EXPECT_EQ(e.doc.pellets[0].id, "p0");
    EXPECT_EQ(e.doc.pellets[1].id, "p2");
    EXPECT_EQ(e.doc.pellets[2].id, "p4");
    EXPECT_EQ(refs.front().index, 9);
}

TEST(ElementOps, CopyAndPaste) {
    MapDoc doc;
    doc.props.push_back({"a"});
    doc.props.push_back({"b"});
    doc.story.parts.push_back({});
    doc.pellets.push_back({"pr05", 1, 2});
    doc.ponds.push_back({});
    // The clip keeps selection order within a list, so "b" comes before "a". Bases and story parts
    // are not copied, and the stale Prop 7 is passed over.
    const MapDoc clip =
        copySelection(doc, {ref(ElementKind::VsBase, 0), ref(ElementKind::StoryPart, 0), ref(ElementKind::Prop, 1),
                            ref(ElementKind::Prop, 0), ref(ElementKind::Prop, 7)});
    ASSERT_EQ(clip.props.size(), 2u);
    EXPECT_EQ(clip.props[0].asset, "b");
    EXPECT_TRUE(clip.pellets.empty() && clip.story.parts.empty());
    const std::vector<ElementRef> pasted = pasteElements(doc, clip, 60, 60);
    EXPECT_EQ(pasted, (std::vector<ElementRef>{ref(ElementKind::Prop, 2), ref(ElementKind::Prop, 3)}));
    EXPECT_EQ(doc.props[2].pos, (std::array<double, 3>{60, 0, 60}));

    const MapDoc mixed = copySelection(doc, {ref(ElementKind::Pond, 0), ref(ElementKind::Pellet, 0)});
    // The returned refs follow a fixed order of kinds, pellets before ponds, although the pond was
    // selected first. The offset is added to the copied position: pellet (1, 2) moved by (10, -10)
    // lands on (11, -8).
    const std::vector<ElementRef> order = pasteElements(doc, mixed, 10, -10);
    EXPECT_EQ(order, (std::vector<ElementRef>{ref(ElementKind::Pellet, 1), ref(ElementKind::Pond, 1)}));
    EXPECT_EQ(doc.pellets[1].id, "pr05");
    EXPECT_EQ(doc.pellets[1].x, 11);
    EXPECT_EQ(doc.pellets[1].z, -8);
    EXPECT_EQ(doc.ponds[1].centerX, 10);
}

// Placement is relative to base 0 at (100, 200): captains at z 200 - 60 and 200 + 60, the ship at
// x 100 - 220, the onion at (100 - 60, 200 + 260). The ship part left from before is cleared.
TEST(ElementOps, EnableStory) {
    MapDoc doc;
    doc.modes = ambrel::kModeVs;
    doc.bases[0].x = 100;
    doc.bases[0].z = 200;
    doc.story.parts.push_back({});
    enableStory(doc, true);
    EXPECT_TRUE(doc.story.enabled);
    EXPECT_TRUE(doc.story.parts.empty());
    ASSERT_EQ(doc.story.captainCount, 2);
    EXPECT_EQ(doc.story.captains[0].x, 100);
    EXPECT_EQ(doc.story.captains[0].z, 140);
    EXPECT_EQ(doc.story.captains[1].z, 260);
    EXPECT_EQ(doc.story.captains[1].player, 1);
    EXPECT_EQ(doc.story.captains[1].face, 90);
    EXPECT_EQ(doc.story.ship.x, -120);
    ASSERT_EQ(doc.story.onions.size(), 1u);
    EXPECT_EQ(doc.story.onions[0].color, 1);
    EXPECT_EQ(doc.story.onions[0].x, 40);
    EXPECT_EQ(doc.story.onions[0].z, 460);

    // A second call, this time with false, must keep a layout that is already in place.
    const MapDoc before = doc;
    enableStory(doc, false);
    EXPECT_EQ(doc.story.captainCount, 2);
    EXPECT_EQ(doc.story.ship.x, before.story.ship.x);

    // On a solo map the captain goes to the middle of the map's x range instead of beside a base.
    MapDoc solo;
    solo.modes = ambrel::kModeSolo;
    enableStory(solo, false);
    EXPECT_EQ(solo.story.captainCount, 1);
    EXPECT_EQ(solo.story.captains[0].x, (solo.minX + solo.maxX) / 2);
}

}  // namespace
}  // namespace am
