// ambrel-test-assets PROFILE DIR: writes the synthetic assets folder of a profile into DIR, so
// that the game programs start and run in a folder without game data; ambrel-test-assets disc FILE
// (disc2 FILE) writes the first game's disc image of the day profile (the second game's image).
// ambrel-test-assets budlet2 DIR writes a synthetic data folder of the second game.
// ambrel-test-assets pads --list: the scripted pad recordings, one a line: name, profile, arguments.
// ambrel-test-assets pads NAME FILE: writes that script as an input recording.
// ambrel-test-assets pads --stage NAME DIR: makes the stage list of the assets folder DIR name only
// the scenario stage the program checks play that script on (none: the list stays).
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "tests/support/budlet2_assets_writer.h"
#include "tests/support/disc_image_writer.h"
#include "tests/support/pad_scripts.h"
#include "tests/support/stage_text_writer.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"
#include "tests/tools/ambrel_test_assets/european_assets.h"

namespace {
// Also the answer when there was nothing to write: after a listing, and for a script that has no
// stage.
constexpr int kExitWritten = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;
}  // namespace

// Replaces the stage list of an existing assets folder with a single entry, so it has to run after
// the profile was written there; writing the profile later would put its own list back.
static int scriptStage(const char* name, const std::string& assets) {
    using namespace ambrel::test;
    // An unknown name is sorted out first, because a null stage further down counts as success and
    // would hide a misspelled script.
    if (padScriptNamed(name) == nullptr) {
        std::fprintf(stderr, "ambrel-test-assets: unknown pad script \"%s\" (see pads --list)\n", name);
        return kExitUsage;
    }
    const char* scene = padScriptStage(name);
    if (scene == nullptr) return kExitWritten;
    // The new text holds this one entry and overwrites the whole file, so no other stage of the
    // profile remains listed.
    const std::string list = stageListText({StageListEntry{true, "Scenario", scene, 0, 0, {}}});
    const std::string path = assets + "/dataDir/stages/stages.ini";
    if (!ambrel::platform::writeFile(path, list.data(), list.size())) {
        std::fprintf(stderr, "ambrel-test-assets: could not write %s\n", path.c_str());
        return kExitWriteFailed;
    }
    std::printf("ambrel-test-assets: pad script %s plays on %s\n", name, scene);
    return kExitWritten;
}

// Tells its forms apart by argument count, which includes the program name and "pads": 3 for
// --list, 5 for --stage and 4 for writing a recording. After the recording itself it writes
// whatever the script needs beside it, stopping at the first failure; files written up to then
// stay.
static int pads(int argc, char** argv) {
    using namespace ambrel::test;
    if (argc == 3 && std::strcmp(argv[2], "--list") == 0) {
        // Name and profile come first and the arguments run to the end of the line, as their
        // number varies by script. Errors go to stderr, so stdout carries the list alone.
        for (const PadScript& script : padScripts()) {
            std::printf("%s %s", script.name, script.profile);
            for (const char* arg : script.args) std::printf(" %s", arg);
            std::printf("\n");
        }
        return kExitWritten;
    }
    if (argc == 5 && std::strcmp(argv[2], "--stage") == 0) return scriptStage(argv[3], argv[4]);
    if (argc != 4) {
        std::fprintf(stderr, "usage: ambrel-test-assets pads --list | pads NAME FILE | pads --stage NAME DIR\n");
        return kExitUsage;
    }
    // Looked up before anything is written, so an unknown name leaves no file behind.
    const PadScript* script = padScriptNamed(argv[2]);
    if (script == nullptr) {
        std::fprintf(stderr, "ambrel-test-assets: unknown pad script \"%s\" (see pads --list)\n", argv[2]);
        return kExitUsage;
    }
    const std::vector<std::uint8_t> bytes = padRecording(*script);
    if (!ambrel::platform::writeFile(argv[3], bytes.data(), bytes.size())) {
        std::fprintf(stderr, "ambrel-test-assets: could not write %s\n", argv[3]);
        return kExitWriteFailed;
    }
    std::printf("ambrel-test-assets: wrote pad script %s (%d ticks) to %s\n", script->name, padScriptLength(*script),
                argv[3]);
    const std::string recording = argv[3];
    const std::size_t slash = recording.find_last_of("/\\");
    // The companion files go into the recording's own folder: "out/day.rec" gives "out", and a
    // bare "day.rec" gives ".". Both kinds of slash are searched, so Windows paths split as well.
    const std::string folder = slash == std::string::npos ? std::string(".") : recording.substr(0, slash);
    if (script->missionMap != nullptr) {
        std::string path;
        // The path is filled in by the call and serves both messages, the failure as well as the
        // success.
        if (!writeListedMissionMap(folder, script->missionMap, path)) {
            std::fprintf(stderr, "ambrel-test-assets: could not write %s\n", path.c_str());
            return kExitWriteFailed;
        }
        std::printf("ambrel-test-assets: its mission map is %s\n", path.c_str());
    }
    // Independent of the mission map above: a script may have either, both or neither.
    if (script->campaign != nullptr) {
        std::string path;
        if (!writeListedCampaign(folder, script->campaign, path)) {
            std::fprintf(stderr, "ambrel-test-assets: could not write %s\n", path.c_str());
            return kExitWriteFailed;
        }
        std::printf("ambrel-test-assets: its campaign is %s\n", path.c_str());
    }
    if (script->save) {
        // The saved game it continues: the card of a save folder beside the recording.
        const std::string card =
            ambrel::platform::joinPath(ambrel::platform::joinPath(folder, "save"), storySaveCardFolder(*script->save));
        const std::vector<std::uint8_t> file = storySaveFile(*script->save);
        const std::string path = ambrel::platform::joinPath(card, "Budlet dataFile");
        // The card folder lies at least one level below the recording, under "save", so it is
        // created before the file. The || skips the write when that fails, and both failures
        // report the same path.
        if (!ambrel::platform::createDirectories(card) ||
            !ambrel::platform::writeFile(path, file.data(), file.size())) {
            std::fprintf(stderr, "ambrel-test-assets: could not write %s\n", path.c_str());
            return kExitWriteFailed;
        }
        // The variable has to name the "save" folder, not the card folder inside it that the
        // printed path runs through.
        std::printf("ambrel-test-assets: its saved game is %s (run with AMBREL_SAVE_DIR set to its save folder)\n",
                    path.c_str());
    }
    return kExitWritten;
}

// Picks the form by the first argument, with the fixed words ahead of the profile names, so a
// profile called "disc" or "budlet2" could not be reached. Usage mistakes and unknown names end
// with 2, failed writes with 1.
int main(int argc, char** argv) {
    using namespace ambrel::test;
    // Handled ahead of the count test because the pads forms take differing numbers of arguments,
    // while every other form has exactly two.
    if (argc >= 2 && std::strcmp(argv[1], "pads") == 0) return pads(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: ambrel-test-assets PROFILE DIR  (PROFILE: boot, title, day, boss or hd; -pal: European)\n"
                     "       ambrel-test-assets disc|disc2 FILE\n"
                     "       ambrel-test-assets budlet2 DIR\n"
                     "       ambrel-test-assets pads --list | pads NAME FILE\n");
        return kExitUsage;
    }
    const std::string what = argv[1];
    if (what == "disc" || what == "disc2") {
        // The first game's image is built from the Day profile whatever else is on disk; no assets
        // folder has to be written beforehand.
        const auto image = what == "disc" ? firstGameDiscImage(AssetProfile::Day) : secondGameDiscImage();
        if (!writeBytes(argv[2], image)) {
            std::fprintf(stderr, "ambrel-test-assets: could not write %s\n", argv[2]);
            return kExitWriteFailed;
        }
        std::printf("ambrel-test-assets: wrote the %s image %s\n", what == "disc" ? "first game's" : "second game's",
                    argv[2]);
        return kExitWritten;
    }
    if (what == "budlet2") {
        for (const auto& [file, bytes] : budlet2AssetFiles()) {
            // The file names may contain folders of their own, so the parent is cut from the
            // joined path and created for each file, not just once for the target folder.
            const std::string path = ambrel::platform::joinPath(argv[2], file);
            const std::size_t slash = path.find_last_of('/');
            if (!ambrel::platform::createDirectories(path.substr(0, slash)) || !writeBytes(path, bytes)) {
                std::fprintf(stderr, "ambrel-test-assets: could not write %s\n", path.c_str());
                return kExitWriteFailed;
            }
        }
        std::printf("ambrel-test-assets: wrote the second game's data folder %s\n", argv[2]);
        return kExitWritten;
    }
    // A name without the suffix gives no value and falls through to the USA profiles. So does an
    // unknown one such as "foo-pal", which is then looked up whole and named in full in the error
    // message.
    if (const auto european = europeanProfileNamed(argv[1])) {
        std::string failed;
        if (!writeEuropeanAssetProfile(*european, argv[2], &failed)) {
            std::fprintf(stderr, "ambrel-test-assets: could not write %s\n", failed.c_str());
            return kExitWriteFailed;
        }
        // Asks for the list that the write above already built, so the count matches the rows that
        // were written.
        std::printf("ambrel-test-assets: wrote %zu files of profile %s in %s\n", europeanAssetsOf(*european).size(),
                    argv[1], argv[2]);
        return kExitWritten;
    }
    const auto profile = assetProfileNamed(argv[1]);
    if (!profile) {
        std::fprintf(stderr, "ambrel-test-assets: unknown profile \"%s\" (boot, title, day, boss or hd)\n", argv[1]);
        return kExitUsage;
    }
    std::string failed;
    // Reached with a known profile only; on failure the call leaves the path it could not write in
    // failed for the message.
    if (!writeAssetProfile(*profile, argv[2], &failed)) {
        std::fprintf(stderr, "ambrel-test-assets: could not write %s\n", failed.c_str());
        return kExitWriteFailed;
    }
    std::printf("ambrel-test-assets: wrote %zu files of profile %s in %s\n", assetsOf(*profile).size(), argv[1],
                argv[2]);
    return kExitWritten;
}
