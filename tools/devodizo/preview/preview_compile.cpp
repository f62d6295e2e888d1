/*
 * Compiles a map document in memory and fills a result with the models, routes and counts the
 * preview needs. compileDoc builds a map definition, compiles it and parses the produced bytes
 * back, so what is shown is what the compiled map holds. A map with props is compiled a second
 * time without them for the view model. Both compiles get their files through a reader that sends
 * prefixed names to the map's own folder and the rest to the data directory.
 */
#include "tools/devodizo/preview/preview_compile.h"

#include <string_view>

#include "maplib/document/map_def_build.h"
#include "maplib/document/text_table.h"
#include "maplib/gameformats/model_reader.h"
#include "maplib/levelcompiler/level_compiler.h"
#include "platform/files.h"

namespace am {

namespace {

// The name the game opens a custom map's stage model under.
constexpr const char* kStageModelName = "courses/vsarena/arena.mod";
constexpr std::string_view kMapFilePrefix = "map:";

// Files of the map's own folder are read fresh every time: the user may replace them at any
// moment. Everything else is game data and goes through the cache.
ambrel::MapAssetReader compileReader(const ambrel::MapDef& def, const std::string& dataDir, FileCache* cache) {
    // Holds `def` and `dataDir` by reference, so the reader must not outlive them; here it lives
    // only for one compileMap call.
    return [&def, &dataDir, cache](const std::string& name, std::vector<std::uint8_t>& bytes) {
        if (std::string_view(name).substr(0, kMapFilePrefix.size()) == kMapFilePrefix) {
            // A map without a folder fails the read instead of looking for the name among the game
            // data.
            if (def.folder.empty()) return false;
            return readAssetFile(def.folder, nullptr, name.substr(kMapFilePrefix.size()), bytes);
        }
        return readAssetFile(dataDir, cache, name, bytes);
    };
}

bool readBack(const std::vector<std::uint8_t>& bytes, ambrel::Model& model, std::string& message) {
    std::string error;
    if (ambrel::parseModel(bytes.data(), bytes.size(), model, error)) return true;
    message = ambrel::tr("el mapa compilado no se puede leer: ") + error;
    return false;
}

}  // namespace

bool readAssetFile(const std::string& base, FileCache* cache, const std::string& name, std::vector<std::uint8_t>& out) {
    // Refuses two dots anywhere in the name, so "a..b" fails as well as "../a".
    if (name.find("..") != std::string::npos) return false;
    if (cache != nullptr) {
        // The key is the name without `base`, so one cache must serve one base directory only.
        const auto it = cache->find(name);
        if (it != cache->end()) {
            out = it->second;
            return true;
        }
    }
    const ambrel::platform::BoundedRead read = ambrel::platform::readRegularFile(base + "/" + name, kMaxAssetFileBytes);
    if (read.status != ambrel::platform::BoundedReadStatus::ok) return false;
    out.assign(read.text.begin(), read.text.end());
    // Only successful reads are stored; a missing file is tried again next time.
    if (cache != nullptr) cache->emplace(name, out);
    return true;
}

// Returns `playable`, not `built`: a map that fails only the mode checks is fully built, yet gives
// false with the reason in `message`.
bool compileDoc(const std::string& dataDir, FileCache* cache, const ambrel::MapDoc& doc, PreviewResult& out) {
    out.built = false;
    out.playable = false;
    out.message.clear();
    ambrel::MapDef def;
    if (!ambrel::makeMapDef(doc, def, out.message, 0)) return false;
    {
        // The mode checks only decide `playable`: a map that fails them still compiles.
        ambrel::MapDef scratch;
        std::string checkMessage;
        out.playable = ambrel::makeMapDef(doc, scratch, checkMessage, 1);
        if (!out.playable) out.message = checkMessage;
    }
    ambrel::CompiledMap full;
    if (!ambrel::compileMap(def, compileReader(def, dataDir, cache), kStageModelName, full, out.message)) return false;
    if (!readBack(full.model, out.fullModel, out.message)) return false;
    std::string routeError;
    ambrel::parseRoutes(out.fullModel.textTail, out.routes, routeError);
    out.modelBytes = full.model.size();
    out.vertexCount = full.vertexCount;
    out.collisionTriangleCount = full.collisionTriangleCount;
    out.routePointCount = full.routePointCount;
    out.propCount = full.propCount;
    if (def.props.empty()) {
        // Without props the second compile would give the same model, so the first is reused.
        out.viewModel = out.fullModel;
    } else {
        // The counts above are already taken from the full map, so they still include the props.
        def.props.clear();
        ambrel::CompiledMap bare;
        if (!ambrel::compileMap(def, compileReader(def, dataDir, cache), kStageModelName, bare, out.message))
            return false;
        if (!readBack(bare.model, out.viewModel, out.message)) return false;
    }
    out.built = true;
    return out.playable;
}

bool compileNow(const std::string& dataDir, const ambrel::MapDoc& doc, PreviewResult& out) {
    // With no cache, each asset is read from disk.
    return compileDoc(dataDir, nullptr, doc, out);
}

}  // namespace am
