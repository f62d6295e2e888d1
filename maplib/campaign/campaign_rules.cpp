// The questions a running campaign asks: zone lookup, unlock rules and the ending.
#include <algorithm>

#include "maplib/campaign/campaign.h"

namespace ambrel {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

bool isColor(std::int32_t color) { return color >= 0 && color < kCampaignColors; }

// Adds in 64 bits because counts that fit one by one may not fit together: two of 1,500,000,000
// already pass the 32-bit limit.
std::int64_t sum(const std::array<std::int32_t, kCampaignColors>& counts) {
    std::int64_t total = 0;
    for (std::int32_t count : counts) total += count;
    return total;
}

}  // namespace

// Counts are minimums, so a count of 0 is met at once, except for a medal, which must also be on
// record.
bool CampaignUnlockCondition::met(const CampaignProgress& p) const {
    if (type == "parts") return static_cast<std::int64_t>(p.parts.size()) >= count;
    if (type == "part") return contains(p.parts, id);
    // Without a valid colour the rule asks for the total: 4, 3 and 5 Budlet meet a count of 12.
    if (type == "budlet") return isColor(color) ? p.budlet[color] >= count : sum(p.budlet) >= count;
    if (type == "onion") return isColor(color) && p.onions[color] != 0;
    if (type == "zone") return contains(p.completedZones, id);
    // A completed zone counts as visited even if visitedZones does not list it.
    if (type == "visited") return contains(p.visitedZones, id) || contains(p.completedZones, id);
    if (type == "day") return p.day >= count;
    if (type == "medal") {
        const auto found = p.medals.find(id);
        return found != p.medals.end() && found->second >= count;
    }
    return false;
}

// Every rule of "all" and, if "any" has rules, at least one of them. With both lists empty the
// zone is open.
bool ZoneUnlock::met(const CampaignProgress& p) const {
    for (const CampaignUnlockCondition& rule : all) {
        if (!rule.met(p)) return false;
    }
    if (any.empty()) return true;
    return std::any_of(any.begin(), any.end(), [&p](const CampaignUnlockCondition& rule) { return rule.met(p); });
}

int Campaign::zoneIndex(const std::string& id) const {
    for (std::size_t i = 0; i < zones.size(); ++i) {
        if (zones[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

int Campaign::startZoneIndex() const {
    // An empty or unknown startZone falls back to zone 0; -1 is left for a campaign without zones.
    if (zones.empty()) return -1;
    const int found = zoneIndex(startZone);
    return found < 0 ? 0 : found;
}

bool Campaign::zoneOpen(int zone, const CampaignProgress& progress) const {
    if (zone < 0 || static_cast<std::size_t>(zone) >= zones.size()) return false;
    // The start zone ignores its own rules, or a campaign could begin with nothing open.
    if (zone == startZoneIndex()) return true;
    return zones[zone].unlock.met(progress);
}

int countZoneParts(const ZoneMaps& zoneMaps) {
    std::size_t total = 0;
    for (const auto& map : zoneMaps) {
        if (map) total += map->storyParts.size();
    }
    return static_cast<int>(total);
}

// Returns 1 when the goal is reached, 0 when the day limit has passed and -1 while play goes on.
// The goal is tested first, so it wins even on a late day.
int Campaign::endingState(const CampaignProgress& progress, int totalParts) const {
    if (endingType == "zone") {
        if (contains(progress.completedZones, endingZone)) return 1;
    } else {
        const std::int64_t need = endingCount > 0 ? endingCount : totalParts;
        // Without the test on totalParts, a campaign with no parts would be won at once, as 0 >=
        // 0.
        if (static_cast<std::int64_t>(progress.parts.size()) >= need && totalParts > 0) return 1;
    }
    if (endingDayLimit <= 0) return -1;
    // The last day is still played: with a limit of 10, day 10 gives -1 and day 11 gives 0.
    return progress.day > endingDayLimit ? 0 : -1;
}

}  // namespace ambrel
