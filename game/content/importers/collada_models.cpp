/*
 * Turns the COLLADA documents and PNG textures of a model package into .ahm files. Each builder
 * parses a document, reads its skin controllers, has every geometry it uses turned into triangle
 * corners, and sorts those into lists by material, texture or node name; each list becomes one
 * part with its own texture and flags. The bone list given to the corner reader numbers the bones,
 * so the list written to the file has to follow the same order. Textures are decoded before a file
 * is written, so a failed read leaves that file unwritten, while files finished earlier in the
 * same builder stay.
 */
#include "game/content/importers/collada_models.h"

#include <algorithm>
#include <map>
#include <vector>

#include "game/content/importers/ahm_file.h"
#include "game/content/importers/collada_geometry.h"
#include "game/content/importers/collada_reader.h"
#include "platform/files.h"

namespace ambrel::dae {

namespace {

using Corners = std::vector<AhmVertex>;

// The material of a geometry's first triangles set; empty when there is none.
std::string materialOf(const XmlElement& geometry) {
    // A mesh that has only a polylist yields empty text here, which matches none of the special
    // material names, so the captain and dwarf builders put it in the body list.
    const XmlElement* triangles = firstChild(firstChild(&geometry, "mesh"), "triangles");
    return triangles == nullptr ? std::string() : attr(*triangles, "material");
}

// Takes the texture by value, so a caller can derive a translucent variant and still use its own
// texture for other parts. Starting at byte 3 and stepping by 4 touches only the alpha of each
// RGBA texel; colours stay as decoded.
AhmTexture withAlpha(AhmTexture texture, std::uint8_t alpha) {
    for (std::size_t i = 3; i < texture.rgba.size(); i += 4) texture.rgba[i] = alpha;
    return texture;
}

void append(Corners& to, const Corners& from) { to.insert(to.end(), from.begin(), from.end()); }

void moveAll(Corners& corners, float scale, float dx, float dy, float dz) {
    for (AhmVertex& v : corners) {
        v.position[0] = scale * v.position[0] + dx;
        v.position[1] = scale * v.position[1] + dy;
        v.position[2] = scale * v.position[2] + dz;
    }
}

void write(const std::string& folder, const std::string& name, const std::vector<AhmBone>& bones,
           const std::vector<AhmPart>& parts) {
    writeAhm(platform::joinPath(folder, name), bones, parts);
}

// The text of the first <init_from> at any depth below the element; empty when there is none.
std::string firstInitFrom(const XmlElement& element) {
    // The collected list may hold several matches; the first one found decides.
    std::vector<const XmlElement*> found;
    collectDescendants(element, "init_from", found);
    return found.empty() ? std::string() : found.front()->text;
}

// The elements named `child` inside the root's first `library`.
std::vector<const XmlElement*> libraryEntries(const XmlElement& root, const char* library, const char* child) {
    const XmlElement* found = firstChild(&root, library);
    return found == nullptr ? std::vector<const XmlElement*>{} : childrenNamed(*found, child);
}

std::string lowered(std::string text) { return hdmodels::foldKey(text); }

constexpr const char* kBlanks = " \t\r\n";
// `characters` is a set, not a prefix: with "./" the text "../../face.0.png" becomes "face.0.png".
// Text made up only of such characters becomes empty.
std::string trimmedLeft(const std::string& text, const char* characters) {
    const std::size_t start = text.find_first_not_of(characters);
    return start == std::string::npos ? std::string() : text.substr(start);
}
std::string trimmedRight(const std::string& text) {
    const std::size_t end = text.find_last_not_of(kBlanks);
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

// Shared by the two captain models. Corners are numbered by standardJointList and the file gets
// standardBones, which follow the same eleven names, so the numbers match whatever order the
// document lists its joints in.
void buildCaptainHd(const hdmodels::Source& pack, const std::string& folder, const std::string& model,
                    const std::string& output) {
    const XmlElement root = parseXml(pack, model + ".dae");
    const SkinSet skins = readControllers(root);
    Corners body, head, glass;
    for (const XmlElement* geometry : geometries(root)) {
        const std::string material = materialOf(*geometry);
        // Two materials share the glass list, and an unknown or empty material falls into the
        // body, so no geometry is dropped.
        Corners& list = material == "head_m" ? head : (material == "naka_m" || material == "soto_m") ? glass : body;
        append(list, readSkinnedTriangles(*geometry, skins, standardJointList(), wrapRepeat, nullptr));
    }
    const AhmTexture bodyTexture = decodeTexture(pack, model + "_body.png");
    const AhmTexture headTexture = decodeTexture(pack, model + "_head.png");
    constexpr std::uint8_t kGlassAlpha = 72;
    // The glass reuses the body's texels at alpha 72 of 255, about 28 percent. It needs a part of
    // its own because texture and flags are set per part.
    const std::vector<AhmPart> parts = {{body, bodyTexture, 0},
                                        {head, headTexture, kAhmUntinted},
                                        {glass, withAlpha(bodyTexture, kGlassAlpha), kAhmUntinted}};
    write(folder, output, standardBones(skins), parts);
}

void buildVellickHd(const hdmodels::Source& pack, const std::string& folder) {
    // Reads playerE.dae, playerE_body.png and playerE_head.png.
    buildCaptainHd(pack, folder, "playerE", "vellick_hd.ahm");
}

void buildDuffoHd(const hdmodels::Source& pack, const std::string& folder) {
    buildCaptainHd(pack, folder, "playerD", "duffo_hd.ahm");
}

// Unlike the other documents, this one may refer to joints by node id or sid, and its geometries
// are sorted by the texture behind their material. Both need lookups through other parts of the
// document before any corner is read.
void buildDuffo(const hdmodels::Source& pack, const std::string& folder) {
    const XmlElement root = parseXml(pack, "velko3.dae");
    std::map<std::string, std::string> jointNames;
    collectJointNames(root, jointNames);
    const SkinSet read = readControllers(root);
    // A joint without an entry keeps its own text, so documents that already use the final names
    // pass through unchanged.
    const auto translated = [&](const std::string& joint) {
        const auto found = jointNames.find(joint);
        return found == jointNames.end() ? joint : found->second;
    };
    // All three fields of the skin set have to be renamed together: standardBones looks up
    // matrices by joint name and the influences name their joints too. A name left untranslated in
    // inverseBind would get the identity matrix in the file.
    SkinSet skins;
    for (const auto& [joint, matrix] : read.inverseBind) skins.inverseBind[translated(joint)] = matrix;
    for (const std::string& joint : read.jointNames) skins.jointNames.push_back(translated(joint));
    for (const auto& [geometry, influences] : read.skins) {
        std::vector<VertexInfluences>& to = skins.skins[geometry];
        to = influences;
        for (VertexInfluences& entry : to) {
            for (std::string& joint : entry.joints) joint = translated(joint);
        }
    }

    // These maps form a chain from a geometry to its image. `instances` goes from geometry id to
    // material id, `materials` from material id to the text of the effect's first init_from, and
    // `images` from image id to file. `controllers` only helps to fill `instances`.
    std::map<std::string, std::string> images, materials, controllers, instances;
    for (const XmlElement* image : libraryEntries(root, "library_images", "image")) {
        if (const XmlElement* from = firstChild(image, "init_from")) images[attr(*image, "id")] = from->text;
    }
    std::map<std::string, const XmlElement*> effects;
    for (const XmlElement* effect : libraryEntries(root, "library_effects", "effect")) {
        // try_emplace keeps the first effect of an id, whereas the maps filled by assignment keep
        // the last.
        effects.try_emplace(attr(*effect, "id"), effect);
    }
    for (const XmlElement* material : libraryEntries(root, "library_materials", "material")) {
        const auto effect = effects.find(refAttr(firstChild(material, "instance_effect"), "url"));
        materials[attr(*material, "id")] = effect == effects.end() ? std::string() : firstInitFrom(*effect->second);
    }
    for (const XmlElement* controller : libraryEntries(root, "library_controllers", "controller")) {
        if (const XmlElement* skin = firstChild(controller, "skin"))
            controllers[attr(*controller, "id")] = sourceRef(skin);
    }
    std::vector<const XmlElement*> instanceControllers;
    collectDescendants(root, "instance_controller", instanceControllers);
    // A scene binds materials to a controller instance, not to a geometry, so the controller's
    // skin source supplies the geometry id. Only the first bound material counts, and an instance
    // without one leaves any earlier entry for that geometry in place.
    for (const XmlElement* instance : instanceControllers) {
        const auto controller = controllers.find(refAttr(instance, "url"));
        if (controller == controllers.end()) continue;
        std::vector<const XmlElement*> bound;
        collectDescendants(*instance, "instance_material", bound);
        if (!bound.empty()) instances[controller->second] = refAttr(bound.front(), "target");
    }
    // A missing link gives empty text instead of stopping the build, so a geometry with a broken
    // chain ends up among the `other` corners.
    const auto lookup = [](const std::map<std::string, std::string>& map, const std::string& key) {
        const auto found = map.find(key);
        return found == map.end() ? std::string() : found->second;
    };

    Corners skin, helmet, other;
    constexpr float kHelmetUvScale = 0.5f, kHelmetUvOffset = 0.5f;
    for (const XmlElement* geometry : geometries(root)) {
        const std::string image = lookup(materials, lookup(instances, attr(*geometry, "id")));
        const auto file = images.find(image);
        // The effect's text may be an image id or already a file name, so text that matches no id
        // is used as it stands. The substring tests below then work with or without a folder or
        // extension.
        const std::string texture = lowered(file == images.end() ? image : file->second);
        if (texture.find("tarpo") != std::string::npos)
            append(skin, readSkinnedPolylist(*geometry, skins, 1, 0));
        else if (texture.find("helkan") != std::string::npos)
            append(helmet, readSkinnedPolylist(*geometry, skins, kHelmetUvScale, kHelmetUvOffset));
        else
            append(other, readSkinnedPolylist(*geometry, skins, 1, 0));
    }
    // Flipped after the loop, so each triangle in this list is turned exactly once, however many
    // geometries fed it.
    other = flipTriangles(other);

    // The body texture is sampled down to the game's 64 x 64 by nearest texel.
    constexpr std::uint32_t kBodySize = 64;
    const AhmTexture source = decodeTexture(pack, "tarpo_565.png");
    AhmTexture bodyTexture{kBodySize, kBodySize, std::vector<std::uint8_t>(kBodySize * kBodySize * 4)};
    for (std::uint32_t y = 0; y < kBodySize; ++y) {
        for (std::uint32_t x = 0; x < kBodySize; ++x) {
            // With a 256 texel wide source, x = 1 reads column 4 and x = 63 reads column 252. As x
            // stays below 64 the result stays below the source width, and a smaller source simply
            // repeats texels. The 64-bit product cannot overflow.
            const std::uint64_t sx = std::uint64_t{x} * source.width / kBodySize;
            const std::uint64_t sy = std::uint64_t{y} * source.height / kBodySize;
            const std::size_t from = static_cast<std::size_t>((sy * source.width + sx) * 4);
            std::copy_n(source.rgba.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        bodyTexture.rgba.begin() + static_cast<std::ptrdiff_t>((y * kBodySize + x) * 4));
        }
    }
    // A plain 4 x 4 texture, the same texel 16 times, so texture coordinates have no effect on the
    // colour. Alpha 28 of 255 is about 11 percent.
    const AhmTexture glassTexture{4, 4, [] {
                                      std::vector<std::uint8_t> texels;
                                      for (int i = 0; i < 16; ++i) texels.insert(texels.end(), {60, 120, 255, 28});
                                      return texels;
                                  }()};
    Corners body, head;
    // Body and head share one texture but differ in flags, which hold for a whole part, so the
    // skin's triangles have to be divided first.
    splitHeadTriangles(skin, body, head);
    constexpr std::uint8_t kHelmetAlpha = 56;
    const std::vector<AhmPart> parts = {
        {body, bodyTexture, 0},
        {head, bodyTexture, kAhmUntinted},
        {other, glassTexture, kAhmUntinted},
        {helmet, withAlpha(decodeTexture(pack, "helkan_8ia.png"), kHelmetAlpha), kAhmUntinted}};
    write(folder, "duffo.ahm", standardBones(skins), parts);
}

void buildBudletModels(const hdmodels::Source& pack, const std::string& folder) {
    // For "red" this reads budl_b3_red.dae and budl_red_all.png and writes budl_red.ahm.
    // Coordinates are mirrored here, not repeated: 1.25 reads the texture at 0.75, where
    // wrapRepeat would give 0.25.
    for (const std::string colour : {"red", "yellow", "blue"}) {
        const XmlElement root = parseXml(pack, "budl_b3_" + colour + ".dae");
        const SkinSet skins = readControllers(root);
        Corners corners;
        for (const XmlElement* geometry : geometries(root))
            append(corners, readSkinnedTriangles(*geometry, skins, standardJointList(), wrapMirror, nullptr));
        write(folder, "budl_" + colour + ".ahm", standardBones(skins),
              {{corners, decodeTexture(pack, "budl_" + colour + "_all.png"), 0}});
    }
    // `name` serves twice: "leaf" is the name of the file's only bone and gives the output name
    // happa_leaf.ahm.
    struct Leaf {
        const char* name;
        const char* document;
        const char* texture;
    };
    for (const Leaf& leaf : {Leaf{"leaf", "leaf.dae", "budl_leaf_tex.png"}, Leaf{"bud", "bud.dae", "budl_bud_tex.png"},
                             Leaf{"flower", "flower.dae", "budl_flower_tex.png"}}) {
        const XmlElement root = parseXml(pack, leaf.document);
        const SkinSet skins = readControllers(root);
        Corners corners;
        for (const XmlElement* geometry : geometries(root))
            append(corners, readSkinnedTriangles(*geometry, skins, skins.jointNames, wrapRepeat, quarterTurnY));
        // Bone numbers come from the document's joint list while the file holds a single bone, so
        // only number 0 has a bone behind it.
        write(folder, std::string("happa_") + leaf.name + ".ahm", identityBones({leaf.name}),
              {{corners, decodeTexture(pack, leaf.texture), 0}});
    }
}

// Keeps the document's own joints in the order readControllers met them, both for numbering
// corners and for the bones written, instead of mapping them to the standard skeleton.
void buildGrumpetDwarf(const hdmodels::Source& pack, const std::string& folder) {
    const XmlElement root = parseXml(pack, "grumpling.dae");
    const SkinSet skins = readControllers(root);
    Corners body, firstEye, pattern, secondEye;
    for (const XmlElement* geometry : geometries(root)) {
        const std::string material = materialOf(*geometry);
        // Two eye materials share the first eye list; eye_2_m stays apart because its part gets a
        // lower alpha.
        Corners& list = material == "moyou_m"                          ? pattern
                        : material == "eye_2_m"                        ? secondEye
                        : material == "eye_3_m" || material == "eye_m" ? firstEye
                                                                       : body;
        // Corners are moved while still in their own list. Moving `list` after each append would
        // scale earlier geometries again.
        Corners corners = readSkinnedTriangles(*geometry, skins, skins.jointNames, wrapRepeat, nullptr);
        // The dwarf's model is drawn at the game's Grumpet scale and centre.
        moveAll(corners, 0.9463f, 0.004f, -0.07f, 1.13f);
        append(list, corners);
    }
    const AhmTexture bodyTexture = decodeTexture(pack, "grumlet_tex.png");
    constexpr std::uint8_t kSecondEyeAlpha = 64;
    const std::vector<AhmPart> parts = {{body, bodyTexture, 0},
                                        {firstEye, bodyTexture, kAhmDoubleSided},
                                        {pattern, decodeTexture(pack, "moyou_tex.png"), 0},
                                        {secondEye, withAlpha(bodyTexture, kSecondEyeAlpha), 0}};
    // The matrices read from the document belong to positions before moveAll, so the bones are
    // written with identity matrices.
    write(folder, "grumpet_dwarf.ahm", identityBones(skins.jointNames), parts);
}

// Sorts geometries by texture file and by node name. The file is found from the material symbol
// through the scene's binding, the material and its effect to the image; the node name comes from
// the scene, paired with the geometry by position.
void buildGrumpet(const hdmodels::Source& pack, const std::string& folder) {
    const XmlElement root = parseXml(pack, "red grumpet/model.dae");
    const SkinSet skins = readControllers(root);
    std::map<std::string, std::string> images, effectFiles, materialFiles, bindings;
    for (const XmlElement* image : libraryEntries(root, "library_images", "image")) {
        const XmlElement* from = firstChild(image, "init_from");
        std::string file = trimmedLeft(from == nullptr ? std::string() : from->text, kBlanks);
        // Blanks go first, since a leading blank would stop the "./" trim at once. "\n
        // ./circle.0.png " ends as "circle.0.png", which the starts_with test below needs.
        file = trimmedRight(trimmedLeft(file, "./"));
        images[attr(*image, "id")] = file;
    }
    for (const XmlElement* effect : libraryEntries(root, "library_effects", "effect")) {
        const std::string image = trimmedRight(trimmedLeft(firstInitFrom(*effect), kBlanks));
        const auto found = images.find(image);
        effectFiles[attr(*effect, "id")] = found == images.end() ? std::string() : found->second;
    }
    for (const XmlElement* material : libraryEntries(root, "library_materials", "material")) {
        const auto found = effectFiles.find(refAttr(firstChild(material, "instance_effect"), "url"));
        materialFiles[attr(*material, "id")] = found == effectFiles.end() ? std::string() : found->second;
    }
    std::vector<const XmlElement*> bound;
    collectDescendants(root, "instance_material", bound);
    // Triangles name a material by symbol, and the binding gives the real material id. If a symbol
    // is bound more than once, the last binding holds for the whole document.
    for (const XmlElement* binding : bound) bindings[attr(*binding, "symbol")] = refAttr(binding, "target");
    std::vector<std::string> nodes;
    const XmlElement* scene = firstChild(firstChild(&root, "library_visual_scenes"), "visual_scene");
    if (scene != nullptr) {
        // Only direct children of the scene that instance a controller count, since other nodes,
        // such as joints, would shift the pairing with the geometries.
        for (const XmlElement* node : childrenNamed(*scene, "node")) {
            if (firstChild(node, "instance_controller") == nullptr) continue;
            const std::string name = attr(*node, "name");
            nodes.push_back(name.empty() ? attr(*node, "id") : name);
        }
    }

    Corners body, circles, eyes;
    const std::vector<const XmlElement*> shapes = geometries(root);
    // Geometry i belongs to node i, so both lists have to be in the same order. The loop ends with
    // the shorter list, and whatever is left over in the longer one is not used.
    for (std::size_t i = 0; i < shapes.size() && i < nodes.size(); ++i) {
        std::string material = materialOf(*shapes[i]);
        if (const auto binding = bindings.find(material); binding != bindings.end()) material = binding->second;
        const auto found = materialFiles.find(material);
        // The default only steers the sorting below: it does not start with "circle", so a
        // geometry with an unknown material goes to the eyes or the body, which both use the face
        // texture.
        const std::string file = found == materialFiles.end() ? "face.0.png" : found->second;
        const std::string& node = nodes[i];
        constexpr std::string_view kEyeSuffix = "eye_c_m";
        const bool circle = file.starts_with("circle");
        const bool eye = !circle && node.size() > 6 && std::string_view(node).ends_with(kEyeSuffix);
        // The circle test comes first, so a node named like an eye still goes to the circles when
        // its texture is a circle file. Circles also keep their texture coordinates unwrapped.
        Corners& list = circle ? circles : eye ? eyes : body;
        Corners corners =
            readSkinnedTriangles(*shapes[i], skins, skins.jointNames, circle ? wrapIdentity : wrapRepeat, nullptr);
        // The pack's Grumpet is modelled about ten times the game's size, with its origin elsewhere.
        moveAll(corners, 0.3298f, 0.004f, 14.193f, 3.691f);
        append(list, corners);
    }
    const AhmTexture face = decodeTexture(pack, "face.0.png");
    constexpr std::uint8_t kEyeAlpha = 64;
    const std::vector<AhmPart> parts = {
        {body, face, 0}, {circles, decodeTexture(pack, "circle.0.png"), 1}, {eyes, withAlpha(face, kEyeAlpha), 0}};
    write(folder, "grumpet.ahm", identityBones(skins.jointNames), parts);
}

}  // namespace ambrel::dae
