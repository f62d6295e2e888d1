#include "game/content/budlet2_models.h"

namespace ambrel {

// The model converter that reads the second game's data is not part of this build: no set is built.
void buildBudlet2Models() {}

}  // namespace ambrel
