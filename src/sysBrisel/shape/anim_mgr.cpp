/*
 * Fills a model's animation list from its list file and gives each entry its data. load looks for
 * the data by path in the global resource list, then in a bundle loaded at most once per call,
 * then in the entry's own file, and settles for a dummy. Key lists stay as read until adopt fits
 * them to the frames of the data, so the list has to be read before data is attached.
 */
#include "src/sysBrisel/shape/anim_mgr.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "src/sysBrisel/render/resource_list.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"AnimMgr"};

constexpr int kKeyFrameBytes = 4;       // s32 frame
constexpr int kKeyInfoBytes = 8;        // s32 key index, s16, byte extra, byte kind
constexpr int kEventKeyBytes = 8;       // s32 frame, s16 type, byte extra, byte value
constexpr int kBundleSuffixLength = 3;  // the model's ".mod" becomes ".anm"
constexpr const char* kBundleSuffix = "anm";

// A count read from the file, bounded by the records the stream still holds, so that a broken
// count can neither be negative nor make the reader allocate and loop past the file's end.
int boundedCount(Stream& stream, int recordBytes) {
    // With 20 bytes left after the count and 8-byte records, 5 becomes 2 and -1 becomes 0.
    const int count = stream.readInt();
    const int available = std::max(stream.getPending(), 0) / recordBytes;
    return std::clamp(count, 0, available);
}

// A hit may carry a null object, so callers must test the object apart from the entry.
AnmobjInfo* findAnimation(const char* path) {
    for (GfxobjInfo* e = gsys->resourceList.next; e != &gsys->resourceList; e = e->next) {
        if (e->kind[0] == GfxobjInfo::kAnimation && std::strcmp(e->name, path) == 0) return static_cast<AnmobjInfo*>(e);
    }
    return nullptr;
}

// Registers the data (null when it could not be loaded) under the path, as a bundle would.
void registerAnimation(const char* path, AnimData* data) {
    auto* entry = new (gsys->alloc(sizeof(AnmobjInfo))) AnmobjInfo;
    const std::size_t length = std::strlen(path);
    // The path is copied because load passes the text of a local string, which is gone while the
    // entry lives on.
    entry->name = static_cast<char*>(gsys->alloc(length + 1));
    std::memcpy(entry->name, path, length + 1);
    entry->kind[0] = entry->kind[1] = GfxobjInfo::kAnimation;
    entry->heapIndex = gsys->currentHeap;
    entry->object = data;
    entry->prev = &gsys->resourceList;
    entry->next = gsys->resourceList.next;
    // The old first entry is reached through resourceList.next, so its back link must be set
    // before that pointer moves to the new entry.
    gsys->resourceList.next->prev = entry;
    gsys->resourceList.next = entry;
    gsys->resourceListChanged = 1;
}

// Position of the entry among the loaded animations whose names begin with the folder; 0 when absent.
int positionInFolder(const AnmobjInfo* entry, const char* folder) {
    // Entries registered at the front push the others back, so a position holds only until the
    // next registration.
    const std::size_t prefix = std::strlen(folder);
    int position = 0;
    for (GfxobjInfo* e = gsys->resourceList.next; e != &gsys->resourceList; e = e->next) {
        if (e->kind[0] != GfxobjInfo::kAnimation || std::strncmp(e->name, folder, prefix) != 0) continue;
        if (e == entry) return position;
        ++position;
    }
    return 0;
}

std::string bundleNameOf(const Shape& shape) {
    std::string name = shape.name != nullptr ? shape.name : "";
    // The test keeps the unsigned subtraction from wrapping on short names. "abc.mod" becomes
    // "abc." here and "abc.anm" on return.
    name.resize(name.size() > kBundleSuffixLength ? name.size() - kBundleSuffixLength : 0);
    return name + kBundleSuffix;
}

}  // namespace

int AnimInfo::keyFrame(int index) const { return index >= 0 && index < keyFrameCount ? keyFrames[index] : 0; }

std::string AnimInfo::path() const {
    const char* folder = mgr != nullptr ? mgr->baseFolder() : "";
    return std::string(folder != nullptr ? folder : "") + "/" + (name != nullptr ? name : "");
}

AnimMgr::AnimMgr(Shape* forShape, const char* listFile, const char* bundleName) : Node("AnimMgr"), shape(forShape) {
    load(listFile, bundleName);
}

void AnimMgr::read(Stream& stream) {
    const int version = stream.readInt();
    const int count = stream.readInt();
    parameters.read(stream);
    // Emptying only unlinks the old entries; they are not freed here.
    anims.child = nullptr;
    // Entries vary in length, so the count cannot be bounded by a record size; running out of
    // bytes ends the loop instead.
    for (int i = 0; i < count && stream.getPending() > 0; ++i) {
        auto* info = ambrel::heapNew<AnimInfo>(this);
        info->name = stream.readString();
        info->parameters.read(stream);

        info->keyFrameCount = boundedCount(stream, kKeyFrameBytes);
        info->keyFrames =
            ambrel::heapNewArray<int>(static_cast<std::size_t>(static_cast<std::size_t>(info->keyFrameCount)));
        for (int k = 0; k < info->keyFrameCount; ++k) info->keyFrames[k] = stream.readInt();

        // Version 0 lists hold no key infos: the count stays 0 and the event keys follow the key
        // frames directly.
        if (version > 0) {
            info->keyInfoCount = boundedCount(stream, kKeyInfoBytes);
            info->keyInfos = ambrel::heapNewArray<AnimKeyInfo>(
                static_cast<std::size_t>(static_cast<std::size_t>(info->keyInfoCount)));
            for (int k = 0; k < info->keyInfoCount; ++k) {
                AnimKeyInfo& key = info->keyInfos[k];
                key.keyIndex = stream.readInt();
                stream.readShort();  // not used by playback
                key.extra = stream.readByte();
                key.kind = stream.readByte();
            }
        }

        info->eventKeyCount = boundedCount(stream, kEventKeyBytes);
        info->eventKeys =
            ambrel::heapNewArray<AnimEventKey>(static_cast<std::size_t>(static_cast<std::size_t>(info->eventKeyCount)));
        for (int k = 0; k < info->eventKeyCount; ++k) {
            AnimEventKey& key = info->eventKeys[k];
            key.frame = stream.readInt();
            key.type = stream.readShort();
            if (key.type > AnimEventKey::kHighestType) key.type = 0;
            stream.readByte();  // extra
            key.value = stream.readByte();
        }
        anims.add(info);
    }
}

int AnimMgr::animCount() const {
    int count = 0;
    for (const CoreNode* n = anims.child; n != nullptr; n = n->next) ++count;
    return count;
}

AnimInfo* AnimMgr::anim(int number) const {
    if (number < 0) return nullptr;
    CoreNode* n = anims.child;
    for (int i = 0; n != nullptr && i < number; ++i) n = n->next;
    return static_cast<AnimInfo*>(n);
}

void AnimMgr::load(const char* listFile, const char* bundleName) {
    if (listFile == nullptr) return;
    // Qualified because an unqualified load with these two arguments would pick this method again
    // and recurse without end.
    Node::load("", listFile);
    if (listOnly) return;

    bool anyMissing = false;
    for (CoreNode* n = anims.child; n != nullptr && !anyMissing; n = n->next) {
        anyMissing = findAnimation(static_cast<AnimInfo*>(n)->path().c_str()) == nullptr;
    }
    if (anyMissing && (bundleName != nullptr || shape != nullptr)) {
        gsys->currentBundleShape = shape;
        gsys->loadBundle(bundleName != nullptr ? bundleName : bundleNameOf(*shape).c_str(), false);
    }

    for (CoreNode* n = anims.child; n != nullptr; n = n->next) {
        auto& info = *static_cast<AnimInfo*>(n);
        const std::string path = info.path();
        AnmobjInfo* entry = findAnimation(path.c_str());
        AnimData* data = nullptr;
        // An entry with a null object still counts as found, such as one registered after a failed
        // load: the file is not tried again and adopt supplies a dummy.
        if (entry != nullptr) {
            data = static_cast<AnimData*>(entry->object);
        } else {
            data = loadAnimData(shape, path.c_str(), true);
            registerAnimation(path.c_str(), data);
            entry = findAnimation(path.c_str());
        }
        if (data != nullptr) info.loadedPosition = positionInFolder(entry, baseFolder());
        adopt(info, data);
    }
}

void AnimMgr::loadData(AnimInfo& info) {
    // A dummy is data too, so a failed load is not repeated. Unlike load, this goes straight to
    // the file and neither searches nor extends the resource list.
    if (info.data != nullptr) return;
    adopt(info, loadAnimData(shape, info.path().c_str(), true));
}

void AnimMgr::adopt(AnimInfo& info, AnimData* data) {
    if (data == nullptr) {
        kLog.print("COULD NOT FIND ANIM (%s) CREATING DUMMY\n", info.name);
        data = ambrel::heapNew<AnimDck>(shape, shape != nullptr ? shape->joints.count : 0);
        data->name = kDummyName;
    }
    info.data = data;
    // Data found in the resource list can be shared by entries with the same path; the flags are
    // then those of the last one adopted.
    data->flags = static_cast<std::uint32_t>(info.p00.value);

    // The dummy has no frames; its keys all fall on frame 0, the only frame it can be played at.
    const int lastFrame = std::max(data->numFrames - 1, 0);
    // Only the upper end is cut: with 30 frames lastFrame is 29, so a key at 45 moves to 29 and
    // one at 12 stays.
    for (int k = 0; k < info.keyFrameCount; ++k) info.keyFrames[k] = std::min(info.keyFrames[k], lastFrame);
    for (int k = 0; k < info.keyInfoCount; ++k) {
        // With three key frames an index of 5 becomes 2; with none it becomes -1, which keyFrame
        // answers with 0.
        info.keyInfos[k].keyIndex = std::min(info.keyInfos[k].keyIndex, info.keyFrameCount - 1);
    }
    for (int k = 0; k < info.eventKeyCount; ++k) {
        info.eventKeys[k].frame = std::min(info.eventKeys[k].frame, lastFrame);
    }
}
