/*
 * Keeps one vector by value: input replaces it, output copies it out.
 */
#include "src/sysBrisel/stream/nvector3f_io.h"

void NVector3fIOClass::input(const Vector3f& in) { vector = in; }
void NVector3fIOClass::output(Vector3f& out) { out = vector; }
