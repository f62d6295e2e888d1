/*
 * Walks the command line once and passes each gameplay option it knows to the module that acts on
 * it; the results stay in the state of those modules, and nothing is returned. Companion values
 * such as the zone or the player count come from a separate search of the whole argument list, so
 * they may stand before or after the option they belong to.
 */
#include "game/shell/gameplay_options.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "game/content/texture_replacement.h"
#include "game/custom/campaign_request.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/vs_map_selection.h"
#include "game/gx/textures/replacement_name.h"
#include "game/port/coop_direct_start.h"
#include "game/port/coop_state.h"
#include "game/port/versus_match.h"
#include "game/shell/port_helpers.h"
#include "maplib/document/text_table.h"
#include "platform/system_info.h"

namespace ambrel::shell {

namespace {

constexpr int kVellick = 0;  // captain ids of the default co-op pair
constexpr int kDuffo = 1;
constexpr const char* kCoopCaptainsPrefix = "--coop-captains=";

// The options that take the next argument as their value; the option scan steps over the value.
constexpr std::array<std::string_view, 11> kValueOptions = {
    "--input-record", "--input-replay",   "--state-hash-log",  "--netplay-exit-after-ticks",
    "--vs-map",       "--mission-map",    "--mission-players", "--campaign",
    "--zone",         "--campaign-state", "--quick-load",
};

// The list also names options that applyGameplayOptions has no branch for, so that their values
// are not taken for options of their own.
bool takesValue(std::string_view option) {
    return std::find(kValueOptions.begin(), kValueOptions.end(), option) != kValueOptions.end();
}

// The value after the last occurrence of the option (an option in the last position has none).
std::optional<std::string> lastOptionValue(int argc, char** argv, const char* option) {
    std::optional<std::string> value;
    // The bound stops one short of the end, which keeps argv[i + 1] a real argument.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0) value = argv[i + 1];
    }
    return value;
}

void startTextureNameLog() {
    texpack::TextureReplacement& textures = texpack::textureReplacement;
    textures.dumpTextureNames = true;
    // A repeated option keeps the log already open; opening it again with "w" would empty it.
    if (textures.nameLog != nullptr) return;
    textures.nameLog = std::fopen(texpack::kTextureNameLog, "w");
    if (textures.nameLog != nullptr) {
        texpack::setTextureNameLog(textures.nameLog);
        std::printf("[PC Port] --dump-texture-names: %s\n", tr("escribiendo texture_names.log"));
    } else {
        std::printf("[PC Port] --dump-texture-names: %s\n", tr("no se pudo crear texture_names.log"));
        // Takes back the flag set above, so that name dumping does not stay on without a file.
        textures.dumpTextureNames = false;
    }
}

// 2 gives two players, any other count (or none) one.
int missionPlayers(int argc, char** argv) {
    constexpr int kTwoPlayers = 2;
    const auto value = lastOptionValue(argc, argv, "--mission-players");
    // strtol reads the leading number: "2" gives two players, while "two" reads as 0 and gives
    // one.
    return value && std::strtol(value->c_str(), nullptr, 10) == kTwoPlayers ? kTwoPlayers : 1;
}

// BUDLET_COOP reads as on unless it is empty or says no.
bool coopSwitchOn() {
    const std::string value = platform::getEnv("BUDLET_COOP").value_or("");
    if (value.empty()) return false;
    // Whole words are compared without regard to case: "OFF" turns the switch off, but "00" leaves
    // it on.
    for (const char* off : {"0", "false", "off", "no", "n"}) {
        if (cli::equalsIgnoreCase(value.c_str(), off)) return false;
    }
    return true;
}

void warnInvalidCaptains(const char* text) {
    std::printf("[NETPLAY] coop_switch: invalid captains '%s', using vellick,duffo\n", text);
}

// Settles the pair in layers: the default, then the environment, then the argument, each valid one
// replacing the one before.
void startDirectCoop(int argc, char** argv) {
    int first = kVellick;
    int second = kDuffo;
    const std::string fromEnv = platform::getEnv("BUDLET_COOP_CAPTAINS").value_or("");
    if (!fromEnv.empty()) {
        int a = 0, b = 0;
        if (cli::parseCaptainPair(fromEnv.c_str(), a, b)) {
            first = a;
            // A bad pair in the environment is reported only if BUDLET_COOP is on; either way the
            // default pair stays.
            second = b;
        } else if (coopSwitchOn()) {
            warnInvalidCaptains(fromEnv.c_str());
        }
    }
    const char* fromArgument = nullptr;
    // The value is attached to the option with "=", so there is no following argument to step
    // over, and the last occurrence wins.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kCoopCaptainsPrefix, std::strlen(kCoopCaptainsPrefix)) == 0) {
            fromArgument = argv[i] + std::strlen(kCoopCaptainsPrefix);
        }
    }
    if (fromArgument != nullptr) {
        int a = 0, b = 0;
        if (cli::parseCaptainPair(fromArgument, a, b)) {
            first = a;
            second = b;
        } else {
            warnInvalidCaptains(fromArgument);
            // An invalid argument also discards a valid pair from the environment: with "1,0"
            // there and nonsense here, the result is the default pair.
            first = kVellick;
            second = kDuffo;
        }
    }
    coop::setTwoPlayers(true);
    coop::directStart.direct = true;
    coop::directStart.request = coop::kDirectStartRequested;
    coop::setCaptainFirstPlayer(first < coop::kCaptainIdLimit ? first : kVellick);
    coop::setCaptainSecondPlayer(second < coop::kCaptainIdLimit ? second : kVellick);
}

}  // namespace

void applyGameplayOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // Null for the last argument; an option that needs a value is then ignored.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (option == "--dump-texture-names") {
            startTextureNameLog();
        } else if (option == "--texture-pack") {
            texpack::textureReplacement.replacementOn = true;
        } else if (option == "--vs-map" && value != nullptr) {
            vs::selectVsMapDocument(value);
            vs::requestVsMap();
        } else if (option == "--mission-map" && value != nullptr) {
            requestMissionStart(value, missionPlayers(argc, argv));
        } else if (option == "--campaign" && value != nullptr) {
            requestCampaignStart(value, lastOptionValue(argc, argv, "--zone").value_or(""),
                                 lastOptionValue(argc, argv, "--campaign-state").value_or(""));
        } else if (option == "--coop-direct") {
            startDirectCoop(argc, argv);
        }
        // Steps over the value even if no branch used it: in "--vs-map --coop-direct" the second
        // word is the map name and starts no co-op.
        if (value != nullptr && takesValue(option)) ++i;
    }
}

}  // namespace ambrel::shell
