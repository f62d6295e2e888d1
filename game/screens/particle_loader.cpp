/*
 * Turns a definition name into its raw bytes, trying the sources from cheapest to dearest and
 * returning at the first hit. Bytes from a binary resource are checked again on each load, while a
 * listed definition was checked when it was read and is returned as it is. A file read leaves a
 * PCRData entry at the head of the list and a heap destructor that drops the conversions made from
 * its bytes.
 */
#include "game/screens/particle_loader.h"

#include <cstring>
#include <new>
#include <string>

#include "game/screens/pcr_definition.h"
#include "src/sysBrisel/render/resource_list.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {

namespace {

const ambrel::ModuleLog kLog{"particleLoader"};

const BinobjInfo* findBinaryResource(const char* name) {
    if (gsys == nullptr) return nullptr;
    // The list is circular and its head is a member of gsys, so coming back to the head ends the
    // walk.
    for (GfxobjInfo* entry = gsys->resourceList.next; entry != &gsys->resourceList; entry = entry->next)
        if (entry->kind[0] == GfxobjInfo::kBinary && entry->name != nullptr && std::strcmp(entry->name, name) == 0)
            return static_cast<const BinobjInfo*>(entry);
    return nullptr;
}

void stopWhenDamaged(const char* name, const std::uint8_t* bytes, std::size_t size) {
    const std::string fault = checkDefinition(bytes, size);
    if (!fault.empty()) kLog.error("Damaged particle definition [%s]: %s\n", name, fault.c_str());
}

// When the heap side holding a definition is reset, the converted copies of its bytes go too, so
// that a definition loaded later at the same address is converted afresh.
void forgetDefinition(void* object) {
    const auto* data = static_cast<const PCRData*>(object);
    forgetConvertedIn(data->bytes, data->bytes + data->size);
}

}  // namespace

const PCRData* particleLoader::find(const char* name) const {
    for (const PCRData* data = list; data != nullptr; data = data->next)
        if (std::strcmp(data->name, name) == 0) return data;
    return nullptr;
}

const std::uint8_t* particleLoader::load(const char* name) {
    if (const BinobjInfo* resource = findBinaryResource(name)) {
        const auto* bytes = static_cast<const std::uint8_t*>(resource->object);
        stopWhenDamaged(name, bytes, resource->size);
        return bytes;
    }
    if (const PCRData* data = find(name)) {
        kLog.print("すでにロードされています。\n");
        return data->bytes;
    }
    Stream* stream = gsys->openFile(name, true, true);
    if (stream == nullptr) {
        kLog.print("ERROR! Cannot open file.[%s] \n", name);
        kLog.error("Cannot open file.[%s] \n", name);
    }
    const int length = stream->getPending();
    // An empty file still asks for one byte, so a null result can only mean that the allocation
    // failed.
    auto* bytes = static_cast<std::uint8_t*>(gsys->allocAligned(std::size_t(length > 0 ? length : 1)));
    if (bytes == nullptr) kLog.error("Memory alloc error\n");
    if (length > 0) stream->read(bytes, length);
    stream->close();
    // Checked before the entry is made, so damaged bytes do not get into the list.
    stopWhenDamaged(name, bytes, std::size_t(length > 0 ? length : 0));

    const std::size_t nameLength = std::strlen(name);
    // The entry keeps its own copy of the name, as later finds compare against it when the
    // caller's string may be gone.
    auto* copy = static_cast<char*>(gsys->alloc(nameLength + 1));
    auto* data = static_cast<PCRData*>(gsys->alloc(sizeof(PCRData)));
    if (copy == nullptr || data == nullptr) kLog.error("Memory alloc error\n");
    std::memcpy(copy, name, nameLength + 1);
    new (data) PCRData{list, copy, bytes, std::uint32_t(length)};
    gsys->registerHeapDestructor(data, &forgetDefinition);
    list = data;
    return bytes;
}

}  // namespace zen
