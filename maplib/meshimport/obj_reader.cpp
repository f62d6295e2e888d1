/*
 * Reads Wavefront OBJ models with their MTL libraries into the neutral mesh, and holds the helpers
 * for paths, flat colours and summaries that the COLLADA import shares. The model is taken line by
 * line: vertex data is appended, and faces are split into triangles that refer to it by index and
 * to materials by order of first use. Materials are resolved after the last line, from a table the
 * libraries filled on the way. Faces with non-finite positions must be dropped before the summary
 * is taken, as its counts and bounds assume it.
 */
#include "maplib/meshimport/obj_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "maplib/document/asset_path.h"
#include "maplib/document/text_table.h"
#include "maplib/image/png_decode.h"
#include "platform/files.h"

namespace am {
namespace {

constexpr int kFlatTextureSize = 8;
// The largest model and material library read: bounded before a file is held whole.
constexpr std::size_t kMaxObjBytes = std::size_t(256) << 20;
constexpr std::size_t kMaxMtlBytes = std::size_t(16) << 20;
constexpr std::size_t kKeywordLength = 6;  // "mtllib", "usemtl", "newmtl", "map_Kd"

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

// compare shortens its range on a line shorter than the keyword, so such a line simply does not
// match. As lines are trimmed, a keyword tested with its trailing space needs an argument: a bare
// "f" is no face.
bool startsWith(const std::string& line, std::string_view keyword) {
    return line.compare(0, keyword.size(), keyword) == 0;
}

// Every line of a regular file of at most `maxSize` bytes, trimmed; a last line without "\n"
// counts. A device or a pipe is never read: it could block or never end.
std::vector<std::string> fileLines(const std::string& path, std::size_t maxSize, bool& opened) {
    std::vector<std::string> lines;
    const ambrel::platform::BoundedRead read = ambrel::platform::readRegularFile(path, maxSize);
    opened = read.status == ambrel::platform::BoundedReadStatus::ok;
    if (!opened) return lines;
    const std::string* bytes = &read.text;
    std::size_t start = 0;
    // "a\nb" and "a\nb\n" both give two lines, because after a final line break start equals the
    // size. Trimming also removes the "\r" of Windows line ends.
    while (start < bytes->size()) {
        std::size_t end = bytes->find('\n', start);
        if (end == std::string::npos) end = bytes->size();
        lines.push_back(trimmed(std::string_view(*bytes).substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

// Up to `count` numbers separated by white space; a missing one keeps its value.
template <std::size_t N>
void readNumbers(const char* text, std::array<float, N>& values) {
    // Stops at the first text that is no number: "1 x 3" sets the first value and leaves the other
    // two at what the caller put there.
    for (float& v : values) {
        char* next = nullptr;
        const float parsed = std::strtof(text, &next);
        if (next == text) return;
        v = parsed;
        text = next;
    }
}

// Gives 0 when the text does not start with a number.
float leadingNumber(const char* text) { return std::strtof(text, nullptr); }

// A face corner's part: -1 empty or 0; n - 1 for n > 0; n + count for n < 0. Values beyond 32
// bits cannot name anything and become -1.
std::int32_t cornerIndex(std::string_view part, std::size_t count) {
    if (part.empty()) return -1;
    // strtoll needs a terminated string, and a view into the middle of a line has no terminator of
    // its own.
    const std::string digits(part);
    const long long n = std::strtoll(digits.c_str(), nullptr, 10);
    long long index = -1;
    if (n > 0) {
        index = n - 1;
    } else if (n < 0) {
        // Negative indices count back from the newest element: with 12 read, -1 gives 11. Reaching
        // back too far stays negative (-5 with 3 read gives -2), so callers must test for below 0
        // and not just for -1.
        index = n + static_cast<long long>(count);
    }
    // strtoll clamps numbers that are too long to the limits of long long, so those land here as
    // well instead of wrapping round to a valid index.
    if (index < std::numeric_limits<std::int32_t>::min() || index > std::numeric_limits<std::int32_t>::max()) return -1;
    return static_cast<std::int32_t>(index);
}

std::uint8_t channelByte(float value) {
    // Must come first: NaN fails every comparison, and converting it to an integer would be
    // undefined.
    if (!(value >= 0.0f)) return 0;  // below 0, or not a number
    if (value > 1.0f) return 255;
    // Truncates rather than rounds: 0.5 gives 127.5 and so 127.
    return static_cast<std::uint8_t>(value * 255.0f);
}

// Numbers materials by first use. A name's index is also its place in the mesh's material list,
// because readObj later appends one entry per name in this same order; neither order can change
// alone.
struct MaterialList {
    std::vector<std::string> names;
    std::map<std::string, std::int32_t> indices;

    std::int32_t indexOf(const std::string& name) {
        const auto it = indices.find(name);
        if (it != indices.end()) return it->second;
        const auto index = static_cast<std::int32_t>(names.size());
        names.push_back(name);
        indices.emplace(name, index);
        return index;
    }
};

}  // namespace

// Keeps no trailing separator except for the root, and gives "" for a bare file name, which the
// joining helpers treat as the working directory.
std::string parentFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return std::string();
    return path.substr(0, slash == 0 ? 1 : slash);  // "/x.obj" lies in "/"
}

// Stands in for a texture so that untextured materials can be handled like textured ones: 8 * 8
// pixels of 4 bytes, 256 in total.
RgbaImage flatColourImage(float red, float green, float blue, float alpha) {
    RgbaImage image;
    image.width = kFlatTextureSize;
    image.height = kFlatTextureSize;
    const std::uint8_t pixel[4] = {channelByte(red), channelByte(green), channelByte(blue), channelByte(alpha)};
    image.pixels.reserve(kFlatTextureSize * kFlatTextureSize * 4);
    for (int i = 0; i < kFlatTextureSize * kFlatTextureSize; ++i)
        image.pixels.insert(image.pixels.end(), pixel, pixel + 4);
    return image;
}

// A library or texture name joined to the model's folder; "" for a name that could leave it
// (absolute, a drive or share, a ".." step), as every model reader refuses: what a model draws on
// is baked into the saved model and travels with it into packs.
std::string besideModel(const std::string& folder, const std::string& name) {
    // An empty name is answered with "" too, so callers that want to warn about a refused name
    // check that the name itself was not empty.
    if (name.empty() || !ambrel::isRelativeAssetPath(name)) return std::string();
    if (folder.empty()) return name;
    const char last = folder.back();
    return (last == '/' || last == '\\') ? folder + name : folder + "/" + name;
}

std::string outsideWarning(const std::string& name) {
    return std::string(ambrel::tr("Se ignora un archivo fuera de la carpeta del modelo: ")) + name + "\n";
}

// Removes triangles only. The bad positions stay in the list, since erasing them would shift the
// indices of the remaining faces. Returns the number dropped, for noteNonFiniteFaces.
std::uint64_t dropNonFiniteFaces(ambrel::MeshModInput& out) {
    const auto finite = [](const ambrel::Vec3& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    };
    const std::size_t before = out.triangles.size();
    const auto positions = static_cast<std::int64_t>(out.positions.size());
    std::erase_if(out.triangles, [&](const ambrel::MeshModTriangle& t) {
        for (const std::int32_t p : t.pos)
            if (p >= 0 && p < positions && !finite(out.positions[static_cast<std::size_t>(p)])) return true;
        return false;
    });
    return before - out.triangles.size();
}

void noteNonFiniteFaces(std::uint64_t dropped, ObjInfo& info) {
    if (dropped == 0) return;
    info.warnings += std::string(ambrel::tr("Caras con coordenadas que no son números (infinitas o NaN): ")) +
                     std::to_string(dropped) + "\n";
}

// Call it once the faces and materials are final. The vertex count covers the whole position list,
// including unused and non-finite entries, while the bounds leave out the non-finite ones.
void finishInfo(const ambrel::MeshModInput& out, ObjInfo& info) {
    info.triangles = out.triangles.size();
    info.vertices = out.positions.size();
    info.materials = out.materials.size();
    // Starts with the bounds inside out so that the first finite position sets both ends; without
    // one they stay inverted.
    std::array<float, 3> lo{1e30f, 1e30f, 1e30f};
    std::array<float, 3> hi{-1e30f, -1e30f, -1e30f};
    for (const ambrel::Vec3& p : out.positions) {
        // A position that is no number is no part of the model: its faces were dropped.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        const float c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], c[k]);
            hi[k] = std::max(hi[k], c[k]);
        }
    }
    info.boundsMin = lo;
    info.boundsMax = hi;
}

// Cuts off the six-letter keyword and any options, then returns the rest of the line whole, so
// file names may contain spaces: "map_Kd -s 2 2 1 old wood.png" gives "old wood.png".
std::string fileArgument(const std::string& line) {
    std::string text = trimmed(line.size() > kKeywordLength ? std::string_view(line).substr(kKeywordLength) : "");
    auto nextWord = [](std::string& rest) {
        std::size_t end = 0;
        while (end < rest.size() && !isSpace(rest[end])) ++end;
        std::string word = rest.substr(0, end);
        rest = trimmed(std::string_view(rest).substr(end));
        return word;
    };
    while (!text.empty() && text[0] == '-') {
        const std::string option = nextWord(text);
        // Options are counted with a fixed number of values: three for -o, -s and -t, two for -mm,
        // and one for others such as -bm or -clamp.
        int values = 1;
        if (option == "-o" || option == "-s" || option == "-t") {
            values = 3;
        } else if (option == "-mm") {
            values = 2;
        }
        for (int i = 0; i < values; ++i) nextWord(text);
    }
    return text;
}

namespace {

// False when the file cannot be opened.
bool readMtlFile(const std::string& path, MtlTable& table) {
    bool opened = false;
    const std::vector<std::string> lines = fileLines(path, kMaxMtlBytes, opened);
    if (!opened) return false;
    // Points into the table at the material being described. The sole insertion, at "newmtl", also
    // reassigns it, so the pointer is not used across a change of the table.
    MtlMaterial* current = nullptr;
    for (const std::string& line : lines) {
        if (startsWith(line, "newmtl")) {
            // A name that occurs again, here or in a later library, continues its existing entry,
            // and the new lines overwrite single values.
            current = &table[trimmed(std::string_view(line).substr(kKeywordLength))];
        } else if (current == nullptr) {
            // Properties ahead of the first "newmtl" belong to no material and are ignored.
            continue;
        } else if (startsWith(line, "Kd ")) {
            readNumbers(line.c_str() + 3, current->diffuse);
        } else if (startsWith(line, "d ")) {
            current->alpha = leadingNumber(line.c_str() + 2);
        } else if (startsWith(line, "Tr ")) {
            // Tr is the opposite of d: "Tr 0.25" means alpha 0.75. If a material has both, the
            // later line wins.
            current->alpha = 1.0f - leadingNumber(line.c_str() + 3);
        } else if (startsWith(line, "map_Kd")) {
            current->texture = fileArgument(line);
        }
    }
    return true;
}

// Keeps the order of first reading and lists a path once, even when several materials share a
// picture.
void noteFileRead(std::vector<std::string>& files, const std::string& path) {
    if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
}

}  // namespace

// The result is dropped on purpose of this signature: a library that cannot be opened leaves the
// table as it was.
void readMtl(const std::string& path, MtlTable& table) { readMtlFile(path, table); }

// Makes one pass over the lines, then drops bad faces, reverses the winding, and builds the
// materials and the summary. Both outputs are reset at the start; a file that opens but yields no
// faces leaves its vertex data in `out`, so the mesh counts only when true is returned.
bool readObj(const std::string& path, float scale, ambrel::MeshModInput& out, ObjInfo& info, std::string& err) {
    out = ambrel::MeshModInput{};
    info = ObjInfo{};
    bool opened = false;
    const std::vector<std::string> lines = fileLines(path, kMaxObjBytes, opened);
    if (!opened) {
        err = ambrel::tr("no se puede abrir el archivo");
        return false;
    }
    const std::string folder = parentFolder(path);
    MtlTable table;
    MaterialList materials;
    std::int32_t currentMaterial = -1;
    std::uint64_t unreadable = 0;
    std::uint64_t unmatchedCorners = 0;  // a texture coordinate or normal index that names nothing
    std::string libraryWarnings;         // kept until the import succeeds: a failed one leaves `info` as it was
    std::vector<std::string> filesRead;
    std::vector<std::array<std::int32_t, 3>> corners;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == '#') continue;
        if (startsWith(line, "v ")) {
            std::array<float, 3> v{0.0f, 0.0f, 0.0f};
            readNumbers(line.c_str() + 2, v);
            // The scale applies to positions alone; normals are directions and are stored as
            // written.
            out.positions.push_back({v[0] * scale, v[1] * scale, v[2] * scale});
        } else if (startsWith(line, "vn ")) {
            std::array<float, 3> n{0.0f, 0.0f, 0.0f};
            readNumbers(line.c_str() + 3, n);
            out.normals.push_back({n[0], n[1], n[2]});
        } else if (startsWith(line, "vt ")) {
            std::array<float, 2> t{0.0f, 0.0f};
            readNumbers(line.c_str() + 3, t);
            // OBJ measures v from the bottom of the picture, while the mesh gets it from the top:
            // 0.25 becomes 0.75.
            out.uvs.push_back({t[0], 1.0f - t[1]});
        } else if (startsWith(line, "mtllib")) {
            const std::string library = fileArgument(line);
            const std::string libraryPath = besideModel(folder, library);
            // An empty path for a non-empty name means that besideModel refused it. Several
            // libraries may follow one another; they add to the same table.
            if (libraryPath.empty() && !library.empty()) {
                libraryWarnings += outsideWarning(library);
            } else if (readMtlFile(libraryPath, table)) {
                noteFileRead(filesRead, libraryPath);
            } else {
                libraryWarnings +=
                    std::string(ambrel::tr("No se encuentra la biblioteca de materiales ")) + library + "\n";
            }
        } else if (startsWith(line, "usemtl")) {
            currentMaterial = materials.indexOf(trimmed(std::string_view(line).substr(kKeywordLength)));
        } else if (startsWith(line, "f ")) {
            // Faces ahead of the first "usemtl" share a material with an empty name, which
            // normally gets the default values. It is registered only when needed, so other models
            // gain no extra entry.
            if (currentMaterial == -1) currentMaterial = materials.indexOf("");
            corners.clear();
            std::string_view rest = std::string_view(line).substr(2);
            while (!rest.empty()) {
                std::size_t begin = 0;
                while (begin < rest.size() && isSpace(rest[begin])) ++begin;
                std::size_t end = begin;
                while (end < rest.size() && !isSpace(rest[end])) ++end;
                if (begin == end) break;
                std::string_view token = rest.substr(begin, end - begin);
                rest = rest.substr(end);
                std::array<std::string_view, 3> parts{};
                // Splits "v/vt/vn" and leaves skipped parts empty: "3//7" gives "3", "" and "7",
                // and "3" gives just the first.
                for (std::size_t k = 0; k < 3; ++k) {
                    const std::size_t slash = token.find('/');
                    parts[k] = token.substr(0, slash);
                    if (slash == std::string_view::npos) break;
                    token = token.substr(slash + 1);
                    if (k == 2) break;  // a third slash ends the corner
                }
                // The counts are those reached at this line, which is what negative indices refer
                // to. A face can therefore use only vertices that stand above it.
                corners.push_back({cornerIndex(parts[0], out.positions.size()), cornerIndex(parts[1], out.uvs.size()),
                                   cornerIndex(parts[2], out.normals.size())});
                const std::array<std::int32_t, 3>& c = corners.back();
                // An omitted part is normal and not counted; one that is written but names nothing
                // is. A corner with both wrong counts once, and its face is still kept.
                const bool uvMissing = !parts[1].empty() && (c[1] < 0 || std::size_t(c[1]) >= out.uvs.size());
                const bool normalMissing = !parts[2].empty() && (c[2] < 0 || std::size_t(c[2]) >= out.normals.size());
                if (uvMissing || normalMissing) ++unmatchedCorners;
            }
            if (corners.size() < 3) {
                ++unreadable;
                continue;
            }
            const auto positionCount = static_cast<std::int64_t>(out.positions.size());
            // Splits a polygon into a fan around its first corner: a quad 0 1 2 3 gives (0, 1, 2)
            // and (0, 2, 3). The shape is exact for convex faces.
            for (std::size_t k = 2; k < corners.size(); ++k) {
                const std::array<std::int32_t, 3>* fan[3] = {&corners[0], &corners[k - 1], &corners[k]};
                bool valid = true;
                for (const auto* c : fan) valid = valid && (*c)[0] >= 0 && (*c)[0] < positionCount;
                // Each triangle is judged alone, so a quad whose fourth corner is bad keeps its
                // first half. The counter thus grows by triangles here, but by whole faces when
                // there are fewer than three corners.
                if (!valid) {
                    ++unreadable;
                    continue;
                }
                ambrel::MeshModTriangle t;
                for (int i = 0; i < 3; ++i) {
                    t.pos[i] = (*fan[i])[0];
                    t.uv[i] = (*fan[i])[1];
                    t.nrm[i] = (*fan[i])[2];
                }
                t.material = currentMaterial;
                out.triangles.push_back(t);
            }
        }
    }
    const std::uint64_t notNumbers = dropNonFiniteFaces(out);
    if (out.triangles.empty()) {
        err = ambrel::tr("el archivo no tiene caras (¿es un .obj?)");
        return false;
    }
    // Swapping two corners reverses the winding of the triangle. Positions, normals and texture
    // coordinates must be swapped together, or the corners would take each other's attributes.
    for (ambrel::MeshModTriangle& t : out.triangles) {
        std::swap(t.pos[1], t.pos[2]);
        std::swap(t.nrm[1], t.nrm[2]);
        std::swap(t.uv[1], t.uv[2]);
    }
    // An assignment, so it has to stay ahead of the warnings appended below.
    info.warnings = libraryWarnings;
    // Waits until the whole model is read, so a "usemtl" may come before the "mtllib" that defines
    // its material. A name found in no library keeps the defaults.
    for (const std::string& name : materials.names) {
        MtlMaterial material;
        if (const auto it = table.find(name); it != table.end()) material = it->second;
        ambrel::MeshModMaterial entry;
        bool textured = false;
        const std::string picture = besideModel(folder, material.texture);
        if (!material.texture.empty() && picture.empty()) {
            info.warnings += outsideWarning(material.texture);
        } else if (!material.texture.empty()) {
            if (decodePngFile(picture, entry.image)) {
                textured = true;
                noteFileRead(filesRead, picture);
                ++info.texturesLoaded;
                // Looks at the alpha byte of each RGBA pixel and stops at the first below 128.
                for (std::size_t i = 3; i < entry.image.pixels.size(); i += 4) {
                    if (entry.image.pixels[i] < 128) {
                        entry.hasAlpha = true;
                        break;
                    }
                }
            } else {
                info.warnings += std::string(ambrel::tr("No se encuentra la textura ")) + material.texture + "\n";
            }
        }
        // A picture that was refused or failed to decode falls back to the material's diffuse
        // colour. The d value goes into the pixels, but hasAlpha stays false for flat colours.
        if (!textured) {
            entry.image =
                flatColourImage(material.diffuse[0], material.diffuse[1], material.diffuse[2], material.alpha);
            entry.hasAlpha = false;
        }
        // Exactly one entry per name, even after a failure; skipping one would shift the materials
        // of the triangles that follow.
        out.materials.push_back(std::move(entry));
    }
    if (unreadable != 0)
        info.warnings += std::string(ambrel::tr("Caras que no se pudieron leer: ")) + std::to_string(unreadable) + "\n";
    if (unmatchedCorners != 0)
        info.warnings += std::string(ambrel::tr("Esquinas con coordenadas de textura o normales que no existen: ")) +
                         std::to_string(unmatchedCorners) + "\n";
    noteNonFiniteFaces(notNumbers, info);
    info.filesRead = std::move(filesRead);
    finishInfo(out, info);
    return true;
}

}  // namespace am
