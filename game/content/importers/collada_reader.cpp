/*
 * Reads the parts of a COLLADA document that skinned models need and prepares textures and bone
 * lists for model files. readControllers does most of the work: for each skin it gathers the
 * source arrays by id, follows the inputs to joint names, matrices and weights, and unpacks the
 * index list into normalised influences per position. Joints are kept by name, not by number, so
 * influences from several controllers can later be numbered by any bone list. Damaged skin data
 * and images throw, while missing optional elements mostly yield empty results.
 */
#include "game/content/importers/collada_reader.h"

#include <algorithm>
#include <cstdlib>

#include "platform/png_header.h"
#include "platform/stb_png_reader.h"

namespace ambrel::dae {

// The position in this array is the bone number in model files built from it. Bones 5 to 8, which
// splitHeadTriangles counts as head and leaf, are headjnt and happajnt1 to happajnt3, so
// reordering the names would break that split.
const std::array<std::string, 11> standardJointNames = {"kosinull",  "legcentre", "llegjnt",   "rlegjnt",
                                                        "sebonjnt",  "headjnt",   "happajnt1", "happajnt2",
                                                        "happajnt3", "lhandjnt",  "rhandjnt"};
const std::vector<float> identityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

namespace {

constexpr std::size_t kMatrixFloats = 16;
constexpr std::size_t kMaxInfluences = 4;

std::vector<float> parseFloats(const std::string& text) {
    std::vector<float> values;
    const char* at = text.c_str();
    const char* end = at + text.size();
    while (at < end) {
        if (isXmlBlank(*at)) {
            ++at;
            continue;
        }
        char* next = nullptr;
        const float value = std::strtof(at, &next);
        // strtof leaves `next` at the start when it finds no number; without the break the loop
        // would never advance. The bad token counts as one 0 and the rest is dropped: "1 2 x 3"
        // gives 1, 2, 0.
        if (next == at) {
            values.push_back(0);
            break;
        }
        values.push_back(value);
        at = next;
    }
    return values;
}

std::vector<std::string> splitNames(const std::string& text) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isXmlBlank(text[at])) ++at;
        const std::size_t start = at;
        while (at < text.size() && !isXmlBlank(text[at])) ++at;
        // Blanks at the end of the text leave nothing between `start` and `at`, so no empty name
        // is added.
        if (at > start) names.push_back(text.substr(start, at - start));
    }
    return names;
}

std::int32_t offsetOf(const XmlElement* input) { return input == nullptr ? 0 : leadingInt(attr(*input, "offset")); }

}  // namespace

std::string sourceRef(const XmlElement* element) { return refAttr(element, "source"); }

const XmlElement* inputBySemantic(const XmlElement* element, const std::string& semantic) {
    if (element == nullptr) return nullptr;
    for (const XmlElement& child : element->children) {
        if (child.name == "input" && attr(child, "semantic") == semantic) return &child;
    }
    return nullptr;
}

std::vector<const XmlElement*> geometries(const XmlElement& root) {
    const XmlElement* library = firstChild(&root, "library_geometries");
    return library == nullptr ? std::vector<const XmlElement*>{} : childrenNamed(*library, "geometry");
}

SourceMap readSources(const XmlElement* element) {
    SourceMap sources;
    if (element == nullptr) return sources;
    for (const XmlElement* source : childrenNamed(*element, "source")) {
        DaeSource read;
        const XmlElement* accessor = firstChild(firstChild(source, "technique_common"), "accessor");
        if (accessor != nullptr) {
            const std::string stride = attr(*accessor, "stride");
            // Without a stride attribute the default of 1 stays.
            if (!stride.empty()) read.stride = leadingInt(stride);
        }
        if (const XmlElement* floats = firstChild(source, "float_array")) {
            read.floats = parseFloats(floats->text);
        } else if (const XmlElement* names = firstChild(source, "Name_array")) {
            read.names = splitNames(names->text);
        }
        // A source with neither array is still stored, empty, and a later source with the same id
        // replaces an earlier one.
        sources[attr(*source, "id")] = std::move(read);
    }
    return sources;
}

const DaeSource& sourceById(SourceMap& sources, const std::string& id) { return sources[id]; }

// Merges all skins of the document into one set. Controllers without a skin, such as morphs, are
// passed over; a skin that lacks its weights, or whose index list is too short, stops the import.
SkinSet readControllers(const XmlElement& root) {
    const XmlElement* library = firstChild(&root, "library_controllers");
    if (library == nullptr) hdmodels::throwError("No <library_controllers>.");
    SkinSet set;
    for (const XmlElement* controller : childrenNamed(*library, "controller")) {
        const XmlElement* skin = firstChild(controller, "skin");
        if (skin == nullptr) continue;
        SourceMap sources = readSources(skin);
        const XmlElement* joints = firstChild(skin, "joints");
        const std::vector<std::string> jointNames =
            sourceById(sources, sourceRef(inputBySemantic(joints, "JOINT"))).names;
        // The references into `sources` stay valid although sourceById may insert entries, because
        // std::map does not move its elements.
        const std::vector<float>& matrices =
            sourceById(sources, sourceRef(inputBySemantic(joints, "INV_BIND_MATRIX"))).floats;
        for (std::size_t i = 0; i < jointNames.size(); ++i) {
            // The first controller to name a joint decides its matrix and its place in the order;
            // later ones still add their influences.
            if (set.inverseBind.contains(jointNames[i])) continue;
            // Joint i needs 16 * (i + 1) values: joint 2 takes values 32 to 47, so at least 48
            // must be there.
            if (matrices.size() < kMatrixFloats * (i + 1)) hdmodels::throwError("Short INV_BIND_MATRIX array.");
            const auto first = matrices.begin() + static_cast<std::ptrdiff_t>(kMatrixFloats * i);
            set.inverseBind[jointNames[i]] = std::vector<float>(first, first + kMatrixFloats);
            set.jointNames.push_back(jointNames[i]);
        }

        const XmlElement* weights = firstChild(skin, "vertex_weights");
        const XmlElement* weightInput = inputBySemantic(weights, "WEIGHT");
        const XmlElement* jointInput = inputBySemantic(weights, "JOINT");
        if (weights == nullptr || weightInput == nullptr || jointInput == nullptr)
            hdmodels::throwError("Skin without vertex weights.");
        const std::vector<float>& weightValues = sourceById(sources, sourceRef(weightInput)).floats;
        const std::int32_t jointOffset = offsetOf(jointInput);
        const std::int32_t weightOffset = offsetOf(weightInput);
        // A negative offset would read before the list.
        if (jointOffset < 0 || weightOffset < 0) hdmodels::throwError("Short vertex weight array.");
        // The index list interleaves all inputs, so a tuple is as long as the largest offset plus
        // one, even for inputs that are not used here. With JOINT at 0, WEIGHT at 1 and another
        // input at 2, the stride is 3.
        std::int64_t largest = 0;
        for (const XmlElement* input : childrenNamed(*weights, "input"))
            largest = std::max<std::int64_t>(largest, offsetOf(input));
        const std::int64_t tupleStride = largest + 1;
        const std::int64_t farther = std::max(jointOffset, weightOffset);

        const std::vector<std::int32_t> counts = parseInts(firstChild(weights, "vcount"));
        const std::vector<std::int32_t> v = parseInts(firstChild(weights, "v"));
        const auto length = static_cast<std::int64_t>(v.size());
        std::vector<VertexInfluences> influences;
        influences.reserve(counts.size());
        std::int64_t p = 0;
        // Each count in vcount says how many tuples the next position takes, and `p` runs on
        // across positions. A count of 0 still adds an empty entry, which keeps entries aligned
        // with positions.
        for (const std::int32_t n : counts) {
            std::vector<std::pair<std::string, float>> pairs;
            for (std::int32_t k = 0; k < n; ++k) {
                // Testing the farther of the two offsets covers both reads, as neither offset is
                // negative.
                if (p + farther >= length) hdmodels::throwError("Short vertex weight array.");
                const std::int32_t w = v[static_cast<std::size_t>(p + weightOffset)];
                const std::int32_t j = v[static_cast<std::size_t>(p + jointOffset)];
                // This also rejects joint index -1, which COLLADA uses for the bind shape.
                if (w < 0 || static_cast<std::size_t>(w) >= weightValues.size() || j < 0 ||
                    static_cast<std::size_t>(j) >= jointNames.size())
                    hdmodels::throwError("Vertex weight index out of range.");
                pairs.emplace_back(jointNames[static_cast<std::size_t>(j)], weightValues[static_cast<std::size_t>(w)]);
                p += tupleStride;
            }
            // The sort is stable, so among equal weights the document's order decides which ones
            // survive the cut to four.
            std::stable_sort(pairs.begin(), pairs.end(),
                             [](const auto& a, const auto& b) { return a.second > b.second; });
            if (pairs.size() > kMaxInfluences) pairs.resize(kMaxInfluences);
            // The sum is taken after the cut, so the kept weights add up to 1 again. From 0.4,
            // 0.3, 0.2, 0.05, 0.05 the last is dropped and the rest divided by 0.95, making the
            // first about 0.421. A sum of 0 is replaced by 1 to avoid dividing by zero, and the
            // weights stay 0.
            float sum = 0;
            for (const auto& pair : pairs) sum += pair.second;
            if (sum == 0) sum = 1;
            VertexInfluences entry;
            for (auto& [joint, weight] : pairs) {
                entry.joints.push_back(std::move(joint));
                entry.weights.push_back(weight / sum);
            }
            influences.push_back(std::move(entry));
        }
        // Keyed by the geometry the skin deforms; a second skin for the same geometry replaces the
        // first.
        set.skins[sourceRef(skin)] = std::move(influences);
    }
    return set;
}

void collectJointNames(const XmlElement& element, std::map<std::string, std::string>& names) {
    if (element.name == "node") {
        const auto type = std::find_if(element.attributes.begin(), element.attributes.end(),
                                       [](const auto& a) { return a.first == "type"; });
        if (type != element.attributes.end() && type->second == "JOINT") {
            const std::string id = attr(element, "id");
            const std::string name = attr(element, "name");
            const std::string joint = name.empty() ? id : name;
            // The name is preferred to the id, so a node with id "n7", sid "j7" and name "headjnt"
            // maps both "n7" and "j7" to "headjnt". On equal keys the node visited last wins.
            names[id] = joint;
            const std::string sid = attr(element, "sid");
            if (!sid.empty()) names[sid] = joint;
        }
    }
    // Goes down through every element, not only joints, since joint nodes may sit below plain
    // nodes or the scene.
    for (const XmlElement& child : element.children) collectJointNames(child, names);
}

AhmTexture decodeTexture(const hdmodels::Source& source, const std::string& name) {
    const std::vector<std::uint8_t> bytes = source.read(name);
    int width = 0, height = 0, channels = 0;
    // stb does not check the header's CRC: a damaged header would give the wrong size or kind.
    const bool readable =
        bytes.size() <= static_cast<std::size_t>(INT32_MAX) &&
        platform::checkPngHeader(bytes.data(), bytes.size()) == platform::PngHeader::intact &&
        stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels);
    // The tests stop at the first failure, so the size is known to fit an int before it is cast
    // for stb.
    if (!readable) hdmodels::throwError("Could not decode " + name + ".");
    // The image's header is checked before its texels are held: no model file could carry more.
    if (std::uint64_t(width) * std::uint64_t(height) * 4 > kAhmMaxTextureBytes)
        hdmodels::throwError(name + " is larger than an HD model texture can be.");
    // The last argument asks for four channels, so grey or RGB images also arrive as RGBA.
    // `channels` only reports what the file held.
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) hdmodels::throwError("Could not decode " + name + ".");
    AhmTexture texture;
    texture.width = static_cast<std::uint32_t>(width);
    texture.height = static_cast<std::uint32_t>(height);
    // The texels are copied into the texture's own vector, because stb's buffer has to go back
    // through stbi_image_free.
    texture.rgba.assign(pixels, pixels + std::size_t{texture.width} * texture.height * 4);
    stbi_image_free(pixels);
    return texture;
}

std::vector<AhmBone> identityBones(const std::vector<std::string>& names) {
    std::vector<AhmBone> bones;
    for (const std::string& name : names) bones.push_back({name, identityMatrix});
    return bones;
}

// Writes every standard bone, also those the document lacks, because a missing entry would shift
// the numbers of all bones after it. Joints outside the standard list are left out.
std::vector<AhmBone> standardBones(const SkinSet& skins) {
    std::vector<AhmBone> bones;
    for (const std::string& name : standardJointNames) {
        const auto found = skins.inverseBind.find(name);
        bones.push_back({name, found != skins.inverseBind.end() ? found->second : identityMatrix});
    }
    return bones;
}

}  // namespace ambrel::dae
