/*
 * Moves tuning values between their arrays and a stream or the log, in index order. Neither the
 * count nor the indices go into the stream, so the reading object must have the same integer and
 * float counts as the one that wrote the data.
 */
#include "game/enemies/para_parameters.h"

#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"

namespace {
const ambrel::ModuleLog kLog{"paraparameters"};
}  // namespace

void ParaParametersI::read(Stream& stream) {
    // The constructor caps count at 64, which keeps this loop inside values.
    for (int i = 0; i < count; ++i) values[i] = stream.readInt();
}

void ParaParametersI::write(Stream& stream) {
    for (int i = 0; i < count; ++i) stream.writeInt(values[i]);
}

void ParaParametersI::print() {
    for (int i = 0; i < count; ++i) kLog.print("%d:%d\n", i, values[i]);
}

void ParaParametersF::read(Stream& stream) {
    for (int i = 0; i < count; ++i) values[i] = stream.readFloat();
}

void ParaParametersF::write(Stream& stream) {
    for (int i = 0; i < count; ++i) stream.writeFloat(values[i]);
}

void ParaParametersF::print() {
    for (int i = 0; i < count; ++i) kLog.print("%d:%f\n", i, double(values[i]));
}

void ParaMultiParameters::read(Stream& stream) {
    ints.read(stream);
    floats.read(stream);
}

void ParaMultiParameters::write(Stream& stream) {
    ints.write(stream);
    floats.write(stream);
}

void ParaMultiParameters::print() {
    ints.print();
    floats.print();
}
