/*
 * Turns the text of a custom map into a MapDoc, and a MapDoc back into text. Reading parses the
 * text into one Json tree under size and value limits, then hands that tree to the section
 * readers, with the format and the modes settled before the sections that depend on them. The
 * readers report failure by throwing, and parseMapJson turns what they throw into an error text.
 * Writing fills one root object section by section, and a single test on the document decides
 * which of the two formats it takes.
 */
#include "maplib/document/map_json.h"

#include <exception>
#include <utility>

#include "maplib/document/catalogues.h"
#include "maplib/document/map_error.h"
#include "maplib/document/map_json_sections.h"

namespace ambrel {

using namespace mapjson;

namespace {

constexpr int kJsonIndent = 2;
constexpr std::int32_t kFullTint = 255;

std::int32_t modeBit(std::string_view word) {
    if (word == "vs") {
        return kModeVs;
    }
    if (word == "solo") {
        return kModeSolo;
    }
    if (word == "coop") {
        return kModeCoop;
    }
    failMap("modo desconocido: ", word);
}

// Format 1 carries one "mode" word that must be "vs"; format 2 carries a "modes" list. "format"
// has no fallback, so a file without it fails here.
void readModes(const Json& root, ReadContext& context, MapDoc& doc) {
    context.format = integer(root, "format");
    if (context.format == kFormatVersusOnly) {
        if (text(root, "mode") != "vs") {
            failMap("el formato 1 solo admite mapas \"vs\"");
        }
        doc.modes = kModeVs;
    } else if (context.format == kFormatModes) {
        // Repeated words collapse into one bit: ["solo", "coop", "solo"] gives kModeSolo |
        // kModeCoop. An empty or null list leaves 0 and is refused.
        std::int32_t modes = 0;
        for (const Json* element : elements(member(root, "modes"), "modes")) {
            modes |= modeBit(toText(*element));
        }
        if (modes == 0) {
            failMap("modes: hace falta al menos un modo");
        }
        doc.modes = modes;
    } else {
        failMap("versión de formato no soportada");
    }
}

void readFrame(const Json& root, MapDoc& doc) {
    const std::string symmetry = text(root, "symmetry", "none");
    if (symmetry == "none") {
        doc.rotate180 = false;
    } else if (symmetry == "rotate180") {
        doc.rotate180 = true;
    } else {
        failMap("simetría desconocida: ", symmetry);
    }

    const Json& meta = member(root, "meta");
    doc.name = text(meta, "name");
    doc.author = text(meta, "author", "");
    doc.version = text(meta, "version", "1.0");

    const Json& bounds = member(root, "bounds");
    doc.minX = number(bounds, "minX");
    doc.maxX = number(bounds, "maxX");
    doc.minZ = number(bounds, "minZ");
    doc.maxZ = number(bounds, "maxZ");
    doc.wallHeight = number(bounds, "wallHeight");

    const Json& environment = member(root, "environment");
    doc.baseStage = text(environment, "baseStage");
    doc.music = text(environment, "music", "");
    doc.startHour = number(environment, "startHour", 0);
    doc.endHour = number(environment, "endHour", 0);
    doc.brightness = number(environment, "brightness", 1);
    doc.fog = number(environment, "fog", 1);
    // A tint that is present must have an element for each slot of doc.tint, since at(i) throws
    // past the end; extra elements are ignored.
    if (has(environment, "tint")) {
        const Json& tint = environment.at("tint");
        for (std::size_t i = 0; i < doc.tint.size(); ++i) {
            doc.tint[i] = toInt(tint.at(i));
        }
    }
    const Json& dir = member(member(environment, "sun"), "dir");
    for (std::size_t i = 0; i < doc.sunDir.size(); ++i) {
        doc.sunDir[i] = toNumber(dir.at(i));
    }
}

// writeFrame and writeVersus must get the same answer, or the format number would not match the
// layout of the entity lists. A versus map with a story enabled takes format 2.
bool writesFormatOne(const MapDoc& doc) { return doc.modes == kModeVs && !doc.story.enabled; }

void writeFrame(const MapDoc& doc, Json& root) {
    if (writesFormatOne(doc)) {
        root["format"] = kFormatVersusOnly;
        root["mode"] = "vs";
    } else {
        root["format"] = kFormatModes;
        Json modes = Json::array();
        // The fixed order makes the output independent of the order in the file: ["coop", "vs"] is
        // written back as ["vs", "coop"].
        for (std::int32_t bit : {kModeVs, kModeSolo, kModeCoop}) {
            if ((doc.modes & bit) != 0) {
                modes.push_back(modeName(bit));
            }
        }
        root["modes"] = std::move(modes);
    }
    root["meta"] = {{"name", doc.name}, {"author", doc.author}, {"version", doc.version}};
    root["bounds"] = {
        {"minX", doc.minX}, {"maxX", doc.maxX}, {"minZ", doc.minZ}, {"maxZ", doc.maxZ}, {"wallHeight", doc.wallHeight}};
    root["symmetry"] = doc.rotate180 ? "rotate180" : "none";

    Json environment = Json::object();
    environment["baseStage"] = doc.baseStage;
    environment["sun"] = {{"dir", Json::array({doc.sunDir[0], doc.sunDir[1], doc.sunDir[2]})}};
    // Values equal to the fallbacks in readFrame are left out, so the two must change together: a
    // brightness of 1 is not written and reads back as 1.
    if (!doc.music.empty()) {
        environment["music"] = doc.music;
    }
    if (doc.startHour != 0) {
        environment["startHour"] = doc.startHour;
    }
    if (doc.endHour != 0) {
        environment["endHour"] = doc.endHour;
    }
    if (doc.brightness != 1) {
        environment["brightness"] = doc.brightness;
    }
    if (doc.fog != 1) {
        environment["fog"] = doc.fog;
    }
    if (doc.tint[0] != kFullTint || doc.tint[1] != kFullTint || doc.tint[2] != kFullTint) {
        environment["tint"] = Json::array({doc.tint[0], doc.tint[1], doc.tint[2]});
    }
    root["environment"] = std::move(environment);
}

}  // namespace

void readMapJson(const Json& root, MapDoc& doc) {
    ReadContext context;
    // Must run first: readVersus takes the format from context, and readStory tests doc.modes.
    readModes(root, context, doc);
    readFrame(root, doc);
    readTerrain(root, doc);
    readWorld(root, doc);
    readVersus(root, context, doc);
    readStory(root, doc);
}

bool parseMapJson(const char* text, std::size_t length, MapDoc& doc, std::string& error, std::string* field) {
    if (field != nullptr) field->clear();
    // Declared outside the try so that the tree is still alive in the handler, where pointerTo
    // looks for the failing value by its address.
    Json root;
    try {
        MapDoc read;
        root = mapjson::parseDocument(text, length, mapjson::kMapJsonLimits);
        readMapJson(root, read);
        doc = std::move(read);
        return true;
    } catch (const mapjson::WrongTypeError& failure) {
        // The library's message stays as it is; where the value stands goes beside it.
        error = failure.what();
        // This handler has to stand before the std::exception one, which would also catch a
        // WrongTypeError and leave the field empty.
        if (field != nullptr) *field = mapjson::pointerTo(root, failure.value());
        return false;
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
}

std::string writeMapJson(const MapDoc& doc) {
    Json root = Json::object();
    writeFrame(doc, root);
    writeTerrain(doc, root);
    writeWorld(doc, root);
    writeVersus(doc, writesFormatOne(doc), root);
    writeStory(doc, root);
    std::string out = root.dump(kJsonIndent, ' ', false);
    out += '\n';
    return out;
}

}  // namespace ambrel
