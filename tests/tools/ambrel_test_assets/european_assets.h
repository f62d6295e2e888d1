#pragma once
// The European disc's form of the synthetic assets folders ("title-pal", "day-pal", ...): the
// USA profile's files with the five languages' screen archives ("blo__<word>"), bundles, layout
// and picture folders, the container layout "conmix.blo", the five-entry language list, the
// loading pictures in "intro/<word>_tex/", and without the plants archive pair.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {

// The profile of a European name ("<usa name>-pal"), none for any other name.
std::optional<AssetProfile> europeanProfileNamed(std::string_view name);
// The European files of a profile (paths live as long as the process).
const std::vector<RequiredAsset>& europeanAssetsOf(AssetProfile profile);
bool writeEuropeanAssetProfile(AssetProfile profile, const std::string& assetsDir, std::string* failedPath = nullptr);

}  // namespace ambrel::test
