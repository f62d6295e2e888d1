/*
 * Loads a posture from a stream as six consecutive floats; the order of the reads is the data
 * layout.
 */
#include "src/sysBrisel/maths/nposture3d.h"

#include "src/sysBrisel/stream/stream.h"

void NPosture3D::read(Stream& stream) {
    viewpoint.x = stream.readFloat();
    viewpoint.y = stream.readFloat();
    viewpoint.z = stream.readFloat();
    watchpoint.x = stream.readFloat();
    watchpoint.y = stream.readFloat();
    watchpoint.z = stream.readFloat();
}
