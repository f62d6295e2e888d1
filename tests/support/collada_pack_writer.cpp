/*
 * Builds skinned COLLADA model packages in memory. colladaText turns a DaeDocument into XML,
 * writing the skin controllers first and the geometries after them, linked by names derived from
 * the mesh id, such as id + "-positions". standardSkeletonDocument supplies joints with their bind
 * matrices, colladaTriangle supplies small skinned meshes, and captainPack joins both with PNG
 * textures into zip entries. Influences refer to joints by position in the document's joint list,
 * so the two must agree.
 */
#include "tests/support/collada_pack_writer.h"

#include <sstream>

#include "tests/support/png_writer.h"

namespace ambrel::test {

namespace {

// The order matters: captainPack picks joints by their position here, 5 for "headjnt" and 10 for
// "rhandjnt". Inserting or moving a name would bind its meshes to other joints.
const char* const kStandardJoints[] = {"kosinull",  "legcentre", "llegjnt",   "rlegjnt",  "sebonjnt", "headjnt",
                                       "happajnt1", "happajnt2", "happajnt3", "lhandjnt", "rhandjnt"};

template <typename T>
std::string joined(const std::vector<T>& values) {
    // Default stream formatting gives floats up to six significant digits, and an empty list gives
    // an empty string.
    std::ostringstream out;
    for (std::size_t i = 0; i < values.size(); ++i) out << (i == 0 ? "" : " ") << values[i];
    return out.str();
}

std::string floatSource(const std::string& id, const std::vector<float>& values, int stride) {
    return "<source id=\"" + id + "\"><float_array id=\"" + id + "-array\" count=\"" + std::to_string(values.size()) +
           "\">" + joined(values) + "</float_array><technique_common><accessor source=\"#" + id + "-array\" stride=\"" +
           std::to_string(stride) + "\"/></technique_common></source>\n";
}

std::string asBytes(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

std::string colladaText(const DaeDocument& d) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
           "<asset><up_axis>Y_UP</up_axis></asset>\n";
    if (d.controllers) {
        out << "<library_controllers>\n";
        for (const DaeMesh& mesh : d.meshes) {
            out << "<controller id=\"" << mesh.id << "-skin\"><skin source=\"#" << mesh.id << "\">\n"
                << "<bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>\n";
            out << "<source id=\"" << mesh.id << "-joints\"><Name_array count=\"" << d.joints.size() << "\">"
                << joined(d.joints) << "</Name_array></source>\n";
            // The skin takes one flat list of 16 floats per joint, repeated in full for each mesh.
            // d.inverseBind must run parallel to d.joints, or a joint is paired with another
            // joint's matrix.
            std::vector<float> matrices;
            for (const std::vector<float>& m : d.inverseBind) matrices.insert(matrices.end(), m.begin(), m.end());
            out << floatSource(mesh.id + "-bind", matrices, 16);
            std::vector<float> weights;
            std::vector<int> counts, v;
            for (const auto& position : mesh.influences) {
                counts.push_back(static_cast<int>(position.size()));
                for (const auto& [joint, weight] : position) {
                    v.push_back(joint);
                    // The index is taken before the weight is appended, so it names the slot that
                    // weight is about to fill. A colladaTriangle on joint 5 gives counts 1 1 2,
                    // weights 1 1 0.5 0.5 and v 5 0 5 1 5 2 0 3.
                    v.push_back(static_cast<int>(weights.size()));
                    weights.push_back(weight);
                }
            }
            out << floatSource(mesh.id + "-weights", weights, 1);
            out << "<joints><input semantic=\"JOINT\" source=\"#" << mesh.id
                << "-joints\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#" << mesh.id << "-bind\"/></joints>\n";
            out << "<vertex_weights count=\"" << counts.size() << "\"><input semantic=\"JOINT\" source=\"#" << mesh.id
                << "-joints\" offset=\"0\"/><input semantic=\"WEIGHT\" source=\"#" << mesh.id
                << "-weights\" offset=\"1\"/>\n<vcount>" << joined(counts) << "</vcount>\n<v>" << joined(v)
                << "</v></vertex_weights>\n</skin></controller>\n";
        }
        out << "</library_controllers>\n";
    }
    out << "<library_geometries>\n";
    for (const DaeMesh& mesh : d.meshes) {
        // Each corner takes three entries of p, so a triangle takes nine, and p.size() / 9 is the
        // triangle count. A polylist must also state its corners per polygon, hence a vcount
        // holding one 3 per triangle.
        out << "<geometry id=\"" << mesh.id << "\" name=\"" << mesh.id << "\"><mesh>\n"
            << floatSource(mesh.id + "-positions", mesh.positions, 3)
            << floatSource(mesh.id + "-normals", mesh.normals, 3) << floatSource(mesh.id + "-uvs", mesh.uvs, 2)
            << "<vertices id=\"" << mesh.id << "-vertices\"><input semantic=\"POSITION\" source=\"#" << mesh.id
            << "-positions\"/></vertices>\n"
            << "<" << (mesh.polylist ? "polylist" : "triangles") << " count=\"" << mesh.p.size() / 9 << "\""
            << (mesh.material.empty() ? std::string() : " material=\"" + mesh.material + "\"") << ">\n"
            << "<input semantic=\"VERTEX\" source=\"#" << mesh.id << "-vertices\" offset=\"0\"/>"
            << "<input semantic=\"NORMAL\" source=\"#" << mesh.id << "-normals\" offset=\"1\"/>"
            << "<input semantic=\"TEXCOORD\" source=\"#" << mesh.id << "-uvs\" offset=\"2\" set=\"0\"/>\n"
            << (mesh.polylist ? "<vcount>" + joined(std::vector<int>(mesh.p.size() / 9, 3)) + "</vcount>" : "") << "<p>"
            << joined(mesh.p) << "</p></" << (mesh.polylist ? "polylist" : "triangles") << ">\n</mesh></geometry>\n";
    }
    // d.libraries goes in verbatim and unescaped, so it must already be well-formed XML elements.
    out << "</library_geometries>\n" << d.libraries << "</COLLADA>\n";
    return out.str();
}

DaeMesh colladaTriangle(const std::string& id, const std::string& material, int joint, float shift) {
    DaeMesh mesh;
    mesh.id = id;
    mesh.material = material;
    mesh.positions = {shift, 0, 0, shift + 1, 0, 0, shift, 1, 0};
    mesh.normals = {0, 0, 1};
    mesh.uvs = {0, 0, 1, 0, 0.25f, 0.75f};
    // One normal serves the three corners, so the middle index of each triple stays 0 while
    // position and uv run 0, 1, 2.
    mesh.p = {0, 0, 0, 1, 0, 1, 2, 0, 2};
    // The third position is split half and half between `joint` and joint 0, which gives the
    // influence lists unequal lengths.
    mesh.influences = {{{joint, 1.0f}}, {{joint, 1.0f}}, {{joint, 0.5f}, {0, 0.5f}}};
    return mesh;
}

DaeDocument standardSkeletonDocument() {
    DaeDocument d;
    for (int i = 0; i < 11; ++i) {
        d.joints.push_back(kStandardJoints[i]);
        // In this row-major matrix the fourth element is the x translation, so each joint's matrix
        // can be told from the others.
        d.inverseBind.push_back({1, 0, 0, static_cast<float>(i), 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    }
    return d;
}

std::vector<ZipEntry> captainPack(const std::string& model, bool controllers) {
    DaeDocument d = standardSkeletonDocument();
    d.controllers = controllers;
    constexpr int kHead = 5, kRightHand = 10;
    // Shifts of 0, 2 and 4 keep the triangles apart along x: they span 0 to 1, 2 to 3 and 4 to 5.
    d.meshes = {colladaTriangle(model + "-body", "body_m", 1), colladaTriangle(model + "-head", "head_m", kHead, 2),
                colladaTriangle(model + "-glass", "naka_m", kRightHand, 4)};
    std::vector<std::uint8_t> body, head;
    // Eight pixels of four bytes fill the 4 x 2 image. i * 30 ends at 210, so the cast loses
    // nothing and no two pixels are equal.
    for (int i = 0; i < 8; ++i) body.insert(body.end(), {static_cast<std::uint8_t>(i * 30), 40, 50, 255});
    for (int i = 0; i < 4; ++i) head.insert(head.end(), {200, static_cast<std::uint8_t>(i * 60), 10, 128});
    return {{"model/" + model + ".dae", colladaText(d)},
            {"model/" + model + "_body.png", asBytes(pngImage(4, 2, body))},
            {"model/" + model + "_head.png", asBytes(pngImage(2, 2, head))}};
}

}  // namespace ambrel::test
