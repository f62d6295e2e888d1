/*
 * Turns an imported mesh into a whole model file held in memory. buildMeshModel first repairs or
 * refuses the indices in its own copy of the triangles, then checks the table sizes, and only then
 * writes the chunks, so the casts to 16 bits in displayList rest on those earlier checks. Textures
 * pass through resampled and then encodeRgb5a3. Triangles are grouped by material, and the list of
 * used materials ties the mesh chunk to the joint chunk. The result is handed over at the very
 * end, so a refusal leaves the caller's buffer as it was.
 */
#include "maplib/modelbuild/mesh_model_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "maplib/modelbuild/mod_writer.h"

namespace ambrel {
namespace {

// Indices are 16-bit in the display lists: 65,534 entries per list at most.
constexpr std::size_t kMaxListEntries = 65534;
constexpr std::uint32_t kTrianglesPerCommand = 0x5555;  // 3 x 0x5555 = 65,535 vertices
// Both limits are powers of two and multiples of 4, so a resampled texture fills whole 4 x 4
// tiles.
constexpr int kMinTextureSize = 8;
constexpr int kMaxTextureSize = 512;
constexpr std::uint32_t kFormatRgb5a3 = 2;  // in the model's own texture numbering
constexpr std::uint32_t kFlagsOpaque = 0x100;
constexpr std::uint32_t kFlagsCutOut = 0x200;
constexpr std::uint32_t kVertexFormat = 9;  // matrix byte per vertex, texture set 0
constexpr std::uint8_t kTrianglesCommand = 0x90;

const char* const kNoTriangles = "la malla no tiene triángulos";
const char* const kBadPosition = "un triángulo apunta a un vértice que no existe";
const char* const kNotANumber = "la malla tiene coordenadas que no son números (infinitas o NaN)";

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
const char* const kTooManyVertices = "la malla tiene demasiados vértices (más de 65534): divídela en partes";

// Largest power of two not above the size, held between 8 and 512: 100 gives 64, 1000 is first cut
// to 512, and 5 gives 8 because the doubling starts at the minimum. Only sizes under 8 are
// enlarged.
int powerOfTwoSize(int size) {
    const int limit = std::min(size, kMaxTextureSize);
    int target = kMinTextureSize;
    while (target * 2 <= limit) target *= 2;
    return target;
}

// Box filter: each target texel is the average of the source rectangle it covers, with alpha
// averaged like the colours. Pixels are read by index, so the buffer must match the image's width
// and height.
RgbaImage resampled(const RgbaImage& source, int tw, int th) {
    RgbaImage out;
    out.width = tw;
    out.height = th;
    out.pixels.resize(static_cast<std::size_t>(tw) * th * 4);
    const std::int64_t w = source.width;
    const std::int64_t h = source.height;
    for (int y = 0; y < th; ++y) {
        const std::int64_t y0 = h * y / th;
        // At least one row is read even when enlarging, which keeps the count below from being
        // zero. From 3 rows to 8, y = 1 gives y0 = 3 / 8 = 0 and y1 = max(6 / 8, 1) = 1; from 100
        // rows to 64, y = 1 averages rows 1 and 2.
        const std::int64_t y1 = std::max(h * (y + 1) / th, y0 + 1);
        for (int x = 0; x < tw; ++x) {
            const std::int64_t x0 = w * x / tw;
            const std::int64_t x1 = std::max(w * (x + 1) / tw, x0 + 1);
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (std::int64_t sy = y0; sy < y1; ++sy) {
                for (std::int64_t sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p = &source.pixels[static_cast<std::size_t>((sy * w + sx) * 4)];
                    for (int k = 0; k < 4; ++k) sum[k] += p[k];
                }
            }
            const std::uint64_t count = static_cast<std::uint64_t>((y1 - y0) * (x1 - x0));
            std::uint8_t* dst = &out.pixels[(static_cast<std::size_t>(y) * tw + x) * 4];
            for (int k = 0; k < 4; ++k) dst[k] = static_cast<std::uint8_t>(sum[k] / count);
        }
    }
    return out;
}

// The product is e2 x e1, so in right-handed axes the normal points to the side from which a, b, c
// run clockwise. With a at the origin, b = (1, 0, 0) and c = (0, 0, 1) it is (0, 1, 0).
Vec3 faceNormal(Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 e1{b.x - a.x, b.y - a.y, b.z - a.z};
    const Vec3 e2{c.x - a.x, c.y - a.y, c.z - a.z};
    const Vec3 n{e1.z * e2.y - e1.y * e2.z, e1.x * e2.z - e1.z * e2.x, e1.y * e2.x - e1.x * e2.y};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length > 0.0f) return {n.x / length, n.y / length, n.z / length};
    return {0.0f, 1.0f, 0.0f};  // degenerate (or not a number): straight up
}

// Guards resampled: a pixel buffer whose length does not match the image's size counts as no
// image, and the material gets the white texture instead.
bool imageUsable(const RgbaImage& image) {
    return !image.empty() && image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 4;
}

// Splits the triangles over as many commands as the 16-bit vertex count demands: 30,000 triangles
// become one command of 21,845 (65,535 vertices) and one of 8,155 (24,465). Each corner takes 7
// bytes, so a single triangle makes 3 + 21 + 1 = 25 bytes, padded to 32.
std::vector<std::uint8_t> displayList(const std::vector<const MeshModTriangle*>& triangles) {
    ModWriter list;
    std::size_t done = 0;
    while (done < triangles.size()) {
        const std::size_t count = std::min<std::size_t>(kTrianglesPerCommand, triangles.size() - done);
        list.putU8(kTrianglesCommand);
        list.putU16(static_cast<std::uint16_t>(count * 3));
        for (std::size_t t = done; t < done + count; ++t) {
            for (int corner = 0; corner < 3; ++corner) {
                list.putU8(0);  // matrix slot 0
                list.putU16(static_cast<std::uint16_t>(triangles[t]->pos[corner]));
                list.putU16(static_cast<std::uint16_t>(triangles[t]->nrm[corner]));
                list.putU16(static_cast<std::uint16_t>(triangles[t]->uv[corner]));
            }
        }
        done += count;
    }
    list.putU8(0);
    list.pad();  // the list's own length, which starts on a padded file offset
    return std::move(list.bytes);
}

}  // namespace

// Tiles hold 16 texels of 2 bytes, hence 32 bytes each: a 5 x 5 image takes 2 x 2 tiles and 128
// bytes. An empty image gives an empty result.
std::vector<std::uint8_t> encodeRgb5a3(const RgbaImage& image) {
    std::vector<std::uint8_t> out;
    if (image.empty()) return out;
    const int tilesX = (image.width + 3) / 4;
    const int tilesY = (image.height + 3) / 4;
    out.reserve(static_cast<std::size_t>(tilesX) * tilesY * 32);
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            for (int row = 0; row < 4; ++row) {
                const int y = std::min(ty * 4 + row, image.height - 1);
                for (int col = 0; col < 4; ++col) {
                    const int x = std::min(tx * 4 + col, image.width - 1);
                    const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
                    std::uint16_t texel;
                    // From 224 up the top three bits of alpha are 7, so the texel counts as
                    // opaque: the high bit is set and each colour keeps 5 bits. (255, 128, 0, 255)
                    // gives 0x8000 | 0x7C00 | 0x0200 = 0xFE00.
                    if (p[3] >= 224) {
                        texel = static_cast<std::uint16_t>(0x8000 | (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
                    } else {
                        // Alpha is at most 6 here, so the high bit stays clear, which tells this
                        // layout from the opaque one. The same colour with alpha 128 gives 0x4000
                        // | 0x0F00 | 0x0080 = 0x4F80.
                        texel = static_cast<std::uint16_t>((p[3] >> 5) << 12 | (p[0] >> 4) << 8 | (p[1] >> 4) << 4 |
                                                           (p[2] >> 4));
                    }
                    out.push_back(static_cast<std::uint8_t>(texel >> 8));
                    out.push_back(static_cast<std::uint8_t>(texel));
                }
            }
        }
    }
    return out;
}

// A bad position refuses the whole mesh, while bad normals, texture coordinates and material
// numbers are replaced and the build goes on.
bool buildMeshModel(const MeshModInput& input, std::vector<std::uint8_t>& out, std::string& error) {
    if (input.triangles.empty() || input.positions.empty()) {
        error = kNoTriangles;
        return false;
    }
    std::vector<Vec3> normals = input.normals;
    std::vector<Vec2> uvs = input.uvs;
    // The default coordinate goes after the caller's own, so its index is the old size: with 2
    // coordinates given, index 2 is the added (0, 0).
    const std::int64_t defaultUv = static_cast<std::int64_t>(input.uvs.size());
    uvs.push_back({0.0f, 0.0f});
    std::vector<MeshModTriangle> triangles = input.triangles;
    const std::int64_t positionCount = static_cast<std::int64_t>(input.positions.size());
    const std::int64_t normalCount = static_cast<std::int64_t>(input.normals.size());
    const std::int64_t materialCount = static_cast<std::int64_t>(input.materials.size());
    for (MeshModTriangle& t : triangles) {
        for (std::int32_t p : t.pos) {
            if (p < 0 || p >= positionCount) {
                error = kBadPosition;
                return false;
            }
            // A model that is not a number anywhere draws nothing in the game and breaks its bounds.
            if (!finite(input.positions[static_cast<std::size_t>(p)])) {
                error = kNotANumber;
                return false;
            }
        }
        // One bad normal discards all three of the triangle. The test uses the input table, not
        // the growing copy, so an index past the input that happens to hit a computed normal is
        // still replaced.
        const bool normalsGood = std::all_of(std::begin(t.nrm), std::end(t.nrm), [&](std::int32_t n) {
            return n >= 0 && n < normalCount && finite(input.normals[static_cast<std::size_t>(n)]);
        });
        if (!normalsGood) {
            // Each repaired triangle adds an entry of its own, with no sharing, so a mesh without
            // normals can have at most 65,534 triangles.
            normals.push_back(
                faceNormal(input.positions[t.pos[0]], input.positions[t.pos[1]], input.positions[t.pos[2]]));
            const std::int32_t index = static_cast<std::int32_t>(std::min<std::size_t>(normals.size() - 1, INT32_MAX));
            for (std::int32_t& n : t.nrm) n = index;
        }
        for (std::int32_t& uv : t.uv) {
            // The range tests come first, so the table is read only with an index inside it.
            if (uv < 0 || uv >= defaultUv || !std::isfinite(uvs[static_cast<std::size_t>(uv)].u) ||
                !std::isfinite(uvs[static_cast<std::size_t>(uv)].v))
                uv = static_cast<std::int32_t>(defaultUv);
        }
        // Group 0 exists even when the input has no materials, since textureCount is at least 1.
        if (t.material < 0 || t.material >= materialCount) t.material = 0;
    }
    // Tested after the loop because repairs may have added normals, and before any index is cut to
    // 16 bits.
    if (input.positions.size() > kMaxListEntries || normals.size() > kMaxListEntries || uvs.size() > kMaxListEntries) {
        error = kTooManyVertices;
        return false;
    }
    // Not a limit of the format but of sense: every material carries a texture of its own.
    if (input.materials.size() > kMaxMeshMaterials) {
        error = "la malla tiene demasiados materiales (más de " + std::to_string(kMaxMeshMaterials) + ")";
        return false;
    }
    const std::size_t textureCount = std::max<std::size_t>(1, input.materials.size());
    Vec3 lo{1e30f, 1e30f, 1e30f};
    Vec3 hi{-1e30f, -1e30f, -1e30f};
    for (const Vec3& p : input.positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }

    ModWriter w;
    w.beginChunk(0x00);
    w.pad();
    w.putZeros(8);
    w.endChunk();

    // The counted tables share one pattern: the count, then padding, so that the entries
    // themselves begin on a 32-byte offset.
    w.beginChunk(0x10);
    w.putU32(static_cast<std::uint32_t>(input.positions.size()));
    w.pad();
    for (const Vec3& p : input.positions) w.putVec3(p);
    w.endChunk();

    w.beginChunk(0x11);
    w.putU32(static_cast<std::uint32_t>(normals.size()));
    w.pad();
    for (const Vec3& n : normals) w.putVec3(n);
    w.endChunk();

    w.beginChunk(0x18);
    w.putU32(static_cast<std::uint32_t>(uvs.size()));
    w.pad();
    for (const Vec2& uv : uvs) {
        w.putF32(uv.u);
        w.putF32(uv.v);
    }
    w.endChunk();

    w.beginChunk(0x20);
    w.putU32(static_cast<std::uint32_t>(textureCount));
    w.pad();
    for (std::size_t i = 0; i < textureCount; ++i) {
        RgbaImage texture;
        if (i < input.materials.size() && imageUsable(input.materials[i].image)) {
            const RgbaImage& source = input.materials[i].image;
            texture = resampled(source, powerOfTwoSize(source.width), powerOfTwoSize(source.height));
        } else {
            texture.width = kMinTextureSize;
            texture.height = kMinTextureSize;
            texture.pixels.assign(kMinTextureSize * kMinTextureSize * 4, 255);  // opaque white
        }
        // The fields below add up to 32 bytes and the texels come in 32-byte tiles, so each
        // texture starts aligned without padding. A 64 x 32 texture has 16 x 8 tiles and 4,096
        // bytes.
        const std::vector<std::uint8_t> texels = encodeRgb5a3(texture);
        w.putU16(static_cast<std::uint16_t>(texture.width));
        w.putU16(static_cast<std::uint16_t>(texture.height));
        w.putU32(kFormatRgb5a3);
        w.putU32(1);
        w.putZeros(16);
        w.putU32(static_cast<std::uint32_t>(texels.size()));
        w.putBytes(texels.data(), texels.size());
    }
    w.endChunk();

    w.beginChunk(0x22);
    w.putU32(static_cast<std::uint32_t>(textureCount));
    w.pad();
    for (std::size_t i = 0; i < textureCount; ++i) {
        w.putU16(static_cast<std::uint16_t>(i));
        w.putZeros(10);
    }
    w.endChunk();

    w.beginChunk(0x30);
    w.putU32(static_cast<std::uint32_t>(textureCount));
    w.putU32(0);
    w.pad();
    for (std::size_t i = 0; i < textureCount; ++i) {
        // The input's flag alone decides; the pixels are not examined. The lone stand-by material
        // of an input without materials is opaque.
        const bool cutOut = i < input.materials.size() && input.materials[i].hasAlpha;
        w.putU32(cutOut ? kFlagsCutOut : kFlagsOpaque);
        w.putU32(static_cast<std::uint32_t>(i));
        w.putU32(0xFFFFFFFFu);
    }
    w.endChunk();

    w.beginChunk(0x40);
    w.putU32(1);
    w.pad();
    w.putU16(0);
    w.endChunk();

    // The groups point into the local triangle copy, which must not grow or move from here on.
    std::vector<std::vector<const MeshModTriangle*>> groups(textureCount);
    for (const MeshModTriangle& t : triangles) groups[static_cast<std::size_t>(t.material)].push_back(&t);
    // Unused materials stay in the material chunk but get no mesh, so mesh numbers and material
    // numbers can differ.
    std::vector<std::uint16_t> meshMaterials;
    for (std::size_t m = 0; m < groups.size(); ++m) {
        if (!groups[m].empty()) meshMaterials.push_back(static_cast<std::uint16_t>(m));
    }
    w.beginChunk(0x50);
    w.putU32(static_cast<std::uint32_t>(meshMaterials.size()));
    w.pad();
    for (std::uint16_t m : meshMaterials) {
        w.putU32(0);  // joint
        w.putU32(kVertexFormat);
        w.putU32(1);  // one part
        w.putU32(1);  // one matrix slot
        w.putU16(0);
        w.putU32(1);  // one display list
        // Built ahead of the fields below because its padded length is written before its bytes.
        const std::vector<std::uint8_t> list = displayList(groups[m]);
        w.putU32(0);
        w.putU32(static_cast<std::uint32_t>(groups[m].size()));
        w.putU32(static_cast<std::uint32_t>(list.size()));
        w.pad();
        w.putBytes(list.data(), list.size());
    }
    w.endChunk();

    w.beginChunk(0x60);
    w.putU32(1);
    w.pad();
    w.putU32(0xFFFFFFFFu);  // parent -1: the root
    w.putU32(0);
    w.putVec3(lo);
    w.putVec3(hi);
    w.putZeros(4);
    w.putVec3({1.0f, 1.0f, 1.0f});
    w.putVec3({0.0f, 0.0f, 0.0f});
    w.putVec3({0.0f, 0.0f, 0.0f});
    w.putU32(static_cast<std::uint32_t>(meshMaterials.size()));
    // Pairs each material with its mesh number: if only materials 0 and 3 are used, the pairs are
    // (0, 0) and (3, 1). The order must match that of the mesh chunk.
    for (std::size_t k = 0; k < meshMaterials.size(); ++k) {
        w.putU16(meshMaterials[k]);
        w.putU16(static_cast<std::uint16_t>(k));
    }
    w.endChunk();

    // The closing chunk has no content, yet padding brings it to 32 bytes, so its length field
    // holds 24.
    w.beginChunk(0xFFFF);
    w.endChunk();
    out = std::move(w.bytes);
    return true;
}

}  // namespace ambrel
