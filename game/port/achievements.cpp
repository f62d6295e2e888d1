/*
 * Keeps the set of unlocked achievement ids in memory and mirrors it to a text file with one id
 * per line. unlockForPart and reportChallengeScore turn game events into an id and pass it to
 * unlock, which loads the file if needed, asks refusalReason whether the run counts, then marks
 * the id, rewrites the whole file and queues a toast. The shared State and the toast queue have no
 * locking. The clock and two of the run checks come in through setEligibility, and count as 0 and
 * no until then.
 */
#include "game/port/achievements.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "game/port/coop_state.h"
#include "platform/files.h"

namespace ambrel::achievements {

namespace {

// Packs four characters with the first in the highest byte: "un04" becomes 0x756E3034. The array
// size of 5 includes the terminator, so a literal of another length does not compile.
constexpr std::uint32_t part(const char (&id)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(id[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(id[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(id[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(id[3]));
}

constexpr std::size_t kLineLimit = 63;  // characters of one line of the file that are looked at

struct State {
    bool loaded = false;
    bool refusalNoted = false;  // the off notice is raised once per process
    std::array<bool, kCount> unlocked{};
    Eligibility eligibility;
    // kFileName's replace, made by the load: an unlock happens during a frame of the day, and its write
    // allocates nothing.
    platform::PreparedReplace file;
};

State& state() {
    static State s;
    return s;
}

std::uint32_t ticksNow() {
    const Eligibility& e = state().eligibility;
    return e.ticksMs != nullptr ? e.ticksMs() : 0;
}

// The file's text is built on the stack: an unlock happens during a frame of the day.
void writeFile() {
    constexpr std::string_view kHeader = "# Free Ambrel achievements (unlocked ids)";
    constexpr std::size_t kIdDigits = 2;                                       // ids 0..43
    // Room for the worst case: 45 x 4 = 180 characters after the header, where 44 ids with two
    // digits and a two-character line end take 176 and the header's line end takes 2. put checks
    // no bounds, so longer ids or extra lines need a larger array.
    std::array<char, kHeader.size() + (kCount + 1) * (kIdDigits + 2)> text{};  // a line end is 1 or 2 characters
    std::size_t size = 0;
    const auto put = [&](std::string_view piece) {
        std::copy(piece.begin(), piece.end(), text.begin() + static_cast<std::ptrdiff_t>(size));
        size += piece.size();
    };
    put(kHeader);
    put(platform::kTextLineEnd);
    for (int id = 0; id < kCount; ++id) {
        if (!state().unlocked[static_cast<std::size_t>(id)]) continue;
        char digits[kIdDigits + 1];
        const int n = std::snprintf(digits, sizeof digits, "%d", id);
        put(std::string_view(digits, static_cast<std::size_t>(n)));
        put(platform::kTextLineEnd);
    }
    // A failed write leaves the ids set in memory, and since each write holds the full set, the
    // next one that succeeds saves them too.
    if (!platform::replaceFile(state().file, text.data(), size)) {
        std::printf("[Achievements] Failed to write %s\n", kFileName);
    }
}

bool ask(bool (*query)()) { return query != nullptr && query(); }

// The id a line of the file names: a decimal number after optional blanks, as "%d" reads it.
std::optional<int> idOfLine(std::string_view line) {
    if (line.empty() || line.front() == '#') return std::nullopt;
    std::size_t at = 0;
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    bool negative = false;
    if (at < line.size() && (line[at] == '+' || line[at] == '-')) negative = line[at++] == '-';
    if (at >= line.size() || !std::isdigit(static_cast<unsigned char>(line[at]))) return std::nullopt;
    long value = 0;
    // For "430" value goes 4, 43, 430 and the line is refused at the third digit; "12abc" stops at
    // the a and gives 12.
    for (; at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])); ++at) {
        value = value * 10 + (line[at] - '0');
        if (value >= kCount) return std::nullopt;  // no id this large; stops long digit runs from overflowing
    }
    // "-0" still names id 0; other negative numbers name none.
    if (negative && value != 0) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

// The position in this table is the id stored in the file, and reportChallengeScore counts on the
// five challenges starting at 39. Inserting or reordering entries would change what saved ids
// mean.
const std::array<Achievement, kCount> table = {{
    {"Hull Plating", "Recover the Hull Plating.", part("un04")},
    {"Star Compass", "Recover the Star Compass.", part("ust3")},
    {"Thrust Nozzle", "Recover the Thrust Nozzle.", part("uf09")},
    {"Fuel Cell", "Recover the Fuel Cell.", part("un02")},
    {"Signal Dish", "Recover the Signal Dish.", part("un13")},
    {"Gyro Wheel", "Recover the Gyro Wheel.", part("uf03")},
    {"Heat Shield", "Recover the Heat Shield.", part("uf08")},
    {"Pressure Valve", "Recover the Pressure Valve.", part("un08")},
    {"Light Sail", "Recover the Light Sail.", part("ust2")},
    {"Coolant Pump", "Recover the Coolant Pump.", part("un06")},
    {"Landing Strut", "Recover the Landing Strut.", part("uf02")},
    {"Power Coupling", "Recover the Power Coupling.", part("un03")},
    {"Cabin Window", "Recover the Cabin Window.", part("uf11")},
    {"Core Reactor", "Recover the Core Reactor.", part("ust1")},
    {"Steering Fin", "Recover the Steering Fin.", part("uf04")},
    {"Oxygen Tank", "Recover the Oxygen Tank.", part("un09")},
    {"Flight Log", "Recover the Flight Log.", part("un10")},
    {"Spare Battery", "Recover the Spare Battery.", part("un14")},
    {"Radar Mast", "Recover the Radar Mast.", part("un11")},
    {"Red Awakening", "Unlock the red Budlet.", 0},
    {"Yellow Awakening", "Unlock the yellow Budlet.", 0},
    {"Blue Awakening", "Unlock the blue Budlet.", 0},
    {"Main Drive", "Recover the Main Drive.", part("ust5")},
    {"Wiring Loom", "Recover the Wiring Loom.", part("un12")},
    {"Ballast Weight", "Recover the Ballast Weight.", part("un05")},
    {"Antenna Array", "Recover the Antenna Array.", part("uf10")},
    {"Control Stick", "Recover the Control Stick.", part("uf01")},
    {"Water Filter", "Recover the Water Filter.", part("un07")},
    {"Seat Harness", "Recover the Seat Harness.", part("uf07")},
    {"Nav Computer", "Recover the Nav Computer.", part("ust4")},
    {"Repair Kit", "Recover the Repair Kit.", part("un01")},
    {"Hatch Seal", "Recover the Hatch Seal.", part("uf06")},
    {"Lucky Charm", "Recover the Lucky Charm.", part("uf05")},
    {"Stranded", "Reach the ending in which Vellick cannot leave the planet.", 0},
    {"Blobmire Bested", "Defeat the Blobmire.", 0},
    {"Homeward Bound", "Reach the ending with all 25 parts the ship needs, but not all 30.", 0},
    {"Complete Ship", "Reach the ending with all 30 ship parts.", 0},
    {"Forest Sweep", "Collect every ship part of the Forest of Hope before the blue Budlet are unlocked.", 0},
    {"Swift Return", "Reach the ending with all 30 ship parts on day 12 or earlier.", 0},
    {"Impact Site Challenge", "Score 200 or more on The Impact Site in Challenge Mode.", 0},
    {"Forest of Hope Challenge", "Score 400 or more on The Forest of Hope in Challenge Mode.", 0},
    {"Forest Navel Challenge", "Score 300 or more on The Forest Navel in Challenge Mode.", 0},
    {"Distant Spring Challenge", "Score 450 or more on The Distant Spring in Challenge Mode.", 0},
    {"Final Trial Challenge", "Score 200 or more on The Final Trial in Challenge Mode.", 0},
}};

void load() {
    State& s = state();
    if (s.loaded) return;
    // Set before reading, so a missing file is not tried again on each unlock.
    s.loaded = true;
    // Also clears the folder of leftover temporaries ahead of the first unlock's replace.
    s.file = platform::PreparedReplace(kFileName);
    const std::optional<std::string> text = platform::readTextFile(kFileName);
    if (!text) return;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // Without a line feed, end is npos and the last line runs to the end of the text. A
        // carriage return left at the end of a line does not matter, as idOfLine stops at the
        // first non-digit.
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // A longer line is read in pieces of the line limit, each taken as a line of its own.
        for (; !line.empty(); line.remove_prefix(std::min(line.size(), kLineLimit))) {
            // A line of 70 characters is read as one piece of 63 and one of 7.
            if (const auto id = idOfLine(line.substr(0, kLineLimit))) s.unlocked[static_cast<std::size_t>(*id)] = true;
        }
    }
}

bool isUnlocked(int id) { return id >= 0 && id < kCount && state().unlocked[static_cast<std::size_t>(id)]; }

// Replaces all entries at once, so a layer that sets only its own starts from a copy of
// eligibility().
void setEligibility(const Eligibility& eligibility) { state().eligibility = eligibility; }

const Eligibility& eligibility() { return state().eligibility; }

void unlock(int id) {
    if (id < 0 || id >= kCount) return;
    // Must come before the checks and the write: writing a set that was never loaded would drop
    // the ids saved earlier.
    load();
    State& s = state();
    if (s.unlocked[static_cast<std::size_t>(id)]) return;
    // Asked after the unlocked check, so earning an achievement again raises no notice. A refused
    // id stays locked and can still be earned in a run that counts.
    if (refusalReason() != nullptr) {
        if (!s.refusalNoted) {
            s.refusalNoted = true;
            toasts.offNoticeAt = std::max<std::uint32_t>(1, ticksNow());  // 0 means no notice
        }
        return;
    }
    s.unlocked[static_cast<std::size_t>(id)] = true;
    writeFile();
    std::printf("[Achievements] Unlocked: %s\n", table[static_cast<std::size_t>(id)].title);
    std::fflush(stdout);
    // Only a toast that goes straight to the front starts its time here; with others waiting, this
    // would reset the time of the one on show.
    if (toasts.ids.empty()) toasts.frontShownAt = ticksNow();
    toasts.ids.push_back(id);
}

void unlockForPart(std::uint32_t partId) {
    if (partId == 0) return;  // the entries that are about no part
    for (std::size_t id = 0; id < table.size(); ++id) {
        if (table[id].partId != partId) continue;
        unlock(static_cast<int>(id));
        return;
    }
}

void reportChallengeScore(int course, int score) {
    // The Impact Site, The Forest of Hope, The Forest Navel, The Distant Spring, The Final Trial.
    static constexpr std::int32_t kThresholds[] = {200, 400, 300, 450, 200};
    constexpr int kFirstChallenge = 39;
    if (course < 0 || course >= static_cast<int>(std::size(kThresholds))) return;
    // The threshold itself is enough: course 2 with 300 points unlocks 39 + 2 = 41, the Forest
    // Navel entry.
    if (score >= kThresholds[course]) unlock(kFirstChallenge + course);
}

// When several reasons apply, the first in this order is given.
const char* refusalReason() {
    const Eligibility& e = state().eligibility;
    if (coop::isTwoCaptainMode()) return "Achievements are off in Versus mode.";
    if (ask(e.customMapRunning)) return "Achievements are off in custom maps.";
    if (ask(e.cheatsOn)) return "Achievements are off while cheats are on.";
    return nullptr;
}

void resetForTests() {
    // The installed eligibility and the file on disk stay, so a later load brings the saved ids
    // back.
    State& s = state();
    s.loaded = false;
    s.refusalNoted = false;
    s.unlocked = {};
    toasts = ToastQueue{};
}

}  // namespace ambrel::achievements
