// The .mod reader: a chunked big-endian file, each chunk on a 32-byte offset, ended by chunk
// 0xFFFF and followed by an optional text section. Every count, size and index the file holds
// is checked against the bytes left and the tables it names before anything is allocated or
// looked up, so a damaged file stops with a message instead of reading out of bounds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>

#include "src/sysBrisel/collision/coll_distance.h"
#include "src/sysBrisel/collision/coll_grid.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/render/material.h"
#include "src/sysBrisel/render/resource_list.h"
#include "src/sysBrisel/render/tex_img.h"
#include "src/sysBrisel/shape/mesh.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/bounded_reader.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"shapeBase"};

// The ids readChunk acts on, plus the end marker. An id it has no handler for is no error: run()
// steps over that chunk by its stored length.
enum ChunkId : std::uint32_t {
    kHeaderChunk = 0x0000,
    kVertexChunk = 0x0010,
    kNormalChunk = 0x0011,
    kNbtChunk = 0x0012,
    kColourChunk = 0x0013,
    kTexCoordChunk0 = 0x0018,  // sets 0..7 are chunks 0x18..0x1F
    kTexCoordChunk7 = 0x001F,
    kTexImageChunk = 0x0020,
    kTexAttrChunk = 0x0022,
    kMaterialChunk = 0x0030,
    kVtxMatrixChunk = 0x0040,
    kEnvelopeChunk = 0x0041,
    kMeshChunk = 0x0050,
    kJointChunk = 0x0060,
    kJointNameChunk = 0x0061,
    kCollTriChunk = 0x0100,
    kCollGridChunk = 0x0110,
    kVertexBaseChunk = 0x0F00,
    kEndChunk = 0xFFFF,
};

constexpr int kChunkHeaderBytes = 8;  // id and length
constexpr std::size_t kDataAlignment = 32;

// Smallest file sizes of records, for bounding their counts by the bytes left.
constexpr int kVectorBytes = 12;
constexpr int kNbtBytes = 3 * kVectorBytes;
constexpr int kColourBytes = 4;
constexpr int kTexCoordBytes = 8;
constexpr int kTexImageBytes = 32;
constexpr int kTexAttrBytes = 12;
constexpr int kMaterialBytes = 12;
constexpr int kTevInfoBytes = 92;
constexpr int kVtxMatrixBytes = 2;
constexpr int kEnvelopeBytes = 2;
constexpr int kEnvelopeWeightBytes = 6;
constexpr int kMeshBytes = 12;
constexpr int kJointBytes = 76;
constexpr int kJointNameBytes = 4;
constexpr int kCollTriBytes = 40;
constexpr int kCollExtraBytes = 4;
constexpr int kGridGroupBytes = 4;
constexpr int kGridCellBytes = 4;
constexpr int kGridTriIndexBytes = 4;
constexpr int kVertexBaseRecordBytes = Mesh::kVertexBaseCount * 4;
// Stored for a grid cell that lists no group. readCollGrid points such cells at one shared group,
// so the cell table holds no null pointers.
constexpr int kEmptyCell = -1;
constexpr int kMaxGroupTris = INT16_MAX;  // a group's count is 16 bits

// The statistics of a stored grid always measure 64-unit cells, whatever its cell size.
constexpr float kStatCellSize = 64.0f;
// Distances below this count as touching, which keeps tiny rounding differences out of the
// statistics.
constexpr float kStatMinDistance = 0.001f;
constexpr int kStatBytesPerTri = 8;
constexpr double kBytesPerK = 1024.0;

// Draw passes fill the drawing table in this order.
constexpr std::uint32_t kPassOrder[] = {Material::kPass2, Material::kPass1, Material::kPass0};

// Constructs count elements in game-heap memory (zero-filled by the heap).
template <typename T>
T* dataArray(int count) {
    // allocData returns raw bytes on a 32-byte boundary, so each element is constructed in place.
    // A count of 0 constructs nothing.
    auto* items = static_cast<T*>(BaseShape::allocData(sizeof(T) * static_cast<std::size_t>(count)));
    for (int i = 0; i < count; ++i) new (&items[i]) T();
    return items;
}

// Grows the box min..max until it also holds lo..hi; it never shrinks. A box 0..10 widened by
// -5..4 becomes -5..10. An empty joint box (+32768 to -32768) leaves a box within those limits as
// it was.
void widen(Vector3f& min, Vector3f& max, const Vector3f& lo, const Vector3f& hi) {
    min.x = std::min(min.x, lo.x);
    min.y = std::min(min.y, lo.y);
    min.z = std::min(min.z, lo.z);
    max.x = std::max(max.x, hi.x);
    max.y = std::max(max.y, hi.y);
    max.z = std::max(max.z, hi.z);
}

// Reads one model into shape_ through in_. Both are held by reference and must outlive the reader.
// The three flags record which chunks have gone by, because later chunks keep pointers into
// earlier tables: polygons into meshes and materials, grid groups into collision triangles. The
// code after a check assumes it passed, so it depends on in_.fail not returning.
class ModReader {
public:
    ModReader(BaseShape& shape, BoundedReader& in) : shape_(shape), in_(in) {}

    // Takes chunks until the end chunk. A chunk that readChunk handles must be consumed by its
    // handler up to the next boundary, as its length is then not used; the others are skipped by
    // length.
    void run() {
        for (;;) {
            const int start = in_.position();
            if (in_.pending() < kChunkHeaderBytes) in_.fail("the file ends without its end chunk\n");
            const std::uint32_t id = in_.readU32();
            const std::uint32_t length = in_.readU32();
            // start was taken before the header was read. Each handler ends with skipPadding, so
            // an odd start shows that a handler or a skipped length went out of step with the
            // file: offset 0x60 passes, 0x68 fails.
            if (start % BoundedReader::kPaddingAlignment != 0) {
                in_.fail("chunk start not on boundary %08x!\n", static_cast<unsigned>(start));
            }
            if (!readChunk(id)) {
                // The end chunk has no handler either, so its own length is skipped before the
                // loop stops. That leaves the stream at the text section, if there is one.
                in_.skip(length);
                if (id == kEndChunk) break;
            }
        }
        checkReferences();
        // One matrix for each envelope and each joint: 3 envelopes and 20 joints give 23. Computed
        // after the loop because the two chunks may come in either order.
        shape_.matrixCount = shape_.envelopes.count + shape_.joints.count;
    }

private:
    // False for chunks that are skipped by their length.
    bool readChunk(std::uint32_t id) {
        switch (id) {
            case kHeaderChunk:
                readHeader();
                return true;
            case kVertexChunk:
                // The collision triangles index the vertices and their edge planes are built from them.
                if (collTrisRead_) in_.fail("the vertex chunk follows the collision triangles\n");
                readVectors(shape_.vertices, "vertex");
                return true;
            case kNormalChunk:
                readVectors(shape_.normals, "normal");
                return true;
            case kNbtChunk:
                readNbts();
                return true;
            case kColourChunk:
                readColours();
                return true;
            case kTexImageChunk:
                readTable(shape_.texImgs, "texture image", kTexImageBytes);
                return true;
            case kTexAttrChunk:
                readTable(shape_.texAttrs, "texture attribute", kTexAttrBytes);
                return true;
            case kMaterialChunk:
                readMaterials();
                return true;
            case kVtxMatrixChunk:
                readVtxMatrices();
                return true;
            case kEnvelopeChunk:
                readEnvelopes();
                return true;
            case kMeshChunk:
                // The joints chunk sets each mesh's joint and stores mesh pointers in the
                // polygons. A mesh table read after it would miss the first and leave the second
                // pointing at the old table.
                if (jointsRead_) in_.fail("the meshes chunk follows the joints chunk\n");
                readTable(shape_.meshes, "mesh", kMeshBytes);
                return true;
            case kJointChunk:
                readJoints();
                return true;
            case kJointNameChunk:
                readJointNames();
                return true;
            case kCollTriChunk:
                readCollTris();
                return true;
            case kCollGridChunk:
                readCollGrid();
                return true;
            case kVertexBaseChunk:
                readVertexBases();
                return true;
            default:
                break;
        }
        // Eight ids share one handler, and the distance from the first is the set number: 0x1A is
        // set 2.
        if (id >= kTexCoordChunk0 && id <= kTexCoordChunk7) {
            readTexCoords(static_cast<int>(id - kTexCoordChunk0));
            return true;
        }
        return false;
    }

    void readHeader() {
        in_.skipPadding();
        in_.readU32();  // not used
        shape_.systemFlags = in_.readU32();
        in_.skipPadding();
    }

    // Shared by positions and normals, which differ only in the name used in messages. The count
    // stands alone in front of the padding and the vectors start on the next boundary; the closing
    // skipPadding puts the reader where run() expects the next chunk.
    void readVectors(CountedArray<Vector3f>& out, const char* what) {
        const int count = in_.readCount(what, kVectorBytes);
        in_.skipPadding();
        out.count = count;
        out.items = dataArray<Vector3f>(count);
        for (Vector3f& v : out) in_.readVector(v);
        in_.skipPadding();
    }

    void readNbts() {
        const int count = in_.readCount("normal/binormal/tangent", kNbtBytes);
        in_.skipPadding();
        shape_.nbts.count = count;
        shape_.nbts.items = dataArray<Nbt>(count);
        for (Nbt& nbt : shape_.nbts) {
            in_.readVector(nbt.normal);
            in_.readVector(nbt.binormal);
            in_.readVector(nbt.tangent);
        }
        in_.skipPadding();
    }

    void readColours() {
        const int count = in_.readCount("vertex colour", kColourBytes);
        in_.skipPadding();
        shape_.colours.count = count;
        shape_.colours.items = dataArray<Colour>(count);
        for (Colour& c : shape_.colours) in_.readColour(c);
        in_.skipPadding();
    }

    void readTexCoords(int set) {
        // Every such chunk counts, whatever its set: more than there are sets is no model.
        if (shape_.texCoordSetCount >= BaseShape::kTexCoordSets) {
            in_.fail("more than %d texture-coordinate chunks\n", BaseShape::kTexCoordSets);
        }
        // Raised before the data is read, so the check above lets at most kTexCoordSets of these
        // chunks through in one model.
        ++shape_.texCoordSetCount;
        const int count = in_.readCount("texture coordinate", kTexCoordBytes);
        in_.skipPadding();
        CountedArray<TexCoord>& out = shape_.texCoords[set];
        out.count = count;
        out.items = dataArray<TexCoord>(count);
        for (TexCoord& tc : out) {
            tc.s = in_.readFloat();
            tc.t = in_.readFloat();
        }
        in_.skipPadding();
    }

    // For tables whose records read themselves through T::read. recordBytes is the smallest a
    // record can be and serves only to bound the count; a record may be longer, as a mesh is once
    // it has matrix groups.
    template <typename T>
    void readTable(CountedArray<T>& out, const char* what, int recordBytes) {
        const int count = in_.readCount(what, recordBytes);
        in_.skipPadding();
        out.allocate(count);
        for (T& item : out) item.read(in_);
        in_.skipPadding();
    }

    void readMaterials() {
        // The polygons receive pointers to materials while the joints chunk is read, so the table
        // must be in place by then and must not be replaced afterwards.
        if (jointsRead_) in_.fail("the materials chunk follows the joints chunk\n");
        const int materialCount = in_.readInt();
        const int tevInfoCount = in_.readInt();
        in_.checkCount("material", materialCount, kMaterialBytes);
        in_.checkCount("TEV info", tevInfoCount, kTevInfoBytes);
        // Each table may fit alone while both do not. With 240 bytes left, 10 materials (120
        // bytes) and 2 TEV infos (184 bytes) pass the two checks above, but together they need 304
        // and fail here. The sum is taken in 64 bits so that it cannot wrap.
        in_.checkCount("material and TEV info", 1,
                       std::int64_t(materialCount) * kMaterialBytes + std::int64_t(tevInfoCount) * kTevInfoBytes);
        in_.skipPadding();
        // The TEV infos come first in the file although their count comes second. They must be
        // loaded before the materials, which take pointers into this table.
        shape_.tevInfos.allocate(tevInfoCount);
        for (TevInfo& info : shape_.tevInfos) info.read(in_);
        shape_.materials.allocate(materialCount);
        for (int i = 0; i < materialCount; ++i) {
            Material& material = shape_.materials[i];
            material.index = i;
            material.read(in_);
            if (material.isExtended()) {
                char what[64];
                std::snprintf(what, sizeof what, "material %d: TEV info", i);
                in_.checkIndex(what, material.tevInfoIndex, tevInfoCount);
            }
            // Only an extended material has to name a TEV info. For the others an index outside
            // the table, such as -1, is accepted and gives a null pointer.
            const int tev = material.tevInfoIndex;
            material.tevInfo = tev >= 0 && tev < tevInfoCount ? &shape_.tevInfos[tev] : nullptr;
            // Its graphics object: the next attach step has the renderer compile it.
            addMaterialObject(*gsys, material);
        }
        in_.skipPadding();
    }

    void readVtxMatrices() {
        const int count = in_.readCount("vertex matrix", kVtxMatrixBytes);
        in_.skipPadding();
        shape_.vtxMatrices.allocate(count);
        for (VtxMatrix& entry : shape_.vtxMatrices) {
            // The sign picks the table. 5 is joint 5; negative values count envelopes from -1, so
            // -1 is envelope 0 and -3 is envelope 2. checkReferences later tests the index against
            // the table chosen here.
            const int v = in_.readShort();
            entry.isJoint = v >= 0;
            entry.index = v >= 0 ? v : -v - 1;
        }
        in_.skipPadding();
    }

    void readEnvelopes() {
        const int count = in_.readCount("envelope", kEnvelopeBytes);
        in_.skipPadding();
        shape_.envelopes.allocate(count);
        for (Envelope& envelope : shape_.envelopes) {
            const int n = in_.readShort();
            in_.checkCount("envelope weight", n, kEnvelopeWeightBytes);
            // Indices and weights share one block, on the game heap with the rest of the shape.
            auto* block = static_cast<std::byte*>(gsys->alloc(sizeof(int) * n + sizeof(float) * n + 1));
            envelope.n = n;
            envelope.jointIndices = new (block) int[n];
            // The weights start right behind the indices: with n = 3 and 4-byte ints they begin at
            // byte 12 and end at byte 24. The allocation has one byte more, so an envelope without
            // weights still asks for a block.
            envelope.weights = new (block + sizeof(int) * n) float[n];
            // The file alternates index and weight, while memory keeps them in two separate runs.
            for (int i = 0; i < n; ++i) {
                envelope.jointIndices[i] = in_.readShort();
                envelope.weights[i] = in_.readFloat();
            }
        }
        in_.skipPadding();
    }

    // Needs the meshes and materials to be loaded already. The joint table is allocated first so
    // that meshes can point into it, then the records are read, and only then are parents and
    // polygon indices resolved, since those need the whole table.
    void readJoints() {
        const int count = in_.readCount("joint", kJointBytes);
        in_.skipPadding();
        CountedArray<Joint>& joints = shape_.joints;
        joints.allocate(count);
        for (int m = 0; m < shape_.meshes.count; ++m) {
            Mesh& mesh = shape_.meshes[m];
            char what[64];
            std::snprintf(what, sizeof what, "mesh %d: joint", m);
            // The last argument lets -1 through: such a mesh has no owning joint and its joint
            // pointer is left unset.
            in_.checkIndex(what, mesh.jointIndex, count, true);
            if (mesh.jointIndex != -1) mesh.joint = &joints[mesh.jointIndex];
        }
        std::int64_t polyTotal = 0;
        for (Joint& joint : joints) {
            joint.shape = &shape_;
            joint.read(in_);
            widen(shape_.boundsMin, shape_.boundsMax, joint.boundsMin, joint.boundsMax);
            // Sums the polygon counts in 64 bits; the total becomes the exact size of the drawing
            // table.
            polyTotal += joint.polyCount;
        }
        in_.skipPadding();
        // From here on a mesh or material chunk is refused, because the steps below store pointers
        // into both tables.
        jointsRead_ = true;

        // The order counts: fillDrawingTable follows the tree links and uses the polygon indices
        // without testing them, so linking and checking must both come first.
        linkJointTree();
        checkPolys();
        fillDrawingTable(static_cast<int>(polyTotal));
    }

    // Children under their parents in file order. A parent must come before its children, so
    // the joints always form a tree. The lists are built back to front, each child put first, so
    // that a load needs no memory beyond the joints.
    void linkJointTree() {
        CountedArray<Joint>& joints = shape_.joints;
        for (int i = 0; i < joints.count; ++i) {
            Joint& joint = joints[i];
            joint.index = i;
            // A root. Joint 0 is always one, because a parent needs a lower number and there is
            // none below 0. Other roots are allowed here but get no link to joint 0, so a walk
            // from joint 0 does not reach them.
            if (joint.parentIndex == -1) continue;
            if (joint.parentIndex < 0 || joint.parentIndex >= i) {
                in_.fail("joint %d has parent %d: a parent must be an earlier joint\n", i, joint.parentIndex);
            }
            // Empties each parent's list before the second loop puts children at its front; a
            // leftover child would otherwise end up at the tail of the list.
            joints[joint.parentIndex].child = nullptr;
        }
        for (int i = joints.count - 1; i >= 0; --i) {
            Joint& joint = joints[i];
            if (joint.parentIndex == -1) continue;
            Joint& parent = joints[joint.parentIndex];
            joint.parent = &parent;
            // With joints 1, 2 and 3 under joint 0, the loop meets 3 first, then puts 2 before it
            // and 1 before that. The list reads 1, 2, 3, which is file order.
            joint.next = parent.child;
            parent.child = &joint;
        }
    }

    // Tests the indices of every polygon under every joint, including joints outside joint 0's
    // tree. addPolys later uses both indices to look up the tables directly.
    void checkPolys() {
        for (int i = 0; i < shape_.joints.count; ++i) {
            for (CoreNode* node = shape_.joints[i].polys.child; node != nullptr; node = node->next) {
                auto* poly = static_cast<Joint::MatPoly*>(node);
                char what[64];
                std::snprintf(what, sizeof what, "joint %d polygon: material", i);
                in_.checkIndex(what, poly->materialIndex, shape_.materials.count);
                std::snprintf(what, sizeof what, "joint %d polygon: mesh", i);
                in_.checkIndex(what, poly->meshIndex, shape_.meshes.count);
            }
        }
    }

    // Follows first children down to a joint without any, which is where a post-order walk of this
    // subtree starts. A joint without children is returned itself.
    static Joint* deepestFirstChild(Joint* joint) {
        while (joint->child != nullptr) joint = static_cast<Joint*>(joint->child);
        return joint;
    }

    // The drawing table: the polygons of joint 0's tree, pass by pass, children before their
    // joint. Each table entry must be filled exactly once.
    void fillDrawingTable(int total) {
        CountedArray<Joint::MatPoly*>& table = shape_.matPolys;
        table.allocate(total);
        // Next free entry of the table. It runs on through all joints and passes, so the polygons
        // of one pass lie together, ahead of those of the next.
        int position = 0;
        if (shape_.joints.count > 0) {
            for (const std::uint32_t pass : kPassOrder) {
                // Post-order over first-child / next-sibling links, without recursion: after a
                // joint come its next sibling's deepest first children, else its parent.
                Joint* joint = deepestFirstChild(&shape_.joints[0]);
                // With 1 and 2 under joint 0 and 3 under joint 1, the visits are 3, 1, 2, 0. Going
                // up to a parent does not descend again, because its children are done by then.
                // Joint 0 has neither sibling nor parent, so the walk ends after it.
                while (joint != nullptr) {
                    addPolys(*joint, pass, position);
                    joint = joint->next != nullptr ? deepestFirstChild(static_cast<Joint*>(joint->next))
                                                   : static_cast<Joint*>(joint->parent);
                }
            }
        }
        if (position != total) {
            in_.fail(
                "%d of the %d material polygons reach the drawing table: every polygon must hang under joint 0"
                " and use a material of exactly one draw pass\n",
                position, total);
        }
        // The count matched, so no entry is null, and addPolys has set the mesh of each. The joint
        // taken is the mesh's owner, which may differ from the joint the polygon hangs under and
        // is null for a mesh without one.
        for (Joint::MatPoly* poly : table) poly->joint = poly->mesh->joint;
    }

    // Appends those of this joint's polygons whose material has the pass bit, in list order, and
    // resolves their material and mesh pointers on the way. position is the caller's counter and
    // moves on with each polygon added.
    void addPolys(Joint& joint, std::uint32_t pass, int& position) {
        CountedArray<Joint::MatPoly*>& table = shape_.matPolys;
        for (CoreNode* node = joint.polys.child; node != nullptr; node = node->next) {
            auto* poly = static_cast<Joint::MatPoly*>(node);
            Material& material = shape_.materials[poly->materialIndex];
            if ((material.flags & pass) == 0) continue;
            // The table has one entry for each polygon, but a material with two pass bits adds its
            // polygon in both passes. The test therefore comes before the write, as the matching
            // test in fillDrawingTable would be too late.
            if (position >= table.count) {
                in_.fail("material %d has more than one draw pass: the drawing table overflows\n", poly->materialIndex);
            }
            poly->material = &material;
            poly->mesh = &shape_.meshes[poly->meshIndex];
            table[position++] = poly;
        }
    }

    // The names carry no joint numbers: the first string belongs to joint 0, the next to joint 1.
    // That is why the count must match exactly and why this chunk has to follow the joints chunk.
    void readJointNames() {
        const int count = in_.readCount("joint name", kJointNameBytes);
        if (count != shape_.joints.count) {
            in_.fail("%d joint names for %d joints\n", count, shape_.joints.count);
        }
        in_.skipPadding();
        for (Joint& joint : shape_.joints) {
            joint.name = in_.readString();
            joint.named = true;
        }
        in_.skipPadding();
    }

    void readCollTris() {
        // Grid groups hold pointers to these triangles, so the table must not be allocated anew
        // once a grid has been read.
        if (gridRead_) in_.fail("the collision triangles follow the collision grid\n");
        // From now on readChunk refuses a vertex chunk, since the triangles are checked against
        // the present vertices and take their edge planes from them.
        collTrisRead_ = true;
        const int triCount = in_.readInt();
        const int extraCount = in_.readInt();
        in_.checkCount("collision triangle", triCount, kCollTriBytes);
        in_.checkCount("collision extra word", extraCount, kCollExtraBytes);
        // Both tables together must fit into the bytes left, even when each would fit alone.
        // Passing a count of 1 makes the whole sum a single record.
        in_.checkCount("collision triangle and extra word", 1,
                       std::int64_t(triCount) * kCollTriBytes + std::int64_t(extraCount) * kCollExtraBytes);
        in_.skipPadding();
        // The extra words come before the triangles in the file, the reverse of the order of the
        // two counts.
        shape_.collExtra.allocate(extraCount);
        for (std::uint32_t& word : shape_.collExtra) word = in_.readU32();
        in_.skipPadding();
        shape_.collTris.allocate(triCount);
        for (CollTriangle& tri : shape_.collTris) {
            // The vertex count goes along for the triangle's vertex indices, because
            // makeEdgePlanes on the next line works from the vertex array itself.
            tri.read(in_, shape_.vertices.count);
            tri.makeEdgePlanes(shape_.vertices.items);
        }
        in_.skipPadding();
    }

    void readCollGrid() {
        gridRead_ = true;
        // The grid's blocks live on the current game heap with the shape's other parts; what the
        // chunk took is the growth of that heap's usage.
        const Heap& heap = gsys->heaps[gsys->currentHeap];
        // A copy of the usage at the start. heap is a reference, so reading heap.used again at the
        // end gives the later figure: 51200 bytes more is logged as 50.00 kbytes.
        const int usedBefore = heap.used;
        in_.skipPadding();
        Vector3f min, max;
        in_.readVector(min);
        in_.readVector(max);
        const float cellSize = in_.readFloat();
        const int cellsX = in_.readInt();
        const int cellsZ = in_.readInt();
        const int groupCount = in_.readInt();
        // A record size of 0 means the bytes left put no limit on one side alone. The limit falls
        // on the product below, which is taken in 64 bits: 70000 by 70000 cells is 4.9 billion,
        // more than a 32-bit int holds.
        in_.checkCount("grid column", cellsX, 0);
        in_.checkCount("grid row", cellsZ, 0);
        const std::int64_t cellCount = std::int64_t(cellsX) * cellsZ;
        in_.checkCount("grid cell", cellCount, kGridCellBytes);
        in_.checkCount("grid group", groupCount, kGridGroupBytes);
        in_.checkCount("grid group and cell", 1,
                       std::int64_t(groupCount) * kGridGroupBytes + cellCount * kGridCellBytes);

        CollGroup* groups = groupCount > 0 ? ambrel::heapNewArray<CollGroup>(std::size_t(groupCount)) : nullptr;
        int maxTris = 0;
        for (int g = 0; g < groupCount; ++g) {
            CollGroup& group = groups[g];
            group.extraByteCount = in_.readU16();
            const int tris = in_.readU16();
            // triCount is a signed 16-bit field but the file's count is unsigned. Without this
            // limit 40000 would be stored as -25536, and loops over the group would not run.
            if (tris > kMaxGroupTris)
                in_.fail("grid group %d holds %d triangles, more than %d\n", g, tris, kMaxGroupTris);
            // Covers the index list and the extra bytes in one step, before either is allocated:
            // 10 triangles and 6 extra bytes need 46 bytes.
            in_.checkCount("grid group triangle", 1, std::int64_t(tris) * kGridTriIndexBytes + group.extraByteCount);
            group.triCount = static_cast<std::int16_t>(tris);
            group.tris = ambrel::heapNewArray<CollTriangle*>(std::size_t(tris) + 1);
            for (int t = 0; t < tris; ++t) {
                const int index = in_.readInt();
                char what[64];
                std::snprintf(what, sizeof what, "grid group %d: triangle", g);
                in_.checkIndex(what, index, shape_.collTris.count);
                // Groups keep pointers instead of indices, so the triangle chunk must come first;
                // with no triangles loaded there is no valid index.
                group.tris[t] = &shape_.collTris[index];
            }
            group.extra = ambrel::heapNewArray<std::uint8_t>(std::size_t(group.extraByteCount) + 1);
            in_.read(group.extra, group.extraByteCount);
            maxTris = std::max(maxTris, tris);
        }

        // One group without triangles shared by every cell marked kEmptyCell. Users of the grid
        // can read triCount of any cell without a null test, as logGridStatistics does.
        CollGroup* empty = ambrel::heapNewArray<CollGroup>(1);
        CollGroup** cells = ambrel::heapNewArray<CollGroup*>(std::size_t(cellCount) + 1);
        // Cells are stored row by row, x running fastest: cell (x, z) is entry x + z * cellsX.
        // Several cells may name the same group and then share its pointer.
        for (std::int64_t c = 0; c < cellCount; ++c) {
            const int index = in_.readInt();
            if (index == kEmptyCell) {
                cells[c] = empty;
                continue;
            }
            in_.checkIndex("grid cell group", index, groupCount);
            cells[c] = &groups[index];
        }
        // Replaces whatever bounds the shape had, such as those gathered from the joints. All grid
        // fields must be set before logGridStatistics, which reads them from the shape and not
        // from these locals.
        shape_.boundsMin = min;
        shape_.boundsMax = max;
        shape_.gridCellSize = cellSize;
        shape_.gridCellsX = cellsX;
        shape_.gridCellsZ = cellsZ;
        shape_.gridCells = cells;
        kLog.print("got a max of %d col tris in one block!\n", maxTris);
        logGridStatistics();
        kLog.print("!!!!!!!!!!!!!!!!! COLLGRID USING %.2f kbytes\n", double(heap.used - usedBefore) / kBytesPerK);
        in_.skipPadding();
    }

    // How far the listed triangles lie outside the cells that list them (64-unit cells).
    void logGridStatistics() {
        const Vector3f& min = shape_.boundsMin;
        const Vector3f& max = shape_.boundsMax;
        float maxDist = 0.0f;
        int count = 0;
        for (int z = 0; z < shape_.gridCellsZ; ++z) {
            for (int x = 0; x < shape_.gridCellsX; ++x) {
                const CollGroup* group = shape_.gridCells[x + z * shape_.gridCellsX];
                if (group->triCount == 0) continue;
                // Minimum x, y, z, then maximum x, y, z: the cell with a margin of one cell on
                // each side. With min.x = 0, column 2 covers 128 to 192 and its box runs from 64
                // to 256. Height is not divided into cells, so y spans the whole grid plus the
                // margin.
                const float box[6] = {min.x + kStatCellSize * x - kStatCellSize,
                                      min.y - kStatCellSize,
                                      min.z + kStatCellSize * z - kStatCellSize,
                                      min.x + kStatCellSize * x + 2 * kStatCellSize,
                                      max.y + kStatCellSize,
                                      min.z + kStatCellSize * z + 2 * kStatCellSize};
                for (int t = 0; t < group->triCount; ++t) {
                    const CollTriangle& tri = *group->tris[t];
                    const float dist = triangleRectDistance(shape_.vertices[tri.vertexIndices[0]],
                                                            shape_.vertices[tri.vertexIndices[1]],
                                                            shape_.vertices[tri.vertexIndices[2]], box);
                    if (dist >= kStatMinDistance) {
                        // Counts listings, not distinct triangles: one that lies outside the boxes
                        // of three cells listing it adds 3. The log line turns the count into
                        // bytes at kStatBytesPerTri each.
                        ++count;
                        maxDist = std::max(maxDist, dist);
                    }
                }
            }
        }
        kLog.print("maxDist = %f : got a total of %d col tris in lists mem = %d bytes!\n", double(maxDist), count,
                   count * kStatBytesPerTri);
    }

    // Record i belongs to mesh i, so the meshes must be loaded for the bases to reach them. Meshes
    // beyond the last record keep hasVertexBases false and their indices are used without an
    // offset.
    void readVertexBases() {
        const int count = in_.readCount("vertex base", kVertexBaseRecordBytes);
        in_.skipPadding();
        for (int i = 0; i < count; ++i) {
            int bases[Mesh::kVertexBaseCount];
            for (int& base : bases) base = in_.readInt();
            // Tested only after the record has been read, so that dropped records still move the
            // reader on to the end of the chunk.
            if (i >= shape_.meshes.count) continue;  // records beyond the meshes are dropped
            Mesh& mesh = shape_.meshes[i];
            std::copy(std::begin(bases), std::end(bases), mesh.vertexBases);
            mesh.hasVertexBases = true;
        }
        in_.skipPadding();
    }

    // Indices into tables that may come in any chunk order, checked once all are known.
    void checkReferences() {
        // Holds the label that names the failing item in a message; it is rewritten for each kind
        // of item before its indices are tested.
        char what[80];
        for (int i = 0; i < shape_.texAttrs.count; ++i) {
            std::snprintf(what, sizeof what, "texture attribute %d: image", i);
            in_.checkIndex(what, shape_.texAttrs[i].index, shape_.texImgs.count);
        }
        for (int i = 0; i < shape_.materials.count; ++i) {
            const Material& material = shape_.materials[i];
            if (!material.isExtended()) {
                std::snprintf(what, sizeof what, "material %d: texture attribute", i);
                // A plain material may have no texture, so -1 passes here. The textures listed by
                // an extended material, below, must each name an existing attribute.
                in_.checkIndex(what, material.texAttrIndex, shape_.texAttrs.count, true);
                continue;
            }
            for (const MatTexture& texture : material.textures) {
                std::snprintf(what, sizeof what, "material %d texture: texture attribute", i);
                in_.checkIndex(what, texture.texAttrIndex, shape_.texAttrs.count);
            }
        }
        for (int i = 0; i < shape_.envelopes.count; ++i) {
            const Envelope& envelope = shape_.envelopes[i];
            std::snprintf(what, sizeof what, "envelope %d: joint", i);
            for (int k = 0; k < envelope.n; ++k) in_.checkIndex(what, envelope.jointIndices[k], shape_.joints.count);
        }
        for (int i = 0; i < shape_.vtxMatrices.count; ++i) {
            // Uses the choice made from the sign in readVtxMatrices: an entry is tested against
            // the joints or the envelopes, never both.
            const VtxMatrix& entry = shape_.vtxMatrices[i];
            std::snprintf(what, sizeof what, "vertex matrix %d: %s", i, entry.isJoint ? "joint" : "envelope");
            in_.checkIndex(what, entry.index, entry.isJoint ? shape_.joints.count : shape_.envelopes.count);
        }
        for (int m = 0; m < shape_.meshes.count; ++m) {
            const Mesh& mesh = shape_.meshes[m];
            std::snprintf(what, sizeof what, "mesh %d: vertex matrix", m);
            for (int g = 0; g < mesh.groupCount; ++g) {
                const MatrixGroup& group = mesh.groups[g];
                for (int k = 0; k < group.n; ++k) {
                    // -1 marks a slot that loads no matrix and is let through. Any other value
                    // must name an entry of the vertex-matrix table, which may have been read
                    // after the meshes.
                    in_.checkIndex(what, group.vtxMatrixIndices[k], shape_.vtxMatrices.count, true);
                }
            }
        }
    }

    BaseShape& shape_;
    BoundedReader& in_;
    bool jointsRead_ = false;
    bool collTrisRead_ = false;
    bool gridRead_ = false;
};

}  // namespace

BaseShape::BaseShape() = default;

// Asks for 32 bytes more than needed and moves the pointer up to the next 32-byte boundary, by 0
// to 31 bytes. An address ending in 0x08 moves on by 24 to 0x20; the outer remainder keeps an
// aligned address where it is. The result may therefore differ from the pointer the heap gave out,
// which is not kept.
void* BaseShape::allocData(std::size_t bytes) {
    auto* raw = static_cast<std::uint8_t*>(gsys->alloc(bytes + kDataAlignment));
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    return raw + ((kDataAlignment - address % kDataAlignment) % kDataAlignment);
}

void BaseShape::read(Stream& stream) { read(stream, stream.displayName()); }

// fileName is handed to the reader separately from the stream, so a caller can choose another name
// than the stream's own.
void BaseShape::read(Stream& stream, const char* fileName) {
    BoundedReader in(stream, fileName);
    ModReader(*this, in).run();
    // Must follow run(), which leaves the stream just behind the end chunk. Bytes still pending
    // there are the optional text section; a file without one ends here.
    if (stream.getPending() > 0) readIni(stream);
}

// Sets only the pointer back to this shape. The new group is not added to any list here, so the
// returned pointer is the caller's way to reach it.
RouteGroup* BaseShape::makeRouteGroup() {
    auto* group = ambrel::heapNew<RouteGroup>();
    group->shape = this;
    return group;
}
