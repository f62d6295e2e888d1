#include "src/sysBrisel/shape/mesh.h"

#include <algorithm>

#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/bounded_reader.h"
#include "src/sysBrisel/system/heap_new.h"

namespace {

// Smallest file sizes of the records, for bounding their counts.
constexpr int kGroupBytes = 8;
constexpr int kDispListBytes = 12;
constexpr int kVtxMatrixIndexBytes = 2;

}  // namespace

void DispList::read(BoundedReader& in) {
    flags = in.readU32();
    faceCount = in.readU32();
    dataSize = in.readU32();
    in.skipPadding();
    in.checkCount("display-list byte", dataSize, 1);
    data = static_cast<std::uint8_t*>(BaseShape::allocData(dataSize));
    in.read(data, dataSize);
}

void Mesh::read(BoundedReader& in) {
    jointIndex = in.readInt();
    attributeFlags = in.readU32();
    const std::uint32_t count = in.readU32();
    in.checkCount("matrix group", count, kGroupBytes);
    groupCount = static_cast<int>(count);
    groups = groupCount > 0 ? ambrel::heapNewArray<MatrixGroup>(static_cast<std::size_t>(groupCount)) : nullptr;
    for (int g = 0; g < groupCount; ++g) {
        MatrixGroup& group = groups[g];
        const std::uint32_t n = in.readU32();
        in.checkCount("vertex-matrix slot", n, kVtxMatrixIndexBytes);
        group.n = static_cast<int>(n);
        group.vtxMatrixIndices = ambrel::heapNewArray<int>(static_cast<std::size_t>(n + 1));
        for (int i = 0; i < group.n; ++i) group.vtxMatrixIndices[i] = in.readShort();
        maxGroupSize = std::max(maxGroupSize, group.n);

        const std::uint32_t lists = in.readU32();
        in.checkCount("display list", lists, kDispListBytes);
        group.dispListCount = static_cast<int>(lists);
        group.dispLists = lists > 0 ? ambrel::heapNewArray<DispList>(static_cast<std::size_t>(lists)) : nullptr;
        for (int i = 0; i < group.dispListCount; ++i) group.dispLists[i].read(in);
    }
}
