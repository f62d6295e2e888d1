// COLLADA materials: a primitive's material followed to its effect's diffuse (or emissive)
// texture or colour, equal images and equal colours sharing one entry of the mesh.
#include <cstdio>

#include "maplib/document/asset_path.h"
#include "maplib/document/text_table.h"
#include "maplib/image/png_decode.h"
#include "maplib/meshimport/dae_import.h"
#include "platform/files.h"

namespace am {
namespace {

constexpr int kParameterChase = 3;  // sampler -> surface -> image at most

// Returns -1 for a character that is no hex digit; resolveImagePath relies on that to leave a
// stray "%" in a name as it stands.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits at "/" alone, so backslashes must have been turned into slashes first, as
// resolveImagePath does. A path ending in "/" yields "".
std::string lastComponent(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An empty folder stands for the working directory, so the name is returned bare; a leading "/"
// would turn it into an absolute path.
std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    return (last == '/' || last == '\\') ? folder + name : folder + "/" + name;
}

// The texture image path an effect names, or "" for a plain colour (which `colour` then holds).
std::string effectTexture(DaeImport& import, const XmlNode& material, DaeColour& colour) {
    // From here on a missing link returns "" and leaves `colour` as the caller set it, so a broken
    // material ends up as the default grey (0.8, 0.8, 0.8, 1) instead of failing the import.
    const XmlNode* instance = firstChild(material, "instance_effect");
    if (instance == nullptr) return {};
    const XmlNode* effect = findById(import.ids, getAttr(*instance, "url"));
    if (effect == nullptr) return {};
    const XmlNode* profile = firstChild(*effect, "profile_COMMON");
    if (profile == nullptr) return {};
    // Parameters by their sid, each standing for the first child of its newparam (the sampler or
    // surface element). The pointers lead into the parsed tree, which has to outlive this map. A
    // repeated sid keeps the last one.
    std::map<std::string, const XmlNode*> params;
    for (const XmlNode& c : profile->children) {
        if (c.name == "newparam" && !c.children.empty()) params[getAttr(c, "sid")] = &c.children[0];
    }
    const XmlNode* technique = firstChild(*profile, "technique");
    if (technique == nullptr) return {};
    const XmlNode* shading = nullptr;
    for (const char* name : {"blinn", "phong", "lambert", "constant"}) {
        if ((shading = firstChild(*technique, name)) != nullptr) break;
    }
    if (shading == nullptr) return {};
    // Diffuse is preferred; emission serves shadings without it, such as "constant", which has no
    // diffuse channel in COLLADA.
    const XmlNode* channel = firstChild(*shading, "diffuse");
    if (channel == nullptr) channel = firstChild(*shading, "emission");
    if (channel == nullptr) return {};
    if (const XmlNode* texture = firstChild(*channel, "texture")) {
        std::string key = getAttr(*texture, "texture");
        // With texture="s", parameter s holding source "f" and parameter f holding init_from
        // "img", the key goes s, f, img and the loop stops because img is no parameter. A texture
        // attribute that names an image directly stops at once, and the fixed count ends
        // parameters that refer to each other in a circle.
        for (int i = 0; i < kParameterChase; ++i) {
            const auto it = params.find(key);
            if (it == params.end()) break;
            const XmlNode* next = firstChild(*it->second, "source");
            if (next == nullptr) next = firstChild(*it->second, "init_from");
            if (next == nullptr) break;
            key = withoutBlanks(next->text);
        }
        const XmlNode* image = findById(import.ids, key);
        if (image == nullptr) return {};
        const XmlNode* init = firstChild(*image, "init_from");
        if (init == nullptr) return {};
        // COLLADA 1.5 wraps the file name in a ref element, while 1.4 writes it as the text of
        // init_from itself; both are accepted.
        const XmlNode* ref = firstChild(*init, "ref");
        return resolveImagePath(import.baseDir, ref != nullptr ? ref->text : init->text);
    }
    if (const XmlNode* value = firstChild(*channel, "color")) {
        // A short list keeps the defaults for the rest: "1 0 0" gives opaque red, since alpha
        // stays 1. Numbers past the fourth are ignored.
        const std::vector<float> v = parseFloatList(value->text);
        float* fields[4] = {&colour.r, &colour.g, &colour.b, &colour.a};
        for (std::size_t i = 0; i < v.size() && i < 4; ++i) *fields[i] = v[i];
    }
    return {};
}

}  // namespace

std::string withoutBlanks(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f') out.push_back(c);
    }
    return out;
}

// Three decimals are finer than one step of an 8-bit channel (about 0.004), so colours that share
// a key, such as 0.8 and 0.8001 (both "0.800"), differ by one step per channel at most.
std::string colourKey(const DaeColour& colour) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "#%.3f,%.3f,%.3f,%.3f", static_cast<double>(colour.r),
                  static_cast<double>(colour.g), static_cast<double>(colour.b), static_cast<double>(colour.a));
    return buffer;
}

// The steps run in a fixed order: trim, drop the scheme, decode the escapes, unify the slashes,
// and then judge the path. Judging it sooner would test a different text from the name that is
// opened.
std::string resolveImagePath(const std::string& baseDir, const std::string& reference) {
    std::size_t begin = 0;
    std::size_t end = reference.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (begin < end && blank(reference[begin])) ++begin;
    while (end > begin && blank(reference[end - 1])) --end;
    std::string text = reference.substr(begin, end - begin);
    if (text.compare(0, 7, "file://") == 0) {
        text.erase(0, 7);
        if (text.size() > 2 && text[0] == '/' && text[2] == ':') text.erase(0, 1);
    }
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "%20" becomes 2 * 16 + 0 = 32, a space. A "%" without two hex digits after it is copied
        // literally.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            decoded.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    for (char& c : decoded) {
        if (c == '\\') c = '/';
    }
    // Images are taken from the document's folder: a relative reference that stays inside it
    // is followed, anything else (absolute, a drive, a share, "..") falls back to its file name
    // there, as a reference to a missing file does.
    if (ambrel::isRelativeAssetPath(decoded) && !decoded.empty()) {
        const std::string inside = joined(baseDir, decoded);
        if (ambrel::platform::fileExists(inside)) return inside;
    }
    const std::string name = lastComponent(decoded);
    // No usable file name is left, so the result is the document's folder itself; resolveMaterial
    // tests for a directory before it decodes.
    if (name.empty() || name == "." || name == ".." || name.find(':') != std::string::npos) return joined(baseDir, "");
    return joined(baseDir, name);
}

// Looks up two caches in turn: the reference as written, then the texture path or colour it leads
// to, so differently named materials with the same look share one index. An unknown reference is
// no error: it gets the default grey, and the returned index is valid in either case.
std::int32_t resolveMaterial(DaeImport& import, const std::string& reference) {
    if (const auto it = import.materialCache.find(reference); it != import.materialCache.end()) return it->second;
    DaeColour colour;
    std::string texturePath;
    if (const XmlNode* material = findById(import.ids, reference))
        texturePath = effectTexture(import, *material, colour);
    const std::string key = texturePath.empty() ? colourKey(colour) : texturePath;
    std::int32_t index;
    if (const auto it = import.textureCache.find(key); it != import.textureCache.end()) {
        index = it->second;
    } else {
        ambrel::MeshModMaterial entry;
        bool textured = false;
        if (!texturePath.empty()) {
            RgbaImage image;
            // On a failed decode the entry is still created and cached under its path, so a
            // missing texture is warned about once however many materials use it.
            if (!ambrel::platform::directoryExists(texturePath) && decodePngFile(texturePath, image)) {
                ++import.info.texturesLoaded;
                // Alpha is the fourth byte of each RGBA pixel; a single one below 128 is enough to
                // mark the material.
                for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
                    if (image.pixels[i] < 128) {
                        entry.hasAlpha = true;
                        break;
                    }
                }
                if (!image.empty()) {
                    entry.image = std::move(image);
                    textured = true;
                }
            } else {
                import.info.warnings +=
                    std::string(ambrel::tr("No se encuentra la textura ")) + lastComponent(texturePath) + "\n";
            }
        }
        // Covers plain colours as well as textures that gave no pixels. In the latter case
        // effectTexture returned before reading a colour, so the fill is the default grey.
        if (!textured) {
            entry.image = flatColourImage(colour.r, colour.g, colour.b, colour.a);
            entry.hasAlpha = false;
        }
        // The index is the size before the push, which makes it the position of the new entry.
        // Triangles refer to it, so entries must not be reordered or removed later.
        index = static_cast<std::int32_t>(import.mesh.materials.size());
        import.mesh.materials.push_back(std::move(entry));
        import.textureCache.emplace(key, index);
    }
    import.materialCache.emplace(reference, index);
    return index;
}

}  // namespace am
