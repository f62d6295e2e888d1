// The one system object of the program and the global pointer to it, both set before main.
#include "src/sysBrisel/system.h"

namespace {
constinit System gSystemObject;
}  // namespace

constinit System* gsys = &gSystemObject;

// The tokenizer window and the bundle shape that a new frame clears are not part of the
// object yet; they join here when they exist.
void StdSystem::resetFrame() {}
