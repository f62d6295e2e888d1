/*
 * Fills a vector from three consecutive stream floats, x first.
 */
#include "src/sysBrisel/vector3f.h"

#include "src/sysBrisel/stream.h"

void Vector3f::read(Stream& stream) {
    x = stream.readFloat();
    y = stream.readFloat();
    z = stream.readFloat();
}
