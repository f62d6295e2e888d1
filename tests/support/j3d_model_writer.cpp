/*
 * Turns a model spec into the bytes of a big-endian .bmd file. One function per section gathers
 * its tables in plain byte buffers and hands them to a Section, which places them and fills in
 * their offsets and its own size. j3dModel joins the sections behind a 32-byte file header, and
 * j3dBti reuses the texture header for a lone texture. Indices between sections (joints, draw
 * matrices, materials, textures) go out as the spec gives them, without a check, so a caller can
 * also describe a broken model.
 */
#include "tests/support/j3d_model_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ambrel::test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A section: a fixed header whose table fields point (from the section start) at appended areas.
class Section {
public:
    // The header starts as zeros, so a table field that no area call fills reads as offset 0. The
    // size at byte 4 waits for finish().
    Section(const char* tag, std::size_t headerSize) : bytes_(headerSize, 0) { std::memcpy(bytes_.data(), tag, 4); }
    void set16(std::size_t at, std::uint16_t v) {
        bytes_[at] = std::uint8_t(v >> 8);
        bytes_[at + 1] = std::uint8_t(v);
    }
    void set32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
    }
    // Appends the area and points the field at it.
    void area(std::size_t field, const Bytes& data) {
        while (bytes_.size() % 4 != 0) bytes_.push_back(0);
        // Taken after the padding and before the append, so the field holds the area's aligned
        // start. In JNT1 with one joint the entries start at 24 and end at 88, the 2-byte remap
        // ends at 90, and the names start at 92.
        set32(field, std::uint32_t(bytes_.size()));
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }
    // Call it last: the size written here counts the padding, and an area added later would not be
    // in it. Sizes are multiples of 32, so sections joined behind the 32-byte file header all
    // start on such a boundary.
    Bytes finish() {
        while (bytes_.size() % 32 != 0) bytes_.push_back(0);
        set32(4, std::uint32_t(bytes_.size()));
        return bytes_;
    }

private:
    Bytes bytes_;
};

void put16(Bytes& out, std::uint16_t v) { out.insert(out.end(), {std::uint8_t(v >> 8), std::uint8_t(v)}); }
void put32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (24 - 8 * i)));
}
void putFloat(Bytes& out, float v) { put32(out, std::bit_cast<std::uint32_t>(v)); }

// The count and a filler, then four bytes per name (a zero and the text's offset from the table
// start), then the zero-ended texts. For "a" and "bc" the texts begin at 4 + 4 * 2 = 12, so the
// offsets are 12 and 14.
Bytes nameTable(const std::vector<std::string>& names) {
    Bytes out;
    put16(out, std::uint16_t(names.size()));
    put16(out, 0xFFFF);
    std::size_t text = 4 + 4 * names.size();
    for (const std::string& name : names) {
        put16(out, 0);
        put16(out, std::uint16_t(text));
        text += name.size() + 1;
    }
    for (const std::string& name : names) {
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
    }
    return out;
}

Bytes joints(const J3dModelSpec& spec) {
    Section s("JNT1", 24);
    s.set16(8, std::uint16_t(spec.joints.size()));
    Bytes entries, remap;
    std::vector<std::string> names;
    for (std::size_t k = 0; k < spec.joints.size(); ++k) {
        const J3dJoint& joint = spec.joints[k];
        Bytes entry(4, 0);
        for (float v : joint.scale) putFloat(entry, v);
        for (std::int16_t v : joint.rotation) put16(entry, std::uint16_t(v));
        put16(entry, 0);
        for (float v : joint.translation) putFloat(entry, v);
        // 4 leading bytes, 12 of scale, 6 of rotation, 2 of padding and 12 of translation make 36;
        // the rest of the 64-byte entry stays zero.
        entry.resize(64, 0);
        entries.insert(entries.end(), entry.begin(), entry.end());
        put16(remap, std::uint16_t(k));
        names.push_back(joint.name);
    }
    s.area(12, entries);
    s.area(16, remap);
    s.area(20, nameTable(names));
    return s.finish();
}

// Without given nodes, the joints (0x10) come first, then a material (0x11) directly before each
// shape (0x12) that uses it. Given nodes are written unchanged; both ways the zero end node is
// added here, so the spec must not hold one.
Bytes hierarchy(const J3dModelSpec& spec) {
    Section s("INF1", 24);
    Bytes nodes;
    if (spec.nodes.empty()) {
        for (std::size_t j = 0; j < spec.joints.size(); ++j) put16(nodes, 0x10), put16(nodes, std::uint16_t(j));
        for (std::size_t k = 0; k < spec.shapes.size(); ++k) {
            if (spec.shapes[k].material < 0) continue;  // never named
            put16(nodes, 0x11), put16(nodes, std::uint16_t(spec.shapes[k].material));
            put16(nodes, 0x12), put16(nodes, std::uint16_t(k));
        }
    } else {
        for (const auto& [type, index] : spec.nodes) put16(nodes, type), put16(nodes, index);
    }
    put32(nodes, 0);
    s.area(20, nodes);
    return s.finish();
}

Bytes envelopes(const J3dModelSpec& spec) {
    Section s("EVP1", 28);
    s.set16(8, std::uint16_t(spec.envelopes.size()));
    Bytes counts, jointList, weights;
    // Joints and weights of all envelopes run on in two parallel lists, and only the counts tell
    // where an envelope begins: after envelopes of 2 and 3 joints, the third starts at entry 5. A
    // count is one byte, so an envelope can hold at most 255 joints.
    for (const auto& envelope : spec.envelopes) {
        counts.push_back(std::uint8_t(envelope.size()));
        for (const auto& [joint, weight] : envelope) put16(jointList, joint), putFloat(weights, weight);
    }
    s.area(12, counts);
    s.area(16, jointList);
    s.area(20, weights);
    return s.finish();
}

Bytes drawMatrices(const J3dModelSpec& spec) {
    Section s("DRW1", 20);
    s.set16(8, std::uint16_t(spec.draws.size()));
    Bytes flags, indices;
    for (const J3dDraw& draw : spec.draws) flags.push_back(draw.weighted ? 1 : 0), put16(indices, draw.index);
    s.area(12, flags);
    s.area(16, indices);
    return s.finish();
}

Bytes materials(const J3dModelSpec& spec) {
    Section s("MAT3", 84);
    s.set16(8, std::uint16_t(spec.materials.size()));
    Bytes entries, remap, textureTable, registerTable, colourTable;
    for (std::size_t m = 0; m < spec.materials.size(); ++m) {
        const J3dMaterial& material = spec.materials[m];
        Bytes entry(332, 0);
        const auto set16 = [&](std::size_t at, std::uint16_t v) {
            entry[at] = std::uint8_t(v >> 8);
            entry[at + 1] = std::uint8_t(v);
        };
        // Each material owns row m of every table, and 0xFFFF marks a value it lacks. The tables
        // below still get a row for a missing value, or later materials would point at the wrong
        // one. With textures -1 and 3 the table is 0, 3: the first entry says 0xFFFF, the second
        // says 1 and finds 3.
        set16(8, material.materialColour ? std::uint16_t(m) : 0xFFFF);
        set16(132, material.texture >= 0 ? std::uint16_t(m) : 0xFFFF);
        set16(220, material.registerColour ? std::uint16_t(m) : 0xFFFF);
        entries.insert(entries.end(), entry.begin(), entry.end());
        put16(remap, std::uint16_t(m));
        put16(textureTable, std::uint16_t(std::max(material.texture, 0)));
        for (std::int16_t c : material.registerColour.value_or(std::array<std::int16_t, 4>{}))
            put16(registerTable, std::uint16_t(c));
        for (std::uint8_t c : material.materialColour.value_or(std::array<std::uint8_t, 4>{})) colourTable.push_back(c);
    }
    s.area(12, entries);
    s.area(16, remap);
    s.area(32, colourTable);
    s.area(72, textureTable);
    s.area(80, registerTable);
    return s.finish();
}

// dataOffset counts from the start of this header, not from the section or the table.
Bytes textureHeader(const J3dTexture& texture, std::uint32_t dataOffset) {
    Bytes header(32, 0);
    header[0] = texture.format;
    header[2] = std::uint8_t(texture.width >> 8), header[3] = std::uint8_t(texture.width);
    header[4] = std::uint8_t(texture.height >> 8), header[5] = std::uint8_t(texture.height);
    for (int i = 0; i < 4; ++i) header[28 + std::size_t(i)] = std::uint8_t(dataOffset >> (24 - 8 * i));
    return header;
}

Bytes textures(const J3dModelSpec& spec) {
    Section s("TEX1", 20);
    s.set16(8, std::uint16_t(spec.textures.size()));
    Bytes headers, data;
    std::size_t dataStart = 32 * spec.textures.size();
    std::vector<std::string> names;
    for (std::size_t k = 0; k < spec.textures.size(); ++k) {
        const J3dTexture& texture = spec.textures[k];
        // Texels follow all the headers, so the distance shrinks by 32 for each header already
        // passed. With two textures of 32 bytes each, the first offset is 64 and the second is 64
        // + 32 - 32 = 64.
        const Bytes header = textureHeader(texture, std::uint32_t(dataStart + data.size() - 32 * k));
        headers.insert(headers.end(), header.begin(), header.end());
        data.insert(data.end(), texture.data.begin(), texture.data.end());
        names.push_back(texture.name);
    }
    headers.insert(headers.end(), data.begin(), data.end());
    s.area(12, headers);
    s.area(16, nameTable(names));
    return s.finish();
}

Bytes vertexArrays(const J3dModelSpec& spec) {
    Section s("VTX1", 64);
    Bytes formats;
    const auto format = [&](std::uint32_t attribute, std::uint32_t kind, std::uint32_t type) {
        put32(formats, attribute), put32(formats, kind), put32(formats, type), put32(formats, 0);
    };
    // An empty array gets neither a format entry here nor an area below, so its offset stays 0.
    // The entry for attribute 255 ends the list.
    if (!spec.positions.empty()) format(9, 1, 4);
    if (!spec.normals.empty()) format(10, 0, 4);
    if (!spec.colours.empty()) format(11, 1, spec.colourType);
    if (!spec.texCoords.empty()) format(13, 1, 4);
    format(255, 0, 0);
    s.area(8, formats);
    Bytes positions, normals, colours, texCoords;
    for (const auto& p : spec.positions)
        for (float v : p) putFloat(positions, v);
    for (const auto& n : spec.normals)
        for (float v : n) putFloat(normals, v);
    for (const auto& c : spec.colours) colours.insert(colours.end(), c.begin(), c.end());
    for (const auto& t : spec.texCoords)
        for (float v : t) putFloat(texCoords, v);
    if (!positions.empty()) s.area(12, positions);
    if (!normals.empty()) s.area(16, normals);
    if (!colours.empty()) s.area(24, colours);
    if (!texCoords.empty()) s.area(32, texCoords);
    return s.finish();
}

Bytes shapes(const J3dModelSpec& spec) {
    Section s("SHP1", 44);
    s.set16(8, std::uint16_t(spec.shapes.size()));
    Bytes entries, attributeArea, matrixTable, displayLists, groups, packets;
    std::size_t groupCount = 0;
    for (const J3dShape& shape : spec.shapes) {
        Bytes entry(40, 0);
        entry[2] = std::uint8_t(shape.packets.size() >> 8), entry[3] = std::uint8_t(shape.packets.size());
        entry[4] = std::uint8_t(attributeArea.size() >> 8), entry[5] = std::uint8_t(attributeArea.size());
        // Each packet adds exactly one matrix group and one display list record, so the same
        // running count serves as the shape's first index into both tables.
        entry[6] = std::uint8_t(groupCount >> 8), entry[7] = std::uint8_t(groupCount);
        entry[8] = std::uint8_t(groupCount >> 8), entry[9] = std::uint8_t(groupCount);
        entries.insert(entries.end(), entry.begin(), entry.end());
        // This order must match the one in which the corners are written below, since a display
        // list carries no field names. Attribute 0, the matrix slot, is a direct byte (1); the
        // others are 16-bit indices (3).
        std::vector<std::uint32_t> attributes = {0, 9, 10};
        if (shape.colours) attributes.push_back(11);
        if (shape.texCoords) attributes.push_back(13);
        for (std::uint32_t attribute : attributes)
            put32(attributeArea, attribute), put32(attributeArea, attribute ? 3 : 1);
        put32(attributeArea, 255), put32(attributeArea, 0);
        for (const J3dPacket& packet : shape.packets) {
            put16(groups, 0), put16(groups, std::uint16_t(packet.matrices.size()));
            // The table is held as bytes, two per entry, so half its size is the index of this
            // packet's first matrix.
            put32(groups, std::uint32_t(matrixTable.size() / 2));
            for (std::uint16_t m : packet.matrices) put16(matrixTable, m);
            Bytes list;
            for (const J3dPrimitive& primitive : packet.primitives) {
                list.push_back(primitive.opcode);
                put16(list, std::uint16_t(primitive.corners.size()));
                for (const J3dCorner& corner : primitive.corners) {
                    // A matrix takes three rows of matrix memory and the corner names its first
                    // row: slot 2 is written as 6.
                    list.push_back(std::uint8_t(corner.matrix * 3));
                    put16(list, corner.position), put16(list, corner.normal);
                    if (shape.colours) put16(list, corner.colour);
                    if (shape.texCoords) put16(list, corner.texCoord);
                }
            }
            // The offset is the size before this list is appended, so this has to come before the
            // insert.
            put32(packets, std::uint32_t(list.size())), put32(packets, std::uint32_t(displayLists.size()));
            displayLists.insert(displayLists.end(), list.begin(), list.end());
            ++groupCount;
        }
    }
    s.area(12, entries);
    s.area(24, attributeArea);
    s.area(28, matrixTable);
    s.area(32, displayLists);
    s.area(36, groups);
    s.area(40, packets);
    return s.finish();
}

}  // namespace

namespace {

// Grows the buffer, then copies: inserting at the end of a short buffer trips a false
// out-of-bounds warning of the cross compiler.
void appendBytes(Bytes& out, const Bytes& more) {
    const std::size_t at = out.size();
    out.resize(at + more.size());
    std::copy(more.begin(), more.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

std::vector<std::uint8_t> j3dModel(const J3dModelSpec& spec) {
    Bytes out(32, 0);
    const char magic[] = "J3D2bmd3";
    // Copies eight characters and leaves out the literal's closing zero; the other 24 header bytes
    // stay zero.
    std::copy(magic, magic + 8, out.begin());
    const std::pair<const char*, Bytes> sections[] = {
        {"INF1", hierarchy(spec)},    {"VTX1", vertexArrays(spec)}, {"EVP1", envelopes(spec)},
        {"DRW1", drawMatrices(spec)}, {"JNT1", joints(spec)},       {"SHP1", shapes(spec)},
        {"MAT3", materials(spec)},    {"TEX1", textures(spec)},
    };
    // Every section is built even if it is omitted; the spec's tags only keep it out of the file.
    // The tags are compared as text, because omit holds strings.
    for (const auto& [tag, bytes] : sections)
        if (std::find(spec.omit.begin(), spec.omit.end(), tag) == spec.omit.end()) appendBytes(out, bytes);
    return out;
}

std::vector<std::uint8_t> j3dBti(const J3dTexture& texture) {
    // The texels follow directly, so their offset is the header's own size.
    Bytes out = textureHeader(texture, 32);
    appendBytes(out, texture.data);
    return out;
}

// Shape, material and entry of shapeTextures share one index, and all shapes draw the same
// triangle. For {0, -1} the first shape has texture 0 and texture coordinates, the second has
// neither and keeps just the register colour.
J3dModelSpec j3dStandardModel(const std::vector<std::int32_t>& shapeTextures, const std::vector<J3dTexture>& textures) {
    static const char* const kNames[] = {"kosinull",  "legcentre", "llegjnt",   "rlegjnt",  "sebonjnt", "headjnt",
                                         "happajnt1", "happajnt2", "happajnt3", "lhandjnt", "rhandjnt"};
    J3dModelSpec spec;
    for (const char* name : kNames) spec.joints.push_back({name});
    spec.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    spec.normals = {{0, 0, 1}};
    spec.texCoords = {{0, 0}, {1, 0}, {0, 1}};
    spec.textures = textures;
    for (std::int32_t texture : shapeTextures) {
        J3dShape shape;
        // Read before the material is added below, so it is the index that material will get.
        shape.material = std::int32_t(spec.materials.size());
        shape.texCoords = texture >= 0;
        J3dPrimitive triangle;
        // Corner i uses position i and texture coordinate i, with the one normal and matrix slot
        // 0. That slot loads draw matrix 0, which the spec's default ties rigidly to joint 0.
        for (std::uint16_t i = 0; i < 3; ++i) triangle.corners.push_back({0, i, 0, 0, i});
        shape.packets.push_back({{0}, {triangle}});
        spec.materials.push_back({texture, std::array<std::int16_t, 4>{200, 100, 50, 255}, std::nullopt});
        spec.shapes.push_back(shape);
    }
    return spec;
}

}  // namespace ambrel::test
