/*
 * Runs the game program for its printed settings report and turns that report into a
 * `SettingsSnapshot`. `startSettingsCommand` claims `busy`, issues a ticket under the client's
 * lock and passes the work to `runSettingsJob` on a detached thread. That job runs the program and
 * parses its output without the lock, then publishes the result under it and releases `busy` last.
 * Reading is lenient below the top level: a member that is absent or of the wrong kind leaves the
 * field at its header default.
 */
#include "launcher/content/settings_client.h"

#include <cmath>
#include <limits>
#include <thread>

#include "game/shell/paths/path_text.h"
#include "launcher/services/json_reader.h"
#include "tools/common/child_process.h"

namespace budlet::launcher {

namespace {

using Json = JsonValue;

// An absent member yields one shared empty value, so the readers below only have to test `kind`.
// Otherwise the reference points into `object` and is good only as long as that value lives.
const Json& member(const Json& object, const char* name) {
    static const Json none;
    const Json* m = jsonMember(object, name);
    return m ? *m : none;
}

void text(const Json& object, const char* name, std::string& out) {
    const Json& v = member(object, name);
    if (v.kind == JsonKind::string) out = v.text;
}

void flag(const Json& object, const char* name, bool& out) {
    const Json& v = member(object, name);
    if (v.kind == JsonKind::boolean) out = v.boolean;
}

// Fractions are cut toward zero, so 2.9 reads as 2 and -2.9 as -2. The range test comes before the
// cast because converting an out-of-range double is undefined behaviour. NaN fails both
// comparisons and ends, like 3000000000, as the lowest int32.
void int32(const Json& object, const char* name, std::int32_t& out) {
    const Json& v = member(object, name);
    if (v.kind != JsonKind::number) return;
    const double d = std::trunc(v.number);
    out = d >= std::numeric_limits<std::int32_t>::min() && d <= std::numeric_limits<std::int32_t>::max()
              ? static_cast<std::int32_t>(d)
              : std::numeric_limits<std::int32_t>::min();
}

// Appends to `out` and skips elements that are not strings: ["a", 5, "b"] adds two entries.
void strings(const Json& object, const char* name, std::vector<std::string>& out) {
    const Json& v = member(object, name);
    if (v.kind != JsonKind::array) return;
    for (const Json& e : v.items) {
        if (e.kind == JsonKind::string) out.push_back(e.text);
    }
}

// Appends one record per array element, in report order. Each starts from the type's defaults, and
// `fill` overwrites what it finds, which lets calls nest for groups and their rows.
template <typename Record, typename Fill>
void records(const Json& object, const char* name, std::vector<Record>& out, Fill fill) {
    const Json& v = member(object, name);
    if (v.kind != JsonKind::array) return;
    for (const Json& e : v.items) {
        Record r;
        fill(e, r);
        out.push_back(std::move(r));
    }
}

}  // namespace

bool parseSettingsSnapshot(const std::string& output, SettingsSnapshot& snapshot, std::string& error) {
    const char* kNoAnswer = "the game did not answer with its settings";
    std::size_t report = std::string::npos;
    // Looks only at the first character of each line and keeps the last match, so log lines around
    // the report are passed over. In "log\n{}\n" the starts tried are 0 and 4, and `report`
    // becomes 4.
    for (std::size_t start = 0; start < output.size();) {
        if (output[start] == '{') report = start;
        const std::size_t end = output.find('\n', start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (report == std::string::npos) {
        error = kNoAnswer;
        return false;
    }
    const std::size_t end = output.find('\n', report);
    std::string line = output.substr(report, end == std::string::npos ? std::string::npos : end - report);
    // A program that writes Windows line ends leaves a carriage return in front of the newline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Json root;
    JsonReader reader{line};
    if (!parseJsonValue(reader, root, 0) || root.kind != JsonKind::object) {
        error = "could not read the settings sent by the game";
        return false;
    }
    // `groups` is the one member a report must have; an empty array is accepted.
    if (member(root, "groups").kind != JsonKind::array) {
        error = "the settings sent by the game have no groups";
        return false;
    }
    // Filling a fresh snapshot means that members absent from this report go back to their
    // defaults instead of keeping values from the previous one.
    SettingsSnapshot s;
    flag(root, "exactF1", s.exactF1);
    records(root, "groups", s.groups, [](const Json& g, SettingsGroup& group) {
        int32(g, "id", group.id);
        text(g, "name", group.name);
        records(g, "rows", group.rows, [](const Json& r, SettingsRow& row) {
            int32(r, "row", row.row);
            text(r, "label", row.label);
            text(r, "help", row.help);
            text(r, "section", row.section);
            text(r, "value", row.value);
            flag(r, "enabled", row.enabled);
            flag(r, "action", row.action);
            int32(r, "picker", row.picker);
            int32(r, "current", row.current);
            strings(r, "options", row.options);
        });
    });
    if (const Json& packs = member(root, "texturePacks"); packs.kind == JsonKind::object) {
        text(packs, "active", s.activeTexturePack);
        records(packs, "details", s.texturePackDetails, [](const Json& d, TexturePackInfo& info) {
            text(d, "id", info.id);
            text(d, "name", info.name);
            text(d, "path", info.path);
            text(d, "size", info.size);
            flag(d, "removable", info.removable);
            flag(d, "installed", info.installed);
        });
        strings(packs, "installed", s.installedTexturePacks);
    }
    records(root, "hdModels", s.hdModels, [](const Json& m, HdModelInfo& info) {
        int32(m, "row", info.row);
        text(m, "name", info.name);
        flag(m, "installed", info.installed);
        flag(m, "enabled", info.enabled);
        text(m, "path", info.path);
        text(m, "size", info.size);
        // A negative count would wrap to a huge unsigned number, so it becomes 0. That also covers
        // the lowest int32 which `int32` gives for values out of range.
        std::int32_t bytes = 0;
        int32(m, "bytes", bytes);
        info.bytes = bytes < 0 ? 0 : static_cast<std::uint64_t>(bytes);
    });
    records(root, "budletModels", s.budletModels, [](const Json& m, BudletModelChoice& choice) {
        text(m, "color", choice.color);
        text(m, "name", choice.name);
        text(m, "selected", choice.selected);
        records(m, "options", choice.options, [](const Json& o, BudletModelOption& option) {
            text(o, "id", option.id);
            text(o, "name", option.name);
        });
    });
    int32(root, "hdModelDetected", s.hdModelDetected);
    int32(root, "hdModelInstalled", s.hdModelInstalled);
    text(root, "message", s.message);
    flag(root, "messageError", s.messageError);
    snapshot = std::move(s);
    return true;
}

// Taking the shared pointer by value keeps the client alive until the detached thread is done.
// With ticket 0 the two `finished` fields stay as they were.
void runSettingsJob(std::shared_ptr<SettingsClient> client, std::vector<std::string> args, std::uint64_t ticket) {
    SettingsSnapshot local;
    std::string output;
    std::string runError;
    const auto program = ambrel::paths::pathFromUtf8(client->program).value_or(std::filesystem::path{});
    const auto folder = ambrel::paths::pathFromUtf8(client->folder).value_or(std::filesystem::path{});
    const bool ran = am::runAndCapture(program, args, folder, output, runError);
    std::string parseError;
    // The output is parsed even when the run reported failure: a readable report counts as
    // success, and `runError` is shown only if there is none.
    const bool parsed = parseSettingsSnapshot(output, local, parseError);
    std::lock_guard<std::mutex> guard(client->lock);
    if (parsed) {
        client->snapshot = std::move(local);
        client->error.clear();
        client->ready = true;
    } else {
        // Only the error text changes here. `snapshot` and `ready` keep their state, so settings
        // read earlier remain available.
        client->error = "Could not read the game's settings (" + (ran ? parseError : runError) + ").";
    }
    if (ticket) {
        client->finishedTicket = ticket;
        client->finishedOk = parsed;
    }
    // Cleared last and still under the lock. A command that claims `busy` right away then waits at
    // the lock until this result is complete.
    client->busy.exchange(false);
}

std::uint64_t startSettingsCommand(const std::shared_ptr<SettingsClient>& client, std::vector<std::string> args,
                                   const std::string& status) {
    // The exchange tests and claims in one step, so of two callers racing here only one sees false
    // and goes on.
    if (client->busy.exchange(true)) return 0;
    std::uint64_t ticket = 0;
    {
        std::lock_guard<std::mutex> guard(client->lock);
        client->status = status;
        client->snapshot.message.clear();
        // The increment comes first, so the first ticket is 1 and 0 stays free to mean that
        // nothing was started.
        ticket = ++client->lastTicket;
    }
    std::thread(runSettingsJob, client, std::move(args), ticket).detach();
    return ticket;
}

bool startSettingsJob(const std::shared_ptr<SettingsClient>& client, std::vector<std::string> args,
                      const std::string& status) {
    return startSettingsCommand(client, std::move(args), status) != 0;
}

}  // namespace budlet::launcher
