// COLLADA geometry instances: positions placed in the world, normals and texture coordinates
// appended once per instance, polygons cut into fans, repeated layers removed.
#include <cmath>
#include <cstdlib>

#include "maplib/meshimport/dae_import.h"

namespace am {
namespace {

constexpr float kQuantum = 100.0f;  // repeated layers compare to 1/100 of a unit
// Shorter normals are left as they are rather than divided by a length near zero.
constexpr float kMinNormalLength = 0.000001f;

struct Source {
    std::vector<float> floats;
    int stride = 1;
};

using Sources = std::map<std::string, Source>;
using SourceCache = std::map<std::string, std::int32_t>;

enum class Channel { normals, texCoords };

// Column 3 holds the translation; transformVector leaves it out, so that a direction does not
// shift with the object.
ambrel::Vec3 transformPoint(const Mat4& m, float x, float y, float z) {
    return {m.at(0, 0) * x + m.at(0, 1) * y + m.at(0, 2) * z + m.at(0, 3),
            m.at(1, 0) * x + m.at(1, 1) * y + m.at(1, 2) * z + m.at(1, 3),
            m.at(2, 0) * x + m.at(2, 1) * y + m.at(2, 2) * z + m.at(2, 3)};
}

ambrel::Vec3 transformVector(const Mat4& m, float x, float y, float z) {
    return {m.at(0, 0) * x + m.at(0, 1) * y + m.at(0, 2) * z, m.at(1, 0) * x + m.at(1, 1) * y + m.at(1, 2) * z,
            m.at(2, 0) * x + m.at(2, 1) * y + m.at(2, 2) * z};
}

// Determinant of the upper 3x3 part; it is negative when the matrix mirrors, which readGeometry
// uses to choose the winding.
float determinant3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// Rounded to the nearest integer, halves away from zero; out-of-range and NaN values clamp so the
// comparison stays defined.
std::int64_t quantised(float value) {
    // 1.234 becomes 123 and 1.236 becomes 124, so values closer than a hundredth can still fall on
    // either side of a rounding step.
    const double scaled = std::round(static_cast<double>(value) * kQuantum);
    if (std::isnan(scaled)) return 0;
    // A little below the int64 maximum of about 9.22e18, because casting a larger double is
    // undefined.
    constexpr double kLimit = 9.0e18;
    if (scaled > kLimit) return static_cast<std::int64_t>(kLimit);
    if (scaled < -kLimit) return static_cast<std::int64_t>(-kLimit);
    return static_cast<std::int64_t>(scaled);
}

// False, and the walk stopped, when `more` entries would take a list of `have` past the limit.
bool roomFor(DaeImport& import, std::size_t have, std::size_t more) {
    // Compared by subtraction, after have is known to be within the limit, so that neither a sum
    // nor the difference can wrap.
    if (have <= kMaxDaeVertices && more <= kMaxDaeVertices - have) return true;
    import.overBudget = true;
    return false;
}

// Appends a whole source to the mesh's normals or texture coordinates and returns the index of its
// first entry, or -1 if there is nothing to use. The cache lasts for one instance, as normals
// depend on its world matrix; primitives that name the same source share one copy.
std::int32_t importSource(DaeImport& import, const std::string& reference, Channel channel, const Sources& sources,
                          const Mat4& world, SourceCache& cache) {
    if (const auto it = cache.find(reference); it != cache.end()) return it->second;
    const auto found = sources.find(reference);
    if (found == sources.end()) return -1;
    const Source& source = found->second;
    // An incomplete group at the end is dropped: 10 floats with stride 3 make 3 groups.
    const std::size_t groups = source.floats.size() / static_cast<std::size_t>(source.stride);
    std::int32_t result = -1;
    if (!roomFor(import, channel == Channel::normals ? import.mesh.normals.size() : import.mesh.uvs.size(), groups))
        return -1;
    if (channel == Channel::normals) {
        if (source.stride >= 3) {
            result = static_cast<std::int32_t>(import.mesh.normals.size());
            for (std::size_t g = 0; g < groups; ++g) {
                const float* f = &source.floats[g * static_cast<std::size_t>(source.stride)];
                ambrel::Vec3 n = transformVector(world, f[0], f[1], f[2]);
                const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                if (length > kMinNormalLength) n = {n.x / length, n.y / length, n.z / length};
                import.mesh.normals.push_back(n);
            }
        }
    } else if (source.stride >= 2) {
        result = static_cast<std::int32_t>(import.mesh.uvs.size());
        for (std::size_t g = 0; g < groups; ++g) {
            // v is turned over: 0.25 is stored as 0.75.
            const float* f = &source.floats[g * static_cast<std::size_t>(source.stride)];
            import.mesh.uvs.push_back({f[0], 1.0f - f[1]});
        }
    }
    // A stride that is too small is remembered as -1 as well.
    cache[reference] = result;
    return result;
}

// Where a primitive's input stands in each index tuple. For VERTEX the source stays empty, since
// positions come from the vertices element.
struct Input {
    bool present = false;
    int offset = 0;
    std::string source;
};

}  // namespace

// Positions are placed and compared with earlier layers before anything is appended; then each
// primitive is cut into index polygons and those into triangles. When a limit is reached the
// function returns with overBudget set, and what was appended before stays in the mesh.
void readGeometry(DaeImport& import, const XmlNode& geometry, const Mat4& world,
                  const std::map<std::string, std::string>& binding) {
    const XmlNode* mesh = firstChild(geometry, "mesh");
    if (mesh == nullptr) return;
    Sources sources;
    for (const XmlNode& c : mesh->children) {
        if (c.name != "source") continue;
        Source source;
        if (const XmlNode* array = firstChild(c, "float_array")) source.floats = parseFloatList(array->text);
        if (const XmlNode* technique = firstChild(c, "technique_common")) {
            if (const XmlNode* accessor = firstChild(*technique, "accessor")) {
                // atoi gives 0 for text that is no number; the minimum of 1 keeps the divisions by
                // stride valid.
                source.stride = std::max(1, std::atoi(getAttr(*accessor, "stride").c_str()));
            }
        }
        std::string key = "#";  // appended, not "#" + id: GCC 12 warns falsely on that form
        key += getAttr(c, "id");
        sources[key] = std::move(source);
    }
    std::string vertexPositions;
    // Normals and texture coordinates named under vertices go with the positions and serve
    // primitives that name none of their own.
    std::string vertexNormals;
    std::string vertexTexCoords;
    if (const XmlNode* vertices = firstChild(*mesh, "vertices")) {
        for (const XmlNode& input : vertices->children) {
            if (input.name != "input") continue;
            const std::string semantic = getAttr(input, "semantic");
            if (semantic == "POSITION") vertexPositions = getAttr(input, "source");
            if (semantic == "NORMAL") vertexNormals = getAttr(input, "source");
            if (semantic == "TEXCOORD") vertexTexCoords = getAttr(input, "source");
        }
    }
    const auto positionSource = sources.find(vertexPositions);
    if (positionSource == sources.end() || positionSource->second.stride < 3) return;
    const Source& positions = positionSource->second;
    const std::size_t n = positions.floats.size() / static_cast<std::size_t>(positions.stride);
    if (!roomFor(import, import.mesh.positions.size(), n)) return;
    std::vector<ambrel::Vec3> placed;
    placed.reserve(n);
    // The layer's signature: its world positions in file order, rounded. Two instances with the
    // same points in the same order count as one, whatever their triangles or materials.
    std::vector<std::int64_t> layer;
    layer.reserve(n * 3);
    for (std::size_t i = 0; i < n; ++i) {
        const float* f = &positions.floats[i * static_cast<std::size_t>(positions.stride)];
        const ambrel::Vec3 p = transformPoint(world, f[0], f[1], f[2]);
        placed.push_back(p);
        layer.push_back(quantised(p.x));
        layer.push_back(quantised(p.y));
        layer.push_back(quantised(p.z));
    }
    // insert reports false for a signature already present. The test comes before the positions
    // are appended, so a repeated layer leaves nothing in the mesh.
    if (!import.seenLayers.insert(std::move(layer)).second) {
        ++import.removedLayers;
        return;
    }
    // Taken before the append: indexes in the file count from 0, and this shifts them into the
    // shared list.
    const auto positionBase = static_cast<std::int64_t>(import.mesh.positions.size());
    import.mesh.positions.insert(import.mesh.positions.end(), placed.begin(), placed.end());
    const bool mirrored = determinant3(world) < 0.0f;
    SourceCache cache;

    for (const XmlNode& primitive : mesh->children) {
        if (primitive.name != "triangles" && primitive.name != "polylist" && primitive.name != "polygons") continue;
        const std::string symbol = getAttr(primitive, "material");
        // The instance's binding translates the symbol; an unbound symbol is itself used as the
        // material reference.
        const auto bound = binding.find(symbol);
        std::string reference = "#";
        reference += symbol;
        const std::int32_t material = resolveMaterial(import, bound != binding.end() ? bound->second : reference);
        Input vertex;
        Input normal;
        Input texCoord;
        std::int64_t tupleSize = 0;
        for (const XmlNode& input : primitive.children) {
            if (input.name != "input") continue;
            const int offset = std::atoi(getAttr(input, "offset").c_str());
            // A negative offset would index before its tuple: such an input is not read.
            if (offset < 0) continue;
            // An input widens the tuple even if its semantic is not used: offsets 0, 1 and 2 make
            // 3 integers per corner, two inputs both at offset 0 make 1.
            tupleSize = std::max<std::int64_t>(tupleSize, std::int64_t{offset} + 1);
            const std::string semantic = getAttr(input, "semantic");
            if (semantic == "VERTEX") {
                vertex = {true, offset, {}};
            } else if (semantic == "NORMAL") {
                normal = {true, offset, getAttr(input, "source")};
            } else if (semantic == "TEXCOORD" && !texCoord.present) {
                texCoord = {true, offset, getAttr(input, "source")};
            }
        }
        if (!vertex.present || tupleSize <= 0) continue;
        // The primitive's own normals come first, then those of the vertices element, else -1 for
        // none; texture coordinates follow the same order.
        const std::int32_t normalBase =
            normal.present           ? importSource(import, normal.source, Channel::normals, sources, world, cache)
            : !vertexNormals.empty() ? importSource(import, vertexNormals, Channel::normals, sources, world, cache)
                                     : -1;
        const std::int32_t uvBase =
            texCoord.present ? importSource(import, texCoord.source, Channel::texCoords, sources, world, cache)
            : !vertexTexCoords.empty()
                ? importSource(import, vertexTexCoords, Channel::texCoords, sources, world, cache)
                : -1;
        if (import.overBudget) return;

        std::vector<std::vector<int>> polygons;
        const std::size_t tuple = static_cast<std::size_t>(tupleSize);
        if (primitive.name == "polygons") {
            for (const XmlNode& p : primitive.children) {
                if (p.name == "p") polygons.push_back(parseIntList(p.text));
            }
        } else if (primitive.name == "triangles") {
            if (const XmlNode* p = firstChild(primitive, "p")) {
                const std::vector<int> all = parseIntList(p->text);
                const std::size_t size = 3 * tuple;
                // An incomplete triangle at the end is dropped: with 2 integers per corner, 14
                // integers make two triangles and leave 2 over.
                for (std::size_t at = 0; at + size <= all.size(); at += size) {
                    polygons.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at),
                                          all.begin() + static_cast<std::ptrdiff_t>(at + size));
                }
            }
        } else {
            const XmlNode* p = firstChild(primitive, "p");
            const XmlNode* vcount = firstChild(primitive, "vcount");
            if (p != nullptr && vcount != nullptr) {
                const std::vector<int> all = parseIntList(p->text);
                std::size_t at = 0;
                for (int k : parseIntList(vcount->text)) {
                    if (k < 1) break;
                    const std::size_t size = static_cast<std::size_t>(k) * tuple;
                    // After a bad count the start of the following polygons is unknown, so reading
                    // stops and the polygons before it are kept. The subtraction cannot wrap, as
                    // at stays within the list.
                    if (size > all.size() - at) break;
                    polygons.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at),
                                          all.begin() + static_cast<std::ptrdiff_t>(at + size));
                    at += size;
                }
            }
        }

        for (const std::vector<int>& polygon : polygons) {
            const std::size_t corners = polygon.size() / tuple;
            if (corners < 3) {
                ++import.skippedFaces;
                continue;
            }
            // A fan around corner 0: 5 corners give 3 triangles.
            for (std::size_t j = 0; j + 2 < corners; ++j) {
                if (import.mesh.triangles.size() >= kMaxDaeTriangles) {
                    import.overBudget = true;
                    return;
                }
                // The file's winding is reversed unless the matrix mirrors, since mirroring
                // already turns it. A quad gives (0, 2, 1) and (0, 3, 2), or (0, 1, 2) and (0, 2,
                // 3) when mirrored.
                const std::size_t order[3] = {0, mirrored ? j + 1 : j + 2, mirrored ? j + 2 : j + 1};
                ambrel::MeshModTriangle t;
                bool valid = true;
                for (int c = 0; c < 3; ++c) {
                    const int* values = &polygon[order[c] * tuple];
                    const std::int64_t raw = values[vertex.offset];
                    // Checked against this geometry's own count, so the index cannot reach
                    // positions of another instance. A bad one drops this triangle, and the rest
                    // of the fan goes on.
                    if (raw < 0 || raw >= static_cast<std::int64_t>(n)) {
                        valid = false;
                        break;
                    }
                    t.pos[c] = static_cast<std::int32_t>(positionBase + raw);
                    // Without an input of its own the primitive looks up the position index, as
                    // data under vertices is stored per position. A missing or out-of-range entry
                    // becomes -1 and the triangle is kept.
                    auto channelIndex = [&](std::int32_t base, const Input& input, std::size_t count) {
                        if (base < 0) return -1;
                        const std::int64_t value = input.present ? values[input.offset] : raw;
                        const std::int64_t index = base + value;
                        return index >= 0 && index < static_cast<std::int64_t>(count) ? static_cast<int>(index) : -1;
                    };
                    t.nrm[c] = channelIndex(normalBase, normal, import.mesh.normals.size());
                    t.uv[c] = channelIndex(uvBase, texCoord, import.mesh.uvs.size());
                }
                if (!valid) {
                    // Counts one triangle of the fan, while the count for too few corners stands
                    // for a whole polygon.
                    ++import.skippedFaces;
                    continue;
                }
                t.material = material;
                import.mesh.triangles.push_back(t);
            }
        }
    }
}

}  // namespace am
