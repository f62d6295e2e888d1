// The FBX importer's scene: objects and their connections, the models' transforms (pre- and
// post-rotation, pivots and offsets, the geometric transform), the file's axes turned to
// right-handed +Y up, geometry layers, skin clusters, materials and their textures, baked into
// triangles in the file's default pose. Walks over the file's links are bounded, so a cyclic
// parent chain ends.
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <filesystem>
#include <new>
#include <unordered_map>

#include "game/shell/paths/path_text.h"
#include "maplib/pack/zip_archive.h"
#include "tools/rozodevoda/import/fbx_document.h"
#include "tools/rozodevoda/import/gltf_document.h"
#include "tools/rozodevoda/import/maker_language.h"
#include "tools/rozodevoda/import/model_import.h"
#include "tools/rozodevoda/import/texture_load.h"

namespace mm {
namespace fbx {
namespace {

using Vec3d = std::array<double, 3>;
constexpr double kPi = 3.14159265358979323846;
constexpr int kJointSlots = 4;

// Three rows of four in double precision, translation in the fourth column; a * b applies b first.
struct Affine {
    // Starts as the identity, so the functions below set only the elements in which they differ
    // from it.
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    Affine operator*(const Affine& b) const {
        Affine r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) {
                // The missing fourth row stands for 0 0 0 1, so this matrix's own translation
                // enters the last column alone.
                double v = j == 3 ? m[i][3] : 0.0;
                for (int k = 0; k < 3; ++k) v += m[i][k] * b.m[k][j];
                r.m[i][j] = v;
            }
        return r;
    }
    Vec3d point(const Vec3d& p) const {
        Vec3d r{};
        for (int i = 0; i < 3; ++i) r[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3];
        return r;
    }
    // Leaves the translation out, as a direction has no place.
    Vec3d direction(const Vec3d& d) const {
        Vec3d r{};
        for (int i = 0; i < 3; ++i) r[i] = m[i][0] * d[0] + m[i][1] * d[1] + m[i][2] * d[2];
        return r;
    }
    // Of the linear part only. A negative value means the transform mirrors, which bakeNode uses
    // to correct the winding.
    double determinant() const {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    }
    // The identity for a matrix that has none.
    Affine inverse() const {
        const double det = determinant();
        if (std::fabs(det) <= 1e-12) return Affine{};
        Affine r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Taking the indices cyclically gives each cofactor its sign without a separate
                // table; rows come from `j` and columns from `i`, which transposes the result as
                // an inverse needs.
                const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
                r.m[i][j] = (m[a][c] * m[b][d] - m[a][d] * m[b][c]) / det;
            }
        // Needs the inverted linear part, so it comes last. Doubling with a move of 4 inverts to
        // halving with a move of -2: 10 goes to 24 and back to 10.
        for (int i = 0; i < 3; ++i) r.m[i][3] = -(r.m[i][0] * m[0][3] + r.m[i][1] * m[1][3] + r.m[i][2] * m[2][3]);
        return r;
    }
    // The inverse transpose of the linear part, for normals.
    Affine forNormals() const {
        // Under uneven scaling a normal turned like a point would no longer stand upright on its
        // surface. With scale (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0); its length
        // changes, so bakeNode normalises afterwards.
        const Affine inv = inverse();
        Affine r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r.m[i][j] = inv.m[j][i];
        return r;
    }
};

Affine translation(const Vec3d& t) {
    Affine r;
    for (int i = 0; i < 3; ++i) r.m[i][3] = t[i];
    return r;
}

Affine scaling(const Vec3d& s) {
    Affine r;
    for (int i = 0; i < 3; ++i) r.m[i][i] = s[i];
    return r;
}

Affine axisRotation(int axis, double degrees) {
    Affine r;
    const double c = std::cos(degrees * kPi / 180.0), s = std::sin(degrees * kPi / 180.0);
    // The two axes after `axis` in cyclic order make a positive angle right-handed for all three:
    // 90 degrees about axis 2 takes +X to +Y.
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    r.m[a][a] = c;
    r.m[a][b] = -s;
    r.m[b][a] = s;
    r.m[b][b] = c;
    return r;
}

// Euler angles in degrees; the order names the axis turned first (0 XYZ, 1 XZY, 2 YZX, 3 YXZ,
// 4 ZXY, 5 ZYX).
Affine eulerRotation(const Vec3d& degrees, std::int64_t order) {
    static constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    // An order outside 0 to 5 is read as XYZ.
    const int* axes = kOrders[order >= 0 && order < 6 ? order : 0];
    Affine r;
    // Multiplying from the left makes the axis named first act first. The angles are looked up by
    // axis, not by turn.
    for (int i = 0; i < 3; ++i) r = axisRotation(axes[i], degrees[static_cast<std::size_t>(axes[i])]) * r;
    return r;
}

// A 4x4 matrix stored column by column.
Affine fromColumns(const std::vector<double>& v) {
    Affine r;
    // Too short or missing an array gives the identity. Otherwise the element of row i and column
    // j sits at j * 4 + i, so the translation is in 12, 13 and 14.
    if (v.size() < 16) return r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = v[static_cast<std::size_t>(j * 4 + i)];
    return r;
}

// `node` points into the document tree, which has to outlive the scene.
struct Object {
    const Node* node = nullptr;
    std::int64_t id = 0;
    std::string kind;  // the record's name: "Model", "Geometry", "Material", ...
    std::string name;
    std::string subclass;
};

// Both ends are indices into `objects_`, not file ids. `property` names the parent's property the
// child feeds, and is empty when the connection names none.
struct Link {
    std::size_t child;
    std::size_t parent;
    std::string property;
};

// "Name\0\1Class" in binary files, "Class::Name" in text ones.
std::string objectName(const std::string& raw) {
    // The length 2 is needed: built from the literal alone, the string would end at its leading
    // zero and be empty, and find would then match at position 0.
    const std::size_t zero = raw.find(std::string("\0\1", 2));
    if (zero != std::string::npos) return raw.substr(0, zero);
    const std::size_t colons = raw.find("::");
    if (colons != std::string::npos) return raw.substr(colons + 2);
    return raw;
}

// Records may be shorter than expected, so a missing property is nullptr rather than a read past
// the vector.
const Property* prop(const Node& node, std::size_t i) { return i < node.props.size() ? &node.props[i] : nullptr; }

// The "P" record `name` of an object's property table.
const Node* findP(const Node& object, const char* name) {
    const Node* table = object.child("Properties70");
    if (table == nullptr) return nullptr;
    for (const Node& p : table->children)
        if (p.name == "P" && !p.props.empty() && p.props[0].text == name) return &p;
    return nullptr;
}

// A "P" record holds its name in property 0 and its value from property 4 on.
double pNumber(const Node& object, const char* name, double fallback) {
    const Node* p = findP(object, name);
    const Property* value = p != nullptr ? prop(*p, 4) : nullptr;
    return value != nullptr ? value->number : fallback;
}

// Three numbers in properties 4 to 6, hence at least seven properties; a shorter record counts as
// absent.
Vec3d pVector(const Node& object, const char* name, const Vec3d& fallback) {
    const Node* p = findP(object, name);
    if (p == nullptr || p->props.size() < 7) return fallback;
    return {p->props[4].number, p->props[5].number, p->props[6].number};
}

// Points at the values in the tree without copying them; nullptr when the child is missing or its
// first property is no array.
const std::vector<double>* arrayOf(const Node& node, const char* childName) {
    const Node* c = node.child(childName);
    if (c == nullptr || c->props.empty() || !c->props[0].isArray()) return nullptr;
    return &c->props[0].values;
}

std::string textOf(const Node& node, const char* childName) {
    const Node* c = node.child(childName);
    return c != nullptr && !c->props.empty() ? c->props[0].text : std::string();
}

// One layer element of a geometry: its values by polygon corner, vertex, polygon or all alike,
// directly or through an index array.
struct Layer {
    // Both pointers lead into the document tree. A null `values` means the geometry has no such
    // layer; a null `index` means the values are addressed directly.
    const std::vector<double>* values = nullptr;
    const std::vector<double>* index = nullptr;
    int components = 0;
    enum Mapping { kByCorner, kByVertex, kByPolygon, kAllSame } mapping = kByCorner;

    bool exists() const { return values != nullptr; }
    // False when the element gives no value there (an index outside its arrays).
    bool get(std::size_t polygon, std::size_t corner, std::size_t vertex, double* out) const {
        // Also keeps an absent layer, whose `components` is 0, away from the division below. On
        // false `out` is left untouched, and callers rely on that for their defaults.
        if (values == nullptr) return false;
        std::size_t i = mapping == kByCorner    ? corner
                        : mapping == kByVertex  ? vertex
                        : mapping == kByPolygon ? polygon
                                                : 0;
        if (index != nullptr) {
            if (i >= index->size()) return false;
            const double at = (*index)[i];
            // File indices are doubles here. The negated comparison also drops NaN, and the upper
            // test keeps the cast within range; whether the whole group of values exists is tested
            // below.
            if (!(at >= 0.0) || at >= static_cast<double>(values->size())) return false;
            i = static_cast<std::size_t>(at);
        }
        const std::size_t n = static_cast<std::size_t>(components);
        // Counts whole groups, so leftover numbers at the end are never read. For UVs with two
        // components, entry 3 is values 6 and 7.
        if (i >= values->size() / n) return false;
        for (std::size_t c = 0; c < n; ++c) out[c] = (*values)[i * n + c];
        return true;
    }
};

Layer readLayer(const Node& geometry, const char* element, const char* valuesName, const char* indexName,
                int components) {
    // A geometry may have several layers of one kind. The one numbered 0 is taken, or else the
    // first in the file.
    const Node* chosen = nullptr;
    for (const Node& c : geometry.children) {
        if (c.name != element) continue;
        if (chosen == nullptr || (!c.props.empty() && c.props[0].integer == 0)) chosen = &c;
        if (!c.props.empty() && c.props[0].integer == 0) break;
    }
    Layer layer;
    if (chosen == nullptr) return layer;
    layer.values = arrayOf(*chosen, valuesName);
    layer.components = components;
    const std::string mapping = textOf(*chosen, "MappingInformationType");
    const std::string reference = textOf(*chosen, "ReferenceInformationType");
    if (mapping == "ByVertice" || mapping == "ByVertex" || mapping == "ByControlPoint")
        layer.mapping = Layer::kByVertex;
    else if (mapping == "ByPolygon")
        layer.mapping = Layer::kByPolygon;
    else if (mapping == "AllSame")
        layer.mapping = Layer::kAllSame;
    // Without `indexName` the reference type is ignored. Materials are read so, because their
    // values are slot numbers themselves.
    if (indexName != nullptr && (reference == "IndexToDirect" || reference == "Index")) {
        // Indexed values without their index give nothing.
        layer.index = arrayOf(*chosen, indexName);
        if (layer.index == nullptr) layer.values = nullptr;
    }
    return layer;
}

// Twice the polygon's area along the way it faces (counter-clockwise corners face the viewer).
Vec3d polygonNormal(const std::vector<Vec3d>& outline) {
    // Summing over the edges works for concave and slightly bent outlines too, where the cross
    // product at a single corner could point the wrong way. The unit square in X and Y gives (0,
    // 0, 2).
    Vec3d normal{0, 0, 0};
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const Vec3d& p = outline[k];
        const Vec3d& q = outline[(k + 1) % outline.size()];
        normal[0] += (p[1] - q[1]) * (p[2] + q[2]);
        normal[1] += (p[2] - q[2]) * (p[0] + q[0]);
        normal[2] += (p[0] - q[0]) * (p[1] + q[1]);
    }
    return normal;
}

// A polygon's triangles as corner indices in its own winding: ears are clipped in the plane the
// polygon faces, so concave outlines stay inside themselves; a polygon with no plane, or too
// many corners to search, is cut as a fan from its first corner.
std::vector<std::array<std::size_t, 3>> triangulate(const std::vector<Vec3d>& outline) {
    // A clip may test each corner against all the others, so the work grows steeply with the
    // number of corners.
    constexpr std::size_t kMaxClipped = 32;
    std::vector<std::array<std::size_t, 3>> out;
    const std::size_t n = outline.size();
    const Vec3d normal = polygonNormal(outline);
    // The axis with the largest normal component is left out of the flat view, so the outline is
    // not seen edge-on and does not collapse to a line.
    std::size_t drop = 0;
    for (std::size_t a = 1; a < 3; ++a)
        if (std::fabs(normal[a]) > std::fabs(normal[drop])) drop = a;
    std::vector<std::size_t> left(n);
    for (std::size_t k = 0; k < n; ++k) left[k] = k;
    if (n > 3 && n <= kMaxClipped && std::fabs(normal[drop]) > 1e-12) {
        const std::size_t u = (drop + 1) % 3, w = (drop + 2) % 3;
        // Seen from the far side the winding appears reversed. The sign undoes that, so a positive
        // cross product means a convex corner for either facing.
        const double facing = normal[drop] > 0 ? 1.0 : -1.0;
        auto cross = [&](std::size_t a, std::size_t b, std::size_t c) {
            const Vec3d &pa = outline[a], &pb = outline[b], &pc = outline[c];
            return facing * ((pb[u] - pa[u]) * (pc[w] - pa[w]) - (pb[w] - pa[w]) * (pc[u] - pa[u]));
        };
        // A clip takes one corner away and adds one triangle, so n corners give n - 2 triangles
        // together with the last one cut below.
        while (left.size() > 3) {
            bool clipped = false;
            // Starts at the second corner and comes to the first one last. A convex quad is thus
            // cut as (0, 1, 2) and (0, 2, 3), the same as a fan.
            for (std::size_t i = 1; i <= left.size() && !clipped; ++i) {
                const std::size_t at = i % left.size();
                const std::size_t a = left[(at + left.size() - 1) % left.size()], b = left[at],
                                  c = left[(at + 1) % left.size()];
                if (cross(a, b, c) <= 0) continue;
                bool inside = false;
                // An ear must hold no other remaining corner; one lying exactly on its edge counts
                // as inside.
                for (std::size_t other : left)
                    if (other != a && other != b && other != c && cross(a, b, other) >= 0 && cross(b, c, other) >= 0 &&
                        cross(c, a, other) >= 0)
                        inside = true;
                if (inside) continue;
                out.push_back({a, b, c});
                left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
                clipped = true;
            }
            // An outline that crosses itself may have no ear left. Its remaining corners go to the
            // fan, so the loop ends in any case.
            if (!clipped) break;
        }
    }
    // Serves triangles, the last three corners after clipping, and the outlines that were not
    // clipped. Fewer than three corners give nothing.
    for (std::size_t k = 1; k + 1 < left.size(); ++k) out.push_back({left[0], left[k], left[k + 1]});
    return out;
}

// `cluster` indexes the parallel lists of Skin, not the model's bones.
struct SkinWeight {
    std::size_t cluster;
    double weight;
};

// Reads one document into one model and is used once. It works on indices into `objects_`; the
// per-object lists have the same length and are filled by the read methods in build's order.
class Scene {
public:
    Scene(const Node& root, ImpModel& model) : root_(root), model_(model) {}

    void build() {
        // The order matters: transforms start from the axes, bone positions come from the world
        // transforms, and baking needs the bones and the materials' indices.
        readObjects();
        readAxes();
        readTransforms();
        readBones();
        readMaterials();
        for (std::size_t m : models_) bakeNode(m);
        model_.hasSkeleton = !model_.bones.empty();
    }

private:
    void readObjects() {
        const Node* objects = root_.child("Objects");
        if (objects != nullptr) {
            for (const Node& node : objects->children) {
                Object object;
                object.node = &node;
                object.kind = node.name;
                if (const Property* id = prop(node, 0)) object.id = id->integer;
                if (const Property* name = prop(node, 1)) object.name = objectName(name->text);
                if (const Property* subclass = prop(node, 2)) object.subclass = subclass->text;
                // For a repeated id emplace keeps the first object, so connections that name the
                // id reach that one.
                byId_.emplace(object.id, objects_.size());
                if (object.kind == "Model") models_.push_back(objects_.size());
                objects_.push_back(std::move(object));
            }
        }
        // Sized only now that all objects are known. The connections also wait until here, since
        // they may name objects in any order.
        parentModel_.assign(objects_.size(), kNone);
        linksBelow_.assign(objects_.size(), {});
        const Node* connections = root_.child("Connections");
        if (connections == nullptr) return;
        for (const Node& c : connections->children) {
            // Property 1 is the child's id, 2 the parent's, and 3, when present, the parent's
            // property.
            if (c.name != "C" || c.props.size() < 3) continue;
            const auto child = byId_.find(c.props[1].integer);
            const auto parent = byId_.find(c.props[2].integer);
            // An id that belongs to no object, such as 0 for the scene's root, drops the
            // connection; a model linked only there stays without a parent.
            if (child == byId_.end() || parent == byId_.end()) continue;
            Link link{child->second, parent->second, c.props.size() > 3 ? c.props[3].text : std::string()};
            // The first model linked as parent counts, and a link to itself does not. Longer loops
            // can still arise and are dealt with where parents are followed.
            if (objects_[link.child].kind == "Model" && objects_[link.parent].kind == "Model" &&
                parentModel_[link.child] == kNone && link.child != link.parent)
                parentModel_[link.child] = link.parent;
            links_.push_back(std::move(link));
        }
        for (std::size_t l = 0; l < links_.size(); ++l) linksBelow_[links_[l].parent].push_back(l);
    }

    // Objects of `kind` linked below `parent`, in the connections' order.
    std::vector<std::size_t> childrenOf(std::size_t parent, const char* kind, const char* subclass = nullptr) const {
        // Keeping the connections' order matters: it numbers the material slots and decides which
        // geometry, skin or bone is the first.
        std::vector<std::size_t> out;
        for (std::size_t l : linksBelow_[parent]) {
            const Link& link = links_[l];
            if (objects_[link.child].kind == kind && (subclass == nullptr || objects_[link.child].subclass == subclass))
                out.push_back(link.child);
        }
        return out;
    }

    // GlobalSettings name the file's right, up and front axes; the scene turns so they become +X,
    // +Y and +Z. A table that names one axis twice is left as it stands.
    void readAxes() {
        const Node* settings = root_.child("GlobalSettings");
        if (settings == nullptr) return;
        // Missing entries stand for a file that is already right-handed with +Y up, so the turn
        // becomes the identity.
        const double axis[3] = {pNumber(*settings, "CoordAxis", 0), pNumber(*settings, "UpAxis", 1),
                                pNumber(*settings, "FrontAxis", 2)};
        const double sign[3] = {pNumber(*settings, "CoordAxisSign", 1), pNumber(*settings, "UpAxisSign", 1),
                                pNumber(*settings, "FrontAxisSign", 1)};
        // Collected apart from `axes_`, so a table found bad in a later row leaves the identity in
        // place.
        Affine turn;
        bool used[3] = {false, false, false};
        for (int row = 0; row < 3; ++row) {
            if (!(axis[row] >= 0 && axis[row] <= 2)) return;
            const int a = static_cast<int>(axis[row]);
            if (used[a]) return;
            used[a] = true;
            // Each row picks one file axis. A Z-up file with up axis 2, front axis 1 and front
            // sign -1 turns (x, y, z) into (x, z, -y).
            for (int c = 0; c < 3; ++c) turn.m[row][c] = c == a ? (sign[row] < 0 ? -1.0 : 1.0) : 0.0;
        }
        axes_ = turn;
    }

    Affine localTransform(const Node& model) const {
        const Vec3d zero{0, 0, 0}, one{1, 1, 1};
        // The order applies to the local rotation alone; pre- and post-rotation are turned as XYZ.
        const auto order = static_cast<std::int64_t>(pNumber(model, "RotationOrder", 0));
        const Vec3d rotationPivot = pVector(model, "RotationPivot", zero);
        const Vec3d scalingPivot = pVector(model, "ScalingPivot", zero);
        const Vec3d negRotationPivot{-rotationPivot[0], -rotationPivot[1], -rotationPivot[2]};
        const Vec3d negScalingPivot{-scalingPivot[0], -scalingPivot[1], -scalingPivot[2]};
        // The rightmost factor acts on a point first: scaling about its pivot, then rotation about
        // its own, then the moves. A 90 degree turn about Z with the rotation pivot at (1, 0, 0)
        // takes (2, 0, 0) to (1, 0, 0), then (0, 1, 0), and back to (1, 1, 0).
        return translation(pVector(model, "Lcl Translation", zero)) *
               translation(pVector(model, "RotationOffset", zero)) * translation(rotationPivot) *
               eulerRotation(pVector(model, "PreRotation", zero), 0) *
               eulerRotation(pVector(model, "Lcl Rotation", zero), order) *
               eulerRotation(pVector(model, "PostRotation", zero), 0).inverse() * translation(negRotationPivot) *
               translation(pVector(model, "ScalingOffset", zero)) * translation(scalingPivot) *
               scaling(pVector(model, "Lcl Scaling", one)) * translation(negScalingPivot);
    }

    // Every model's world transform, its parents first; a parent chain that comes back on itself
    // is cut where it closes.
    void readTransforms() {
        world_.assign(objects_.size(), Affine{});
        std::vector<std::uint8_t> done(objects_.size(), 0);
        std::vector<std::uint8_t> onPath(objects_.size(), 0);
        std::vector<std::size_t> chain;
        for (std::size_t m : models_) {
            chain.clear();
            std::size_t at = m;
            // Climbs until there is no parent, a finished one, or one already met on this climb.
            // The chain therefore runs from the model upwards.
            while (at != kNone && !done[at] && !onPath[at]) {
                onPath[at] = 1;
                chain.push_back(at);
                at = parentModel_[at];
            }
            const bool closed = at != kNone && onPath[at];
            // Works from the top down, so a parent's transform is finished before its child
            // multiplies by it.
            for (std::size_t i = chain.size(); i-- > 0;) {
                const std::size_t n = chain[i];
                const std::size_t parent = parentModel_[n];
                // When the chain closes on itself, its topmost entry counts as a root: with A
                // below B, B below C and C below A, a climb from A makes C the root.
                const bool rootHere = parent == kNone || (closed && i + 1 == chain.size());
                // The turn of the axes enters once, at the root, and reaches the descendants
                // through their parents.
                world_[n] = (rootHere ? axes_ : world_[parent]) * localTransform(*objects_[n].node);
                done[n] = 1;
            }
            // Has to be cleared: a later climb that stops at one of these finished models would
            // otherwise take it for a loop and lose its parent.
            for (std::size_t n : chain) onPath[n] = 0;
        }
    }

    // The geometric transform moves only the node's own mesh. Its children do not inherit it, so
    // it is applied here and kept out of `world_`.
    Affine geometryToWorld(std::size_t m) const {
        const Node& node = *objects_[m].node;
        const Vec3d zero{0, 0, 0}, one{1, 1, 1};
        return world_[m] * translation(pVector(node, "GeometricTranslation", zero)) *
               eulerRotation(pVector(node, "GeometricRotation", zero), 0) *
               scaling(pVector(node, "GeometricScaling", one));
    }

    static bool isLimbClass(const std::string& subclass) {
        return subclass == "LimbNode" || subclass == "Limb" || subclass == "Root";
    }

    void readBones() {
        // A model counts as a bone by its own class, by that of its attribute, or because a skin
        // cluster uses it; the last catches plain nodes that serve as joints.
        std::vector<std::uint8_t> marked(objects_.size(), 0);
        for (std::size_t m : models_) {
            if (isLimbClass(objects_[m].subclass)) marked[m] = 1;
            for (std::size_t attribute : childrenOf(m, "NodeAttribute"))
                if (isLimbClass(objects_[attribute].subclass)) marked[m] = 1;
        }
        for (std::size_t i = 0; i < objects_.size(); ++i)
            if (objects_[i].kind == "Deformer" && objects_[i].subclass == "Cluster")
                for (std::size_t bone : childrenOf(i, "Model")) marked[bone] = 1;
        boneOf_.assign(objects_.size(), -1);
        for (std::size_t m : models_) {
            if (!marked[m]) continue;
            ImpBone bone;
            bone.name = objects_[m].name;
            for (int i = 0; i < 3; ++i) bone.pos[static_cast<std::size_t>(i)] = static_cast<float>(world_[m].m[i][3]);
            boneOf_[m] = static_cast<std::int32_t>(model_.bones.size());
            model_.bones.push_back(std::move(bone));
        }
        // Parents need a second pass, as a parent may come later in the file and has no bone index
        // until the first is through. Ancestors that are no bones are skipped.
        for (std::size_t m : models_)
            if (boneOf_[m] >= 0)
                model_.bones[static_cast<std::size_t>(boneOf_[m])].parent = nearestBone(parentModel_[m]);
    }

    // The bone of `m` or of its nearest ancestor that is one; -1 when none. The climb ends after as
    // many steps as there are models, so a cyclic chain ends too.
    std::int32_t nearestBone(std::size_t m) const {
        // Also takes `kNone`, which a model without a parent passes in.
        for (std::size_t steps = 0; m != kNone && steps <= models_.size(); ++steps, m = parentModel_[m])
            if (boneOf_[m] >= 0) return boneOf_[m];
        return -1;
    }

    FbxTextureRef textureRef(std::size_t texture) const {
        const Node& node = *objects_[texture].node;
        FbxTextureRef ref;
        ref.absoluteFilename = textOf(node, "FileName");
        ref.relativeFilename = textOf(node, "RelativeFilename");
        for (std::size_t video : childrenOf(texture, "Video")) {
            const Node& v = *objects_[video].node;
            if (ref.filename.empty()) ref.filename = textOf(v, "Filename");
            if (ref.filename.empty()) ref.filename = textOf(v, "FileName");
            const Node* content = v.child("Content");
            // The first video with usable content supplies the image; later ones can still fill in
            // a missing file name.
            if (content == nullptr || !ref.content.empty()) continue;
            std::string bytes;
            bool raw = false;
            // The content may be split over several properties, so the pieces are joined before
            // decoding.
            for (const Property& p : content->props) {
                if (p.type == 'R') raw = true;
                if (p.type == 'R' || p.type == 'S') bytes += p.text;
            }
            // Base64 writes three bytes as four characters, so text may be a third longer than raw
            // data. An image over the limit is left out, but its file names stay in the reference.
            if (bytes.size() > (raw ? kMaxEmbeddedBytes : kMaxEmbeddedBytes / 3 * 4)) continue;
            if (raw)
                ref.content.assign(bytes.begin(), bytes.end());
            else
                ref.content = gltf::decodeBase64(bytes);
        }
        if (ref.filename.empty()) ref.filename = ref.relativeFilename;
        return ref;
    }

    void readMaterials() {
        materialOf_.assign(objects_.size(), -1);
        // Textures are looked for relative to the model's folder; a path that cannot be converted
        // leaves it empty.
        const std::filesystem::path folder =
            ambrel::paths::pathFromUtf8(model_.path).value_or(std::filesystem::path()).parent_path();
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            if (objects_[i].kind != "Material") continue;
            const Node& node = *objects_[i].node;
            ImpMaterial material;
            material.name = objects_[i].name;
            const Node* colour = findP(node, "DiffuseColor");
            if (colour == nullptr) colour = findP(node, "Diffuse");
            if (colour != nullptr && colour->props.size() >= 7)
                for (std::size_t c = 0; c < 3; ++c)
                    material.baseColor[c] = static_cast<float>(colour->props[4 + c].number);
            std::size_t texture = kNone;
            // Takes the first texture linked to a base colour property and leaves textures linked
            // to any other property out.
            for (std::size_t l : linksBelow_[i]) {
                const Link& link = links_[l];
                if (objects_[link.child].kind == "Texture" &&
                    (link.property == "DiffuseColor" || link.property == "Diffuse" || link.property == "BaseColor" ||
                     link.property == "Maya|baseColor") &&
                    texture == kNone)
                    texture = link.child;
            }
            if (texture != kNone) {
                const FbxTextureRef ref = textureRef(texture);
                material.texture = loadFbxTexture(&ref, folder, model_.notes, model_.sourceFiles);
            }
            // Opacity directly, else what the transparency says of it.
            double opacity = 1.0;
            bool hasOpacity = findP(node, "Opacity") != nullptr;
            if (hasOpacity) {
                opacity = pNumber(node, "Opacity", 1.0);
            } else if (findP(node, "TransparencyFactor") != nullptr) {
                const Vec3d tint = pVector(node, "TransparentColor", {1, 1, 1});
                // The transparency is the factor times the tint's mean: 0.5 with white gives
                // opacity 0.5, while 0.5 with black gives 1.
                opacity = 1.0 - pNumber(node, "TransparencyFactor", 0.0) * (tint[0] + tint[1] + tint[2]) / 3.0;
                hasOpacity = true;
            }
            // Values just below 1 count as opaque, so rounding in the file does not make a solid
            // material blend.
            const bool blend = hasOpacity && opacity < 0.99;
            if (material.texture.width > 0 && material.texture.height > 0) {
                // With a texture the base colour becomes white, as the file's diffuse colour would
                // otherwise tint the image.
                material.baseColor = {1.0f, 1.0f, 1.0f, 1.0f};
                if (!blend) {
                    std::size_t clear = 0;
                    const std::size_t pixels = material.texture.pixels.size() / 4;
                    // More than one pixel in fifty below half alpha makes the material a cutout:
                    // of 10000 pixels, 200 leave it opaque and 201 do not.
                    for (std::size_t p = 0; p < pixels; ++p) clear += material.texture.pixels[p * 4 + 3] < 128;
                    if (clear * 50 > pixels) material.alphaMode = kAlphaMask;
                }
            }
            // Comes after the texture's case, which resets the alpha of the base colour to 1.
            if (blend) {
                material.alphaMode = kAlphaBlend;
                material.baseColor[3] = static_cast<float>(opacity);
            }
            materialOf_[i] = static_cast<std::int32_t>(model_.materials.size());
            model_.materials.push_back(std::move(material));
        }
        // Appended last and for every model, so faces without a usable material have a valid index
        // to point to.
        defaultMaterial_ = static_cast<std::int32_t>(model_.materials.size());
        ImpMaterial fallback;
        fallback.name = "default";
        model_.materials.push_back(std::move(fallback));
    }

    // The skin's clusters with their bones and matrices, and each vertex's weights strongest first.
    struct Skin {
        // Has one entry per cluster, in step with `clusterMatrix`.
        std::vector<std::int32_t> clusterBone;  // -1: the cluster moves no bone
        std::vector<Affine> clusterMatrix;
        std::vector<std::vector<SkinWeight>> vertexWeights;
    };

    bool readSkin(std::size_t geometry, std::size_t vertexCount, Skin& skin) const {
        // Only the geometry's first skin is read. False means there is none, and the mesh then
        // moves rigidly.
        const std::vector<std::size_t> skins = childrenOf(geometry, "Deformer", "Skin");
        if (skins.empty()) return false;
        skin.vertexWeights.assign(vertexCount, {});
        for (std::size_t cluster : childrenOf(skins[0], "Deformer", "Cluster")) {
            const std::vector<std::size_t> bones = childrenOf(cluster, "Model");
            const Node& node = *objects_[cluster].node;
            const std::size_t c = skin.clusterBone.size();
            skin.clusterBone.push_back(bones.empty() ? -1 : boneOf_[bones[0]]);
            const std::vector<double>* transform = arrayOf(node, "Transform");
            const std::vector<double>* link = arrayOf(node, "TransformLink");
            skin.clusterMatrix.push_back(
                bones.empty() ? Affine{}
                              : world_[bones[0]] * fromColumns(link ? *link : std::vector<double>{}).inverse() *
                                    fromColumns(transform ? *transform : std::vector<double>{}));
            const std::vector<double>* indexes = arrayOf(node, "Indexes");
            const std::vector<double>* weights = arrayOf(node, "Weights");
            // The cluster's bone and matrix are already in the lists by now, so skipping its
            // weights does not shift the numbers of later clusters.
            if (indexes == nullptr || weights == nullptr) continue;
            for (std::size_t i = 0; i < indexes->size() && i < weights->size(); ++i) {
                const double v = (*indexes)[i];
                // Drops weights for vertices the mesh lacks, NaN included, before the value is
                // used as an index.
                if (!(v >= 0.0) || v >= static_cast<double>(vertexCount)) continue;
                skin.vertexWeights[static_cast<std::size_t>(v)].push_back({c, (*weights)[i]});
            }
        }
        // bakeNode stores the first four usable weights, so the strongest have to come first. The
        // stable sort keeps equal weights in cluster order.
        for (auto& list : skin.vertexWeights)
            std::stable_sort(list.begin(), list.end(),
                             [](const SkinWeight& a, const SkinWeight& b) { return a.weight > b.weight; });
        return true;
    }

    // Turns the node's first mesh into triangles in world space. Faces are collected first, then
    // each face's corners are finished once and shared by its triangles.
    void bakeNode(std::size_t m) {
        const std::vector<std::size_t> geometries = childrenOf(m, "Geometry", "Mesh");
        if (geometries.empty()) return;
        const std::size_t g = geometries[0];
        const Node& geometry = *objects_[g].node;
        const std::vector<double>* positions = arrayOf(geometry, "Vertices");
        const std::vector<double>* polygon = arrayOf(geometry, "PolygonVertexIndex");
        if (positions == nullptr || polygon == nullptr) return;
        const std::size_t vertexCount = positions->size() / 3;

        Skin skin;
        const bool skinned = readSkin(g, vertexCount, skin);
        const std::int32_t nodeBone = nearestBone(m);
        const Affine toWorld = geometryToWorld(m);
        const Affine normalMatrix = toWorld.forNormals();
        // A mirroring transform turns faces inside out; swapping two corners of each triangle
        // below turns them back.
        const bool mirror = !skinned && toWorld.determinant() < 0.0;
        const std::vector<std::size_t> slots = childrenOf(m, "Material");

        const Layer normals = readLayer(geometry, "LayerElementNormal", "Normals", "NormalsIndex", 3);
        const Layer uvs = readLayer(geometry, "LayerElementUV", "UV", "UVIndex", 2);
        const Layer colours = readLayer(geometry, "LayerElementColor", "Colors", "ColorIndex", 4);
        Layer faceMaterials = readLayer(geometry, "LayerElementMaterial", "Materials", nullptr, 1);
        // Except for one material for all, the layer is read per polygon, whatever mapping it
        // names.
        if (faceMaterials.mapping != Layer::kAllSame) faceMaterials.mapping = Layer::kByPolygon;

        // Faces as runs of corners; a face naming a vertex the geometry lacks is left out.
        struct Face {
            // `first` points into the corner arrays. `polygon` is the number in the file, counting
            // faces left out, so that per-polygon layers still line up.
            std::size_t first, count, polygon;
        };
        std::vector<Face> faces;
        std::vector<std::size_t> cornerVertex(polygon->size(), 0);
        bool valid = true;
        std::size_t start = 0, polygonIndex = 0;
        for (std::size_t i = 0; i < polygon->size(); ++i) {
            double v = (*polygon)[i];
            const bool last = v < 0.0;
            // A face's last corner is stored as minus its index minus one: 0, 1, 2, -4 is the quad
            // 0, 1, 2, 3.
            if (last) v = -v - 1.0;
            if (!(v >= 0.0) || v >= static_cast<double>(vertexCount))
                valid = false;
            else
                cornerVertex[i] = static_cast<std::size_t>(v);
            if (!last) continue;
            if (valid && i + 1 - start >= 3) faces.push_back({start, i + 1 - start, polygonIndex});
            // Counts rejected faces too, since the layers have entries for them.
            ++polygonIndex;
            start = i + 1;
            valid = true;
        }

        auto outlineOf = [&](const Face& f) {
            std::vector<Vec3d> outline(f.count);
            for (std::size_t k = 0; k < f.count; ++k) {
                const std::size_t v = cornerVertex[f.first + k];
                outline[k] = {(*positions)[v * 3], (*positions)[v * 3 + 1], (*positions)[v * 3 + 2]};
            }
            return outline;
        };
        // Without normals in the file each vertex takes the sum of its faces' normals.
        std::vector<Vec3d> madeNormals;
        // The face normals are as long as twice the face's area, so large faces weigh more in the
        // sum. Normalising waits until the corner has been placed.
        if (!normals.exists()) {
            madeNormals.assign(vertexCount, Vec3d{0, 0, 0});
            for (const Face& f : faces) {
                const Vec3d n = polygonNormal(outlineOf(f));
                for (std::size_t k = 0; k < f.count; ++k)
                    for (std::size_t c = 0; c < 3; ++c) madeNormals[cornerVertex[f.first + k]][c] += n[c];
            }
        }

        // Faces whose material slot and corners whose UV the geometry lacks, for one note each.
        std::uint64_t slotsMissed = 0, uvsMissed = 0;
        for (const Face& f : faces) {
            std::int32_t material = defaultMaterial_;
            // Without a material layer every face takes the first slot.
            double slotValue = 0.0;
            if ((!faceMaterials.exists() || faceMaterials.get(f.polygon, 0, 0, &slotValue)) && slotValue >= 0.0 &&
                slotValue < static_cast<double>(slots.size())) {
                const std::int32_t mapped = materialOf_[slots[static_cast<std::size_t>(slotValue)]];
                // `slotValue` counts within this node's own material links, so it passes through
                // `slots` and `materialOf_` to reach the model's list.
                if (mapped >= 0) material = mapped;
            } else if (faceMaterials.exists() && !slots.empty()) {
                ++slotsMissed;
            }
            std::vector<ImpVertex> corners(f.count);
            for (std::size_t k = 0; k < f.count; ++k) {
                const std::size_t corner = f.first + k;
                const std::size_t vertex = cornerVertex[corner];
                ImpVertex& out = corners[k];
                const Vec3d position{(*positions)[vertex * 3], (*positions)[vertex * 3 + 1],
                                     (*positions)[vertex * 3 + 2]};
                // Stays as it is when the layer has no entry for the corner, because Layer::get
                // writes only on success.
                Vec3d normal{0, 1, 0};
                if (!normals.exists())
                    normal = madeNormals[vertex];
                else
                    normals.get(f.polygon, corner, vertex, normal.data());
                double uv[2] = {0, 0};
                // V is turned over, 0.25 to 0.75, as FBX counts it from the bottom of the image.
                if (uvs.get(f.polygon, corner, vertex, uv))
                    out.uv = {static_cast<float>(uv[0]), static_cast<float>(1.0 - uv[1])};
                else if (uvs.exists())
                    ++uvsMissed;
                double rgba[4] = {1, 1, 1, 1};
                if (colours.exists()) {
                    // The flag sits on the material, so one face with colours sets it for every
                    // face that uses that material.
                    model_.materials[static_cast<std::size_t>(material)].vertexColors = true;
                    if (colours.get(f.polygon, corner, vertex, rgba))
                        for (std::size_t c = 0; c < 4; ++c) out.color[c] = static_cast<float>(rgba[c]);
                }
                Vec3d placed, turned;
                if (skinned) {
                    const std::vector<SkinWeight>& weights = skin.vertexWeights[vertex];
                    Affine sum;
                    double total = 0.0;
                    // Only clusters with a bone count, and dividing by their total makes the
                    // shares add up to one: 0.5 and 0.3 become 0.625 and 0.375.
                    for (const SkinWeight& w : weights)
                        if (skin.clusterBone[w.cluster] >= 0) total += w.weight;
                    if (total > 1e-12) {
                        // `sum` starts as the identity, which has to go before matrices are added
                        // up in it.
                        for (int r = 0; r < 3; ++r)
                            for (int c = 0; c < 4; ++c) sum.m[r][c] = 0.0;
                        for (const SkinWeight& w : weights) {
                            if (skin.clusterBone[w.cluster] < 0) continue;
                            const Affine& cm = skin.clusterMatrix[w.cluster];
                            for (int r = 0; r < 3; ++r)
                                for (int c = 0; c < 4; ++c) sum.m[r][c] += cm.m[r][c] * w.weight / total;
                        }
                    } else {
                        // A vertex that no bone holds is placed like one of an unskinned mesh.
                        sum = toWorld;
                    }
                    placed = sum.point(position);
                    turned = sum.forNormals().direction(normal);
                    int slot = 0;
                    // The position above uses all clusters with a bone, but a vertex stores only
                    // four influences. The stored weights are the file's own, not divided by the
                    // total.
                    for (const SkinWeight& w : weights) {
                        if (slot == kJointSlots) break;
                        const std::int32_t bone = skin.clusterBone[w.cluster];
                        if (bone < 0 || !(w.weight > 0.0)) continue;
                        out.joints[static_cast<std::size_t>(slot)] = bone;
                        out.weights[static_cast<std::size_t>(slot)] = static_cast<float>(w.weight);
                        ++slot;
                    }
                } else {
                    placed = toWorld.point(position);
                    turned = normalMatrix.direction(normal);
                    // An unskinned mesh follows the nearest bone at or above its node with full
                    // weight.
                    if (nodeBone >= 0) {
                        out.joints[0] = nodeBone;
                        out.weights[0] = 1.0f;
                    }
                }
                for (std::size_t c = 0; c < 3; ++c) out.pos[c] = static_cast<float>(placed[c]);
                const double length = std::sqrt(turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2]);
                // A normal without a usable length, as from faces of no area, becomes straight up
                // instead of dividing by zero.
                if (length > 1e-12 && std::isfinite(length))
                    out.normal = {static_cast<float>(turned[0] / length), static_cast<float>(turned[1] / length),
                                  static_cast<float>(turned[2] / length)};
                else
                    out.normal = {0.0f, 1.0f, 0.0f};
            }
            // Cut in the mesh's own space. The returned indices count within the face, exactly as
            // `corners` does.
            const std::vector<std::array<std::size_t, 3>> triangles = triangulate(outlineOf(f));
            for (const auto& t : triangles) {
                ImpVertex a = corners[t[0]], b = corners[t[1]], c = corners[t[2]];
                if (mirror) std::swap(b, c);
                // Three vertices and one material entry are added together; a triangle's number is
                // a third of its first vertex's.
                model_.verts.push_back(a);
                model_.verts.push_back(b);
                model_.verts.push_back(c);
                model_.triMaterial.push_back(material);
            }
        }
        const std::string& mesh = objects_[m].name;
        if (slotsMissed > 0)
            note(mesh + ": " + std::to_string(slotsMissed) +
                 say(" faces name a material the model lacks: they take the default material",
                     " caras nombran un material que el modelo no tiene: toman el material por defecto"));
        if (uvsMissed > 0)
            note(mesh + ": " + std::to_string(uvsMissed) +
                 say(" corners name a texture coordinate the mesh lacks: they take (0, 0)",
                     " esquinas nombran una coordenada de textura que la malla no tiene: toman (0, 0)"));
    }

    void note(const std::string& line) {
        // A line already among the notes is not added again, so two meshes of one name with equal
        // counts share one.
        if (model_.notes.find(line) == std::string::npos) model_.notes += line + "\n";
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    const Node& root_;
    ImpModel& model_;
    std::vector<Object> objects_;
    std::unordered_map<std::int64_t, std::size_t> byId_;
    std::vector<std::size_t> models_;
    std::vector<Link> links_;
    std::vector<std::vector<std::size_t>> linksBelow_;  // per object, the links with it as parent
    // Per object the index of its parent model, or `kNone` for a root and for objects that are no
    // models.
    std::vector<std::size_t> parentModel_;
    Affine axes_;
    // Per object; those that are no models keep the identity.
    std::vector<Affine> world_;
    std::vector<std::int32_t> boneOf_;
    std::vector<std::int32_t> materialOf_;
    std::int32_t defaultMaterial_ = 0;
};

}  // namespace
}  // namespace fbx

namespace {
constexpr std::uintmax_t kMaxFbxFileBytes = std::uintmax_t(1) << 30;
}  // namespace

// On failure the model may already hold the format, the source path and part of the scene; callers
// can use it only when the result is true.
bool importFbx(const std::string& path, ImpModel& model, std::string& error) {
    auto failLoad = [&](const std::string& description) {
        error = say("not a valid FBX file (", "no es un FBX válido (") + description + ")";
        return false;
    };
    const auto native = ambrel::paths::pathFromUtf8(path);
    if (!native) return failLoad("the path is not UTF-8");
    // Bounded before it is held whole; a model's file is far smaller.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(*native, sizeError);
    // A size that cannot be found out does not fail here; reading the file below decides.
    if (!sizeError && size > kMaxFbxFileBytes)
        return failLoad(say("the file is too large", "el archivo es demasiado grande"));
    fbx::Bytes file;
    if (!ambrel::readFileBytes(*native, file))
        return failLoad(say("cannot read the file", "no se puede leer el archivo"));
    model.format = "FBX";
    model.sourceFiles.push_back(path);
    try {
        fbx::Node root;
        std::string description;
        if (!fbx::readDocument(file, root, description)) return failLoad(description);
        // The tree has its own copies, so the file is released before the scene adds its data.
        // Assigning a new vector gives the memory back, which clear() need not do.
        file = fbx::Bytes();
        fbx::Scene(root, model).build();
    } catch (const std::bad_alloc&) {
        return failLoad("out of memory");
    }
    // A scene can be well formed and still hold no mesh with a usable face.
    if (model.verts.empty()) {
        error = say("no triangles found in the file", "el archivo no tiene triángulos");
        return false;
    }
    return true;
}

}  // namespace mm
