/*
 * Sets the class-wide system pointer; a later call replaces it.
 */
#include "src/sysBrisel/nsystem.h"

void NSystem::init(System* system) { NSystem::system = system; }
