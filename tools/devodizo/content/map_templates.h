#pragma once
// The template maps the new-map wizard and the template chooser offer: each record builds a
// complete document from scratch.
#include <cstdint>
#include <string>
#include <vector>

#include "maplib/document/map_doc.h"

namespace am {

struct MapTemplate {
    std::string id;
    std::string name;                     // Spanish, shown through ambrel::tr
    std::string description;              // Spanish, one line
    ambrel::MapDoc (*build)() = nullptr;  // null while the template is not built yet
    bool easy = false;
    std::uint32_t modes = 0;  // 1 versus, 2 solo, 4 co-op
};

// The thirteen records in the chooser's table order, the same list on every call.
const std::vector<MapTemplate>& templateList();
void setTemplateDataDir(const std::string& path);

}  // namespace am
