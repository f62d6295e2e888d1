// The campaign's files: campaign.json with the world map's thumbnail, a zone's map opened in the
// editor, a picture copied into the campaign folder and a folder exported as a share pack.
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "maplib/campaign/campaign.h"
#include "maplib/document/text_table.h"
#include "maplib/gameformats/texture_decode.h"
#include "maplib/image/image_ops.h"
#include "maplib/pack/share_pack.h"
#include "platform/files.h"
#include "tools/common/native_dialogs.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/map_files.h"
#include "tools/devodizo/preview/preview_textures.h"

namespace am {

namespace {

constexpr int kThumbWidth = 320;
constexpr int kThumbHeight = 240;
constexpr int kMarkerRadius = 6;  // the zone marker's outline
// A copied picture is read whole up to this size: far above any picture the game shows.
constexpr std::size_t kMaxPictureBytes = std::size_t{64} << 20;

// The pixel a fraction of the picture falls on; false when neither it nor a pixel `reach` away lies
// on the picture (or it is not a number), tested before any conversion so that a stray position
// cannot overflow it.
bool pixelAt(const RgbaImage& image, double fx, double fy, int reach, int& column, int& row) {
    const double x = std::trunc(fx * image.width), y = std::trunc(fy * image.height);
    if (!(x > -1 - reach && x < image.width + reach && y > -1 - reach && y < image.height + reach)) return false;
    column = static_cast<int>(x);
    row = static_cast<int>(y);
    return true;
}

void paint(RgbaImage& image, int column, int row, const std::uint8_t (&colour)[4]) {
    if (column < 0 || row < 0 || column >= image.width || row >= image.height) return;
    const std::size_t at =
        (static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(column)) * 4;
    for (std::size_t i = 0; i < 4; ++i) image.pixels[at + i] = colour[i];
}

}  // namespace

bool App::saveCampaign() {
    if (campaignDir.empty()) return false;
    std::string text;
    try {
        text = ambrel::writeCampaignJson(campaign);
    } catch (const std::exception&) {
        text.clear();
    }
    if (text.empty() || !writeFileAtomic(campaignDir + "/campaign.json", text)) {
        notify(2, ambrel::tr("No se pudo guardar la campaña."));
        return false;
    }
    campaignDirty = false;
    writeCampaignThumbnail();
    notify(0, ambrel::tr("Campaña guardada. Está en el juego: Custom Maps."));
    return true;
}

void App::writeCampaignThumbnail() {
    RgbaImage picture;
    const bool loaded = campaign.worldMap == "game"
                            ? loadBtiFile(config.assetsDir + "/dataDir/screen/eng_tex/w_map.bti", picture)
                            : ambrel::isSafeCampaignPath(campaign.worldMap) &&
                                  loadPictureFile(campaignDir + "/" + campaign.worldMap, picture);
    if (!loaded || picture.empty()) return;
    RgbaImage image = downscaleImage(picture, kThumbWidth, kThumbHeight);
    if (image.empty()) return;
    static constexpr std::uint8_t kPath[4] = {255, 240, 200, 255};
    static constexpr std::uint8_t kOutline[4] = {20, 20, 20, 255};
    static constexpr std::uint8_t kStart[4] = {120, 220, 90, 255};
    static constexpr std::uint8_t kZone[4] = {255, 255, 255, 255};
    for (const ambrel::CampaignPath& path : campaign.paths) {
        const int a = campaign.zoneIndex(path.first), b = campaign.zoneIndex(path.second);
        if (a < 0 || b < 0) continue;
        const ambrel::CampaignZone& from = campaign.zones[static_cast<std::size_t>(a)];
        const ambrel::CampaignZone& to = campaign.zones[static_cast<std::size_t>(b)];
        for (int i = 0; i <= 24; ++i) {
            const double t = i / 24.0;
            int column = 0, row = 0;
            // A dot just off the picture still paints the neighbour that lies on it.
            if (!pixelAt(image, from.x + t * (to.x - from.x), from.y + t * (to.y - from.y), 1, column, row)) continue;
            paint(image, column, row, kPath);
            paint(image, column - 1, row, kPath);
            paint(image, column + 1, row, kPath);
            paint(image, column, row - 1, kPath);
            paint(image, column, row + 1, kPath);
        }
    }
    const int start = campaign.startZoneIndex();
    for (std::size_t z = 0; z < campaign.zones.size(); ++z) {
        const ambrel::CampaignZone& zone = campaign.zones[z];
        // A marker wholly off the picture paints nothing; one that reaches it is clipped to it.
        int column = 0, row = 0;
        if (!pixelAt(image, zone.x, zone.y, kMarkerRadius, column, row)) continue;
        for (int dy = -kMarkerRadius; dy <= kMarkerRadius; ++dy) {
            for (int dx = -kMarkerRadius; dx <= kMarkerRadius; ++dx) {
                if (dx * dx + dy * dy <= kMarkerRadius * kMarkerRadius) paint(image, column + dx, row + dy, kOutline);
            }
        }
        const auto& fill = static_cast<int>(z) == start ? kStart : kZone;
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                if (dx * dx + dy * dy <= 16) paint(image, column + dx, row + dy, fill);
            }
        }
    }
    writePng(campaignDir + "/thumb.png", image);
}

void App::editZoneLevel(int zone) {
    if (zone < 0 || zone >= static_cast<int>(campaign.zones.size())) return;
    const std::string& id = campaign.zones[static_cast<std::size_t>(zone)].id;
    // The id names a folder of the campaign: one that could lead out of it opens nothing.
    if (!ambrel::isValidZoneId(id)) {
        notify(2, ambrel::tr("No se puede abrir ese mapa."));
        return;
    }
    if (campaignDirty) saveCampaign();
    // A level that cannot be opened leaves the previous document in the editor, its message shown.
    openMap(campaignDir + "/zones/" + id + "/map.json");
    campaignLink = campaignDir;
    screen = 3;
}

void App::returnToCampaign() {
    if (campaignLink.empty()) return;
    // Leaving after a failed save would lose the level's changes: the editor stays, its error shown.
    if (!doc.path.empty() && hasUnsavedChanges() && !saveMap(doc.path)) return;
    openCampaign(campaignLink);
}

bool App::copyPicture(const std::string& source, const std::string& target) {
    const ambrel::platform::BoundedRead read = ambrel::platform::readRegularFile(source, kMaxPictureBytes);
    return read.status == ambrel::platform::BoundedReadStatus::ok &&
           ambrel::platform::replaceFile(campaignDir + "/" + target, read.text.data(), read.text.size());
}

bool App::pickPng(const std::string& title, const std::string& target, std::string& stored) {
    if (!dialogsUsable()) return false;
    const std::filesystem::path chosen = openFileDialog(title, ambrel::tr("Imagen PNG"), "*.png");
    if (chosen.empty()) return false;
    std::string source;
    try {
        source = toUtf8(chosen);
    } catch (const std::range_error&) {
        source.clear();
    }
    if (source.empty() || !copyPicture(source, target)) {
        notify(2, ambrel::tr("No se pudo copiar la imagen."));
        return false;
    }
    stored = target;
    return true;
}

void App::exportPack(const std::string& folder) {
    if (!dialogsUsable()) return;
    const std::filesystem::path where = pickFolderDialog(ambrel::tr("Elige dónde guardar el paquete"), {});
    if (where.empty()) return;
    std::string packPath;
    try {
        packPath = toUtf8(where / pathFromUtf8(toUtf8(pathFromUtf8(folder).filename()) + ".ambrelpack"));
    } catch (const std::range_error&) {
        packPath.clear();
    }
    std::string error;
    if (!packPath.empty() && ambrel::exportPack(folder, packPath, error)) {
        notify(0, std::string(ambrel::tr("Exportado: ")) + packPath +
                      ambrel::tr(". En el juego: Custom Maps > Importar (o déjalo en user/import/)."));
    } else {
        notify(2, std::string(ambrel::tr("No se pudo exportar: ")) + error);
    }
}

}  // namespace am
