#include "src/sysBrisel/maths/colour.h"

#include "src/sysBrisel/stream/stream.h"

void Colour::read(Stream& stream) {
    r = stream.readByte();
    g = stream.readByte();
    b = stream.readByte();
    a = stream.readByte();
}
