// Whether a campaign can be played: limits, ids, positions, picture paths, references, rules and
// ending against its zone maps, and a simulation proving every zone can be opened.
#include <algorithm>
#include <exception>
#include <set>

#include "maplib/campaign/campaign.h"
#include "maplib/document/catalogues.h"
#include "maplib/document/map_doc.h"
#include "maplib/document/map_error.h"

namespace ambrel {

namespace {

constexpr std::size_t kMaxZoneIdLength = 64;
// The simulated player has every day and every Budlet it could want, and the best medal a zone gives.
constexpr std::int32_t kSimulatedPlenty = 1'000'000;
// A medal rule that asks for more than this can never be met in the simulation, so its zone must
// have another way to open.
constexpr std::int32_t kSimulatedMedal = 2;
// A photo with this prefix skips the path check, which would refuse it for its colon.
constexpr std::string_view kGamePicture = "game:";

bool isSafePath(const std::string& path) { return isSafeCampaignPath(path); }

// The map runs from 0 to 1 on both axes, edges included. NaN fails every comparison and so counts
// as outside.
bool onMap(double x, double y) { return x >= 0 && x <= 1 && y >= 0 && y <= 1; }

// Unpacks four characters from the code, highest byte first: 0x75737431 gives "ust1".
std::string partId(std::uint32_t code) {
    std::string id(4, '\0');
    for (int k = 0; k < 4; ++k) id[k] = static_cast<char>((code >> (24 - 8 * k)) & 0xFF);
    return id;
}

bool isCatalogPart(const std::string& id) {
    for (const ShipPartInfo& part : shipPartCatalog()) {
        if (id == part.id) return true;
    }
    return false;
}

// Looks only at what a rule refers to. Whether its count can be reached comes out in
// simulateOpening.
void checkRules(const Campaign& c, const std::vector<CampaignUnlockCondition>& rules) {
    for (const CampaignUnlockCondition& rule : rules) {
        if ((rule.type == "zone" || rule.type == "visited" || rule.type == "medal") && c.zoneIndex(rule.id) < 0) {
            failMap("regla con una zona que no existe: ", rule.id);
        }
        if (rule.type == "onion" && (rule.color < 0 || rule.color >= kCampaignColors)) {
            failMap("regla de cebolla sin color");
        }
        if (rule.type == "part" && !isCatalogPart(rule.id)) failMap("regla con una pieza que no existe: ", rule.id);
    }
}

// Pairs the zone with the map at the same index. coopAllowed is only ever cleared here, so one
// zone without the coop mode settles it for the whole campaign, without being an error.
void checkZone(const Campaign& c, std::size_t index, const ZoneMaps& maps, bool& coopAllowed) {
    const CampaignZone& zone = c.zones[index];
    if (!isValidZoneId(zone.id)) failMap("id de zona no válido (solo letras, números, _ y -): ", zone.id);
    for (std::size_t k = 0; k < index; ++k) {
        // Ids differing only in case are taken as repeated, since they name folders and some
        // platforms ignore case there: "Cave" and "cave" clash.
        if (sameZoneId(c.zones[k].id, zone.id)) failMap("zona repetida: ", zone.id);
    }
    if (!onMap(zone.x, zone.y)) failMap("zona fuera del mapa: ", zone.id);
    if (!zone.photo.empty() && !zone.photo.starts_with(kGamePicture) && !isSafePath(zone.photo)) {
        failMap("foto no válida: ", zone.photo);
    }
    const auto& map = maps[index];
    // The later loops over the maps use them without a null test and rely on this one.
    if (!map) failMap("la zona no se puede leer: ", zone.id);
    if ((map->modes & kModeSolo) == 0) failMap("la zona no es para solo: ", zone.id);
    if ((map->modes & kModeCoop) == 0) coopAllowed = false;
    checkRules(c, zone.unlock.all);
    checkRules(c, zone.unlock.any);
}

// Opens zones in repeated passes until all are open or a pass opens none. Progress only grows, so
// an opened zone never has to be looked at again and the order of zones does not affect the
// result. If zone 1 needs zone 2, and zone 2 has no rules, zone 1 opens in the second pass.
void simulateOpening(const Campaign& c, const ZoneMaps& maps) {
    CampaignProgress progress;
    progress.day = kSimulatedPlenty;
    progress.onions = c.startOnions;
    std::vector<bool> open(c.zones.size(), false);
    const int start = c.startZoneIndex();
    std::size_t opened = 0;
    while (opened < c.zones.size()) {
        bool any = false;
        for (std::size_t i = 0; i < c.zones.size(); ++i) {
            if (open[i]) continue;
            // The start zone opens whatever its rules say, as in Campaign::zoneOpen.
            if (static_cast<int>(i) != start && !c.zones[i].unlock.met(progress)) continue;
            open[i] = true;
            any = true;
            ++opened;
            const std::string& id = c.zones[i].id;
            // An open zone is taken as completed with everything in it collected, and this counts
            // at once for the zones after it in the same pass.
            progress.completedZones.push_back(id);
            progress.visitedZones.push_back(id);
            progress.medals[id] = kSimulatedMedal;
            for (const MapDef::Part& part : maps[i]->storyParts) progress.parts.push_back(partId(part.part));
            for (const MapDef::Onion& onion : maps[i]->storyOnions) {
                // An onion of an unknown colour is passed over, as it would index outside the
                // array.
                if (onion.color >= 0 && onion.color < kCampaignColors) progress.onions[onion.color] = 1;
            }
            // Budlet come only from onions: a rule asking for red ones waits until a red onion is
            // held, and startBudlet plays no part.
            for (int k = 0; k < kCampaignColors; ++k) progress.budlet[k] = progress.onions[k] ? kSimulatedPlenty : 0;
        }
        if (!any) {
            const auto closed = std::find(open.begin(), open.end(), false);
            failMap("la zona no se puede abrir nunca: ", c.zones[closed - open.begin()].id);
        }
    }
}

void validateCampaign(const Campaign& c, const ZoneMaps& maps, bool& coopAllowed) {
    if (c.zones.empty()) failMap("la campaña no tiene zonas");
    if (c.zones.size() > kMaxZones) failMap("demasiadas zonas (máximo 30)");
    // Has to come before checkZone, which indexes the maps by zone.
    if (maps.size() != c.zones.size()) failMap("faltan niveles de zonas");
    if (c.worldMap != "game" && !isSafePath(c.worldMap)) failMap("imagen del mapa no válida: ", c.worldMap);
    if (!c.introImage.empty() && !isSafePath(c.introImage)) failMap("imagen no válida: ", c.introImage);
    if (!c.endingImage.empty() && !isSafePath(c.endingImage)) failMap("imagen no válida: ", c.endingImage);
    if (c.diary.size() > kMaxDiary) failMap("el diario tiene demasiadas entradas (máximo 200)");
    for (const CampaignDiaryEntry& entry : c.diary) {
        if (!entry.zone.empty() && c.zoneIndex(entry.zone) < 0)
            failMap("diario con una zona que no existe: ", entry.zone);
        if (entry.day < 0) failMap("diario: día no válido");
    }
    if (c.pois.size() > kMaxPois) failMap("demasiados puntos de interés (máximo 32)");
    for (const CampaignPoi& poi : c.pois) {
        if (!onMap(poi.x, poi.y)) failMap("punto de interés fuera del mapa: ", poi.name);
    }
    // Must precede the loops over the maps below, because it refuses zones whose map is missing.
    for (std::size_t i = 0; i < c.zones.size(); ++i) checkZone(c, i, maps, coopAllowed);
    if (!c.startZone.empty() && c.zoneIndex(c.startZone) < 0) failMap("la zona de salida no existe: ", c.startZone);
    for (const CampaignPath& path : c.paths) {
        if (c.zoneIndex(path.first) < 0 || c.zoneIndex(path.second) < 0) failMap("camino con una zona que no existe");
    }
    std::set<std::string> parts;
    for (const auto& map : maps) {
        for (const MapDef::Part& part : map->storyParts) {
            const std::string id = partId(part.part);
            // Also fails when one map holds the same part twice, so the size of the set is the
            // number of parts in the campaign.
            if (!parts.insert(id).second) failMap("la pieza ", id, " está en más de una zona");
        }
    }
    if (c.endingType == "zone" && c.zoneIndex(c.endingZone) < 0) {
        failMap("el final pide una zona que no existe: ", c.endingZone);
    }
    // With 4 parts, a count of 5 fails. Zero passes, since it asks for all of them.
    if (c.endingType == "parts" && c.endingCount > static_cast<std::int64_t>(parts.size())) {
        failMap("el final pide más piezas de las que hay");
    }
    simulateOpening(c, maps);
}

}  // namespace

// Works on the text alone. "img/map.png" passes; "/map.png", "C:map.png" and even "a..b.png" do
// not. The empty test comes first because front() needs a character.
bool isSafeCampaignPath(const std::string& path) {
    return !path.empty() && path.find("..") == std::string::npos && path.front() != '/' &&
           path.find('\\') == std::string::npos && path.find(':') == std::string::npos;
}

// With no dot or slash allowed, an id cannot lead out of its parent folder. Spelling out the
// ranges keeps the locale from adding letters.
bool isValidZoneId(const std::string& id) {
    if (id.empty() || id.size() > kMaxZoneIdLength) return false;
    return std::all_of(id.begin(), id.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
               ch == '-';
    });
}

bool sameZoneId(const std::string& a, const std::string& b) {
    auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&lower](char x, char y) { return lower(x) == lower(y); });
}

// Stops at the first problem and puts its message in error, which is untouched on success.
// coopAllowed means something only when the result is true.
bool Campaign::validate(const ZoneMaps& zoneMaps, bool& coopAllowed, std::string& error) const {
    coopAllowed = true;
    try {
        validateCampaign(*this, zoneMaps, coopAllowed);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

}  // namespace ambrel
