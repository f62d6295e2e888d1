/*
 * Turns the bytes of a J3D model into a Model whose shapes are plain triangle lists. readModel
 * locates the tagged sections with scanSections and then runs the Reader steps in a fixed order,
 * because later steps index or check against lists that earlier ones filled; shapes() comes last
 * and draws most of them together. Offsets stored in a section count from the start of that
 * section. Values are read through bounds-checked helpers, so an offset past the end of the data
 * ends in an exception.
 */
#include "game/content/importers/j3d_model.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "game/content/content_source.h"
#include "game/content/importers/j3d_bytes.h"
#include "game/content/importers/j3d_texture.h"

namespace ambrel::j3d {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Marks an unused 16-bit reference: a material without a texture or colour, or a packet slot that
// is not reloaded.
constexpr std::uint16_t kNone = 0xFFFF;
constexpr std::size_t kMatrixSlots = 10;
constexpr std::uint32_t kEndOfList = 255;
constexpr std::uint32_t kAttrMatrix = 0, kAttrPosition = 9, kAttrNormal = 10, kAttrColour = 11, kAttrTexCoord = 13;

std::uint8_t byteAt(Bytes bytes, std::uint64_t position) {
    if (position >= bytes.size()) throw std::out_of_range("J3D byte past the end of the model");
    return bytes[position];
}

float readFloat(Bytes bytes, std::size_t position) { return std::bit_cast<float>(readU32(bytes, position)); }

Matrix identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Matrices are stored by rows and act on column vectors, so b is applied first and a parent
// belongs on the left.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = sum;
        }
    return out;
}

// T x Rz x Ry x Rx x Sc of a joint entry.
Matrix localMatrix(Bytes bytes, std::size_t entry) {
    // The last read ends 36 bytes into the entry, so one test up front covers them all.
    if (entry > bytes.size() || bytes.size() - entry < 36) hdmodels::throwError("Truncated Budlet 2 data.");
    float scale[3], angle[3], move[3];
    for (int i = 0; i < 3; ++i) {
        scale[i] = readFloat(bytes, entry + 4 + 4 * i);
        // The angle is a signed 16-bit fraction of a half turn: 0x4000 is 16384 / 32768 of pi, or
        // 90 degrees.
        angle[i] = float(std::int16_t(readU16(bytes, entry + 16 + 2 * i)) * std::numbers::pi / 32768.0);
        move[i] = readFloat(bytes, entry + 24 + 4 * i);
    }
    const float cx = std::cos(angle[0]), sx = std::sin(angle[0]);
    const float cy = std::cos(angle[1]), sy = std::sin(angle[1]);
    const float cz = std::cos(angle[2]), sz = std::sin(angle[2]);
    const float rotation[9] = {cz * cy,
                               cz * sy * sx - sz * cx,
                               cz * sy * cx + sz * sx,
                               sz * cy,
                               sz * sy * sx + cz * cx,
                               sz * sy * cx - cz * sx,
                               -sy,
                               cy * sx,
                               cy * cx};
    Matrix m = identity();
    for (int r = 0; r < 3; ++r) {
        // Multiplying whole columns applies the scale before the rotation, along the joint's own
        // axes.
        for (int c = 0; c < 3; ++c) m[r * 4 + c] = rotation[r * 3 + c] * scale[c];
        m[r * 4 + 3] = move[r];
    }
    return m;
}

// Walks the chain of sections from byte 32, each header being a four-character tag and a size that
// leads to the next. A repeated tag keeps the last position. A size of 0 ends the walk, which
// would otherwise stay on the same section forever.
std::map<std::string, std::size_t> scanSections(Bytes bytes) {
    std::map<std::string, std::size_t> sections;
    if (bytes.size() < 40) return sections;
    std::uint64_t position = 32;
    while (true) {
        const std::string tag(reinterpret_cast<const char*>(bytes.data() + position), 4);
        const std::uint32_t size = readU32(bytes, position + 4);
        sections[tag] = position;
        if (size == 0) break;
        position += size;
        if (position + 8 > bytes.size()) break;
    }
    return sections;
}

// index selects an Envelope when weighted is true and a single joint otherwise.
struct DrawMatrix {
    bool weighted = false;
    std::uint16_t index = 0;
};

struct Reader {
    Bytes bytes;
    std::map<std::string, std::size_t> sections;
    Model model;
    // Joint matrices relative to the parent; hierarchy() combines them into model.jointMatrices.
    std::vector<Matrix> local;
    std::map<std::uint32_t, std::int32_t> shapeMaterials;
    std::vector<Envelope> envelopes;
    std::vector<DrawMatrix> draws;
    std::vector<std::int32_t> materialTextures;
    std::map<std::uint32_t, VertexArray> arrays;

    // Turns the section-relative offset stored at field into an absolute one: a section at 256
    // whose field holds 64 gives 320.
    std::size_t at(const char* tag, std::size_t field) const {
        const std::size_t section = sections.at(tag);
        return section + readU32(bytes, section + field);
    }

    void joints() {
        const std::size_t s = sections.at("JNT1");
        const std::uint16_t count = readU16(bytes, s + 8);
        const std::size_t entries = at("JNT1", 12), remap = at("JNT1", 16);
        model.jointNames = readNameTable(bytes, at("JNT1", 20));
        for (std::size_t k = 0; k < count; ++k)
            local.push_back(localMatrix(bytes, entries + 64 * std::size_t{readU16(bytes, remap + 2 * k)}));
        // hierarchy() overwrites these; a joint the tree does not mention keeps the identity.
        model.jointMatrices.assign(count, identity());
    }

    // Walks the scene tree in file order. Node type 1 opens a level by pushing the current joint
    // and type 2 closes it by restoring that joint. For joint 0, open, joint 1, close, joint 1
    // finds 0 on the stack and gets matrix 0 times its local matrix, and afterwards joint 0 is
    // current again.
    void hierarchy() {
        std::vector<std::int32_t> stack;
        std::int32_t joint = -1, material = -1;
        for (std::size_t node = at("INF1", 20);; node += 4) {
            const std::uint16_t type = readU16(bytes, node), index = readU16(bytes, node + 2);
            if (type == 0x0000) break;
            if (type == 0x0001) {
                stack.push_back(joint);
            } else if (type == 0x0002) {
                if (stack.empty()) hdmodels::throwError("Bad INF1 hierarchy.");
                joint = stack.back();
                stack.pop_back();
            } else if (type == 0x0010) {
                if (index >= local.size()) hdmodels::throwError("Bad INF1 joint.");
                // The nearest real joint is the parent; levels opened before the first joint
                // pushed -1 and are passed over. In a tree that names each joint once, the
                // parent's matrix is already final because its node came earlier.
                const auto parent = std::find_if(stack.rbegin(), stack.rend(), [](std::int32_t j) { return j >= 0; });
                model.jointMatrices[index] =
                    parent == stack.rend() ? local[index] : multiply(model.jointMatrices[*parent], local[index]);
                joint = index;
            } else if (type == 0x0011) {
                // The material is not kept on the stack, so a shape takes the last material node
                // before it, whatever its level.
                material = index;
            } else if (type == 0x0012) {
                shapeMaterials[index] = material;
            }
        }
    }

    // Reads the weighted joint sets. Their lengths vary and the joint and weight lists run on
    // without gaps, so r counts across all envelopes and must advance even for influences dropped
    // below.
    void envelopeList() {
        const std::uint16_t count = readU16(bytes, sections.at("EVP1") + 8);
        const std::size_t counts = at("EVP1", 12), jointList = at("EVP1", 16), weightList = at("EVP1", 20);
        std::size_t r = 0;
        for (std::size_t e = 0; e < count; ++e) {
            const std::uint8_t n = byteAt(bytes, counts + e);
            std::vector<std::pair<float, std::int32_t>> pairs;
            for (std::uint8_t i = 0; i < n; ++i, ++r)
                pairs.emplace_back(readFloat(bytes, weightList + 4 * r), readU16(bytes, jointList + 2 * r));
            // Keeps the four heaviest influences and rescales them to a sum of 1. Weights 0.4,
            // 0.3, 0.1, 0.1, 0.1 lose the last one and are divided by 0.9, so the first becomes
            // about 0.44. The stable sort lets file order decide between equal weights.
            std::stable_sort(pairs.begin(), pairs.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            if (pairs.size() > 4) pairs.resize(4);
            float sum = 0;
            for (const auto& pair : pairs) sum += pair.first;
            if (sum <= 0) sum = 1;
            Envelope envelope;
            for (std::size_t i = 0; i < pairs.size(); ++i) {
                envelope.joints[i] = pairs[i].second;
                envelope.weights[i] = pairs[i].first / sum;
            }
            envelopes.push_back(envelope);
        }
    }

    void drawMatrices() {
        const std::uint16_t count = readU16(bytes, sections.at("DRW1") + 8);
        // Every corner takes a draw matrix: without any there is nothing to skin a corner with.
        if (count == 0) hdmodels::throwError("Model has no draw matrices.");
        const std::size_t flags = at("DRW1", 12), indices = at("DRW1", 16);
        for (std::size_t d = 0; d < count; ++d) {
            DrawMatrix draw{byteAt(bytes, flags + d) != 0, readU16(bytes, indices + 2 * d)};
            // Checked here once, against envelopes or joints as the flag demands, so readCorner
            // can index without a test.
            if (draw.weighted ? draw.index >= envelopes.size() : draw.index >= local.size())
                hdmodels::throwError("Bad DRW1 entry.");
            draws.push_back(draw);
        }
    }

    void textures() {
        model.textureNames = readNameTable(bytes, at("TEX1", 16));
        const std::size_t headers = at("TEX1", 12);
        // Headers are 32 bytes each and kept as absolute positions; the name table decides how
        // many there are.
        for (std::size_t k = 0; k < model.textureNames.size(); ++k) model.textureHeaders.push_back(headers + 32 * k);
    }

    void materials() {
        const std::size_t s = sections.at("MAT3");
        const std::uint16_t count = readU16(bytes, s + 8);
        const std::size_t entries = at("MAT3", 12), remap = at("MAT3", 16), textureTable = at("MAT3", 72);
        // These offsets stay relative because 0 means the table is absent, which at() would hide
        // by adding the section start.
        const std::uint32_t materialTable = readU32(bytes, s + 32), registerTable = readU32(bytes, s + 80);
        for (std::size_t m = 0; m < count; ++m) {
            const std::size_t entry = entries + 332 * std::size_t{readU16(bytes, remap + 2 * m)};
            std::int32_t texture = -1;
            std::array<std::int32_t, 4> registerColour = {255, 255, 255, 255}, materialColour = registerColour;
            // Two lookups: the material names a slot in the texture table, and that slot holds the
            // texture number.
            if (const std::uint16_t slot = readU16(bytes, entry + 132); slot != kNone)
                texture = readU16(bytes, textureTable + 2 * std::size_t{slot});
            // Register colours are signed 16-bit and may lie outside a byte, so -20 becomes 0 and
            // 300 becomes 255.
            if (const std::uint16_t i = readU16(bytes, entry + 220); i != kNone && registerTable != 0)
                for (std::size_t c = 0; c < 4; ++c)
                    registerColour[c] = std::clamp<std::int32_t>(
                        std::int16_t(readU16(bytes, s + registerTable + 8 * std::size_t{i} + 2 * c)), 0, 255);
            if (const std::uint16_t i = readU16(bytes, entry + 8); i != kNone && materialTable != 0)
                for (std::size_t c = 0; c < 4; ++c)
                    materialColour[c] = byteAt(bytes, s + materialTable + 4 * std::size_t{i} + c);
            model.registerColours.push_back(registerColour);
            model.materialColours.push_back(materialColour);
            materialTextures.push_back(texture);
        }
    }

    void vertexArrays() {
        const std::size_t s = sections.at("VTX1");
        for (std::size_t entry = at("VTX1", 8);; entry += 16) {
            const std::uint32_t attribute = readU32(bytes, entry);
            if (attribute == kEndOfList) break;
            const std::uint32_t kind = readU32(bytes, entry + 4);
            VertexArray array;
            array.componentType = std::int32_t(readU32(bytes, entry + 8));
            array.shift = byteAt(bytes, entry + 12);
            // Position in the VTX1 header of the offset to this attribute's data.
            std::size_t field = 0;
            switch (attribute) {
                case kAttrPosition:
                    field = 12, array.componentCount = kind == 0 ? 2 : 3;
                    break;
                case kAttrNormal:
                    field = 16, array.componentCount = 3;
                    break;
                case kAttrColour:
                    field = 24, array.componentCount = kind == 0 ? 3 : 4;
                    break;
                case kAttrTexCoord:
                    field = 32, array.componentCount = kind == 0 ? 1 : 2;
                    break;
                default:
                    continue;
            }
            array.data = s + readU32(bytes, s + field);
            arrays[attribute] = array;
        }
    }

    void readColour(const VertexArray& array, std::size_t index, std::uint8_t (&colour)[4]) const {
        const std::uint64_t data = array.data;
        switch (array.componentType) {
            case 0: {
                // Five, six and five bits of red, green and blue: 0xF800 splits into 31, 0, 0
                // before widening.
                const unsigned value = readU16(bytes, data + 2 * index);
                colour[0] = widen5(value >> 11 & 31);
                colour[1] = widen6(value >> 5 & 63);
                colour[2] = widen5(value & 31);
                colour[3] = 255;
                break;
            }
            case 1:
            case 2: {
                const std::size_t stride = array.componentType == 1 ? 3 : 4;
                for (std::size_t c = 0; c < 3; ++c) colour[c] = byteAt(bytes, data + stride * index + c);
                colour[3] = 255;
                break;
            }
            case 5:
                for (std::size_t c = 0; c < 4; ++c) colour[c] = byteAt(bytes, data + 4 * index + c);
                break;
            default:
                break;  // white
        }
    }

    // Reads one corner of a display list, leaving position just behind it. Even an attribute that
    // is not used has its index consumed, because the next one would otherwise be read from the
    // wrong byte.
    Vertex readCorner(std::size_t& position, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& attributes,
                      const std::array<std::uint16_t, kMatrixSlots>& slots) const {
        Vertex corner;
        std::size_t matrixSlot = 0;
        for (const auto& [attribute, indexType] : attributes) {
            std::size_t index = 0;
            if (indexType == 1 || indexType == 2) {
                index = byteAt(bytes, position);
                position += 1;
            } else if (indexType == 3) {
                index = readU16(bytes, position);
                position += 2;
            } else {
                hdmodels::throwError("Unsupported attribute type.");
            }
            const auto array = arrays.find(attribute);
            const bool present = array != arrays.end();
            if (attribute == kAttrMatrix) {
                // The value counts matrix rows, three per matrix, so 6 means slot 2.
                matrixSlot = index / 3;
            } else if (attribute == kAttrPosition && present) {
                for (std::size_t q = 0; q < 3; ++q) corner.position[q] = readComponent(bytes, array->second, index, q);
            } else if (attribute == kAttrNormal && present) {
                for (std::size_t q = 0; q < 3; ++q) corner.normal[q] = readComponent(bytes, array->second, index, q);
            } else if (attribute == kAttrColour && present) {
                readColour(array->second, index, corner.colour);
            } else if (attribute == kAttrTexCoord && present) {
                for (std::size_t q = 0; q < 2; ++q) corner.uv[q] = readComponent(bytes, array->second, index, q);
            }
        }
        if (matrixSlot >= kMatrixSlots) hdmodels::throwError("Bad matrix slot.");
        // slots starts out as zeros and drawMatrices() guarantees at least one entry, so this
        // index is valid even when no packet has loaded the slot.
        const DrawMatrix& draw = draws[slots[matrixSlot]];
        // A weighted corner keeps its stored position. A rigid one is stored in the space of its
        // joint and is moved into model space by the joint matrix.
        if (draw.weighted) {
            const Envelope& envelope = envelopes[draw.index];
            std::copy(std::begin(envelope.joints), std::end(envelope.joints), corner.joints);
            std::copy(std::begin(envelope.weights), std::end(envelope.weights), corner.weights);
        } else {
            const Matrix& m = model.jointMatrices[draw.index];
            corner.joints[0] = draw.index;
            corner.weights[0] = 1;
            // Temporaries, as every row needs all three original coordinates. The normal leaves
            // out the translation because it is a direction.
            float position[3], normal[3];
            for (int r = 0; r < 3; ++r) {
                position[r] = m[r * 4] * corner.position[0] + m[r * 4 + 1] * corner.position[1] +
                              m[r * 4 + 2] * corner.position[2] + m[r * 4 + 3];
                normal[r] =
                    m[r * 4] * corner.normal[0] + m[r * 4 + 1] * corner.normal[1] + m[r * 4 + 2] * corner.normal[2];
            }
            std::copy(position, position + 3, corner.position);
            std::copy(normal, normal + 3, corner.normal);
        }
        const float length = std::sqrt(corner.normal[0] * corner.normal[0] + corner.normal[1] * corner.normal[1] +
                                       corner.normal[2] * corner.normal[2]);
        // A zero normal stays zero instead of becoming NaN.
        if (length > 0)
            for (float& n : corner.normal) n /= length;
        return corner;
    }

    void shapes() {
        const std::size_t s = sections.at("SHP1");
        const std::uint16_t count = readU16(bytes, s + 8);
        const std::size_t entries = at("SHP1", 12), attributeArea = at("SHP1", 24), matrixTable = at("SHP1", 28);
        const std::size_t displayLists = at("SHP1", 32), groups = at("SHP1", 36), packets = at("SHP1", 40);
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t entry = entries + 40 * k;
            const std::uint16_t packetCount = readU16(bytes, entry + 2);
            const std::size_t firstGroup = readU16(bytes, entry + 6), firstPacket = readU16(bytes, entry + 8);
            std::vector<std::pair<std::uint32_t, std::uint32_t>> attributes;
            for (std::size_t a = attributeArea + readU16(bytes, entry + 4);; a += 8) {
                const std::uint32_t attribute = readU32(bytes, a);
                if (attribute == kEndOfList) break;
                attributes.emplace_back(attribute, readU32(bytes, a + 4));
            }
            // An attribute counts only when the shape lists it and VTX1 supplies its data.
            const auto listed = [&](std::uint32_t attribute) {
                return arrays.count(attribute) != 0 &&
                       std::any_of(attributes.begin(), attributes.end(),
                                   [&](const auto& entryPair) { return entryPair.first == attribute; });
            };
            Shape shape;
            if (const auto found = shapeMaterials.find(std::uint32_t(k)); found != shapeMaterials.end())
                shape.material = found->second;
            if (shape.material >= 0 && std::size_t(shape.material) < materialTextures.size())
                shape.texture = materialTextures[std::size_t(shape.material)];
            shape.hasColours = listed(kAttrColour);
            shape.hasTexCoords = listed(kAttrTexCoord);
            // Lives outside the packet loop because a slot marked kNone keeps the matrix loaded by
            // an earlier packet of the same shape. If packet 0 puts 5 in slot 2 and packet 1 lists
            // 0xFFFF there, slot 2 is still 5.
            std::array<std::uint16_t, kMatrixSlots> slots{};
            for (std::size_t p = 0; p < packetCount; ++p) {
                const std::size_t group = groups + 8 * (firstGroup + p);
                const std::size_t matrices = std::min<std::size_t>(readU16(bytes, group + 2), kMatrixSlots);
                const std::size_t first = readU32(bytes, group + 4);
                for (std::size_t i = 0; i < matrices; ++i) {
                    const std::uint16_t value = readU16(bytes, matrixTable + 2 * (first + i));
                    if (value == kNone) continue;
                    if (value >= draws.size()) hdmodels::throwError("Bad SHP1 matrix.");
                    slots[i] = value;
                }
                const std::size_t packet = packets + 8 * (firstPacket + p);
                const std::size_t size = readU32(bytes, packet);
                std::size_t position = displayLists + readU32(bytes, packet + 4);
                const std::size_t end = position + size;
                while (position < end) {
                    const std::uint8_t opcode = byteAt(bytes, position);
                    // Bytes up to 0x07 start no primitive and are skipped one at a time, such as
                    // the zero padding at the end of a list.
                    if (opcode <= 0x07) {
                        ++position;
                        continue;
                    }
                    if (opcode < 0x90 || opcode > 0xA7) hdmodels::throwError("Unsupported primitive.");
                    const std::uint16_t n = readU16(bytes, position + 1);
                    position += 3;
                    std::vector<Vertex> corners;
                    for (std::uint16_t i = 0; i < n; ++i) corners.push_back(readCorner(position, attributes, slots));
                    // 0x90 to 0x97 are separate triangles, 0x98 to 0x9F strips and 0xA0 to 0xA7
                    // fans. Leftover corners that do not fill a triangle are dropped.
                    if (opcode <= 0x97) {
                        for (std::size_t i = 2; i < n; i += 3) emitTriangle(corners, i - 2, i - 1, i, shape.vertices);
                    } else if (opcode <= 0x9F) {
                        // No swap for every second triangle of a strip: emitTriangle settles the
                        // winding from the normals.
                        for (std::size_t i = 0; i + 2 < n; ++i) emitTriangle(corners, i, i + 1, i + 2, shape.vertices);
                    } else {
                        for (std::size_t i = 1; i + 1 < n; ++i) emitTriangle(corners, 0, i, i + 1, shape.vertices);
                    }
                }
            }
            model.shapes.push_back(std::move(shape));
        }
    }
};

}  // namespace

// The table begins with a 16-bit count; 4-byte records follow from byte 4, each with the name's
// offset from the table start in its second half. A name ends at a zero byte or at the end of the
// data.
std::vector<std::string> readNameTable(std::span<const std::uint8_t> bytes, std::size_t position) {
    const std::uint16_t count = readU16(bytes, position);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t start = position + readU16(bytes, position + 4 + 4 * i + 2);
        if (start >= bytes.size()) hdmodels::throwError("Bad J3D name table.");
        const auto begin = bytes.begin() + std::ptrdiff_t(start);
        names.emplace_back(begin, std::find(begin, bytes.end(), std::uint8_t{0}));
    }
    return names;
}

float readComponent(std::span<const std::uint8_t> bytes, const VertexArray& array, std::size_t element,
                    std::size_t component) {
    static constexpr std::size_t kSizes[5] = {1, 1, 2, 2, 4};
    const auto type = std::uint32_t(array.componentType);
    // The unsigned cast makes a negative type large, so one test rejects both ends.
    if (type > 4) hdmodels::throwError("Bad vertex format.");
    // 64-bit arithmetic keeps a large element from wrapping. For 16-bit values with three
    // components, component 1 of element 2 lies 2 * (2 * 3 + 1) = 14 bytes into the array.
    const std::uint64_t position =
        array.data + kSizes[type] * (std::uint64_t{element} * std::uint32_t(array.componentCount) + component);
    // shift is the number of fraction bits: 384 with a shift of 8 is 1.5. Floats are returned
    // unscaled.
    const float scale = std::ldexp(1.0f, -array.shift);
    switch (type) {
        case 0:
            return float(byteAt(bytes, position)) * scale;
        case 1:
            return float(std::int8_t(byteAt(bytes, position))) * scale;
        case 2:
            return float(readU16(bytes, position)) * scale;
        case 3:
            return float(std::int16_t(readU16(bytes, position))) * scale;
        default:
            return readFloat(bytes, position);
    }
}

// Appends the triangle with B and C swapped when its face normal points against the sum of the
// corner normals, so the winding agrees with the shading. A zero normal sum or a triangle without
// area gives 0 and keeps the order.
void emitTriangle(const std::vector<Vertex>& corners, std::size_t a, std::size_t b, std::size_t c,
                  std::vector<Vertex>& triangles) {
    const Vertex &A = corners[a], &B = corners[b], &C = corners[c];
    float e1[3], e2[3], sum[3];
    for (int i = 0; i < 3; ++i) {
        e1[i] = B.position[i] - A.position[i];
        e2[i] = C.position[i] - A.position[i];
        sum[i] = A.normal[i] + B.normal[i] + C.normal[i];
    }
    const float face[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const bool reversed = face[0] * sum[0] + face[1] * sum[1] + face[2] * sum[2] < 0;
    triangles.push_back(A);
    triangles.push_back(reversed ? C : B);
    triangles.push_back(reversed ? B : C);
}

Model readModel(std::span<const std::uint8_t> bytes) {
    static constexpr char kMagic[] = "J3D2bmd3";
    if (bytes.size() < 32 || std::memcmp(bytes.data(), kMagic, 8) != 0) hdmodels::throwError("Not a J3D model.");
    Reader reader{bytes, scanSections(bytes), {}, {}, {}, {}, {}, {}, {}};
    // The model keeps its own copy of the bytes, because textureHeaders are positions in it that
    // are used after the input may be gone.
    reader.model.bytes.assign(bytes.begin(), bytes.end());
    for (const char* tag : {"INF1", "VTX1", "EVP1", "DRW1", "JNT1", "SHP1", "MAT3", "TEX1"})
        if (reader.sections.count(tag) == 0) hdmodels::throwError(std::string("Model has no ") + tag + ".");
    // hierarchy() needs the local matrices, drawMatrices() the joint and envelope counts, and
    // shapes() the materials, vertex arrays and draw matrices.
    reader.joints();
    reader.hierarchy();
    reader.envelopeList();
    reader.drawMatrices();
    reader.textures();
    reader.materials();
    reader.vertexArrays();
    reader.shapes();
    // A plain return of a member would copy the whole model.
    return std::move(reader.model);
}

}  // namespace ambrel::j3d
