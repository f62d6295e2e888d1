/*
 * Reads an .ahm file into the record the game draws from. The file is read whole, parsed by
 * readAhm, then taken over bone by bone and part by part. The loaded mark is set last, so a
 * failure on the way leaves it false, and later calls on the same record return the first outcome.
 */
#include "game/content/hd_model.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "game/content/importers/ahm_file.h"
#include "platform/files.h"

namespace ambrel {

bool loadAhm(HdModel& model, const std::string& path) {
    if (model.attempted) return model.loaded;
    // Marked before the read, so a failure is final too. A later call with another path does not
    // load that file either.
    model.attempted = true;
    model.path = path;
    const std::optional<std::vector<std::uint8_t>> bytes = platform::readFile(path);
    if (!bytes) {
        std::printf("[HD Models] disabled: %s not found\n", path.c_str());
        return false;
    }
    bool headerFault = false;
    std::optional<AhmModel> file = readAhm(*bytes, &headerFault);
    if (!file) {
        // Only a header fault is reported here; for other rejections this function just returns
        // false.
        if (headerFault) std::printf("[HD Models] invalid header in %s\n", path.c_str());
        return false;
    }
    model.flags = file->version == 3 ? file->options : 0;
    model.bones.resize(file->bones.size());
    for (std::size_t b = 0; b < file->bones.size(); ++b) {
        model.bones[b].name = std::move(file->bones[b].name);
        // The destination's size sets the count, so 16 floats are taken for each bone.
        std::copy_n(file->bones[b].matrix.begin(), model.bones[b].matrix.size(), model.bones[b].matrix.begin());
    }
    model.parts.resize(file->parts.size());
    for (std::size_t p = 0; p < file->parts.size(); ++p) {
        AhmPart& from = file->parts[p];
        HdPart& to = model.parts[p];
        to.width = from.texture.width;
        to.height = from.texture.height;
        to.flags = from.flags;
        // Moved rather than copied, as a 1024 x 1024 texture alone holds 4194304 bytes.
        to.texels = std::move(from.texture.rgba);
        to.vertices.resize(from.vertices.size());
        for (std::size_t v = 0; v < from.vertices.size(); ++v) {
            const AhmVertex& a = from.vertices[v];
            HdVertex& h = to.vertices[v];
            std::memcpy(h.position, a.position, sizeof h.position);
            std::memcpy(h.normal, a.normal, sizeof h.normal);
            h.st[0] = a.u;
            h.st[1] = a.v;
            for (int k = 0; k < 4; ++k) h.bones[k] = static_cast<std::uint8_t>(a.joints[k]);
            std::memcpy(h.weights, a.weights, sizeof h.weights);
        }
    }
    // Extra bytes only cause a warning; the model is still accepted.
    if (file->trailing) std::printf("[HD Models] warning: trailing data in %s\n", path.c_str());
    model.loaded = true;
    std::printf("[HD Models] loaded %s: %zu parts, %zu bones\n", path.c_str(), model.parts.size(), model.bones.size());
    return true;
}

}  // namespace ambrel
