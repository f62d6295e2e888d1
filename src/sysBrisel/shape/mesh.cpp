/*
 * Reads a mesh's matrix groups with their display lists from a model file, and can later walk the
 * stored command bytes to hand out the vertices they draw. Mesh::read checks each count that sizes
 * an array before allocating, then lets each DispList read itself and keep its bytes undecoded.
 * forEachDrawnVertex parses those bytes with a vertex size worked out from attributeFlags, so the
 * flags must match the lists. It adds vertexBases, which Mesh::read leaves alone and which must be
 * set before the walk to have an effect.
 */
#include "src/sysBrisel/shape/mesh.h"

#include <algorithm>

#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/bounded_reader.h"
#include "src/sysBrisel/system/heap_new.h"

namespace {

// Smallest file sizes of the records, for bounding their counts.
constexpr int kGroupBytes = 8;
// A list's fixed part: flags, face count and data size, 4 bytes each. The command bytes come on
// top, so this only bounds the number of lists and DispList::read checks dataSize itself.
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
        // One element more than n, so a group with no slots still gets an array.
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

void Mesh::forEachDrawnVertex(const std::function<void(int position, int normal)>& visit) const {
    // The command bytes of a model's display lists and the bytes that follow them.
    constexpr std::uint8_t kNop = 0x00, kLoadCp = 0x08, kLoadXf = 0x10, kCallList = 0x40, kInvalidate = 0x48,
                           kLoadBp = 0x61, kDrawFirst = 0x80, kDrawLast = 0xBF;
    constexpr int kCpBytes = 5, kBpBytes = 4, kIndexedLoadBytes = 4, kCallBytes = 8;
    // The vertex: direct matrix indices, then 16-bit indices of position, normal, colour and
    // each texture-coordinate set.
    int stride = 2 + 2;
    // Each matrix index present takes one byte ahead of the position. With both flags, a colour
    // and two texture sets, positionAt is 2, the normal lies at 4 and stride is 4 + 2 + 2 + 4 =
    // 12.
    const int positionAt =
        ((attributeFlags & kPositionMatrixIndex) != 0 ? 1 : 0) + ((attributeFlags & kAttribute2) != 0 ? 1 : 0);
    stride += positionAt;
    if ((attributeFlags & kColour0) != 0) stride += 2;
    constexpr int kTexCoordSets = 8;
    for (int k = 0; k < kTexCoordSets; ++k) {
        if ((attributeFlags & (1u << (kTexCoordShift + k))) != 0) stride += 2;
    }
    const int positionBase = hasVertexBases ? vertexBases[0] : 0;
    const int normalBase = hasVertexBases ? vertexBases[1] : 0;
    const auto u16 = [](const std::uint8_t* p) { return (p[0] << 8) | p[1]; };
    for (int g = 0; g < groupCount; ++g) {
        for (int d = 0; d < groups[g].dispListCount; ++d) {
            const DispList& list = groups[g].dispLists[d];
            const std::uint8_t* p = list.data;
            const std::uint8_t* const end = p != nullptr ? p + list.dataSize : nullptr;
            while (p != nullptr && p < end) {
                const std::uint8_t command = *p++;
                // Captures p by reference, so it measures from the current position at each call,
                // after the command byte and any operands taken so far.
                const auto left = [&] { return static_cast<int>(end - p); };
                if (command == kNop || command == kInvalidate) continue;
                int skip = -1;
                if (command == kLoadCp) skip = kCpBytes;
                if (command == kLoadBp) skip = kBpBytes;
                if (command == kCallList) skip = kCallBytes;
                if (command >= 0x20 && command <= 0x3F && (command & 7) == 0) skip = kIndexedLoadBytes;
                // The first 16 bits hold the number of words less one, then come two address
                // bytes: a field of 2 skips 4 + 4 * 3 = 16 bytes. With fewer than two bytes left,
                // skip stays -1 and the draw test below ends the list.
                if (command == kLoadXf && left() >= 2) skip = 4 + 4 * (u16(p) + 1);
                if (skip >= 0) {
                    if (left() < skip) break;
                    p += skip;
                    continue;
                }
                if (command < kDrawFirst || command > kDrawLast || left() < 2) break;
                const int count = u16(p);
                p += 2;
                // A draw that would run past the end is dropped whole: 3 vertices of 12 bytes need
                // 36 bytes left. The break ends this list only; the next one is still walked.
                if (left() < count * stride) break;
                for (int v = 0; v < count; ++v, p += stride) {
                    visit(u16(p + positionAt) + positionBase, u16(p + positionAt + 2) + normalBase);
                }
            }
        }
    }
}
