// System::loadShape: a model file read into a Shape, its textures, joints, default animation,
// light flares and collision models made ready, and the shape entered in the shape cache.
#include "src/sysBrisel/shape/shape_loader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "src/sysBrisel/camera/light_flare.h"
#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/render/material.h"
#include "src/sysBrisel/render/tex_img.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/mesh.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"shapeBase"};

constexpr int kMaxNameLength = 255;
constexpr int kCollisionCellSize = 32;
constexpr int kHeapNeedingFlareHeap = 4;  // flare groups made while heap 4 is current go to heap 2
constexpr int kFlareHeap = 2;
constexpr float kDefaultAnimSpeed = 30.0f;
constexpr const char* kNullAnimName = "Null Anim";

// The list is a ring closed by resourceList itself, which holds no entry, so an empty list ends
// the loop at once. The kind is tested before the cast because other resources share the list.
// loadShape inserts at the front, so of two shapes with one name the later loaded is found.
ShpobjInfo* findCached(System& system, const char* name) {
    for (GfxobjInfo* entry = system.resourceList.next; entry != &system.resourceList; entry = entry->next) {
        if (entry->kind[0] == ShpobjInfo::kShape && std::strcmp(entry->name, name) == 0) {
            return static_cast<ShpobjInfo*>(entry);
        }
    }
    return nullptr;
}

// The part of the shape's name after its last "/".
const char* baseName(const char* name) {
    const char* slash = std::strrchr(name, '/');
    return slash != nullptr ? slash + 1 : name;
}

// Makes one Texture for each attribute, not for each image: wrap flags, mipmapping and LOD bias
// belong to the attribute, so two attributes may show one image differently while sharing its
// texels. This has to run before bindMaterialTextures, which copies the pointers set here.
void makeTextures(System& system, Shape& shape) {
    for (int k = 0; k < shape.texAttrs.count; ++k) {
        TexAttr& attr = shape.texAttrs[k];
        // A negative or too large image index would read outside the table.
        if (attr.index < 0 || attr.index >= shape.texImgs.count) {
            kLog.error("%s: texture attribute %d uses image %d of %d\n", shape.name, k, attr.index,
                       shape.texImgs.count);
        }
        TexImg& image = shape.texImgs[attr.index];
        attr.image = &image;
        image.index = attr.index;

        auto* texture = ambrel::heapNew<Texture>();
        attr.texture = texture;
        const ambrel::TexelBlock block = ambrel::texelBlockOf(image.format);
        texture->tileWidth = block.width;
        texture->tileHeight = block.height;
        // Counts the levels beyond the base one: an image of 4 levels gives 3, and an attribute
        // without mipmapping gives 0.
        texture->mipmap = attr.mipmap != 0 ? image.mipLevels - 1 : 0;
        texture->lodBias = attr.mipmap != 0 ? attr.lodBias : 0.0f;
        // Turns texel distances into texture coordinates, 1/64 for a width of 64; an image without
        // size gets 0 instead of a division by zero.
        texture->inverseWidth = image.width != 0 ? 1.0f / float(image.width) : 0.0f;
        texture->inverseHeight = image.height != 0 ? 1.0f / float(image.height) : 0.0f;
        texture->wrapFlags = attr.wrapFlags;

        // The 16 extra characters hold the colon, an int of up to 11 characters and the
        // terminator. Image 3 of "a/b.mod" is named "b.mod:3", so attributes that share an image
        // also share the name.
        char textureName[kMaxNameLength + 16];
        std::snprintf(textureName, sizeof textureName, "%s:%d", baseName(shape.name), attr.index);
        system.addTexture(texture, textureName);

        texture->type = static_cast<std::int16_t>(image.format);
        texture->width = static_cast<std::uint16_t>(image.width);
        texture->height = static_cast<std::uint16_t>(image.height);
        // The texels are not copied: the texture points at the image's own data, which must
        // therefore live as long as the texture.
        texture->texels = image.data;
        texture->byteSize = image.dataSize;
        // The graphics hardware reads main memory, not the processor's data cache, so the texels
        // are written back first. The image remembers the flushed address, which spares a second
        // flush when another attribute uses the same image.
        if (image.data != nullptr && image.flushed != image.data) {
            ambrel::dc::flushRange(image.data, static_cast<std::uint32_t>(image.dataSize));
            image.flushed = image.data;
        }
    }
}

// The result points into the shape's own attribute table. Here -1 is out of range like any other
// negative index, so callers for which it means "no texture" must test for it first; `what` only
// names the user in the message.
TexAttr* attrAt(Shape& shape, int index, const char* what) {
    if (index < 0 || index >= shape.texAttrs.count) {
        kLog.error("%s: %s uses texture attribute %d of %d\n", shape.name, what, index, shape.texAttrs.count);
    }
    return &shape.texAttrs[index];
}

// An index of -1 leaves the material without a texture attribute. Plain materials stop after that
// single texture, while extended ones go on to their list of texture records, whether or not they
// have the single one.
void bindMaterialTextures(Shape& shape) {
    for (int m = 0; m < shape.materials.count; ++m) {
        Material& material = shape.materials[m];
        if (!material.isExtended()) {
            if (material.texAttrIndex == -1) continue;
            material.texAttr = attrAt(shape, material.texAttrIndex, "a material");
            material.texture = material.texAttr->texture;
            continue;
        }
        if (material.texAttrIndex != -1) {
            material.texAttr = attrAt(shape, material.texAttrIndex, "a material");
            material.texture = material.texAttr->texture;
        }
        for (int t = 0; t < material.textures.count; ++t) {
            MatTexture& record = material.textures[t];
            record.texAttr = attrAt(shape, static_cast<int>(record.texAttrIndex), "a material texture");
            record.texture = record.texAttr->texture;
        }
    }
}

// Builds each joint's matrix from joint space to shape space, and its inverse, in one pass that
// relies on parents standing before their children. With no rotation or scale, a child at x = 5
// under a parent at x = 10 ends at x = 15.
void computeRestMatrices(Shape& shape) {
    for (int i = 0; i < shape.joints.count; ++i) {
        Joint& joint = shape.joints[i];
        Matrix4f local;
        local.makeSRT(joint.scale, joint.rotation, joint.translation);
        const int parent = joint.parentIndex;
        // A parent after its child has no rest matrix yet; such a joint is taken as a root.
        if (parent >= 0 && parent < i) {
            shape.joints[parent].restMatrix.multiplyTo(local, joint.restMatrix);
            // The bottom row is set to 0, 0, 0, 1 so that the matrix stays affine for the children
            // multiplied onto it and for the inverse below.
            joint.restMatrix.m[3][0] = joint.restMatrix.m[3][1] = joint.restMatrix.m[3][2] = 0.0f;
            joint.restMatrix.m[3][3] = 1.0f;
        } else {
            joint.restMatrix = local;
        }
        joint.restMatrix.inverse(joint.inverseRestMatrix);
        joint.inverseRestMatrix.m[3][0] = joint.inverseRestMatrix.m[3][1] = joint.inverseRestMatrix.m[3][2] = 0.0f;
        joint.inverseRestMatrix.m[3][3] = 1.0f;
    }
}

// The material number after the first ":" of the name, or -1 when there is none.
int flareMaterialIndex(const char* materialName) {
    if (materialName == nullptr) return -1;
    const char* colon = std::strchr(materialName, ':');
    if (colon == nullptr || colon[1] == '\0') return -1;
    char* end = nullptr;
    const long value = std::strtol(colon + 1, &end, 10);
    if (end == colon + 1) return -1;
    return static_cast<int>(value);
}

// Ties each light group to a flare group keyed by its texture, or by its material when it has no
// texture. It needs bindMaterialTextures done, since the material's texture is copied into the
// flare group.
void groupLightFlares(System& system, Shape& shape) {
    for (CoreNode* node = shape.lightGroups.child; node != nullptr; node = node->next) {
        auto& group = *static_cast<LightGroup*>(node);
        // The texture name decides whether the group has flares at all, even where a material
        // number then takes the place of loading that texture.
        if (group.textureName == nullptr) continue;
        Material* material = nullptr;
        const int n = flareMaterialIndex(group.materialName);
        if (n != -1) {
            if (n < 0 || n >= shape.materials.count) {
                kLog.error("%s: light group material %d of %d\n", shape.name, n, shape.materials.count);
            }
            material = &shape.materials[n];
        } else {
            group.texture = system.loadTexture(group.textureName);
        }
        // Only the flare group is made in the other heap. The caller's heap is selected again
        // straight after, because the rest of the load allocates from it and the cache entry
        // records it.
        const int previousHeap = system.currentHeap;
        if (previousHeap == kHeapNeedingFlareHeap) system.selectHeap(kFlareHeap);
        const void* key = group.texture != nullptr ? static_cast<const void*>(group.texture) : material;
        LFlareGroup* flareGroup = ambrel::flares::findOrCreateGroup(key);
        if (previousHeap == kHeapNeedingFlareHeap) system.selectHeap(previousHeap);
        group.flareGroup = flareGroup;
        if (material != nullptr) {
            flareGroup->material = material;
            flareGroup->texture = material->texture;
        }
    }
}

void loadCollisionShape(System& system, ObjCollInfo& info) {
    if (info.type != ObjCollInfo::kCollisionModel || info.fileName == nullptr) return;
    // This re-enters loadShape with the cache on, so infos that name the same file share one
    // shape, and the flag set below then holds for all of them.
    info.collShape = system.loadShape(info.fileName, true);
    if (info.collShape == nullptr) return;
    info.collShape->createCollisionGrid(kCollisionCellSize);
    if (info.getMinY != 0) info.collShape->systemFlags |= BaseShape::kGetMinY;
}

// Covers two levels: the infos directly under the shape and the children of each.
void loadCollisionShapes(System& system, Shape& shape) {
    for (CoreNode* top = shape.collInfos.child; top != nullptr; top = top->next) {
        auto& info = *static_cast<ObjCollInfo*>(top);
        loadCollisionShape(system, info);
        for (CoreNode* child = info.child; child != nullptr; child = child->next) {
            loadCollisionShape(system, *static_cast<ObjCollInfo*>(child));
        }
    }
}

}  // namespace

namespace ambrel {

// The copy comes from gsys->alloc and includes the terminator, so "abc" takes 4 bytes. The text
// must not be null.
char* copyString(const char* text) {
    const std::size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(gsys->alloc(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Width, then height, of a texel tile: format 5 gives 8 by 4, and formats not listed take 4 by 4.
TexelBlock texelBlockOf(int format) {
    switch (format) {
        case 3:
            return {8, 8};
        case 4:
        case 5:
        case 9:
            return {8, 4};
        default:
            return {4, 4};
    }
}

}  // namespace ambrel

Shape* System::loadShape(const char* name, bool useCache) {
    if (useCache) {
        // The whole name is compared, including any "?" part, so one file loaded with two options
        // makes two entries. An entry without an object does not count as a hit.
        if (ShpobjInfo* hit = findCached(*this, name); hit != nullptr && hit->object != nullptr) {
            return static_cast<Shape*>(hit->object);
        }
    }

    // Longer names are cut, as the name buffer holds at most this many characters.
    char fileName[kMaxNameLength + 1];
    std::snprintf(fileName, sizeof fileName, "%s", name);
    // Splits at the last "?": "a.mod?x" opens "a.mod" with the option "x". The option points into
    // this local buffer, so it is reset to null before the function returns.
    char* question = std::strrchr(fileName, '?');
    if (question != nullptr) {
        *question = '\0';
        shapeLoadOption = question + 1;
    }

    Stream* stream = openFile(fileName, true, false);
    if (stream == nullptr) kLog.error("Could not load shape : %s\n", name);

    auto* shape = ambrel::heapNew<Shape>();
    currentShape = shape;
    shape->name = ambrel::copyString(name);
    shape->read(*stream, name);
    stream->close();

    makeTextures(*this, *shape);
    bindMaterialTextures(*shape);

    shape->defaultContext = ambrel::heapNew<AnimContext>();
    shape->defaultContext->frame = 0.0f;
    shape->defaultContext->speed = kDefaultAnimSpeed;
    // The null animation gives the default context data from the start, so a joint with no
    // animation of its own still has a context that refers to one.
    auto* nullAnim = ambrel::heapNew<AnimDck>(shape, shape->joints.count);
    nullAnim->name = kNullAnimName;
    shape->defaultContext->data = nullAnim;

    computeRestMatrices(*shape);
    const int jointCount = shape->joints.count;
    // At least one element is requested, even for a shape without joints. All entries start at the
    // shared default context; Joint::setCallbacks later replaces those of a joint and the joints
    // below it.
    shape->jointContexts =
        ambrel::heapNewArray<AnimContext*>(static_cast<std::size_t>(jointCount > 0 ? jointCount : 1));
    for (int i = 0; i < jointCount; ++i) shape->jointContexts[i] = shape->defaultContext;
    // One matrix for each joint and one for each envelope: 20 joints and 6 envelopes need 26.
    shape->matrixCount = jointCount + shape->envelopes.count;

    groupLightFlares(*this, *shape);
    loadCollisionShapes(*this, *shape);

    for (CoreNode* node = shape->routeGroups.child; node != nullptr; node = node->next) {
        static_cast<RouteGroup*>(node)->groupData = nullptr;
    }
    shapeLoadOption = nullptr;
    shape->finishLoad();

    // The entry is made only after finishLoad, so a cache lookup cannot meet a half-loaded shape.
    auto* entry = new (alloc(sizeof(ShpobjInfo))) ShpobjInfo;
    entry->name = ambrel::copyString(name);
    entry->kind[0] = entry->kind[1] = ShpobjInfo::kShape;
    entry->zero = 0;
    entry->heapIndex = currentHeap;
    entry->object = shape;
    entry->prev = &resourceList;
    entry->next = resourceList.next;
    // The old first entry must be linked back before resourceList.next changes, or the new entry
    // would become its own predecessor. In an empty ring the old first entry is resourceList
    // itself, so no special case is needed.
    resourceList.next->prev = entry;
    resourceList.next = entry;
    resourceListChanged = 1;
    return shape;
}

void Shape::finishLoad() {
    // An empty array counts as none: the vertices' coordinate index 0 must exist.
    if (texCoords[0].items == nullptr || texCoords[0].count == 0) {
        texCoords[0].count = 1;
        texCoords[0].items = static_cast<TexCoord*>(allocData(sizeof(TexCoord)));
        texCoords[0].items[0] = TexCoord{};
    }
    attributeMask = kBaseAttributes;
    // Sets one bit for each coordinate set, upward from the shift: two sets add the bits at shift
    // and shift + 1. The second bound keeps a larger count from reaching bits past the last set.
    for (int k = 0; k < texCoordSetCount && k < kTexCoordSets; ++k)
        attributeMask |= 1u << (kTexCoordAttributeShift + k);
    for (int m = 0; m < meshes.count; ++m) {
        const Mesh& mesh = meshes[m];
        for (int g = 0; g < mesh.groupCount; ++g) {
            const MatrixGroup& group = mesh.groups[g];
            for (int d = 0; d < group.dispListCount; ++d) {
                const DispList& list = group.dispLists[d];
                // Display lists are fetched from main memory by the graphics hardware, so they are
                // written back here, once, before the first draw.
                if (list.data != nullptr) ambrel::dc::flushRange(list.data, list.dataSize);
            }
        }
    }
}
