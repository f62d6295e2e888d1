/*
 * Keeps the pointer it is given without owning the system object.
 */
#include "src/sysBrisel/node/nsystem.h"

void NSystem::init(System* system) { NSystem::system = system; }
