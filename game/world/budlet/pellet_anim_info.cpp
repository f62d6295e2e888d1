/*
 * Reads the pellets' animation list and loads the models it names. A list entry is filled from the
 * stream first, since its folder and model names build the paths that loading opens. A loaded
 * shape stays on its entry, where pellets find it by id, so entries must outlive the pellets that
 * use them.
 */
#include "game/world/budlet/pellet_anim_info.h"

#include <cstdio>

#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr int kPathBytes = 256;

// A folder or model name from the animation list names one entry inside "objects/": not empty,
// no separators, drive colons or parent steps.
bool plainName(const char* name) {
    // Two dots in a row are refused anywhere in the name, so "a..b" fails as well as "..".
    if (name == nullptr || name[0] == '\0') return false;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\' || *c == ':') return false;
        if (c[0] == '.' && c[1] == '.') return false;
    }
    return true;
}

}  // namespace

void PelletAnimInfo::read(Stream& stream) {
    std::uint32_t stored = 0;
    // The first byte read lands in the lowest eight bits: the bytes '1', 't', 's', 'u' give the id
    // "ust1", with 'u' highest.
    for (int i = 0; i < 4; ++i) stored |= std::uint32_t(stream.readByte()) << (8 * i);  // last character first
    id = FourCharId{stored};
    kind = stream.readInt();
    flagIndex = stream.readInt();
    jointIndex = stream.readInt();
    parameters.read(stream);
}

Shape* PelletAnimInfo::loadShape() {
    // A second call returns the kept shape. A failed load keeps nothing, so the next call tries
    // again.
    if (shape != nullptr) return shape;
    if (!plainName(folder.value.text) || !plainName(model.value.text)) return nullptr;
    char path[kPathBytes];
    const int length = std::snprintf(path, sizeof path, "objects/%s/%s.mod", folder.value.text, model.value.text);
    if (length < 0 || length >= kPathBytes) return nullptr;  // a cut path would name another file
    // The shape loader stops on a missing file; a missing pellet model only leaves the kind out.
    Stream* probe = gsys->openFile(path, true, true);
    if (probe == nullptr) return nullptr;
    probe->close();
    shape = gsys->loadShape(path, true);
    if (shape == nullptr) return nullptr;
    shapeFlags = 1;
    char list[kPathBytes];
    const int listLength = std::snprintf(list, sizeof list, "objects/%s/%s.bin", folder.value.text, model.value.text);
    Stream* listProbe = listLength > 0 && listLength < kPathBytes ? gsys->openFile(list, true, true) : nullptr;
    // Without an animation list the shape is still good, but the joint flag stays clear even when
    // jointIndex is set.
    if (listProbe == nullptr) return shape;
    listProbe->close();
    animMgr = ambrel::heapObject<AnimMgr>(shape, list, nullptr);
    shape->overrideJointAnim(0, &contexts[0]);
    if (jointIndex != -1) {
        shape->overrideJointAnim(jointIndex, &contexts[1]);
        shapeFlags |= kJointContext;
    }
    return shape;
}

void PelletAnimList::load() {
    Stream* stream = gsys->openFile("objects/pelAnim.bin", true, true);
    if (stream == nullptr) return;
    read(*stream);
    stream->close();
}

void PelletAnimList::read(Stream& stream) {
    const int entries = stream.readInt();
    // Entries append to those already under root. A zero or negative count adds none, and a list
    // that ends early stops the loop.
    for (int i = 0; i < entries && i < kMaxEntries && stream.getPending() > 0; ++i) {
        auto* info = ambrel::heapObject<PelletAnimInfo>();
        info->read(stream);
        root.add(info);
        ++count;
    }
}

PelletAnimInfo* PelletAnimList::find(FourCharId wanted) {
    // With duplicate ids the entry read first wins.
    for (CoreNode* n = root.child; n != nullptr; n = n->next) {
        auto* info = static_cast<PelletAnimInfo*>(n);
        if (info->id == wanted) return info;
    }
    return nullptr;
}
