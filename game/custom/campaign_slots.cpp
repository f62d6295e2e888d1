#include "game/custom/campaign_slots.h"

#include <algorithm>
#include <sstream>

#include "game/custom/campaign_request.h"
#include "game/custom/loaded_campaign.h"
#include "platform/files.h"

namespace ambrel {

MissionModifiers campaignRunModifiers;

namespace {

constexpr std::size_t kMaxSlotFileBytes = 1 << 20;  // a slot file is a few lines per zone
constexpr int kMaxPlayers = 2;

bool readInt(std::istringstream& in, std::int32_t& value) { return static_cast<bool>(in >> value); }

bool readFlag(std::istringstream& in, bool& flag) {
    int value = 0;
    if (!(in >> value) || (value != 0 && value != 1)) return false;
    flag = value != 0;
    return true;
}

}  // namespace

std::string campaignSlotPath(const CampaignEntry& campaign, int slot) {
    return campaign.folder + "/slot" + std::to_string(slot) + ".txt";
}

std::string campaignSlotText(const CampaignSlotState& state) {
    std::ostringstream out;
    out << "players " << state.players << "\n";
    out << "day " << state.day << "\n";
    for (const std::string& part : state.parts) out << "part " << part << "\n";
    out << "budlet " << state.budlet[0] << " " << state.budlet[1] << " " << state.budlet[2] << "\n";
    for (const ZoneProgressEntry& z : state.zones) {
        out << "zone " << z.zone << " " << int(z.flags[0]) << " " << int(z.flags[1]) << " " << int(z.flags[2]) << " "
            << z.medal << "\n";
    }
    out << "ending " << state.ending << "\n";
    if (!state.currentZone.empty()) out << "current " << state.currentZone << "\n";
    for (const std::string& zone : state.newlyUnlocked) out << "unlocked " << zone << "\n";
    for (std::string line : state.diary) {
        std::replace(line.begin(), line.end(), '\n', ' ');  // one line per entry
        std::replace(line.begin(), line.end(), '\r', ' ');
        out << "diary " << line << "\n";
    }
    if (state.extraDays != 0) out << "extradays " << state.extraDays << "\n";
    return out.str();
}

bool readCampaignSlot(const std::string& path, CampaignSlotState& state) {
    const platform::BoundedRead file = platform::readRegularFile(path, kMaxSlotFileBytes);
    if (file.status != platform::BoundedReadStatus::ok) return false;
    std::istringstream lines(file.text);
    std::string line;
    bool sawDay = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::istringstream in(line);
        std::string key;
        in >> key;
        bool ok = true;
        if (key == "players") {
            ok = readInt(in, state.players) && state.players >= 1 && state.players <= kMaxPlayers;
        } else if (key == "day") {
            ok = readInt(in, state.day) && state.day >= 0;
            sawDay = true;
        } else if (key == "part") {
            std::string part;
            ok = static_cast<bool>(in >> part);
            if (ok) state.parts.push_back(part);
        } else if (key == "budlet") {
            ok = readInt(in, state.budlet[0]) && readInt(in, state.budlet[1]) && readInt(in, state.budlet[2]);
        } else if (key == "zone") {
            ZoneProgressEntry z;
            ok = static_cast<bool>(in >> z.zone) && readFlag(in, z.flags[0]) && readFlag(in, z.flags[1]) &&
                 readFlag(in, z.flags[2]) && readInt(in, z.medal);
            if (ok) state.zones.push_back(z);
        } else if (key == "ending") {
            ok = readInt(in, state.ending);
        } else if (key == "current") {
            ok = static_cast<bool>(in >> state.currentZone);
        } else if (key == "unlocked") {
            std::string zone;
            ok = static_cast<bool>(in >> zone);
            if (ok) state.newlyUnlocked.push_back(zone);
        } else if (key == "diary") {
            std::string text;
            std::getline(in >> std::ws, text);
            state.diary.push_back(text);
        } else if (key == "extradays") {
            ok = readInt(in, state.extraDays);
        }
        // Keys of later versions are passed over.
        if (!ok) return false;
    }
    return sawDay;
}

bool writeCampaignSlot(const std::string& path, const CampaignSlotState& state) {
    return platform::replaceFile(path, campaignSlotText(state));
}

bool startCampaignSlot(const CampaignEntry& campaign, int slot, int players, const MissionModifiers& modifiers,
                       std::string& error) {
    if (slot < 0 || slot >= kCampaignSlots) {
        error = "no se puede abrir la ranura";
        return false;
    }
    const std::string path = campaignSlotPath(campaign, slot);
    CampaignSlotState state;
    const bool saved = platform::fileExists(path);
    if (saved && !readCampaignSlot(path, state)) {
        error = "no se puede leer la ranura";
        return false;
    }
    if (!saved) {
        state.players = players > 0 ? players : 1;
        if (!writeCampaignSlot(path, state)) {
            error = "no se puede escribir la ranura";
            return false;
        }
    }
    campaignRunModifiers = modifiers;
    // The zone map of the run reads the campaign and the slot; a document that does not read
    // leaves it without one (the run's own start reports the document's errors).
    std::string ignored;
    loadCampaign(campaign.folder, path, ignored);
    requestCampaignStart(campaign.folder, "", path);
    return true;
}

}  // namespace ambrel
