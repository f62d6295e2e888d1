#pragma once
// The whistle-pluck option: while the whistle blows, the nearest buried sprout within the circle
// around the captain comes out of the ground and joins him, as a sprout plucked by hand.

class Navi;

namespace ambrel {

// Plucks the one nearest pluckable sprout whose horizontal distance to the captain is below
// `radius` and whose height lies within 25 of his; true when one came out.
bool whistlePluck(Navi* captain, float radius);

}  // namespace ambrel
