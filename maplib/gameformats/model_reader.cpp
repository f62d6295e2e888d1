/*
 * Parses a chunked model file held in memory into a Model. parseModel runs one ChunkWalk, whose
 * run loop reads a chunk header, lets handle pass the body to the matching reader, and jumps to
 * the chunk's stated end. The readers share one ByteReader: most just stop when its ok flag drops,
 * and run turns that into the error message, while the texture and mesh readers also report
 * failures of their own. After the end chunk, validate checks the indices that later code uses
 * without a bound check.
 */
#include "maplib/gameformats/model_reader.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "maplib/gameformats/byte_reader.h"
#include "maplib/gameformats/display_list_decoder.h"
#include "maplib/gameformats/material_reader.h"
#include "platform/files.h"

namespace ambrel {

namespace {

enum ChunkId : std::uint32_t {
    kHeaderChunk = 0x00,
    kPositionChunk = 0x10,
    kNormalChunk = 0x11,
    kColourChunk = 0x13,
    kTexCoordChunk0 = 0x18,  // sets 0..7 are chunks 0x18..0x1F
    kTexCoordChunk7 = 0x1F,
    kTextureChunk = 0x20,
    kTexAttrChunk = 0x22,
    kMaterialChunk = 0x30,
    kVertexMatrixChunk = 0x40,
    kEnvelopeChunk = 0x41,
    kMeshChunk = 0x50,
    kJointChunk = 0x60,
    kJointNameChunk = 0x61,
    kCollisionTriChunk = 0x100,
    kCollisionGridChunk = 0x110,
    kIndexBaseChunk = 0xF00,
    kEndChunk = 0xFFFF,
};

constexpr std::size_t kChunkHeaderBytes = 8;  // id and length
constexpr std::size_t kChunkAlignment = 32;
constexpr std::size_t kMessageBytes = 128;

// Smallest stored sizes of the records each list holds, for readCount.
constexpr std::size_t kVec3Bytes = 12;
constexpr std::size_t kColourBytes = 4;
constexpr std::size_t kVec2Bytes = 8;
// Two 16-bit sizes, a 32-bit format, 20 skipped bytes and a 32-bit data size: 2 + 2 + 4 + 20 + 4 =
// 32, before the pixels.
constexpr std::size_t kTextureEntryBytes = 32;
constexpr std::size_t kTextureSkippedBytes = 20;
constexpr std::size_t kTexAttrBytes = 12;
constexpr std::size_t kMaterialBytes = 12;
constexpr std::size_t kTevInfoBytes = 4;
constexpr std::size_t kVertexMatrixBytes = 2;
constexpr std::size_t kEnvelopeBytes = 2;
constexpr std::size_t kEnvelopeWeightBytes = 6;
constexpr std::size_t kMeshBytes = 12;
constexpr std::size_t kPartBytes = 8;
constexpr std::size_t kSlotBytes = 2;
constexpr std::size_t kDisplayListBytes = 12;
constexpr std::size_t kDisplayListSkipped = 8;
constexpr std::size_t kJointBytes = 60;
constexpr std::size_t kMeshRefBytes = 4;
constexpr std::size_t kJointNameBytes = 4;
// Code 4, three vertices 12, first edge 2, skipped edges 6, normal 12 and distance 4 add up to 40.
constexpr std::size_t kCollisionTriBytes = 40;
constexpr std::size_t kCollisionListBytes = 4;
constexpr std::size_t kCollisionSkipped = 6;  // the three edge values after the first
constexpr std::size_t kIndexBaseBytes = 44;
constexpr int kIndexBases = 11;  // position, normal, colour, texture-coordinate sets 0..7
constexpr std::uint32_t kLengthTopBit = 0x80000000u;

// An index plus a base, kept in range of the index type: what overflows is beyond every list.
std::int32_t addBase(std::int32_t index, std::uint32_t base) {
    // Negative means the corner has no such attribute, and adding a base would turn that into a
    // real index.
    if (index < 0) return index;
    const std::int64_t sum = std::int64_t{index} + base;
    return sum > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                          : static_cast<std::int32_t>(sum);
}

// Holds the state of one parse. It keeps references to the caller's model and error text and reads
// the caller's bytes in place, so these must outlive it; what goes into the model is copied.
class ChunkWalk {
public:
    // A null pointer is given size 0, so run refuses it as too short without reading from it.
    ChunkWalk(const std::uint8_t* data, std::size_t size, Model& model, std::string& error)
        : in_(data, data ? size : 0), model_(model), error_(error) {}

    bool run();

private:
    // Returns false so that a caller can set the message and leave in one statement.
    bool fail(const char* message) {
        error_ = message;
        return false;
    }
    bool failChunk(const char* message) {
        char text[kMessageBytes];
        // snprintf cuts the text at the buffer size, so a longer message would be shortened, not
        // overflow.
        std::snprintf(text, sizeof text, "%s (bloque 0x%x)", message, static_cast<unsigned>(chunk_));
        error_ = text;
        return false;
    }

    bool handle();
    void readVectors(std::vector<Vec3>& list);
    bool readTextures();
    void readTexAttrs();
    void readMaterials();
    void readVertexMatrices();
    void readEnvelopes();
    bool readMeshes();
    void readJoints();
    void readJointNames();
    void readCollisionTris();
    void readCollisionGrid();
    void readIndexBases();
    bool validate();

    ByteReader in_;
    Model& model_;
    std::string& error_;
    // Id of the chunk being read, kept for failChunk's message.
    std::uint32_t chunk_ = 0;
    // Total over the model's meshes and parts, so that the triangle limit applies to the whole
    // file and not to each list.
    std::size_t triangles_ = 0;
};

bool ChunkWalk::run() {
    // The readers append to their lists, so anything left from an earlier parse has to go first.
    model_ = Model{};
    for (;;) {
        // The end chunk is the only successful way out; a file that simply stops fails here, even
        // if its last chunk was complete.
        if (in_.left() < kChunkHeaderBytes) return fail("el archivo no acaba en el bloque 0xffff");
        // Chunk lengths have to include their padding: a chunk at 0 with length 56 ends at 8 + 56
        // = 64 and passes, while length 50 ends at 58 and the next round refuses it.
        if (in_.pos % kChunkAlignment != 0) {
            chunk_ = 0;  // the misplaced chunk's id is not read
            return failChunk("bloque sin alinear a 32");
        }
        const std::size_t start = in_.pos;
        chunk_ = in_.readU32();
        const std::uint32_t length = in_.readU32();
        // Added in 64 bits, so a length near the 32-bit maximum cannot wrap round to a small end
        // that passes the next test.
        const std::uint64_t end = std::uint64_t{start} + kChunkHeaderBytes + length;
        if (end > in_.size) return failChunk("bloque más largo que el archivo");
        if (!handle()) return false;
        // Readers are bounded by the file, not by their chunk, so running into the next chunk is
        // caught here, after the fact. Reading less than the chunk holds is accepted.
        if (!in_.ok || in_.pos > end) return failChunk("datos del bloque más largos que el bloque");
        // Jumps over whatever the reader left, which is also how chunks with an unhandled id are
        // passed.
        in_.pos = static_cast<std::size_t>(end);
        if (chunk_ == kEndChunk) {
            // The position is now past the end chunk, so the tail is the rest of the file and may
            // be empty.
            model_.textTail.assign(reinterpret_cast<const char*>(in_.data) + in_.pos, in_.size - in_.pos);
            return validate();
        }
    }
}

// Returns false only when a message has already been set. Readers without a result signal damage
// through in_.ok, which run tests straight after this call.
bool ChunkWalk::handle() {
    switch (chunk_) {
        case kHeaderChunk:
            // The chunk starts on a 32-byte boundary and its header takes 8 bytes, so the body
            // resumes at offset 32; other readers do the same after their counts.
            in_.alignTo32();
            in_.skip(4);
            model_.headerFlags = in_.readU32();
            return true;
        case kPositionChunk:
            readVectors(model_.positions);
            return true;
        case kNormalChunk:
            readVectors(model_.normals);
            return true;
        case kColourChunk: {
            const std::uint32_t n = in_.readCount(kColourBytes);
            in_.alignTo32();
            for (std::uint32_t i = 0; i < n && in_.ok; ++i) model_.colours.push_back(in_.readColour());
            return true;
        }
        case kTextureChunk:
            return readTextures();
        case kTexAttrChunk:
            readTexAttrs();
            return true;
        case kMaterialChunk:
            readMaterials();
            return true;
        case kVertexMatrixChunk:
            readVertexMatrices();
            return true;
        case kEnvelopeChunk:
            readEnvelopes();
            return true;
        case kMeshChunk:
            return readMeshes();
        case kJointChunk:
            readJoints();
            return true;
        case kJointNameChunk:
            readJointNames();
            return true;
        case kCollisionTriChunk:
            readCollisionTris();
            return true;
        case kCollisionGridChunk:
            readCollisionGrid();
            return true;
        case kIndexBaseChunk:
            readIndexBases();
            return true;
        default:
            if (chunk_ >= kTexCoordChunk0 && chunk_ <= kTexCoordChunk7) {
                // The id selects the set: chunk 0x1A fills set 2.
                std::vector<Vec2>& set = model_.texCoords[chunk_ - kTexCoordChunk0];
                const std::uint32_t n = in_.readCount(kVec2Bytes);
                in_.alignTo32();
                for (std::uint32_t i = 0; i < n && in_.ok; ++i) {
                    Vec2 uv;
                    uv.u = in_.readF32();
                    uv.v = in_.readF32();
                    set.push_back(uv);
                }
            }
            return true;  // other chunks, among them the end chunk, are skipped by their length
    }
}

void ChunkWalk::readVectors(std::vector<Vec3>& list) {
    const std::uint32_t n = in_.readCount(kVec3Bytes);
    in_.alignTo32();
    for (std::uint32_t i = 0; i < n && in_.ok; ++i) list.push_back(in_.readVec3());
}

bool ChunkWalk::readTextures() {
    const std::uint32_t n = in_.readCount(kTextureEntryBytes);
    in_.alignTo32();
    for (std::uint32_t i = 0; i < n && in_.ok; ++i) {
        // Remembered so that raw can cover the entry from its header on.
        const std::size_t start = in_.pos;
        ModelTexture t;
        t.width = in_.readU16();
        t.height = in_.readU16();
        t.format = in_.readU32();
        in_.skip(kTextureSkippedBytes);
        const std::uint32_t dataSize = in_.readU32();
        // Compared with the bytes left before any pointer is formed from it; a size past the end
        // of the file would otherwise make the copy read outside the buffer.
        if (!in_.ok || dataSize > in_.left()) return failChunk("textura cortada");
        t.data.assign(in_.data + in_.pos, in_.data + in_.pos + dataSize);
        in_.skip(dataSize);
        // Must follow the skip, since the position now marks the end of the pixels.
        t.raw.assign(in_.data + start, in_.data + in_.pos);
        model_.textures.push_back(std::move(t));
    }
    return true;
}

void ChunkWalk::readTexAttrs() {
    const std::uint32_t n = in_.readCount(kTexAttrBytes);
    in_.alignTo32();
    for (std::uint32_t i = 0; i < n && in_.ok; ++i) {
        // The raw copy below takes its 12 bytes straight from the buffer, past the reader's own
        // checks, so they must be known to be there. Clearing ok makes run report the chunk.
        if (!in_.has(kTexAttrBytes)) {
            in_.ok = false;
            break;
        }
        ModelTexAttr a;
        a.raw.assign(in_.data + in_.pos, in_.data + in_.pos + kTexAttrBytes);
        // The fields use 2 + 2 skipped + 2 + 2 skipped + 4 = 12 bytes, the same 12 that raw holds.
        a.textureIndex = in_.readS16();
        in_.skip(2);
        a.attrFlags = in_.readS16();
        in_.skip(2);
        a.attrValue = in_.readU32();
        model_.texAttrs.push_back(std::move(a));
    }
}

// Both counts come first, then the texture-environment records, then the materials. That order
// lets the records be summarised before the materials that point at them by tevIndex.
void ChunkWalk::readMaterials() {
    const std::uint32_t materials = in_.readCount(kMaterialBytes);
    const std::uint32_t records = in_.readCount(kTevInfoBytes);
    in_.alignTo32();
    std::vector<TevSummary> summaries;
    for (std::uint32_t i = 0; i < records && in_.ok; ++i) {
        const std::size_t start = in_.pos;
        summaries.push_back(readTevInfo(in_));
        // The record's length is known only once readTevInfo has moved the reader, so the bytes
        // are copied afterwards, and only if the reading succeeded.
        if (in_.ok) model_.tevInfos.emplace_back(in_.data + start, in_.data + in_.pos);
    }
    for (std::uint32_t i = 0; i < materials && in_.ok; ++i) {
        ModelMaterial m = readMaterial(in_);
        // Drawn with the material colour; a black one takes the TEV summary's colour, or white.
        Colour shown = m.colour;
        // A material with a valid record takes usesTexture from it, replacing what readMaterial
        // set; with no record, or an index past the list, that value stays.
        if (m.tevIndex >= 0 && static_cast<std::size_t>(m.tevIndex) < summaries.size()) {
            const TevSummary& s = summaries[static_cast<std::size_t>(m.tevIndex)];
            m.usesTexture = s.usesTexture ? 1 : 0;
            if (rgbIsBlack(m.colour)) shown = s.colour;
        } else if (rgbIsBlack(m.colour)) {
            shown = kOpaqueWhite;
        }
        // Alpha is forced to 255, so the display colour is opaque even when the stored one is not.
        m.displayColour = makeColour(colourByte(shown, 0), colourByte(shown, 1), colourByte(shown, 2), 255);
        model_.materials.push_back(std::move(m));
    }
}

void ChunkWalk::readVertexMatrices() {
    const std::uint32_t n = in_.readCount(kVertexMatrixBytes);
    in_.alignTo32();
    for (std::uint32_t i = 0; i < n && in_.ok; ++i) {
        const std::int16_t v = in_.readS16();
        VertexMatrix m;
        m.isJoint = v >= 0;
        // Negative values count envelopes from -1: 3 is joint 3, -1 is envelope 0 and -5 is
        // envelope 4.
        m.index = v >= 0 ? v : -v - 1;
        model_.vertexMatrices.push_back(m);
    }
}

void ChunkWalk::readEnvelopes() {
    const std::uint32_t n = in_.readCount(kEnvelopeBytes);
    in_.alignTo32();
    for (std::uint32_t i = 0; i < n && in_.ok; ++i) {
        const std::int16_t k = in_.readS16();
        std::vector<EnvelopeWeight> weights;
        // The whole list is checked up front at 6 bytes a weight, a 16-bit joint and a float. A
        // count of zero or less skips the check and the loop and stores an empty envelope, which
        // keeps later envelope numbers in step.
        if (k > 0 && !in_.has(std::size_t(k) * kEnvelopeWeightBytes)) in_.ok = false;
        for (int w = 0; w < k && in_.ok; ++w) {
            EnvelopeWeight e;
            e.joint = in_.readS16();
            e.weight = in_.readF32();
            weights.push_back(e);
        }
        model_.envelopes.push_back(std::move(weights));
    }
}

// Each mesh holds parts, and each part holds matrix slots followed by display lists. Triangles
// from a part's lists gather in one vector, whichever list they came from.
bool ChunkWalk::readMeshes() {
    const std::uint32_t n = in_.readCount(kMeshBytes);
    in_.alignTo32();
    for (std::uint32_t i = 0; i < n && in_.ok; ++i) {
        // The reference stays valid because meshes grows only at the start of the next round; the
        // same goes for part below.
        ModelMesh& mesh = model_.meshes.emplace_back();
        mesh.jointIndex = in_.readS32();
        mesh.vertexFormat = in_.readU32();
        const std::uint32_t parts = in_.readCount(kPartBytes);
        for (std::uint32_t p = 0; p < parts && in_.ok; ++p) {
            MeshPart& part = mesh.parts.emplace_back();
            const std::uint32_t slots = in_.readCount(kSlotBytes);
            for (std::uint32_t s = 0; s < slots && in_.ok; ++s) part.matrixSlots.push_back(in_.readS16());
            const std::uint32_t lists = in_.readCount(kDisplayListBytes);
            for (std::uint32_t l = 0; l < lists && in_.ok; ++l) {
                in_.skip(kDisplayListSkipped);
                const std::uint32_t bytes = in_.readU32();
                in_.alignTo32();
                if (!in_.ok || bytes > in_.left()) return failChunk("lista de dibujo cortada");
                const std::size_t before = part.triangles.size();
                bool overLimit = false;
                // The limit is given as a size for part.triangles, which may already hold earlier
                // lists. With 100 triangles in this part and 1000 in the model, it is 100 +
                // (1048576 - 1000) = 1047676.
                const bool decoded = decodeDisplayList(in_.data + in_.pos, bytes, mesh.vertexFormat, part.triangles,
                                                       before + (kMaxModelTriangles - triangles_), &overLimit);
                // Counts only what this list added, and comes before the two checks so that the
                // total agrees with the model even on failure.
                triangles_ += part.triangles.size() - before;
                if (overLimit) return failChunk("el modelo tiene demasiados triángulos");
                if (!decoded) return failChunk("lista de dibujo rota");
                // Moves on by the stored size, so the next list is found without relying on how
                // much the decoder used.
                in_.skip(bytes);
            }
        }
    }
    return true;
}

void ChunkWalk::readJoints() {
    const std::uint32_t n = in_.readCount(kJointBytes);
    in_.alignTo32();
    for (std::uint32_t i = 0; i < n && in_.ok; ++i) {
        ModelJoint& j = model_.joints.emplace_back();
        // Kept as stored, without a range check; bindPose treats a parent outside the list as
        // none.
        j.parent = in_.readS32();
        j.jointFlags = in_.readU32();
        j.boundsMin = in_.readVec3();
        j.boundsMax = in_.readVec3();
        in_.skip(4);
        j.scale = in_.readVec3();
        j.rotation = in_.readVec3();
        j.translation = in_.readVec3();
        const std::uint32_t refs = in_.readCount(kMeshRefBytes);
        for (std::uint32_t r = 0; r < refs && in_.ok; ++r) {
            MeshRef ref;
            ref.material = in_.readS16();
            ref.mesh = in_.readS16();
            j.meshRefs.push_back(ref);
        }
    }
}

// Names are matched to joints by position, so the joint chunk has to come before this one for them
// to be kept.
void ChunkWalk::readJointNames() {
    const std::uint32_t n = in_.readCount(kJointNameBytes);
    in_.alignTo32();
    for (std::uint32_t i = 0; i < n && in_.ok; ++i) {
        const std::uint32_t length = in_.readU32();
        // Refuses a length with the top bit set or one longer than the rest of the file, before
        // the text is searched.
        if (!in_.ok || (length & kLengthTopBit) != 0 || length > in_.left()) {
            in_.ok = false;
            break;
        }
        const char* text = reinterpret_cast<const char*>(in_.data + in_.pos);
        // The name ends at the first zero byte, or at the full length if there is none: 8 stored
        // bytes starting with "hip" and a zero give a name of 3 characters.
        const std::size_t cut = std::find(text, text + length, '\0') - text;
        // A name beyond the last joint is dropped, but its bytes are still skipped so that the
        // reader stays in step.
        if (i < model_.joints.size()) model_.joints[i].name.assign(text, cut);
        in_.skip(length);
    }
}

// The triangle count comes first and the list count second; the list table lies between them and
// the triangles, aligned at both ends. Only the number of lists is kept, not their contents.
void ChunkWalk::readCollisionTris() {
    const std::uint32_t n = in_.readCount(kCollisionTriBytes);
    model_.collisionListCount = static_cast<std::int32_t>(in_.readCount(kCollisionListBytes));
    in_.alignTo32();
    in_.skip(std::size_t(model_.collisionListCount) * kCollisionListBytes);
    in_.alignTo32();
    for (std::uint32_t i = 0; i < n && in_.ok; ++i) {
        CollisionTri t;
        t.code = in_.readU32();
        for (std::int32_t& v : t.vertices) v = in_.readS32();
        t.firstEdge = in_.readS16();
        in_.skip(kCollisionSkipped);
        t.planeNormal = in_.readVec3();
        t.planeD = in_.readF32();
        model_.collisionTris.push_back(t);
    }
}

void ChunkWalk::readCollisionGrid() {
    in_.alignTo32();
    // Set before the values are read, so after a failed parse it does not prove that the grid is
    // complete.
    model_.hasCollisionGrid = true;
    model_.gridMin = in_.readVec3();
    model_.gridMax = in_.readVec3();
    model_.gridCellSize = in_.readF32();
    model_.gridCountX = in_.readU32();
    model_.gridCountZ = in_.readU32();
}

// Record i shifts the corner indices of mesh i in place, so the meshes must already have been
// read. Each record is 11 bases of 4 bytes, 44 in all.
void ChunkWalk::readIndexBases() {
    const std::uint32_t n = in_.readCount(kIndexBaseBytes);
    in_.alignTo32();
    for (std::uint32_t i = 0; i < n && in_.ok; ++i) {
        std::uint32_t base[kIndexBases];
        for (std::uint32_t& b : base) b = in_.readU32();
        // Records past the last mesh are still read, then ignored.
        if (!in_.ok || i >= model_.meshes.size()) continue;
        for (MeshPart& part : model_.meshes[i].parts) {
            for (ModelTriangle& t : part.triangles) {
                for (TriCorner& c : t.corners) {
                    c.position = addBase(c.position, base[0]);
                    c.normal = addBase(c.normal, base[1]);
                    c.colour = addBase(c.colour, base[2]);
                    for (int k = 0; k < kTexCoordSets; ++k) {
                        // Bases 0 to 2 belong to position, normal and colour, so set 2 uses base
                        // 5: a stored index 4 with base 100 becomes 104, and -1 stays -1.
                        c.uv[static_cast<std::size_t>(k)] = addBase(c.uv[static_cast<std::size_t>(k)], base[3 + k]);
                    }
                }
            }
        }
    }
}

// An index of a list that may be missing: -1 when beyond the list.
void keepIfInside(std::int32_t& index, std::size_t count) {
    // In a list of 7, index 6 stays and 7 becomes -1; an index that is already negative is left
    // alone.
    if (index >= 0 && static_cast<std::size_t>(index) >= count) index = -1;
}

// Runs after the whole walk, because index bases change the corners late and a list may come after
// the meshes that use it. A bad position refuses the model, since a triangle cannot be placed
// without one; a bad normal, colour or texture coordinate is only marked absent.
bool ChunkWalk::validate() {
    const std::size_t positions = model_.positions.size();
    for (ModelMesh& mesh : model_.meshes) {
        const bool noNormals = (mesh.vertexFormat & kVtxNoNormals) != 0;
        for (MeshPart& part : mesh.parts) {
            for (ModelTriangle& t : part.triangles) {
                for (TriCorner& c : t.corners) {
                    if (c.position < 0 || static_cast<std::size_t>(c.position) >= positions) {
                        return fail("una malla usa una posición que no existe");
                    }
                    // Cleared whatever the corner held, so posedTriangles computes a face normal
                    // for these meshes.
                    if (noNormals) c.normal = -1;
                    keepIfInside(c.normal, model_.normals.size());
                    keepIfInside(c.colour, model_.colours.size());
                    for (int k = 0; k < kTexCoordSets; ++k) {
                        const auto set = static_cast<std::size_t>(k);
                        keepIfInside(c.uv[set], model_.texCoords[set].size());
                    }
                }
            }
        }
    }
    // Collision triangles index the same positions list as the meshes, and here too a vertex
    // outside it refuses the file.
    for (const CollisionTri& t : model_.collisionTris) {
        for (const std::int32_t v : t.vertices) {
            if (v < 0 || static_cast<std::size_t>(v) >= positions) {
                return fail("un triángulo de colisión usa un vértice que no existe");
            }
        }
    }
    return true;
}

}  // namespace

// Success leaves the error text untouched, so callers should go by the result and not by whether
// the text is empty.
bool parseModel(const std::uint8_t* data, std::size_t size, Model& model, std::string& error) {
    return ChunkWalk(data, size, model, error).run();
}

bool readModelFile(const std::string& path, Model& model, std::string& error) {
    // The file's bytes live only until this function returns, which is enough because the model
    // keeps its own copies. If the file cannot be read, the model is left as the caller passed it.
    const auto bytes = platform::readFile(path);
    if (!bytes) {
        error = "no se puede abrir " + path;
        return false;
    }
    return parseModel(bytes->data(), bytes->size(), model, error);
}

}  // namespace ambrel
