// COLLADA documents: the up axis turned to the game's, the visual scene walked with its node
// transforms and geometry instances, and the import's summary.
#include <cmath>

#include "maplib/document/text_table.h"
#include "maplib/meshimport/dae_import.h"
#include "platform/files.h"

namespace am {
namespace {

constexpr float kDegreesToRadians = 3.1415927f / 180.0f;
// Below this length a rotation axis is treated as having no direction, as dividing by it would
// give useless or infinite components.
constexpr float kMinAxisLength = 0.000001f;
// The largest document read, bounded before it is held whole (the tree keeps its text besides).
constexpr std::size_t kMaxDaeBytes = std::size_t(256) << 20;

// "#node1" becomes "node1", the form in which ids are indexed; a url without "#" is looked up as
// it is.
std::string withoutHash(const std::string& url) { return !url.empty() && url[0] == '#' ? url.substr(1) : url; }

// Null for an id that is not in the document; visitNode then skips that instance and carries on.
const XmlNode* lookUp(const DaeImport& import, const std::string& url) {
    const auto it = import.ids.find(withoutHash(url));
    return it == import.ids.end() ? nullptr : it->second;
}

// Combines the import scale with the turn to Y up, so node transforms below it need to know of
// neither. A missing or different axis text counts as Y up. Both turns are pure rotations, so with
// a positive scale they keep the winding of the faces.
Mat4 rootMatrix(const XmlNode& collada, float s) {
    std::string axis;
    if (const XmlNode* asset = firstChild(collada, "asset")) {
        if (const XmlNode* up = firstChild(*asset, "up_axis")) axis = withoutBlanks(up->text);
    }
    Mat4 m;
    m.m = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1};
    if (axis == "Z_UP") {
        m.m = {s, 0, 0, 0, 0, 0, s, 0, 0, -s, 0, 0, 0, 0, 0, 1};  // (x, y, z) -> (x, z, -y)
    } else if (axis == "X_UP") {
        // With s = 2 the up vector (1, 0, 0) becomes (0, 2, 0).
        m.m = {0, -s, 0, 0, s, 0, 0, 0, 0, 0, s, 0, 0, 0, 0, 1};  // (x, y, z) -> (-y, x, z)
    }
    return m;
}

// Multiplies the node's transform elements in document order, so the last one written acts on a
// point first: "translate 5 0 0" followed by "scale 2 2 2" takes x = 1 to 2 and then to 7. An
// element with too few numbers, or of another kind, contributes nothing.
Mat4 localTransform(const XmlNode& node) {
    Mat4 local;
    for (const XmlNode& c : node.children) {
        Mat4 t;
        if (c.name == "matrix") {
            const std::vector<float> v = parseFloatList(c.text);
            if (v.size() < 16) continue;
            // The document writes matrices row by row, the same layout as Mat4, so the numbers are
            // copied without transposing.
            for (std::size_t i = 0; i < 16; ++i) t.m[i] = v[i];
        } else if (c.name == "rotate") {
            const std::vector<float> v = parseFloatList(c.text);
            if (v.size() < 4) continue;
            const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            // Written as a negated comparison so that a NaN length is skipped along with one near
            // zero.
            if (!(length >= kMinAxisLength)) continue;
            const float x = v[0] / length;
            const float y = v[1] / length;
            const float z = v[2] / length;
            const float a = v[3] * kDegreesToRadians;
            const float cs = std::cos(a);
            const float sn = std::sin(a);
            const float k = 1.0f - cs;
            // Rotation about a unit axis, angle in degrees in the document. For axis (0, 0, 1) and
            // 90 degrees, cs = 0, sn = 1 and k = 1, which takes (1, 0, 0) to (0, 1, 0).
            t.m = {cs + x * x * k,
                   x * y * k - z * sn,
                   x * z * k + y * sn,
                   0,
                   x * y * k + z * sn,
                   cs + y * y * k,
                   y * z * k - x * sn,
                   0,
                   x * z * k - y * sn,
                   y * z * k + x * sn,
                   cs + z * z * k,
                   0,
                   0,
                   0,
                   0,
                   1};
        } else if (c.name == "translate") {
            const std::vector<float> v = parseFloatList(c.text);
            if (v.size() < 3) continue;
            t.at(0, 3) = v[0];
            t.at(1, 3) = v[1];
            t.at(2, 3) = v[2];
        } else if (c.name == "scale") {
            const std::vector<float> v = parseFloatList(c.text);
            if (v.size() < 3) continue;
            t.at(0, 0) = v[0];
            t.at(1, 1) = v[1];
            t.at(2, 2) = v[2];
        } else {
            continue;
        }
        // The new factor goes on the right; swapping the operands would reverse the order in which
        // the transforms apply.
        local = local * t;
    }
    return local;
}

}  // namespace

// The product applies b first and a second, which is why visitNode writes parent * local.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.at(i, k) * b.at(k, j);
            r.at(i, j) = sum;
        }
    }
    return r;
}

void visitNode(DaeImport& import, const XmlNode& node, const Mat4& parent, int depth) {
    // The depth limit also ends instance_node chains that lead back to themselves; the visit
    // budget ends chains that fan out.
    if (depth > kMaxDaeDepth || import.overBudget) return;
    // The counter rises before the test, so visit 200000 still runs and the next one sets the
    // flag. The flag then unwinds the whole recursion, and readDae reports an error instead of
    // delivering part of a scene.
    if (++import.nodeVisits > kMaxDaeNodeVisits) {
        import.overBudget = true;
        return;
    }
    const Mat4 world = parent * localTransform(node);
    for (const XmlNode& c : node.children) {
        // Tested again for each child, since an earlier sibling's subtree may have used up the
        // budget.
        if (import.overBudget) return;
        if (c.name == "node") {
            visitNode(import, c, world, depth + 1);
        } else if (c.name == "instance_node") {
            if (const XmlNode* target = lookUp(import, getAttr(c, "url"))) visitNode(import, *target, world, depth + 1);
        } else if (c.name == "instance_geometry") {
            // Maps the material symbols used inside the geometry to the materials of this one
            // instance. It is built afresh each time, so two instances of a geometry can look
            // different; a repeated symbol keeps its last target.
            std::map<std::string, std::string> binding;
            if (const XmlNode* bind = firstChild(c, "bind_material")) {
                if (const XmlNode* technique = firstChild(*bind, "technique_common")) {
                    for (const XmlNode& m : technique->children) {
                        if (m.name == "instance_material") binding[getAttr(m, "symbol")] = getAttr(m, "target");
                    }
                }
            }
            if (const XmlNode* geometry = lookUp(import, getAttr(c, "url")))
                readGeometry(import, *geometry, world, binding);
        }
    }
}

// Reads and indexes the document, walks its scene into `out`, and then cleans and sums up the
// result. Both outputs are reset first, but a failure after the walk can leave them partly filled,
// so they count only when true is returned.
bool readDae(const std::string& path, float scale, ambrel::MeshModInput& out, ObjInfo& info, std::string& err) {
    out = ambrel::MeshModInput{};
    info = ObjInfo{};
    // Only a regular file: a pipe or a device chosen by mistake could block or never end.
    const ambrel::platform::BoundedRead read = ambrel::platform::readRegularFile(path, kMaxDaeBytes);
    if (read.status != ambrel::platform::BoundedReadStatus::ok) {
        err = ambrel::tr("no se puede abrir el archivo");
        return false;
    }
    XmlNode root;
    const bool parsed = parseXml(read.text, root);
    const XmlNode* collada = firstChild(root, "COLLADA");
    if (!parsed || collada == nullptr) {
        err = ambrel::tr("no es un archivo Collada (.dae) válido");
        return false;
    }
    DaeImport import(out, info);
    import.baseDir = parentFolder(path);
    if (const std::string id = getAttr(*collada, "id"); !id.empty()) import.ids.emplace(id, collada);
    for (const XmlNode& c : collada->children) indexIds(c, import.ids);
    const Mat4 root4 = rootMatrix(*collada, scale);

    // Three sources in order of preference: the scene the document names, the first visual scene
    // in its library, and, with no scene at all, each geometry of the geometry library placed once
    // with the root matrix and no material binding.
    const XmlNode* scene = nullptr;
    if (const XmlNode* s = firstChild(*collada, "scene")) {
        if (const XmlNode* instance = firstChild(*s, "instance_visual_scene")) {
            scene = findById(import.ids, getAttr(*instance, "url"));
        }
    }
    if (scene == nullptr) {
        if (const XmlNode* library = firstChild(*collada, "library_visual_scenes"))
            scene = firstChild(*library, "visual_scene");
    }
    if (scene != nullptr) {
        visitNode(import, *scene, root4, 0);
    } else if (const XmlNode* geometries = firstChild(*collada, "library_geometries")) {
        for (const XmlNode& g : geometries->children) {
            if (g.name == "geometry") readGeometry(import, g, root4, {});
            if (import.overBudget) break;
        }
    }
    // Has to come before the other checks: a walk that was cut short may well have produced
    // triangles and would otherwise pass as a complete model.
    if (import.overBudget) {
        err = ambrel::tr("la escena tiene demasiados nodos o caras para importarla");
        return false;
    }
    // Dropping precedes the empty test, so a document whose faces are all non-finite is refused
    // rather than accepted with nothing in it.
    const std::uint64_t notNumbers = dropNonFiniteFaces(out);
    if (out.triangles.empty()) {
        err = ambrel::tr("el archivo no tiene caras (¿es un .dae con mallas?)");
        return false;
    }
    if (import.removedLayers > 0) {
        info.warnings += std::string(ambrel::tr("Capas repetidas que se han quitado (sombras encima de la malla): ")) +
                         std::to_string(import.removedLayers) + "\n";
    }
    if (import.skippedFaces > 0) {
        info.warnings +=
            std::string(ambrel::tr("Caras que no se pudieron leer: ")) + std::to_string(import.skippedFaces) + "\n";
    }
    noteNonFiniteFaces(notNumbers, info);
    finishInfo(out, info);
    return true;
}

}  // namespace am
