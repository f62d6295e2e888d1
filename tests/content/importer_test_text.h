#pragma once
// What the importer tests share: a document from text, and the message a step ends with.
#include <functional>
#include <string>
#include <vector>

#include "game/content/content_source.h"
#include "game/content/importers/xml_reader.h"

namespace ambrel::dae {

inline XmlElement parse(const std::string& text) {
    return parseXmlBytes(std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The importer's message when `run` throws, else "(no error)".
inline std::string failure(const std::function<void()>& run) {
    try {
        run();
    } catch (const hdmodels::Error& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace ambrel::dae
