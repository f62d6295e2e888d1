/*
 * Builds FBX content as a tree of nodes holding typed values, then serialises that tree as binary
 * records or as ASCII text. The scene builder keeps two flat lists, objects and connections; the
 * ids it hands out are the sole tie between them, so an object is created first and its id is then
 * passed to the calls that link to it. document() wraps both lists in the top-level sections, and
 * fbxBinary or fbxAscii walks the result recursively. The skinned figure at the end runs this
 * whole path.
 */
#include "tests/support/fbx_writer.h"

#include <cstdio>
#include <cstring>

#include "tests/support/deflate_writer.h"
#include "tests/support/gltf_writer.h"
#include "tests/support/png_writer.h"

namespace ambrel::test {

// The type letter decides which fields the writers read; the other fields keep their defaults.
FbxValue FbxValue::i(std::int32_t v) {
    FbxValue value;
    value.type = 'I';
    value.integer = v;
    return value;
}
FbxValue FbxValue::l(std::int64_t v) {
    FbxValue value;
    value.type = 'L';
    value.integer = v;
    return value;
}
FbxValue FbxValue::d(double v) {
    FbxValue value;
    value.type = 'D';
    value.number = v;
    return value;
}
FbxValue FbxValue::s(const std::string& v) {
    FbxValue value;
    value.type = 'S';
    value.text = v;
    return value;
}
// The bytes travel in the string field, zeros included, since a std::string carries its own
// length.
FbxValue FbxValue::raw(const std::vector<std::uint8_t>& bytes) {
    FbxValue value;
    value.type = 'R';
    value.text.assign(bytes.begin(), bytes.end());
    return value;
}
FbxValue FbxValue::name(const std::string& name, const std::string& objectClass) {
    FbxValue value;
    value.type = 'N';
    value.text = name;
    value.objectClass = objectClass;
    return value;
}
FbxValue FbxValue::reals(const std::vector<double>& v, bool compressed) {
    FbxValue value;
    value.type = 'd';
    value.values = v;
    value.compressed = compressed;
    return value;
}
// Integers share the double array with the reals. A double holds every 32-bit integer exactly, so
// the cast back in the writers loses nothing.
FbxValue FbxValue::ints(const std::vector<std::int32_t>& v, bool compressed) {
    FbxValue value;
    value.type = 'i';
    value.values.assign(v.begin(), v.end());
    value.compressed = compressed;
    return value;
}

// Leaves `values` empty and fills `stored` and `declaredLength` instead, so the zeros are never
// held in memory uncompressed. Only the binary writer reads those two fields.
FbxValue FbxValue::zeroReals(std::size_t count) {
    FbxValue value;
    value.type = 'd';
    value.compressed = true;
    value.declaredLength = static_cast<std::int64_t>(count);
    const std::size_t size = count * sizeof(double);
    value.stored = {0x78, 0x01};
    const std::vector<std::uint8_t> body = zeroDeflateStream(size);
    value.stored.insert(value.stored.end(), body.begin(), body.end());
    // Over zero bytes the low sum stays 1 and the high sum grows by 1 a byte, modulo 65521. For
    // 10000 doubles that is 80000 bytes, so the high half is 14479 and the low half 1.
    const std::uint32_t sum = static_cast<std::uint32_t>((size % 65521) << 16) | 1u;  // Adler-32 of zeros
    // A zlib checksum goes high byte first, unlike the FBX fields that putLe writes.
    for (int i = 3; i >= 0; --i) value.stored.push_back(static_cast<std::uint8_t>(sum >> (8 * i)));
    return value;
}

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first whatever the host's byte order: 7400 in 4 bytes becomes E8 1C 00 00.
void putLe(Bytes& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Overwrites bytes that must already be in the buffer; it never grows it.
void patchLe(Bytes& out, std::size_t at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A zlib stream of fixed-code literals.
Bytes zlibStream(const Bytes& data) {
    DeflateBitWriter writer;
    // The bit that marks the last block, then the two-bit block type 1 for fixed Huffman codes.
    // One block carries all the data, whatever its size.
    writer.bits(1, 1);
    writer.bits(1, 2);
    for (std::uint8_t b : data) writer.fixedSymbol(b);
    // Symbol 256 ends the block; without it a decoder would read on into the checksum.
    writer.fixedSymbol(256);
    Bytes out = {0x78, 0x01};
    const Bytes body = writer.done();
    out.insert(out.end(), body.begin(), body.end());
    // Adler-32 starts from 1 and 0. The single byte 1 gives a = 2 and b = 2, so the checksum is
    // 0x00020002.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    const std::uint32_t sum = (b << 16) | a;
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(sum >> (8 * i)));
    return out;
}

// Writes a type letter followed by the payload. Scalars have a fixed size, strings carry a 4-byte
// length, and arrays carry three 4-byte fields before their data.
void writeValue(Bytes& out, const FbxValue& v) {
    switch (v.type) {
        case 'I':
            out.push_back('I');
            // The cast to 32 bits keeps the two's complement pattern, so -4 is written as FC FF FF
            // FF.
            putLe(out, static_cast<std::uint32_t>(v.integer), 4);
            return;
        case 'L':
            out.push_back('L');
            putLe(out, static_cast<std::uint64_t>(v.integer), 8);
            return;
        case 'D': {
            out.push_back('D');
            std::uint64_t bits;
            std::memcpy(&bits, &v.number, 8);
            putLe(out, bits, 8);
            return;
        }
        case 'S':
        case 'R':
        case 'N': {
            // The explicit length 2 keeps the zero byte, where a plain C string would end at once.
            // "Body" of class "Model" takes 4 + 2 + 5 = 11 bytes, and goes out under the letter S
            // like other text.
            const std::string text = v.type == 'N' ? v.text + std::string("\0\1", 2) + v.objectClass : v.text;
            out.push_back(v.type == 'R' ? 'R' : 'S');
            putLe(out, text.size(), 4);
            out.insert(out.end(), text.begin(), text.end());
            return;
        }
        // Both array types land here. The elements are first laid out raw, because the header
        // needs the final byte count before the data.
        default: {
            Bytes raw;
            for (double x : v.values) {
                if (v.type == 'd') {
                    std::uint64_t bits;
                    std::memcpy(&bits, &x, 8);
                    putLe(raw, bits, 8);
                } else {
                    putLe(raw, static_cast<std::uint32_t>(static_cast<std::int32_t>(x)), 4);
                }
            }
            // Bytes given in `stored` win over everything and are written untouched; `compressed`
            // then only sets the flag below, so the two must agree for a readable array.
            const Bytes stored = !v.stored.empty() ? v.stored : v.compressed ? zlibStream(raw) : raw;
            out.push_back(static_cast<std::uint8_t>(v.type));
            // The first field counts elements, the third counts bytes as stored. An uncompressed
            // array of 18 doubles has 18, 0 and 144.
            putLe(out, v.declaredLength >= 0 ? static_cast<std::uint64_t>(v.declaredLength) : v.values.size(), 4);
            putLe(out, v.compressed ? 1 : 0, 4);
            putLe(out, stored.size(), 4);
            out.insert(out.end(), stored.begin(), stored.end());
        }
    }
}

// Writes one record and, recursively, its children. The end offset counts from the start of `out`,
// so the buffer must already hold the file from its very first byte.
void writeNode(Bytes& out, const FbxNode& node, bool wide) {
    const int field = wide ? 8 : 4;
    const std::size_t start = out.size();
    // Room for the end offset, the property count and the property bytes, which are known only
    // once the content is written and are patched in at the bottom.
    out.resize(out.size() + static_cast<std::size_t>(3 * field), 0);
    // The name's length has one byte, so a name may have at most 255 characters.
    out.push_back(static_cast<std::uint8_t>(node.name.size()));
    out.insert(out.end(), node.name.begin(), node.name.end());
    const std::size_t propsStart = out.size();
    for (const FbxValue& v : node.props) writeValue(out, v);
    const std::size_t propsBytes = out.size() - propsStart;
    if (!node.children.empty()) {
        for (const FbxNode& child : node.children) writeNode(out, child, wide);
        // An all-zero record closes a list of children: 3 * 4 + 1 = 13 bytes, or 25 with wide
        // fields. A node without children gets none. It lies before the end offset taken below.
        out.resize(out.size() + static_cast<std::size_t>(3 * field + 1), 0);
    }
    patchLe(out, start, out.size(), field);
    patchLe(out, start + static_cast<std::size_t>(field), node.props.size(), field);
    patchLe(out, start + static_cast<std::size_t>(2 * field), propsBytes, field);
}

std::string number(double v) {
    // 17 significant digits bring a double back exactly, so 0.1 prints as 0.10000000000000001. The
    // longest result, with sign and three-digit exponent, is 24 characters and fits.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The text counterpart of writeNode: properties on the node's line, children in braces one tab
// deeper.
void writeText(std::string& out, const FbxNode& node, int depth) {
    const std::string indent(static_cast<std::size_t>(depth), '\t');
    out += indent + node.name + ": ";
    bool first = true;
    bool array = false;
    for (const FbxValue& v : node.props) {
        if (!first) out += ", ";
        first = false;
        switch (v.type) {
            case 'I':
            case 'L':
                out += std::to_string(v.integer);
                break;
            case 'D':
                out += number(v.number);
                break;
            case 'S':
                out += "\"" + v.text + "\"";
                break;
            case 'N':
                out += "\"" + v.objectClass + "::" + v.text + "\"";
                break;
            case 'R':
                out += "\"" + base64Text(Bytes(v.text.begin(), v.text.end())) + "\"";
                break;
            default: {
                array = true;
                out += "*" + std::to_string(v.values.size()) + " {\n" + indent + "\ta: ";
                for (std::size_t i = 0; i < v.values.size(); ++i) {
                    // Breaks the line before every eighth value to keep long arrays readable; the
                    // comma stays at the end of the line before.
                    if (i > 0) out += i % 8 == 0 ? ",\n" + indent + "\t" : ",";
                    out += v.type == 'd' ? number(v.values[i]) : std::to_string(static_cast<std::int64_t>(v.values[i]));
                }
                out += "\n" + indent + "}";
            }
        }
    }
    // An array has already opened and closed the node's braces, so a node with one gets no second
    // block and its children are not written.
    if (!node.children.empty() && !array) {
        out += " {\n";
        for (const FbxNode& child : node.children) writeText(out, child, depth + 1);
        out += indent + "}";
    }
    out += "\n";
}

// The first four strings are fixed columns of a property record, and the values follow from the
// fifth. fbxNumber("X", 2) gives "X", "double", "", "A", 2.
FbxNode property(const std::string& name, const std::string& type, std::vector<FbxValue> values) {
    FbxNode p{"P", {FbxValue::s(name), FbxValue::s(type), FbxValue::s(""), FbxValue::s("A")}, {}};
    for (FbxValue& v : values) p.props.push_back(std::move(v));
    return p;
}

FbxNode text(const std::string& name, const std::string& value) { return {name, {FbxValue::s(value)}, {}}; }

}  // namespace

std::vector<std::uint8_t> fbxBinary(const std::vector<FbxNode>& top, std::uint32_t version) {
    // From version 7500 on, the three header fields of a record are 8 bytes wide instead of 4.
    const bool wide = version >= 7500;
    const char magic[] = "Kaydara FBX Binary  ";
    // sizeof counts the literal's closing zero, which belongs to the signature: 21 bytes, then two
    // more and the version, so the first record starts at offset 27.
    Bytes out(magic, magic + sizeof magic);
    out.push_back(0x1A);
    out.push_back(0x00);
    putLe(out, version, 4);
    for (const FbxNode& node : top) writeNode(out, node, wide);
    out.resize(out.size() + (wide ? 25 : 13) + 16, 0);  // the end of the list, then a footer
    return out;
}

std::string fbxAscii(const std::vector<FbxNode>& top) {
    std::string out = "; FBX 7.4.0 project file\n; written by the tests\n\n";
    for (const FbxNode& node : top) writeText(out, node, 0);
    return out;
}

FbxNode fbxVector(const std::string& name, double x, double y, double z) {
    return property(name, "Lcl Translation", {FbxValue::d(x), FbxValue::d(y), FbxValue::d(z)});
}
FbxNode fbxNumber(const std::string& name, double v) { return property(name, "double", {FbxValue::d(v)}); }
FbxNode fbxInt(const std::string& name, std::int32_t v) { return property(name, "int", {FbxValue::i(v)}); }

FbxNode fbxLayer(const std::string& element, const std::string& mapping, const std::string& valuesName,
                 const std::vector<double>& values, const std::string& indexName,
                 const std::vector<std::int32_t>& index) {
    FbxNode layer{element, {FbxValue::i(0)}, {}};
    layer.children.push_back({"Version", {FbxValue::i(101)}, {}});
    layer.children.push_back(text("MappingInformationType", mapping));
    // An empty index name means one value per mapped element in order, and `index` is then
    // ignored.
    layer.children.push_back(text("ReferenceInformationType", indexName.empty() ? "Direct" : "IndexToDirect"));
    // Material slots must go out as an integer array, though the parameter carries doubles for
    // every kind of layer.
    if (valuesName == "Materials") {
        std::vector<std::int32_t> slots(values.begin(), values.end());
        layer.children.push_back({valuesName, {FbxValue::ints(slots)}, {}});
    } else {
        layer.children.push_back({valuesName, {FbxValue::reals(values)}, {}});
    }
    if (!indexName.empty()) layer.children.push_back({indexName, {FbxValue::ints(index)}, {}});
    return layer;
}

std::int64_t FbxSceneBuilder::object(const std::string& kind, const std::string& name, const std::string& subclass,
                                     std::vector<FbxNode> children) {
    // Ids count up from 1000, so none collides with 0, which stands for the scene's root as a
    // parent. The new object is linked to nothing until connect is called.
    const std::int64_t id = nextId_++;
    objects_.push_back(
        {kind, {FbxValue::l(id), FbxValue::name(name, kind), FbxValue::s(subclass)}, std::move(children)});
    return id;
}

std::int64_t FbxSceneBuilder::model(const std::string& name, const std::string& subclass,
                                    std::vector<FbxNode> properties, std::int64_t parent) {
    const std::int64_t id = object("Model", name, subclass,
                                   {{"Version", {FbxValue::i(232)}, {}}, {"Properties70", {}, std::move(properties)}});
    connect(id, parent);
    return id;
}

std::int64_t FbxSceneBuilder::geometry(std::int64_t model, const std::vector<double>& positions,
                                       const std::vector<std::vector<std::int32_t>>& polygons,
                                       std::vector<FbxNode> layers, bool compressed) {
    std::vector<std::int32_t> index;
    for (const auto& polygon : polygons)
        for (std::size_t i = 0; i < polygon.size(); ++i)
            index.push_back(i + 1 == polygon.size() ? -polygon[i] - 1 : polygon[i]);
    std::vector<FbxNode> children = {{"Vertices", {FbxValue::reals(positions, compressed)}, {}},
                                     {"PolygonVertexIndex", {FbxValue::ints(index)}, {}}};
    for (FbxNode& layer : layers) children.push_back(std::move(layer));
    const std::int64_t id = object("Geometry", "", "Mesh", std::move(children));
    connect(id, model);
    return id;
}

std::int64_t FbxSceneBuilder::material(std::int64_t model, const std::string& name, std::vector<FbxNode> properties) {
    const std::int64_t id = object("Material", name, "", {{"Properties70", {}, std::move(properties)}});
    connect(id, model);
    return id;
}

std::int64_t FbxSceneBuilder::texture(std::int64_t material, const std::string& fileName,
                                      const std::string& relativeName, const std::vector<std::uint8_t>& content) {
    const std::int64_t id =
        object("Texture", "tex", "", {text("FileName", fileName), text("RelativeFilename", relativeName)});
    connect(id, material, "DiffuseColor");
    // Embedded bytes live in a separate Video object linked below the texture. Without content the
    // texture carries only its file names.
    if (!content.empty()) {
        const std::int64_t video =
            object("Video", "tex", "Clip", {text("Filename", fileName), {"Content", {FbxValue::raw(content)}, {}}});
        connect(video, id);
    }
    return id;
}

std::int64_t FbxSceneBuilder::skin(std::int64_t geometry) {
    const std::int64_t id = object("Deformer", "skin", "Skin", {{"Version", {FbxValue::i(101)}, {}}});
    connect(id, geometry);
    return id;
}

// `indexes` and `weights` run in parallel: weights[i] is the pull of this bone on vertex
// indexes[i].
void FbxSceneBuilder::cluster(std::int64_t skin, std::int64_t bone, const std::vector<std::int32_t>& indexes,
                              const std::vector<double>& weights, double bx, double by, double bz) {
    const std::vector<double> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<double> link = identity;
    // The translation sits in elements 12 to 14 of the 16. Rotation and scale stay identity, so
    // this describes bones that are unrotated at bind time.
    link[12] = bx;
    link[13] = by;
    link[14] = bz;
    const std::int64_t id = object("Deformer", "cluster", "Cluster",
                                   {{"Indexes", {FbxValue::ints(indexes)}, {}},
                                    {"Weights", {FbxValue::reals(weights, true)}, {}},
                                    {"Transform", {FbxValue::reals(identity)}, {}},
                                    {"TransformLink", {FbxValue::reals(link)}, {}}});
    connect(id, skin);
    // The bone is the child here, though it also hangs below its parent model; this second link
    // tells which bone moves the cluster.
    connect(bone, id);
}

// "OO" links object to object. "OP" links to a named property of the parent, with the name as a
// fourth value. Neither id is checked against the objects.
void FbxSceneBuilder::connect(std::int64_t child, std::int64_t parent, const std::string& property) {
    FbxNode c{"C", {FbxValue::s(property.empty() ? "OO" : "OP"), FbxValue::l(child), FbxValue::l(parent)}, {}};
    if (!property.empty()) c.props.push_back(FbxValue::s(property));
    connections_.push_back(std::move(c));
}

// Copies the lists, so the builder can be extended and asked again afterwards.
std::vector<FbxNode> FbxSceneBuilder::document() const {
    return {{"FBXHeaderExtension",
             {},
             {{"FBXHeaderVersion", {FbxValue::i(1003)}, {}}, {"FBXVersion", {FbxValue::i(7400)}, {}}}},
            {"GlobalSettings", {}, {{"Version", {FbxValue::i(1000)}, {}}, {"Properties70", {}, settings}}},
            {"Objects", {}, objects_},
            {"Connections", {}, connections_}};
}

std::vector<FbxNode> skinnedFigureFbxScene(bool compressed) {
    FbxSceneBuilder scene;
    const std::int64_t armature = scene.model("Armature", "Null");
    // Translations are relative to the parent, so Hips stands at height 1, Spine at 1.5 and
    // LeftHand at (0.4, 1.7, 0). The cluster calls below repeat the first two as world positions
    // and must change with them.
    const std::int64_t hips = scene.model("Hips", "LimbNode", {fbxVector("Lcl Translation", 0, 1, 0)}, armature);
    const std::int64_t spine = scene.model("Spine", "LimbNode", {fbxVector("Lcl Translation", 0, 0.5, 0)}, hips);
    const std::int64_t hand = scene.model("LeftHand", "LimbNode", {fbxVector("Lcl Translation", 0.4, 0.2, 0)}, spine);
    const std::int64_t body = scene.model("Body", "Mesh", {}, armature);
    const std::vector<double> positions = {-0.2, 0.9, 0, 0.2, 0.9, 0, 0.2,  1.3, 0,
                                           -0.2, 1.3, 0, 0.2, 1.7, 0, -0.2, 1.7, 0};
    std::vector<double> normals;
    // One normal for each polygon corner, not each vertex: two quads of four corners make eight.
    for (int i = 0; i < 8; ++i) normals.insert(normals.end(), {0, 0, 1});
    const std::int64_t bodyGeometry =
        scene.geometry(body, positions, {{0, 1, 2, 3}, {3, 2, 4, 5}},
                       {fbxLayer("LayerElementNormal", "ByPolygonVertex", "Normals", normals),
                        fbxLayer("LayerElementUV", "ByPolygonVertex", "UV", {0, 0, 1, 0, 1, 0.5, 0, 0.5, 1, 1, 0, 1},
                                 "UVIndex", {0, 1, 2, 3, 3, 2, 4, 5}),
                        fbxLayer("LayerElementMaterial", "AllSame", "Materials", {0})},
                       compressed);
    const std::int64_t skin = scene.skin(bodyGeometry);
    // Vertices 2 and 3, the shared edge at height 1.3, get half their weight from each bone, so
    // every vertex's weights add up to 1.
    scene.cluster(skin, hips, {0, 1, 2, 3}, {1, 1, 0.5, 0.5}, 0, 1, 0);
    scene.cluster(skin, spine, {2, 3, 4, 5}, {0.5, 0.5, 1, 1}, 0, 1.5, 0);
    const std::int64_t skinMaterial = scene.material(
        body, "Skin", {property("DiffuseColor", "Color", {FbxValue::d(0.8), FbxValue::d(0.6), FbxValue::d(0.4)})});
    scene.texture(skinMaterial, "C:\\Users\\artist\\skin.png", "skin.png",
                  pngImage(2, 2, {200, 150, 100, 255, 200, 150, 100, 255, 90, 60, 30, 255, 90, 60, 30, 255}));
    const std::int64_t glove = scene.model("Glove", "Mesh", {}, hand);
    const std::int64_t gloveGeometry = scene.geometry(glove, {0, 0, 0, 0.1, 0, 0, 0, 0.1, 0}, {{0, 1, 2}});
    // The same glove mirrored on the other side, held by the spine.
    const std::int64_t mirrored =
        scene.model("GloveMirrored", "Mesh",
                    {fbxVector("Lcl Translation", -0.4, 0.2, 0), fbxVector("Lcl Scaling", -1, 1, 1)}, spine);
    // A second link to the same geometry id gives two models one mesh without writing its data
    // twice; the material is shared the same way below.
    scene.connect(gloveGeometry, mirrored);
    const std::int64_t gloveMaterial = scene.material(
        glove, "Glove", {property("DiffuseColor", "Color", {FbxValue::d(0.1), FbxValue::d(0.2), FbxValue::d(0.9)})});
    scene.texture(gloveMaterial, "C:\\art\\glove.png", "..\\art\\glove.png");
    scene.connect(gloveMaterial, mirrored);
    return scene.document();
}

std::vector<std::uint8_t> skinnedFigureFbx() { return fbxBinary(skinnedFigureFbxScene()); }

}  // namespace ambrel::test
