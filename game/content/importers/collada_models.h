#pragma once
// The builders of the HD model kinds from COLLADA packages: each reads its package's documents
// and textures and writes its model files into the kind's folder. Failures throw hdmodels::Error.
#include <string>

#include "game/content/content_source.h"

namespace ambrel::dae {

void buildCaptainHd(const hdmodels::Source& pack, const std::string& folder, const std::string& model,
                    const std::string& output);
void buildVellickHd(const hdmodels::Source& pack, const std::string& folder);
void buildDuffo(const hdmodels::Source& pack, const std::string& folder);
void buildDuffoHd(const hdmodels::Source& pack, const std::string& folder);
void buildBudletModels(const hdmodels::Source& pack, const std::string& folder);
void buildGrumpet(const hdmodels::Source& pack, const std::string& folder);
void buildGrumpetDwarf(const hdmodels::Source& pack, const std::string& folder);

}  // namespace ambrel::dae
