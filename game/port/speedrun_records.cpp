/*
 * Keeps the speedrun records of one category at a time in memory, loads and saves them as lines of
 * text, and exports them as a LiveSplit splits file. Reading fills the shared record on the first
 * call for a category and returns the cached copy after that. A finished run updates that copy,
 * best segments first, then the personal best and the recent runs, and the whole file is written
 * anew. Updates work on whatever is in memory, so the category's records must have been read
 * before a run is written.
 */
#include "game/port/speedrun_records.h"

#include <cstdio>
#include <ctime>

#include "game/port/card/memory_card_folders.h"
#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_timer.h"
#include "platform/files.h"

namespace ambrel {

// Escapes in a single pass over the input, so the '&' of an inserted entity is not escaped again:
// "a<b" becomes "a&lt;b". Apostrophes stay as they are, which is fine in element text and in
// double-quoted attributes.
std::string xmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "&quot;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace ambrel

namespace ambrel::speedrun {

namespace {

int gPracticeDay = 0;
SpeedrunRecords gRecords;
bool gLoaded = false;
// The category gRecords belongs to; -1 matches no category and so forces a read.
int gLoadedCategory = -1;

struct CategoryFiles {
    const char* records;
    const char* splits;
    const char* timerCategory;  // the category name LiveSplit shows
};
// Indexed by category number, so the order of the rows is fixed: 0 all parts, 1 low creature
// count, 2 five parts, 3 challenge. category() returns 0 to 3 only, which keeps the index in
// range.
constexpr CategoryFiles kCategoryFiles[] = {
    {"records", "budlet-all-parts.lss", "All Parts"},
    {"records-low-budlet", "budlet-low-budlet.lss", "Low-Budlet"},
    {"records-5-parts", "budlet-5-parts.lss", "5 Parts"},
    {"records-challenge-200", "budlet-200-budlet-challenge.lss", "200 Budlet Challenge Mode"},
};
constexpr int kFivePartsCategory = 2, kChallengeCategory = 3;
constexpr std::size_t kLineLimit = 159;  // longer lines are read in chunks
constexpr std::size_t kNameLimit = 31, kDateLimit = 15;
constexpr int kAreaCount = 5;

const CategoryFiles& currentFiles() { return kCategoryFiles[category()]; }

// Reading and the records' write make no folder: the speedrun card folder makes it. The splits
// export makes it when no speedrun card made it yet.
std::string speedrunPath(const char* name) {
    return platform::joinPath(platform::joinPath(card::saveFolderPath(), "speedrun"), name);
}
std::string writablePath(const char* name) { return platform::joinPath(card::speedrunFolder(), name); }

std::string todayText() {
    const std::time_t now = std::time(nullptr);
    // Main thread only, so the shared result of localtime is safe here.
    const std::tm* local = now != std::time_t(-1) ? std::localtime(&now) : nullptr;
    // Ten characters and the terminator fit, and the date stays within kDateLimit, so it reads
    // back uncut.
    char text[16];
    if (local == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d", local) == 0) return "-";
    return text;
}

// The rest of a record line after its numbers: a name or a date, which may hold '|'.
std::string restOf(const std::string& line, int offset, std::size_t limit) {
    // The offset comes from %n and so is at most the line's length, which substr accepts; a line
    // ending right after its last '|' gives an empty text.
    return line.substr(std::size_t(offset), limit);
}

// Tries the four line forms in turn and ignores a line that fits none, such as the heading. %n is
// not counted in sscanf's result and is stored only once the '|' before it has matched, so rest >=
// 0 proves that the line is complete. For "pb=5000|12|-" the result is 2 and rest is 11, which
// leaves "-" as the date.
void parseLine(const std::string& line) {
    unsigned long long ms = 0;
    int day = 0, rest = -1;
    if (std::sscanf(line.c_str(), "pb=%llu|%d|%n", &ms, &day, &rest) == 2 && rest >= 0) {
        gRecords.valid = true;
        gRecords.pbMs = ms;
        gRecords.pbDay = day;
        gRecords.pbDate = restOf(line, rest, kDateLimit);
        return;
    }
    rest = -1;
    if (std::sscanf(line.c_str(), "split=%llu|%n", &ms, &rest) == 1 && rest >= 0) {
        // Past the limit the line is still recognised but dropped, so a long file cannot grow the
        // list without bound.
        if (gRecords.pbSplits.size() < kMaxRecordSplits)
            gRecords.pbSplits.push_back({restOf(line, rest, kNameLimit), ms});
        return;
    }
    rest = -1;
    if (std::sscanf(line.c_str(), "best=%llu|%n", &ms, &rest) == 1 && rest >= 0) {
        if (gRecords.best.size() < kMaxBestSegments) {
            gRecords.best.push_back({restOf(line, rest, kNameLimit), ms});
        }
        return;
    }
    rest = -1;
    if (std::sscanf(line.c_str(), "recent=%llu|%d|%n", &ms, &day, &rest) == 2 && rest >= 0) {
        if (gRecords.recent.size() < kMaxRecentRuns)
            gRecords.recent.push_back({ms, day, restOf(line, rest, kDateLimit)});
    }
}

void parseRecords(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // A chunk ends after its line break or at the line limit, as a bounded line read would.
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        // A line of 200 characters plus its break is read as 159 and then 42 characters, and each
        // chunk is parsed as a line of its own. At least one character is consumed each time, so
        // the loop ends.
        if (end - at > kLineLimit) end = at + kLineLimit;
        std::string line = text.substr(at, end - at);
        at = end;
        // Cuts at the first carriage return or line feed, so files with either line end read the
        // same.
        line.resize(line.find_first_of("\r\n") == std::string::npos ? line.size() : line.find_first_of("\r\n"));
        parseLine(line);
    }
}

// Writes the forms that parseLine reads, in list order, so that a read gives the lists back in the
// same order. The splits of the personal best go out only along with a valid best.
std::string recordsText() {
    const std::string_view eol = platform::kTextLineEnd;
    std::string out = "# Free Ambrel - registro del modo Speedrun";
    out += eol;
    // The longest prefix is "recent=" with a 20-digit time and an 11-character day: 40 characters
    // and the terminator.
    char number[48];
    if (gRecords.valid) {
        std::snprintf(number, sizeof number, "pb=%llu|%d|", static_cast<unsigned long long>(gRecords.pbMs),
                      gRecords.pbDay);
        ((out += number) += gRecords.pbDate) += eol;
        for (const Split& split : gRecords.pbSplits) {
            std::snprintf(number, sizeof number, "split=%llu|", static_cast<unsigned long long>(split.ms));
            ((out += number) += split.name) += eol;
        }
    }
    for (const Split& best : gRecords.best) {
        std::snprintf(number, sizeof number, "best=%llu|", static_cast<unsigned long long>(best.ms));
        ((out += number) += best.name) += eol;
    }
    for (const RecentRun& run : gRecords.recent) {
        std::snprintf(number, sizeof number, "recent=%llu|%d|", static_cast<unsigned long long>(run.ms), run.days);
        ((out += number) += run.date) += eol;
    }
    return out;
}

}  // namespace

// The 5 Parts and challenge runs start from their own files, never from a practice day; the
// chosen day is kept for when a full-run category comes back.
int practiceDay() {
    const int current = category();
    return current == kFivePartsCategory || current == kChallengeCategory ? 0 : gPracticeDay;
}
// A day out of range becomes 0 and is not clamped to the nearest valid day.
void setPracticeDay(int day) { gPracticeDay = day >= 0 && day <= kLastPracticeDay ? day : 0; }

std::string recordsPath() { return speedrunPath(currentFiles().records); }

// Loads on the first call and whenever the category has changed. A missing file leaves empty
// records that count as loaded, so the disk is not asked again on every call; changes made to the
// file in the meantime are not seen. The returned reference is to the shared record, whose
// contents change with the next load or update.
const SpeedrunRecords& readRecords() {
    const int current = category();
    if (gLoaded && current == gLoadedCategory) return gRecords;
    gLoadedCategory = current;
    gLoaded = true;
    gRecords = SpeedrunRecords{};
    if (const std::optional<std::string> text = platform::readTextFile(recordsPath())) parseRecords(*text);
    return gRecords;
}

// Gives out the shared record without loading it; call readRecords first for the wanted category.
SpeedrunRecords& recordsForUpdate() { return gRecords; }

void writeRecords(std::int32_t day) {
    RunState& run = runState();
    std::uint64_t previous = 0;
    for (int i = 0; i < run.splitCount; ++i) {
        const RunSplit& split = run.splits[i];
        // Split times count from the start of the run, so a segment is the difference to the one
        // before: splits at 60000 and 150000 give segments of 60000 and 90000. The test keeps the
        // unsigned subtraction from wrapping when a split lies before its predecessor.
        const std::uint64_t segment = split.ms >= previous ? split.ms - previous : 0;
        previous = split.ms;
        bool found = false;
        for (Split& best : gRecords.best) {
            if (best.name != split.name) continue;
            // Best segments improve in every finished run, whether or not the run is a personal
            // best.
            if (segment < best.ms) best.ms = segment;
            found = true;
            break;
        }
        // A full list takes no new names, but the names already in it can still improve.
        if (!found && gRecords.best.size() < kMaxBestSegments) gRecords.best.push_back({split.name, segment});
    }
    const std::uint64_t total = elapsedMs();
    const std::string date = todayText();
    // Equalling the old time is not a new best. The total comes from the run clock, not from the
    // last split.
    run.newPB = !gRecords.valid || total < gRecords.pbMs;
    if (run.newPB) {
        gRecords.valid = true;
        gRecords.pbMs = total;
        gRecords.pbDay = day;
        gRecords.pbDate = date;
        // The old splits belong to the beaten run and may have other names or another count, so
        // the list is replaced as a whole.
        gRecords.pbSplits.clear();
        for (int i = 0; i < run.splitCount; ++i) gRecords.pbSplits.push_back({run.splits[i].name, run.splits[i].ms});
    }
    // Newest first; the resize below therefore drops the oldest run.
    gRecords.recent.insert(gRecords.recent.begin(), RecentRun{total, day, date});
    if (gRecords.recent.size() > kMaxRecentRuns) gRecords.recent.resize(kMaxRecentRuns);
    // Written whole through a temporary: a write that fails part way, or finds no speedrun folder,
    // keeps the old records on disk and this update in memory.
    platform::replaceFile(recordsPath(), recordsText());
}

void resetRecordsForTests() {
    gRecords = SpeedrunRecords{};
    // Forgetting the load makes the next readRecords go back to the file, unlike eraseRecords,
    // which keeps the empty records as loaded.
    gLoaded = false;
    gLoadedCategory = -1;
}

void eraseRecords() {
    gRecords = SpeedrunRecords{};
    gLoaded = true;
    // Removes the current category's records only; the files of the other categories and an
    // exported splits file stay.
    platform::removeFile(recordsPath());
}

namespace {

// Writes hours, minutes, seconds and seven decimals, the last four of them zero: 3723004 ms
// becomes "01:02:03.0040000". Hours are not wrapped at 24 and grow past two digits when needed.
std::string splitTimeText(std::uint64_t ms) {
    char text[48];
    std::snprintf(text, sizeof text, "%02llu:%02u:%02u.%03u0000", static_cast<unsigned long long>(ms / 3600000),
                  unsigned(ms / 60000 % 60), unsigned(ms / 1000 % 60), unsigned(ms % 1000));
    return text;
}

// Builds the document from the given segments in order, with cumulative times as split times. The
// best segment times come from gRecords and not from a parameter, so the records must already be
// loaded; exportSplits sees to that.
std::string splitsText(const std::vector<Split>& segments, const char* timerCategory) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Run version=\"1.7.0\">\n  <GameIcon />\n"
        "  <GameName>Budlet</GameName>\n  <CategoryName>";
    out += xmlEscape(timerCategory);
    out +=
        "</CategoryName>\n"
        "  <Metadata>\n    <Run id=\"\" />\n    <Platform usesEmulator=\"False\"></Platform>\n    <Region></Region>\n"
        "    <Variables />\n  </Metadata>\n"
        "  <Offset>00:00:00</Offset>\n  <AttemptCount>0</AttemptCount>\n  <AttemptHistory />\n"
        "  <Segments>\n";
    for (const Split& segment : segments) {
        out +=
            "    <Segment>\n      <Name>" + xmlEscape(segment.name) + "</Name>\n      <Icon />\n      <SplitTimes>\n";
        // Zero stands for "no time yet", as in the segment lists made up for a category without a
        // personal best, and gives an empty element.
        if (segment.ms != 0) {
            const std::string time = splitTimeText(segment.ms);
            out += "        <SplitTime name=\"Personal Best\">\n          <RealTime>" + time +
                   "</RealTime>\n          <GameTime>" + time + "</GameTime>\n        </SplitTime>\n";
        } else {
            out += "        <SplitTime name=\"Personal Best\" />\n";
        }
        out += "      </SplitTimes>\n";
        const Split* best = nullptr;
        for (const Split& b : gRecords.best) {
            // Matched by exact name, as when the best segments are recorded.
            if (b.name == segment.name) {
                best = &b;
                break;
            }
        }
        if (best != nullptr) {
            const std::string time = splitTimeText(best->ms);
            out += "      <BestSegmentTime>\n        <RealTime>" + time + "</RealTime>\n        <GameTime>" + time +
                   "</GameTime>\n      </BestSegmentTime>\n";
        } else {
            out += "      <BestSegmentTime />\n";
        }
        out += "      <SegmentHistory />\n    </Segment>\n";
    }
    out += "  </Segments>\n  <AutoSplitterSettings />\n</Run>\n";
    // Text mode: the host's line end, as the records file.
    if (platform::kTextLineEnd != "\n") {
        // The text is built with plain '\n' throughout and converted once here, so the pieces
        // above need not know the host's line end.
        std::string hosted;
        for (const char c : out) {
            if (c == '\n') {
                hosted += platform::kTextLineEnd;
            } else {
                hosted += c;
            }
        }
        return hosted;
    }
    return out;
}

}  // namespace

// Exports the personal best's splits. Without a best, the five-part and challenge categories get a
// list of segments without times, as their names are known beforehand; the other two have nothing
// to export and fail. outFileName stays empty on every failure and otherwise holds the bare file
// name, without its folder.
bool exportSplits(std::string& outFileName) {
    outFileName.clear();
    const SpeedrunRecords& records = readRecords();
    const int current = category();
    std::vector<Split> segments;
    if (records.valid) {
        // A best without splits fails in every category; the made-up lists below are only for when
        // there is no best at all.
        if (records.pbSplits.empty()) return false;
        segments = records.pbSplits;
    } else if (current == kFivePartsCategory) {
        // Gives four segments, "Part 2" to "Part 5".
        for (int part = 2; part <= 5; ++part) segments.push_back({"Part " + std::to_string(part), 0});
    } else if (current == kChallengeCategory) {
        for (int area = 0; area < kAreaCount; ++area) segments.push_back({areaName(area), 0});
    } else {
        return false;
    }
    const CategoryFiles& files = kCategoryFiles[current];
    // Replaced whole: a write that fails part way leaves no half file behind.
    if (!platform::replaceFile(writablePath(files.splits), splitsText(segments, files.timerCategory))) return false;
    outFileName = files.splits;
    return true;
}

// Adds up the best time of each split in the personal best, falling back on that run's own segment
// when no best has the name. With splits at 60000 and 150000 and a best of 55000 for the first
// only, the sum is 55000 + 90000 = 145000. Without splits it is 0.
std::uint64_t sumOfBest(const SpeedrunRecords& records) {
    std::uint64_t sum = 0, previous = 0;
    for (const Split& split : records.pbSplits) {
        std::uint64_t segment = split.ms - previous;
        for (const Split& best : records.best) {
            if (best.name == split.name) {
                segment = best.ms;
                break;
            }
        }
        sum += segment;
        // Advances by the personal best's own time even when a recorded best was added, since the
        // fallback segments are differences within that run.
        previous = split.ms;
    }
    return sum;
}

}  // namespace ambrel::speedrun
