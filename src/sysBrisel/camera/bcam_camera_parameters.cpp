/*
 * Loads the camera's parameter set from a stream whose first int, the version, selects the layout.
 * The constructor sizes the int table once and reading never resizes it, so its count decides
 * which ints are kept.
 */
#include "src/sysBrisel/camera/bcam_camera_parameters.h"

#include <algorithm>

#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"

namespace {

constexpr int kValueBytes = 4;

// A count from the file, bounded by the values the stream still holds.
int boundedCount(Stream& stream) {
    const int count = stream.readInt();
    // With 40 bytes pending, a stored count of 1000 becomes 10 and a negative one becomes 0.
    return std::clamp(count, 0, std::max(stream.getPending(), 0) / kValueBytes);
}

}  // namespace

BcamCameraParameters::BcamCameraParameters(int intCount) {
    parameters.intCount = std::max(intCount, 0);
    parameters.ints =
        ambrel::heapNewArray<int>(static_cast<std::size_t>(static_cast<std::size_t>(parameters.intCount)));
}

void BcamCameraParameters::ParameterSet::read(Stream& stream) {
    const int ints = boundedCount(stream);
    for (int i = 0; i < ints; ++i) {
        const int value = stream.readInt();
        // Surplus values are still consumed, since the float count follows directly after them.
        if (i < intCount) this->ints[i] = value;
    }
    const int count = boundedCount(stream);
    for (int i = 0; i < count; ++i) {
        const float value = stream.readFloat();
        if (i < kFloatCount) floats[i] = value;
    }
}

void BcamCameraParameters::read(Stream& stream) {
    version = stream.readInt();
    if (version >= kCountedLayoutVersion) {
        parameters.read(stream);
        return;
    }
    // This layout stores no counts, so the table size must match the file or the floats would be
    // read from the wrong place.
    for (int i = 0; i < parameters.intCount; ++i) parameters.ints[i] = stream.readInt();
    for (float& value : parameters.floats) value = stream.readFloat();
}
