/*
 * Keeps the wave data of loaded scenes in a heap of audio memory and tells each wave record where
 * its samples lie. Loading a scene reads its archive into one block and gives the listed waves
 * addresses inside it; unloading clears those addresses before the block goes. Every function
 * works on one shared state, keyed by wave-system index and scene. resetWaveScenes must supply the
 * memory size before the first load, because loadWaveArchive checks each block against that size,
 * which starts at 0. Compaction changes wave addresses, so a copied address does not survive it.
 */
#include "game/audio/wave_scenes.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/audio/audio_memory_heap.h"
#include "game/audio/bank_container.h"
#include "game/audio/sound_file_loader.h"
#include "game/audio/sound_system.h"

namespace vaudio {

namespace {

constexpr std::uint32_t kBlockAreaStart = 0x10000;  // audio memory below this belongs to the system
// unloadGroup still frees the scene reached at depth 16 but does not follow its dependencies, so
// one chain covers 17 scenes at most.
constexpr int kMaxDependencyDepth = 16;             // damaged data cannot recurse for ever

// What one loaded block holds: the waves whose addresses lie inside it.
struct LoadedBlock {
    // The heap's list links this member by address, so a LoadedBlock must not move in memory while
    // allocated; the maps therefore hold it through unique_ptr.
    AudioBlock block;
    // The records whose address must be cleared when the block goes, or lowered when compaction
    // moves it.
    std::vector<WaveRecord*> waves;
};

struct Scenes {
    AudioHeap heap;
    bool areaReady = false;
    std::uint32_t audioRamSize = 0;
    // (wave-system index, scene) -> the scene's archive; extras read on their own by wave.
    std::map<std::pair<int, int>, std::unique_ptr<LoadedBlock>> groups;
    // Keyed by the wave itself, so an extra wanted by several scenes is read once.
    std::map<const WaveRecord*, std::unique_ptr<LoadedBlock>> extras;
};
Scenes& scenes() {
    static Scenes* s = new Scenes();  // outlives the static destructors that may still pump sound
    return *s;
}

// Null for an id out of range or not registered. The range test must come before the table lookup,
// and indexOut is written only on success.
WaveSystem* systemOf(int id, int* indexOut = nullptr) {
    const BankRegistry& r = bankRegistry();
    if (id < 0 || id >= kRegistrableImages || r.waveSystemIndex[id] == kNoIndex) return nullptr;
    const int index = r.waveSystemIndex[id];
    if (indexOut != nullptr) *indexOut = index;
    return r.waveSystems[index];
}

// Lays the heap out on the first load after a reset; later calls return at once. A size of
// 0x100000 gives base 0x10000 and limit 0xF0000.
void setUpArea() {
    Scenes& s = scenes();
    if (s.areaReady) return;
    s.heap = AudioHeap{};
    const std::uint32_t size = s.audioRamSize;
    if (size > kBlockAreaStart) {
        s.heap.base = kBlockAreaStart;
        s.heap.limit = size - kBlockAreaStart;
    }
    s.areaReady = true;
}

void markResident(WaveRecord* wave, std::uint32_t address) {
    wave->address = address;
    if (wave->loadStatus != nullptr) *wave->loadStatus = 1;
}

// Address 0 stands for "not in audio memory"; address and load status change together here and in
// markResident.
void markGone(WaveRecord* wave) {
    wave->address = 0;
    if (wave->loadStatus != nullptr) *wave->loadStatus = 0;
}

// Folds a null id, a null wave and the kNoWave marker into null, so callers need a single test.
WaveRecord* waveOf(const WaveId* id) {
    return id != nullptr && id->wave != nullptr && id->wave != kNoWave ? id->wave : nullptr;
}

// Places the waves of a list inside the loaded archive block.
void placeInside(const WaveControl* list, LoadedBlock& loaded) {
    if (list == nullptr) return;
    for (std::uint32_t i = 0; i < list->count; ++i) {
        WaveRecord* wave = waveOf(list->ids[i]);
        // dataOffset counts from the start of the archive: with the block at 0x20000, offset 0x300
        // gives address 0x20300. A wave starting at or past the block's end stays unplaced.
        if (wave == nullptr || wave->dataOffset >= loaded.block.size) continue;
        markResident(wave, loaded.block.address + wave->dataOffset);
        loaded.waves.push_back(wave);
    }
}

// Searches the loaded scenes of all wave systems, since a wave already resident in a scene's block
// needs no second copy.
bool sharedByDefaults(const WaveRecord* wave) {
    for (const auto& [key, loaded] : scenes().groups) {
        for (const WaveRecord* w : loaded->waves) {
            if (w == wave) return true;
        }
    }
    return false;
}

// An extra wave read from its own archive into a block of its own.
void loadExtra(const WaveSystem& ws, const WaveId* id) {
    WaveRecord* wave = waveOf(id);
    if (wave == nullptr || sharedByDefaults(wave) || scenes().extras.count(wave) != 0) return;
    // The upper 16 bits of the id pick the archive: 0x00030012 reads from archive 3.
    const std::uint32_t archive = id->id >> 16;
    // A zero size is refused here because, together with offset 0, loadWaveArchive would take it
    // as a request for the whole file.
    if (ws.winf == nullptr || archive >= ws.winf->count || wave->dataSize == 0) return;
    auto loaded = std::make_unique<LoadedBlock>();
    std::int32_t status = -1;
    loadWaveArchive(ws.winf->archives[archive]->fileName, wave->dataOffset, wave->dataSize, &status, loaded->block);
    if (status < 0 || loaded->block.address == 0) return;
    // The block holds just this wave's bytes, so its start is the wave's address and dataOffset is
    // not added.
    markResident(wave, loaded->block.address);
    loaded->waves.push_back(wave);
    scenes().extras[wave] = std::move(loaded);
}

void unloadGroup(int index, int id, int scene, bool withDependants, int depth) {
    Scenes& s = scenes();
    const auto it = s.groups.find({index, scene});
    if (it != s.groups.end()) {
        // The waves are cleared first because the erase destroys their list; the block is freed
        // before the erase because it lives inside the erased entry.
        for (WaveRecord* wave : it->second->waves) markGone(wave);
        freeAudioBlock(it->second->block);
        s.groups.erase(it);
    }
    if (!withDependants || depth >= kMaxDependencyDepth) return;
    const WaveSystem* ws = systemOf(id);
    // The cast turns a negative scene into a huge number, so one comparison rejects both ends of
    // the range.
    if (ws == nullptr || ws->wbct == nullptr || static_cast<std::uint32_t>(scene) >= ws->wbct->sceneCount) return;
    const SoundScene* sc = ws->wbct->scenes[scene];
    for (std::uint32_t i = 0; i < sc->dependencyCount; ++i) {
        const int dependency = static_cast<int>(sc->dependencies[i]);
        // Skips a scene that names itself; longer cycles, such as 2 to 5 and back to 2, end at the
        // depth limit.
        if (dependency != scene) unloadGroup(index, id, dependency, true, depth + 1);
    }
}

}  // namespace

int waveSceneCount(int id) {
    const WaveSystem* ws = systemOf(id);
    return ws != nullptr && ws->wbct != nullptr ? static_cast<int>(ws->wbct->sceneCount) : 0;
}

bool sceneLoaded(int id, int scene) {
    int index = -1;
    if (systemOf(id, &index) == nullptr) return false;
    return scenes().groups.count({index, scene}) != 0;
}

int loadScene(int id, int scene, bool makeCurrent) {
    int index = -1;
    WaveSystem* ws = systemOf(id, &index);
    // The scene number indexes both the scene table and the archive table, so it must be inside
    // both.
    if (ws == nullptr || ws->wbct == nullptr || ws->winf == nullptr || scene < 0 ||
        static_cast<std::uint32_t>(scene) >= ws->wbct->sceneCount ||
        static_cast<std::uint32_t>(scene) >= ws->winf->count) {
        return 0;
    }
    Scenes& s = scenes();
    SoundScene* sc = ws->wbct->scenes[scene];
    // A scene already loaded is not read again; the call can still make it current and returns 1.
    if (s.groups.count({index, scene}) == 0) {
        auto loaded = std::make_unique<LoadedBlock>();
        std::int32_t status = -1;
        loadWaveArchive(ws->winf->archives[scene]->fileName, 0, 0, &status, loaded->block);
        if (status < 0 || loaded->block.address == 0) return 0;
        placeInside(sc->defaults, *loaded);
        // With stored4 at 0 the extras lie in the scene's own archive; otherwise each is read
        // separately below.
        if (sc->stored4 == 0) placeInside(sc->extras, *loaded);
        // Stored before the extras are read, so that sharedByDefaults also sees this scene's
        // default waves. An extra that fails to load does not change the result.
        s.groups[{index, scene}] = std::move(loaded);
        if (sc->stored4 != 0 && sc->extras != nullptr) {
            for (std::uint32_t i = 0; i < sc->extras->count; ++i) loadExtra(*ws, sc->extras->ids[i]);
        }
    }
    if (makeCurrent) ws->wbct->currentScene = static_cast<std::uint32_t>(scene);
    return 1;
}

void unloadScene(int id, int scene, bool withDependants) {
    int index = -1;
    if (systemOf(id, &index) == nullptr) return;
    unloadGroup(index, id, scene, withDependants, 0);
}

void loadWaveArchive(const char* archive, std::uint32_t offset, std::uint32_t size, std::int32_t* status,
                     AudioBlock& block) {
    setUpArea();
    // Set first, so that every early return below reports failure.
    if (status != nullptr) *status = -1;
    const std::string path = std::string("/Banks/") + archive;
    const bool whole = offset == 0 && size == 0;
    std::uint32_t length = size;
    if (whole) {
        const std::int64_t fileSize = soundFileSize(path.c_str());
        if (fileSize <= 0 || fileSize > 0xFFFFFFFF) return;
        length = static_cast<std::uint32_t>(fileSize);
    }
    if (length == 0 || allocAudioBlock(scenes().heap, block, length) == 0) return;
    std::uint8_t* ram = audioRamBytes();
    const std::uint32_t ramSize = scenes().audioRamSize;
    std::int32_t count = -1;
    // The address is compared before the subtraction, which could otherwise wrap below zero and
    // let a block past the end through.
    if (ram == nullptr || block.address > ramSize || length > ramSize - block.address ||
        loadFileRegion(0, path.c_str(), ram + block.address, offset, length, &count, nullptr) != 0) {
        freeAudioBlock(block);
        return;
    }
    if (status != nullptr) *status = count;
}

void compactAudioRam() {
    Scenes& s = scenes();
    std::map<const AudioBlock*, LoadedBlock*> owners;
    for (auto& [key, loaded] : s.groups) owners[&loaded->block] = loaded.get();
    for (auto& [key, loaded] : s.extras) owners[&loaded->block] = loaded.get();
    std::uint8_t* ram = audioRamBytes();
    std::uint32_t free = s.heap.base;
    // Relies on the list being in ascending address order: each block slides down to the end of
    // the one before. With blocks at 0x10000 (size 0x4000) and 0x18000 (size 0x2000), the second
    // moves down 0x4000 to 0x14000 and `used` becomes 0x6000.
    for (AudioBlock* b = s.heap.head; b != nullptr; b = b->next) {
        if (b->address > free && ram != nullptr) {
            const std::uint32_t distance = b->address - free;
            // The old and new ranges may overlap, which memmove allows and memcpy does not.
            std::memmove(ram + free, ram + b->address, b->size);
            if (const auto it = owners.find(b); it != owners.end()) {
                for (WaveRecord* wave : it->second->waves) wave->address -= distance;
            }
            b->address = free;
        }
        free = b->address + b->size;
    }
    s.heap.used = free - s.heap.base;
}

void resetWaveScenes(std::uint32_t audioRamSize) {
    Scenes& s = scenes();
    for (auto* table : {&s.groups}) {
        for (auto& [key, loaded] : *table) {
            for (WaveRecord* wave : loaded->waves) markGone(wave);
        }
    }
    for (auto& [wave, loaded] : s.extras) markGone(const_cast<WaveRecord*>(wave));
    // Clearing the maps destroys the blocks the old heap linked, so the heap is replaced as a
    // whole straight after; no block is freed singly.
    s.groups.clear();
    s.extras.clear();
    s.heap = AudioHeap{};
    s.areaReady = false;
    s.audioRamSize = audioRamSize;
}

}  // namespace vaudio
