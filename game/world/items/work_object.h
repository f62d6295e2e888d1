#pragma once
// What bridges and hinder rocks share: their birth on a model slot's shape with a moving
// collision surface, the surface's transform kept on the creature's world matrix, their model's
// draw, their keep-out test and their part of the objects' hash.
#include "game/world/items/item_mgr.h"

class DynCollShape;
class DynMaterialSet;
class Graphics;
class Shape;

namespace ambrel::det {
class StateHasher;
}  // namespace ambrel::det

namespace work_object {

// The moving collision surface of a work object over its model (null without a model).
DynCollShape* makeBuildShape(Shape* shape, WorkObject& owner);
// Builds the world matrix from scale 1, the rotation and the position, and gives the surface
// the same transform. A placement is no motion: what touches the surface is not carried by it,
// unless `carries` (the object moved there this frame and takes its riders along).
void placeBuildShape(WorkObject& object, DynCollShape* buildShape, bool carries = false);
// At the start of the object's frame: the surface has not moved yet this frame, so it carries
// nothing until the object moves it.
void holdBuildShape(DynCollShape* buildShape);
// Draws the model under the world matrix with the surface's joint visibility.
void drawModel(Graphics& gfx, WorkObject& object, Shape* shape, DynCollShape* buildShape,
               DynMaterialSet* materials = nullptr);
// The keep-out test both kinds use: whether the point is at least 120 (in the XZ plane) from the
// segment start-end.
bool clearOfSegment(const Vector3f& start, const Vector3f& end, const Vector3f& point);

// The work objects' part of the objects' hash: per object its kind, the creature block and its
// progress (a bridge's finished stages, a rock's state).
void hashWorkObjects(ambrel::det::StateHasher& hasher);

}  // namespace work_object
