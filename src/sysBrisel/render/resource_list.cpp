// Textures and bundles of the resource list: registration, lookup by name and bundle reading.
#include "src/sysBrisel/render/resource_list.h"

#include <cstring>
#include <new>

#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/render/material.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"System"};
const ambrel::ModuleLog kShapeLog{"shapeBase"};

// These numbers are stored in bundle files, so they can't be reordered. An object of another kind
// is skipped by its size.
enum BundleKind : int { kRawData = 0, kTextureImage = 1, kDcaAnimation = 2, kDckAnimation = 3 };
constexpr int kObjectHeaderBytes = 12;  // kind, size and the name's length word
constexpr int kNameCapacity = 255;      // object names longer than this get a buffer of their own
// Both spellings have the same length, which lets loadBundle correct the name in place.
constexpr const char* kMisspeltLogoMotion = "cinemas/titles/logoMotioe/logo.dck";
constexpr const char* kLogoMotion = "cinemas/titles/logoMotion/logo.dck";

// Entry and name copy both come from the system's current heap, whose index is noted in the entry.
// The caller's name buffer may go afterwards, but the object is only pointed to and must outlive
// the entry.
template <typename Entry>
Entry* makeEntry(System& system, const char* name, std::uint32_t kind, void* object) {
    auto* entry = new (system.alloc(sizeof(Entry))) Entry;
    const std::size_t length = std::strlen(name);
    entry->name = static_cast<char*>(system.alloc(length + 1));
    std::memcpy(entry->name, name, length + 1);
    entry->kind[0] = entry->kind[1] = kind;
    // Zero means not attached yet: attachObjects sets it to 1 and detachObjects puts it back.
    entry->zero = 0;
    entry->heapIndex = system.currentHeap;
    entry->object = object;
    return entry;
}

// The list is a ring closed by system.resourceList itself, so an empty list needs no special case.
// The old first entry must be linked back before resourceList.next is overwritten, or its address
// would be lost.
void insertFirst(System& system, GfxobjInfo* entry) {
    entry->prev = &system.resourceList;
    entry->next = system.resourceList.next;
    system.resourceList.next->prev = entry;
    system.resourceList.next = entry;
}

void insertLast(System& system, GfxobjInfo* entry) {
    entry->next = &system.resourceList;
    entry->prev = system.resourceList.prev;
    system.resourceList.prev->next = entry;
    system.resourceList.prev = entry;
}

// The payload of `size` bytes is all there; otherwise the bundle is reported as cut short.
bool payloadPresent(Stream& stream, const char* bundle, const char* object, int size) {
    const int pending = stream.getPending();
    // A negative size is refused too, before it can be cast to a huge unsigned allocation.
    if (size >= 0 && size <= pending) return true;
    kLog.print("bundle %s is truncated: object %s wants %d bytes, %d are left\n", bundle, object, size, pending);
    return false;
}

void skip(Stream& stream, int bytes) {
    constexpr int kChunk = 256;
    std::uint8_t scratch[kChunk];
    // Reads and drops the bytes in pieces: 600 bytes go as 256, 256 and 88. A size of zero reads
    // nothing.
    for (int left = bytes; left > 0; left -= kChunk) stream.read(scratch, left < kChunk ? left : kChunk);
}

}  // namespace

void MatobjInfo::attach() {
    // Without a renderer there is nothing to compile for, and the call does nothing.
    if (gsys->gfx != nullptr) static_cast<Material*>(object)->attach(*gsys->gfx);
}

MatobjInfo* addMaterialObject(System& system, Material& material) {
    auto* entry = makeEntry<MatobjInfo>(system, "material", MatobjInfo::kGraphics, &material);
    insertFirst(system, entry);
    system.resourceListChanged = 1;
    return entry;
}

// Attaches the entries added since the last pass. The list flag makes the usual call cheap, and
// the mark in each entry keeps older ones from being attached twice.
void StdSystem::attachObjects() {
    if (resourceListChanged == 0) return;
    for (GfxobjInfo* entry = resourceList.next; entry != &resourceList; entry = entry->next) {
        if (entry->zero != 0) continue;
        entry->attach();
        entry->zero = 1;
    }
    resourceListChanged = 0;
}

// The reverse of attachObjects: attached entries drop what they derived, and the raised flag makes
// the next attachObjects go through the whole list again.
void StdSystem::detachObjects() {
    for (GfxobjInfo* entry = resourceList.next; entry != &resourceList; entry = entry->next) {
        if (entry->zero == 0) continue;
        entry->invalidate();
        entry->zero = 0;
    }
    resourceListChanged = 1;
}

// object is a void pointer, so it must have been stored as a Texture*. addTexture sees to that
// even for a CacheTexture, since its parameter is already the base type; AnmobjInfo relies on
// AnimData* in the same way.
void TexobjInfo::invalidate() { static_cast<Texture*>(object)->invalidate(); }

void AnmobjInfo::invalidate() { static_cast<AnimData*>(object)->clearFrameCache(); }

void System::addTexture(Texture* texture, const char* name) {
    auto* entry = makeEntry<TexobjInfo>(*this, name, GfxobjInfo::kTexture, texture);
    texture->resourceEntry = entry;
    insertFirst(*this, entry);
    resourceListChanged = 1;
}

// Returns the texture already registered under the name, or else loads the file. Null with damaged
// false means the file could not be opened; null with damaged true means it was opened but its
// contents were refused.
Texture* System::loadTexture(const char* name, bool* damaged) {
    if (damaged != nullptr) *damaged = false;
    for (GfxobjInfo* entry = resourceList.next; entry != &resourceList; entry = entry->next) {
        // Textures are inserted at the front, so of two with the same name the later one is found.
        if (entry->kind[0] == GfxobjInfo::kTexture && std::strcmp(entry->name, name) == 0) {
            return static_cast<Texture*>(entry->object);
        }
    }
    Stream* stream = openFile(name, true, false);
    if (stream == nullptr) return nullptr;
    auto* texture = new (alloc(sizeof(Texture))) Texture;
    // loadByExtension registers the texture itself when it succeeds, so nothing is added to the
    // list here.
    const bool loaded = texture->loadByExtension(*stream);
    stream->close();
    if (damaged != nullptr) *damaged = !loaded;
    return loaded ? texture : nullptr;
}

void System::loadBundle(const char* name, bool cache) {
    Stream* stream = openFile(name, true, false);
    if (stream == nullptr) return;
    const int count = stream->readInt();
    for (int i = 0; i < count; ++i) {
        // Checked before each object, so a count larger than the file's contents ends the loop
        // instead of reading past the end.
        if (stream->getPending() < kObjectHeaderBytes) {
            kLog.print("bundle %s is truncated: %d of %d objects are there\n", name, i, count);
            break;
        }
        const int kind = stream->readInt();
        const int size = stream->readInt();
        char nameBuffer[kNameCapacity + 1];
        char* objectName = stream->readString(nameBuffer, kNameCapacity);

        if (kind == kRawData) {
            if (!payloadPresent(*stream, name, objectName, size)) break;
            void* bytes = alloc(static_cast<std::size_t>(size));
            stream->read(bytes, size);
            auto* blob = makeEntry<BinobjInfo>(*this, objectName, GfxobjInfo::kBinary, bytes);
            blob->size = static_cast<std::uint32_t>(size);
            // Blobs go to the back of the list and so keep their bundle order, while textures and
            // animations go to the front. BinobjInfo overrides neither attach nor invalidate, and
            // the pending flag is left as it is.
            insertLast(*this, blob);
        } else if (kind == kTextureImage) {
            auto* image = new (alloc(sizeof(TexImg))) TexImg;
            std::uint16_t wrap = 0;
            // size is not used for images and animations: the next object header is read from
            // wherever their reader stopped, so it must consume exactly its own payload.
            if (!Texture::readBti(*stream, objectName, *image, wrap)) break;
            Texture* texture = nullptr;
            // A CacheTexture keeps its image record, which makeResident needs later; a plain
            // Texture only takes the values over.
            if (cache) {
                auto* cached = new (alloc(sizeof(CacheTexture))) CacheTexture;
                cached->image = image;
                texture = cached;
            } else {
                texture = new (alloc(sizeof(Texture))) Texture;
            }
            texture->takeImage(*image);
            texture->wrapFlags = wrap;
            addTexture(texture, objectName);
        } else if (kind == kDcaAnimation || kind == kDckAnimation) {
            if (kind == kDckAnimation && std::strcmp(objectName, kMisspeltLogoMotion) == 0) {
                // Copied without the terminator: the lengths are equal, so the one already in the
                // buffer still ends the name.
                std::memcpy(objectName, kLogoMotion, std::strlen(kLogoMotion));
            }
            AnimData* animation = nullptr;
            if (kind == kDcaAnimation) {
                animation = ambrel::heapNew<AnimDca>();
            } else {
                animation = ambrel::heapNew<AnimDck>();
            }
            animation->shape = currentBundleShape;
            animation->read(*stream);
            // Only reported: the animation is registered all the same. Without a current shape
            // there is nothing to compare with.
            if (kind == kDcaAnimation && currentBundleShape != nullptr &&
                currentBundleShape->joints.count != animation->numJoints) {
                kShapeLog.print("(%s) NUMJOINTS DOES NOT MATCH, THINGS MIGHT GO WRONG!!!\n", objectName);
            }
            auto* entry = makeEntry<AnmobjInfo>(*this, objectName, GfxobjInfo::kAnimation, animation);
            // objectName may lie in this round's local buffer, so the animation points to the
            // entry's own copy.
            animation->name = entry->name;
            insertFirst(*this, entry);
            resourceListChanged = 1;
        } else {
            if (!payloadPresent(*stream, name, objectName, size)) break;
            skip(*stream, size);
        }
    }
    // The breaks above also end here, so objects registered before a cut stay in the list.
    stream->close();
}
