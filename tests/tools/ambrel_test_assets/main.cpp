// ambrel-test-assets PROFILE DIR: writes the synthetic assets folder of a profile into DIR, so
// that the game programs start and run in a folder without game data; ambrel-test-assets disc FILE
// (disc2 FILE) writes the first game's disc image of the day profile (the second game's image).
#include <cstdio>
#include <string>

#include "tests/support/disc_image_writer.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace {
constexpr int kExitWritten = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;
}  // namespace

int main(int argc, char** argv) {
    using namespace ambrel::test;
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: ambrel-test-assets PROFILE DIR  (PROFILE: boot, title or day)\n"
                     "       ambrel-test-assets disc|disc2 FILE\n");
        return kExitUsage;
    }
    const std::string what = argv[1];
    if (what == "disc" || what == "disc2") {
        const auto image = what == "disc" ? firstGameDiscImage(AssetProfile::Day) : secondGameDiscImage();
        if (!writeBytes(argv[2], image)) {
            std::fprintf(stderr, "ambrel-test-assets: could not write %s\n", argv[2]);
            return kExitWriteFailed;
        }
        std::printf("ambrel-test-assets: wrote the %s image %s\n", what == "disc" ? "first game's" : "second game's",
                    argv[2]);
        return kExitWritten;
    }
    const auto profile = assetProfileNamed(argv[1]);
    if (!profile) {
        std::fprintf(stderr, "ambrel-test-assets: unknown profile \"%s\" (boot, title or day)\n", argv[1]);
        return kExitUsage;
    }
    std::string failed;
    if (!writeAssetProfile(*profile, argv[2], &failed)) {
        std::fprintf(stderr, "ambrel-test-assets: could not write %s\n", failed.c_str());
        return kExitWriteFailed;
    }
    std::printf("ambrel-test-assets: wrote %zu files of profile %s in %s\n", assetsOf(*profile).size(), argv[1],
                argv[2]);
    return kExitWritten;
}
