/*
 * Turns a campaign slot into a text file of key=value lines and back. The writer puts out the keys
 * in a fixed order, then for each zone a "z." line and, if it has saved state, an "r." line. The
 * reader takes the lines in any order into a fresh record and replaces the caller's record only at
 * the end. Unknown keys are skipped and absent ones keep their defaults, so a file with more or
 * fewer keys still loads. Saving rewrites the whole file, and does nothing while the loaded
 * campaign's noSave flag is set.
 */
#include "game/custom/campaign_slots.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "game/custom/custom_map_catalogue.h"
#include "game/custom/loaded_campaign.h"
#include "platform/file_tree.h"
#include "platform/files.h"

namespace ambrel {

namespace {

constexpr std::size_t kMaxSlotFileBytes = 1 << 20;  // a slot file is a few lines per zone

void appendLine(std::string& out, const std::string& line) {
    out += line;
    out += platform::kTextLineEnd;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ",") + part;
    return text;
}

// Empty pieces are dropped, so an empty value gives an empty list and "a,,b" gives two parts. An
// id must hold no comma, or it would come back as two.
std::vector<std::string> splitParts(const std::string& value) {
    std::vector<std::string> parts;
    std::string piece;
    std::istringstream in(value);
    while (std::getline(in, piece, ',')) {
        if (!piece.empty()) parts.push_back(piece);
    }
    return parts;
}

}  // namespace

// strtoll stops at the 64-bit limits by itself and the clamp then brings the value into 32 bits:
// "3000000000" gives 2147483647 and "-5x" gives -5.
std::int32_t campaignIntValue(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

std::string campaignSlotPath(const CampaignEntry& campaign, int slot) {
    return userFolder() + "/saves/campaigns/" + campaign.id + "/slot" + std::to_string(slot + 1) + ".txt";
}

std::string campaignSlotText(const CampaignSlot& s) {
    std::string out;
    char line[160];
    appendLine(out, "players=" + std::to_string(s.players));
    appendLine(out, "day=" + std::to_string(s.day));
    appendLine(out, "zone=" + s.zone);
    std::snprintf(line, sizeof line, "onions=%d %d %d", int(s.onions[0]), int(s.onions[1]), int(s.onions[2]));
    appendLine(out, line);
    std::snprintf(line, sizeof line, "budlet=%d %d %d", s.budlet[0], s.budlet[1], s.budlet[2]);
    appendLine(out, line);
    std::string stages = "budletst=";
    for (int colour = 0; colour < 3; ++colour) {
        for (int stage = 0; stage < 3; ++stage) {
            // The sum is 0 only for the first number, so a space goes before each of the others.
            // The numbers run colour by colour: stage 1 of colour 2 is the eighth.
            if (colour + stage != 0) stages += ' ';
            stages += std::to_string(s.budletStages[colour][stage]);
        }
    }
    appendLine(out, stages);
    appendLine(out, std::string("started=") + (s.started ? "1" : "0"));
    appendLine(out, "parts=" + joined(s.parts));
    appendLine(out, "ending=" + std::to_string(s.ending));
    appendLine(out, "diary=" + s.diary);
    // The third value once held the no-losses rule, which a campaign never keeps.
    std::snprintf(line, sizeof line, "mods=%d %d 0 %d", s.mods.enemyHealth, s.mods.extraDays, s.mods.carrySpeed);
    appendLine(out, line);
    for (const auto& [id, z] : s.zones) {
        // An unlocked and visited zone with no medal gives "1 1 0 -1 " followed by the fingerprint
        // as 16 hex digits, which the reader takes back with %llx.
        std::snprintf(line, sizeof line, "%d %d %d %d %016llx", int(z.unlocked), int(z.visited), int(z.completed),
                      z.medal, static_cast<unsigned long long>(z.fingerprint));
        appendLine(out, "z." + id + "=" + line);
        // The state must hold no line break, since the reader would end the value there. An empty
        // state needs no line, as empty is also the default.
        if (!z.state.empty()) appendLine(out, "r." + id + "=" + z.state);
    }
    return out;
}

bool readCampaignSlot(const std::string& path, CampaignSlot& slot) {
    const platform::BoundedRead file = platform::readRegularFile(path, kMaxSlotFileBytes);
    if (file.status != platform::BoundedReadStatus::ok) return false;
    CampaignSlot s;
    std::istringstream lines(file.text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // text mode of another host
        // Cuts at the first '=', so a value, such as a zone's state text, may itself contain that
        // character.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        const char* v = value.c_str();
        if (key == "players") {
            // Any value other than 2, text without digits included, reads as one player.
            s.players = campaignIntValue(value) == 2 ? 2 : 1;
        } else if (key == "day") {
            s.day = std::max(1, campaignIntValue(value));
        } else if (key == "zone") {
            s.zone = value;
        } else if (key == "onions") {
            int n[3] = {0, 0, 0};
            std::sscanf(v, "%d %d %d", &n[0], &n[1], &n[2]);
            for (int c = 0; c < 3; ++c) s.onions[c] = n[c] != 0;
        } else if (key == "budlet") {
            std::sscanf(v, "%d %d %d", &s.budlet[0], &s.budlet[1], &s.budlet[2]);
        } else if (key == "budletst") {
            auto& b = s.budletStages;
            // Only all nine numbers count as read; with fewer, stage 0 is filled from the totals
            // after the loop.
            s.stagesRead = std::sscanf(v, "%d %d %d %d %d %d %d %d %d", &b[0][0], &b[0][1], &b[0][2], &b[1][0],
                                       &b[1][1], &b[1][2], &b[2][0], &b[2][1], &b[2][2]) == 9;
        } else if (key == "started") {
            s.started = campaignIntValue(value) != 0;
        } else if (key == "parts") {
            s.parts = splitParts(value);
        } else if (key == "ending") {
            s.ending = campaignIntValue(value);
        } else if (key == "diary") {
            s.diary = value;
        } else if (key == "mods") {
            int ignored = 0;
            // The third value is read and dropped so that the fourth lands in carrySpeed: "120 2 1
            // 80" gives 120, 2 and 80.
            std::sscanf(v, "%d %d %d %d", &s.mods.enemyHealth, &s.mods.extraDays, &ignored, &s.mods.carrySpeed);
            s.mods.noLosses = false;
        } else if (key.rfind("z.", 0) == 0) {
            // The lookup creates the zone when it is new, so its "z." and "r." lines meet in one
            // record whichever comes first.
            ZoneProgress& z = s.zones[key.substr(2)];
            int flags[3] = {0, 0, 0};
            // The medal and fingerprint start from the record's own values, so a short line keeps
            // them: in a new record "1 0 0" leaves medal -1 and fingerprint 0.
            int medal = z.medal;
            unsigned long long fingerprint = z.fingerprint;
            std::sscanf(v, "%d %d %d %d %llx", &flags[0], &flags[1], &flags[2], &medal, &fingerprint);
            z.unlocked = flags[0] != 0;
            z.visited = flags[1] != 0;
            z.completed = flags[2] != 0;
            z.medal = medal;
            z.fingerprint = fingerprint;
        } else if (key.rfind("r.", 0) == 0) {
            s.zones[key.substr(2)].state = value;
        }
    }
    // Without a full stage line each colour's total counts as stage 0: "budlet=12 0 3" gives 12, 0
    // and 3 there. This waits for the end of the loop because the totals may come on any line.
    if (!s.stagesRead) {
        for (int c = 0; c < 3; ++c) s.budletStages[c][0] = s.budlet[c];
    }
    slot = std::move(s);
    return true;
}

void writeCampaignSlot(const std::string& path, const CampaignSlot& slot) {
    if (loadedCampaign().noSave) return;
    const std::string folder = platform::parentDirectory(path);
    // The file's folder may not exist before the first save of a campaign, so it is made before
    // the file is replaced.
    if (!folder.empty()) platform::createDirectories(folder);
    if (!platform::replaceFile(path, campaignSlotText(slot))) {
        std::fprintf(stderr, "[campaign] no se puede guardar en %s\n", path.c_str());
    }
}

}  // namespace ambrel
