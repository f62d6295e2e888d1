// Models of the game's stages read once per run, and the pieces cut out of them: the floor
// materials' pictures and lists, the cut-outs' pictures and the view draw from these.
#include <string>

#include "maplib/gameformats/cut_id.h"
#include "maplib/gameformats/model_reader.h"
#include "maplib/modelbuild/cut_out_builder.h"
#include "tools/devodizo/app.h"

namespace am {

std::shared_ptr<const ambrel::Model> App::modelFor(const std::string& path) {
    if (const auto found = modelCache.find(path); found != modelCache.end()) return found->second;
    auto model = std::make_shared<ambrel::Model>();
    std::string error;
    std::shared_ptr<const ambrel::Model> result;
    if (ambrel::readModelFile(config.assetsDir + "/dataDir/" + path, *model, error)) result = std::move(model);
    modelCache[path] = result;
    return result;
}

std::shared_ptr<const ambrel::Model> App::cutoutModelFor(const std::string& id) {
    if (const auto found = cutoutModelCache.find(id); found != cutoutModelCache.end()) return found->second;
    std::shared_ptr<const ambrel::Model> result;
    std::string source;
    ambrel::Vec3 lo, hi;
    bool objectsOnly = false;
    if (ambrel::parseCutId(id, source, lo, hi, &objectsOnly)) {
        if (const std::shared_ptr<const ambrel::Model> stage = modelFor(source)) {
            std::vector<std::uint8_t> bytes;
            ambrel::CutOutStats stats;
            std::string error;
            auto piece = std::make_shared<ambrel::Model>();
            if (ambrel::cutOutModel(*stage, lo, hi, bytes, stats, error, objectsOnly) &&
                ambrel::parseModel(bytes.data(), bytes.size(), *piece, error)) {
                result = std::move(piece);
            }
        }
    }
    cutoutModelCache[id] = result;
    return result;
}

}  // namespace am
