/*
 * Fills a joint from a stream and builds its material polygons as one array whose elements are
 * also linked as children of polys. The reads follow the stream's field order, so none can be
 * moved or dropped.
 */
#include "src/sysBrisel/shape/joint.h"

#include "src/sysBrisel/stream/bounded_reader.h"
#include "src/sysBrisel/system/heap_new.h"

namespace {
constexpr int kPolyBytes = 4;  // s16 material index, s16 mesh index
}  // namespace

void Joint::read(BoundedReader& in) {
    parentIndex = in.readInt();
    const std::uint32_t flags = in.readU32();
    flagBit0 = (flags & kFlagBit0) != 0;
    flagBit14 = (flags & kFlagBit14) != 0;
    in.readVector(boundsMin);
    in.readVector(boundsMax);
    // The value is discarded, but the read must stay so that scale starts at the right position.
    in.readFloat();  // not used
    in.readVector(scale);
    in.readVector(rotation);
    in.readVector(translation);

    const std::uint32_t count = in.readU32();
    // Checked before the allocation, at 4 bytes per polygon: a count of 3 stands for 12 bytes.
    in.checkCount("material polygon", count, kPolyBytes);
    polyCount = static_cast<int>(count);
    MatPoly* const array = polyCount > 0 ? ambrel::heapNewArray<MatPoly>(static_cast<std::size_t>(polyCount)) : nullptr;
    CoreNode* last = nullptr;  // appended in file order without walking the list each time
    for (int i = 0; i < polyCount; ++i) {
        MatPoly& poly = array[i];
        poly.materialIndex = in.readShort();
        poly.meshIndex = in.readShort();
        poly.parent = &polys;
        if (last == nullptr) {
            polys.child = &poly;
        } else {
            last->next = &poly;
        }
        last = &poly;
    }
}
