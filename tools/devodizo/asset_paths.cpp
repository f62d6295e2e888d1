// What the ids a map stores name on disk: the open map's folder and an asset id's file.
#include <filesystem>
#include <stdexcept>

#include "maplib/campaign/campaign.h"
#include "maplib/document/asset_path.h"
#include "maplib/gameformats/texture_decode.h"
#include "tools/common/config.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/preview/gl_functions.h"
#include "tools/devodizo/preview/preview_textures.h"

namespace am {

namespace {

constexpr std::string_view kMapPrefix = "map:";

}  // namespace

std::string App::mapFolder() const {
    if (doc.path.empty()) return {};
    try {
        return toUtf8(pathFromUtf8(doc.path).parent_path());
    } catch (const std::range_error&) {
        return {};
    }
}

std::string App::resolveAssetPath(const std::string& id) const {
    if (id.starts_with(kMapPrefix)) {
        const std::string relative = id.substr(kMapPrefix.size());
        const std::string folder = mapFolder();
        if (folder.empty()) return {};
        try {
            const std::filesystem::path part = pathFromUtf8(relative);
            // A "map:" id never leaves the map's folder.
            if (relative.find("..") != std::string::npos || part.has_root_name() || part.has_root_directory())
                return {};
            return toUtf8(pathFromUtf8(folder) / part);
        } catch (const std::range_error&) {
            return {};
        }
    }
    // A shared map's game id must not read outside the data folder either.
    if (!ambrel::isRelativeAssetPath(id)) return {};
    return config.assetsDir + "/dataDir/" + id;
}

std::string App::campaignsFolder() const { return config.gameFolder() + "/user/campaigns"; }

unsigned int App::worldMapTexture(int& width, int& height) {
    const std::string key = campaign.worldMap == "game" ? "game" : campaignDir + "/" + campaign.worldMap;
    if (key != worldMapKey) {
        worldMapKey = key;
        // The picture of the old source is not shown again: a new source would otherwise leak it.
        if (worldMapTex != 0) glDeleteTextures(1, &worldMapTex);
        worldMapTex = 0;
        worldMapWidth = 4;
        worldMapHeight = 3;
        if (key == "game") {
            RgbaImage image;
            if (loadBtiFile(config.assetsDir + "/dataDir/screen/eng_tex/w_map.bti", image) && image.width > 0 &&
                image.height > 0) {
                worldMapTex = uploadImageTexture(image, false);
                if (worldMapTex != 0) {
                    worldMapWidth = image.width;
                    worldMapHeight = image.height;
                }
            }
        } else if (ambrel::isSafeCampaignPath(campaign.worldMap)) {  // never a picture outside the campaign
            int w = 0, h = 0;
            worldMapTex = loadImageTexture(key, &w, &h);
            if (worldMapTex != 0) {
                worldMapWidth = w;
                worldMapHeight = h;
            }
        }
    }
    width = worldMapWidth;
    height = worldMapHeight;
    return worldMapTex;
}

}  // namespace am
