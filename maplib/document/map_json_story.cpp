// The "story" section of solo and co-op maps: captains, ship, Onions, parts, rules and triggers.
#include "maplib/document/catalogues.h"
#include "maplib/document/map_error.h"
#include "maplib/document/map_json.h"
#include "maplib/document/map_json_sections.h"
#include "maplib/document/map_texts.h"

namespace ambrel::mapjson {

namespace {

// Fields are read whatever the type is, so an entry without them holds the fallbacks, such as a
// radius of 200. Without "color" or "pos" the struct keeps its initial values.
TriggerCondition readCondition(const Json& entry) {
    TriggerCondition condition;
    condition.type = text(entry, "type");
    condition.count = integer(entry, "count", 1);
    condition.index = integer(entry, "index", 0);
    condition.radius = number(entry, "radius", 200);
    if (has(entry, "color")) {
        condition.color = parseOnionColor(toText(entry.at("color")));
    }
    if (has(entry, "pos")) {
        readPosition(entry.at("pos"), condition.x, condition.z);
    }
    return condition;
}

// As with conditions, each field is read for every type. The words in type and then are not
// checked here but at the end of readTrigger.
TriggerAction readAction(const Json& entry) {
    TriggerAction action;
    action.type = text(entry, "type");
    action.text = text(entry, "text", "");
    action.index = integer(entry, "index", 0);
    action.seconds = integer(entry, "seconds", 60);
    action.then = text(entry, "then", "");
    if (has(entry, "pos")) {
        readPosition(entry.at("pos"), action.x, action.z);
    }
    // Takes the whole entry, not its "reaction" member.
    action.reaction = readReaction(entry);
    return action;
}

MapTrigger readTrigger(const Json& entry) {
    MapTrigger trigger;
    // The key "when" alone selects the older form, and "conditions", "actions", "match" and the
    // repeat settings are then ignored. {"when": "after", "message": "Hola", "reaction": ...}
    // becomes one condition and two actions, the message first and the spawn second.
    if (has(entry, "when")) {
        // The older one-condition form, read but never written.
        TriggerCondition condition;
        condition.type = text(entry, "when");
        condition.count = integer(entry, "count", 1);
        trigger.conditions.push_back(condition);
        if (has(entry, "message")) {
            // The type is not set, so the action keeps the one TriggerAction starts with.
            TriggerAction message;
            message.text = text(entry, "message");
            trigger.actions.push_back(std::move(message));
        }
        if (has(entry, "reaction")) {
            TriggerAction spawn;
            spawn.type = "spawn";
            if (has(entry, "pos")) {
                readPosition(entry.at("pos"), spawn.x, spawn.z);
            }
            spawn.reaction = readReaction(entry);
            trigger.actions.push_back(std::move(spawn));
        }
    } else {
        for (const Json* condition : elements(member(entry, "conditions"), "triggers.conditions")) {
            trigger.conditions.push_back(readCondition(*condition));
        }
        // Only the exact word "any" sets this; another text reads as "all".
        trigger.matchAny = text(entry, "match", "all") == "any";
        for (const Json* action : elements(member(entry, "actions"), "triggers.actions")) {
            trigger.actions.push_back(readAction(*action));
        }
        trigger.repeat = boolean(entry, "repeat", false);
        trigger.cooldown = integer(entry, "cooldown", 30);
        trigger.times = integer(entry, "times", 0);
        trigger.wave = boolean(entry, "wave", false);
    }
    // Both forms pass through these calls before the trigger is returned. Nothing they return is
    // used: the document keeps the words as text.
    for (const TriggerCondition& condition : trigger.conditions) {
        parseTriggerCondition(condition.type);
    }
    for (const TriggerAction& action : trigger.actions) {
        parseTriggerAction(action.type);
        parseCountdownEnd(action.then);
    }
    return trigger;
}

void readRules(const Json& story, MapStory& out) {
    // An empty object stands in for absent rules, so the reads below need no second path and take
    // their fallbacks: objective "parts", target 0, one day, no time limit.
    static const Json kNoRules = Json::object();
    const Json* present = optionalMember(story, "rules");
    const Json& rules = present ? *present : kNoRules;
    out.objective = text(rules, "objective", "parts");
    parseObjective(out.objective);
    out.target = integer(rules, "target", 0);
    out.days = integer(rules, "days", 1);
    // When the member is present, a colour it does not name gets 0; when it is absent, the counts
    // MapStory starts with stay.
    if (const Json* start = optionalMember(rules, "startBudlet")) {
        for (std::int32_t color = 0; color < kColorCount; ++color) {
            out.startBudlet[std::size_t(color)] = integer(*start, onionColorName(color), 0);
        }
    }
    if (const Json* medals = optionalMember(rules, "medals")) {
        out.bronze = integer(*medals, "bronze", 0);
        out.silver = integer(*medals, "silver", 0);
        out.gold = integer(*medals, "gold", 0);
    }
    out.timeLimit = integer(rules, "timeLimit", 0);
    out.timeLimitEnd = text(rules, "timeLimitEnd", "lose");
    // Checked even when timeLimit is 0, so a wrong word fails in a map without a limit too.
    if (out.timeLimitEnd != "lose" && out.timeLimitEnd != "endday") {
        failMap("timeLimitEnd: \"lose\" o \"endday\"");
    }
}

// Writes type and count for every condition and the rest only for the types listed. What is left
// out comes back as the fallback: an "area" condition with index 3 reads back with index 0.
Json writeConditionObject(const TriggerCondition& condition) {
    Json object = {{"type", condition.type}, {"count", condition.count}};
    // A colour outside 0 to kColorCount - 1 counts as none, and the test keeps it from reaching
    // onionColorName.
    if (condition.color >= 0 && condition.color < kColorCount) {
        object["color"] = onionColorName(condition.color);
    }
    if (condition.type == "after" || condition.type == "object") {
        object["index"] = condition.index;
    }
    if (condition.type == "area") {
        object["pos"] = position(condition.x, condition.z);
        object["radius"] = condition.radius;
    }
    return object;
}

// Position, seconds, index and then depend on the type, while text and reaction are written for
// any type that has them. A "countdown" writes its then even when empty, which is also what the
// reader assumes for a missing one.
Json writeActionObject(const TriggerAction& action) {
    Json object = {{"type", action.type}};
    if (!action.text.empty()) {
        object["text"] = action.text;
    }
    if (action.type == "spawn" || action.type == "camera") {
        object["pos"] = position(action.x, action.z);
    }
    if (action.type == "camera" || action.type == "countdown") {
        object["seconds"] = action.seconds;
    }
    if (action.type == "break" || action.type == "spawn_at") {
        object["index"] = action.index;
    }
    if (action.type == "countdown") {
        object["then"] = action.then;
    }
    if (!action.reaction.action.empty()) {
        object["reaction"] = writeReaction(action.reaction);
    }
    return object;
}

// Produces the list form only, so a trigger read from the older "when" form is saved with
// "conditions" and "actions".
Json writeTrigger(const MapTrigger& trigger) {
    Json conditions = Json::array();
    for (const TriggerCondition& condition : trigger.conditions) {
        conditions.push_back(writeConditionObject(condition));
    }
    Json actions = Json::array();
    for (const TriggerAction& action : trigger.actions) {
        actions.push_back(writeActionObject(action));
    }
    Json object = {{"conditions", std::move(conditions)},
                   {"match", trigger.matchAny ? "any" : "all"},
                   {"actions", std::move(actions)}};
    // Without repeat, cooldown and times are dropped and read back as 30 and 0, whatever the
    // document held.
    if (trigger.repeat) {
        object["repeat"] = true;
        object["cooldown"] = trigger.cooldown;
        object["times"] = trigger.times;
    }
    if (trigger.wave) {
        object["wave"] = true;
    }
    return object;
}

}  // namespace

// Needs doc.modes already set. A section that is present is read for versus maps too, and the
// enabled flag then makes the map save as format 2.
void readStory(const Json& root, MapDoc& doc) {
    if (!has(root, "story")) {
        // With vs and solo the mask is not 0 and the section is required; with vs alone its
        // absence is accepted and doc.story stays untouched.
        if ((doc.modes & (kModeSolo | kModeCoop)) != 0) {
            failMap("falta la sección \"story\"");
        }
        return;
    }
    const Json& story = root.at("story");
    MapStory& out = doc.story;
    out.enabled = true;
    out.captainCount = 0;
    for (const Json* entry : elements(member(story, "captains"), "story.captains")) {
        // Tested before captainCount serves as an index, so an entry too many fails instead of
        // landing past the last captain.
        if (out.captainCount >= kPlayerCount) {
            failMap("story.captains: como mucho 2");
        }
        MapPlacement& captain = out.captains[std::size_t(out.captainCount)];
        // The player comes from the place in the list: the first entry is 0, the second 1.
        // writeStory relies on this and does not write it.
        captain.player = out.captainCount;
        readPosition(member(*entry, "pos"), captain.x, captain.z);
        captain.face = number(*entry, "face", 0);
        ++out.captainCount;
    }
    if (out.captainCount == 0) {
        failMap("story.captains: falta el del jugador 1");
    }
    const Json& ship = member(story, "ship");
    readPosition(member(ship, "pos"), out.ship.x, out.ship.z);
    out.ship.face = number(ship, "face", 0);
    // Onions, parts and triggers may be missing or null and then count as none, unlike captains
    // and ship, which are required.
    for (const Json* entry : elements(story, "onions", "story.onions")) {
        StoryOnion onion;
        onion.color = parseOnionColor(text(*entry, "color"));
        readPosition(member(*entry, "pos"), onion.x, onion.z);
        onion.buried = boolean(*entry, "buried", false);
        out.onions.push_back(onion);
    }
    for (const Json* entry : elements(story, "parts", "story.parts")) {
        StoryPart part;
        part.id = text(*entry, "id");
        readPosition(member(*entry, "pos"), part.x, part.z);
        out.parts.push_back(std::move(part));
    }
    readRules(story, out);
    for (const Json* entry : elements(story, "triggers", "story.triggers")) {
        out.triggers.push_back(readTrigger(*entry));
    }
}

void writeStory(const MapDoc& doc, Json& root) {
    const MapStory& story = doc.story;
    if (!story.enabled) {
        return;
    }
    Json captains = Json::array();
    // Clamped so that a count set elsewhere cannot index outside the captains: -1 writes none, and
    // a count above kPlayerCount writes kPlayerCount of them.
    const std::int32_t count = std::min<std::int32_t>(std::max<std::int32_t>(story.captainCount, 0), kPlayerCount);
    for (std::int32_t i = 0; i < count; ++i) {
        const MapPlacement& captain = story.captains[std::size_t(i)];
        // A braced list in which every element is a pair starting with a text becomes a JSON
        // object, so this adds {"face": ..., "pos": [x, z]}.
        captains.push_back({{"pos", position(captain.x, captain.z)}, {"face", captain.face}});
    }
    Json object = Json::object();
    object["captains"] = std::move(captains);
    object["ship"] = {{"pos", position(story.ship.x, story.ship.z)}, {"face", story.ship.face}};
    Json onions = Json::array();
    for (const StoryOnion& onion : story.onions) {
        onions.push_back(
            {{"color", onionColorName(onion.color)}, {"pos", position(onion.x, onion.z)}, {"buried", onion.buried}});
    }
    object["onions"] = std::move(onions);
    Json parts = Json::array();
    for (const StoryPart& part : story.parts) {
        parts.push_back({{"id", part.id}, {"pos", position(part.x, part.z)}});
    }
    object["parts"] = std::move(parts);
    // The three colour names must equal what onionColorName gives for 0, 1 and 2, because
    // readRules looks the counts up by those names.
    Json rules = {{"objective", story.objective},
                  {"target", story.target},
                  {"days", story.days},
                  {"startBudlet",
                   {{"blue", story.startBudlet[0]}, {"red", story.startBudlet[1]}, {"yellow", story.startBudlet[2]}}}};
    // One medal other than 0 writes all three; with all at 0 the member is left out and the reader
    // does not touch the medal fields.
    if (story.bronze != 0 || story.silver != 0 || story.gold != 0) {
        rules["medals"] = {{"bronze", story.bronze}, {"silver", story.silver}, {"gold", story.gold}};
    }
    // Without a limit its ending is not written either, so an "endday" with timeLimit 0 reads back
    // as "lose".
    if (story.timeLimit != 0) {
        rules["timeLimit"] = story.timeLimit;
        rules["timeLimitEnd"] = story.timeLimitEnd;
    }
    object["rules"] = std::move(rules);
    if (!story.triggers.empty()) {
        Json triggers = Json::array();
        for (const MapTrigger& trigger : story.triggers) {
            triggers.push_back(writeTrigger(trigger));
        }
        object["triggers"] = std::move(triggers);
    }
    root["story"] = std::move(object);
}

}  // namespace ambrel::mapjson
