#pragma once
// The six kinds of HD model package: each is recognised by one signature file inside it and yields
// fixed model files in a fixed folder under "Load/Models". The index 0..5 is also the HD Models
// page's row, the maintenance options' kind and the bit of the setting hdModelsDisabled.
#include <array>
#include <string>
#include <vector>

#include "game/content/content_source.h"

namespace ambrel::hdmodels {

// Converts a package's files into the kind's model files in `folder`; throws Error.
using ModelBuilder = void (*)(const Source& source, const std::string& folder);

struct ModelZipKind {
    const char* signature;
    const char* folder;  // inside Load/Models
    std::vector<const char*> files;
    ModelBuilder build;
};

const std::array<ModelZipKind, 6>& modelBuilders();
// "Vellick HD", "Duffo", … for the installed message; "Vellick", "Duffo", … for the wrong-kind one.
extern const std::array<const char*, 6> kindDisplayNames;
extern const std::array<const char*, 6> kindShortNames;

// The first kind whose signature the source has; -1 when none.
int modelZipKind(const Source& source);
// "folder/file" of each of the kind's model files in table order; empty outside 0..5.
std::vector<std::string> kindFiles(int kind);

}  // namespace ambrel::hdmodels
