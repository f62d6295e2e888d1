/*
 * Exercises shared packs from both ends: archives go into importPack and must come out as folders
 * below "maps" or "campaigns", and folders go through exportPack and must come out as archives.
 * Archives are written on the spot by writeZip or taken from those made at build time. Each then
 * passes through imported(), which hands back the new folder, or refused(), which hands back the
 * error text after checking that the user folder holds the same files as before. Imports within
 * one test share one user folder, so a later import meets the names that earlier ones have taken.
 */
#include "maplib/pack/share_pack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "maplib/campaign/campaign.h"
#include "maplib/document/map_doc.h"
#include "maplib/document/map_json.h"
#include "maplib/document/text_table.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "tests/support/environment_skip.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies by length, so a NUL inside the text would be kept as well.
Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A default document with only a name, passed through the real writer, so the tests need no map
// text of their own that could fall behind the format.
Bytes mapJson() {
    MapDoc doc;
    doc.name = "Pack";
    return bytes(writeMapJson(doc));
}

// The ids go in as given and double as names. No check happens here, which lets a test build a
// campaign with an id such as "../x" and leave the refusal to importPack.
Bytes campaignJson(const std::vector<std::string>& zones) {
    Campaign c;
    for (const std::string& id : zones) {
        CampaignZone zone;
        zone.id = id;
        zone.name = id;
        c.zones.push_back(zone);
    }
    return bytes(writeCampaignJson(c));
}

// The packs made at build time by Python's zipfile and Debian's zip, beside the test program.
std::string madePack(const std::string& name) {
    // Found from the program's own path and not from the working directory, so the tests can be
    // started from anywhere.
    const std::string folder = std::filesystem::path(platform::executablePath()).parent_path().string();
    return platform::joinPath(platform::joinPath(folder, AMBREL_SHARE_PACKS_DIR), name);
}

// Holds the helpers that run a pack through importPack and check what it did to the folder tree.
class SharePack : public test::TempDirTest {
protected:
    std::string user() const { return path("user"); }

    // Entries reach writeZip unchecked, including repeated or forbidden names. Calls that keep the
    // default name write to the same file, so a pack has to be imported before the next one is
    // made. The file name matters too: the installed folder takes its name from it.
    std::string pack(const std::vector<ZipEntry>& entries, const std::string& name = "pack.ambrelpack") {
        std::string error;
        EXPECT_TRUE(writeZip(path(name), entries, error)) << error;
        return path(name);
    }

    // Uses EXPECT and not ASSERT because ASSERT returns without a value and so can't stand in a
    // function that returns one. After a failed import the test therefore goes on with whatever
    // destination holds.
    std::string imported(const std::string& file) {
        std::string destination, error;
        EXPECT_TRUE(importPack(file, user(), destination, error)) << error;
        return destination;
    }

    // Runs an import that must fail and returns its message, so the caller can tell which check
    // stopped it. The snapshot compares file names only, so a changed file that kept its name
    // would not show.
    std::string refused(const std::string& file) {
        const std::vector<std::string> before = filesIn(user());
        std::string destination, error;
        EXPECT_FALSE(importPack(file, user(), destination, error)) << file;
        EXPECT_TRUE(destination.empty());
        // Nothing new below the user folder, and no folder of a temporary left.
        EXPECT_EQ(filesIn(user()), before);
        // filesIn() reports files and no folders, so an empty leftover folder would pass the
        // comparison above. Listing the two base folders themselves shows it, with a leading dot
        // as the mark of a temporary.
        for (const char* base : {"maps", "campaigns"}) {
            for (const std::string& name : platform::listDirectory(platform::joinPath(user(), base))) {
                EXPECT_NE(name.front(), '.') << name;
            }
        }
        return error;
    }

    // Paths are relative to the folder and sorted by byte, so capitals come before small letters:
    // "Thumb.PNG" precedes "map.json". A listing that gives no value counts as empty, which lets
    // refused() take its snapshot before anything is installed.
    std::vector<std::string> filesIn(const std::string& folder) {
        std::vector<std::string> names = platform::listFilesBelow(folder).value_or(std::vector<std::string>{});
        std::sort(names.begin(), names.end());
        return names;
    }

    // Parent folders are made first, since writing a file needs its folder. A failing ASSERT
    // leaves only this helper, and the test that called it runs on.
    void file(const std::string& relative, const std::string& text) {
        const std::string p = path(relative);
        platform::createDirectories(platform::parentDirectory(p));
        ASSERT_TRUE(platform::writeFile(p, text.data(), text.size()));
    }

    // A made pack, or a skip (a failure in strict mode) when the build host lacked the tool.
    bool haveMade(const std::string& name) { return platform::fileExists(madePack(name)); }
};

// The if has no braces and the caller supplies the semicolon. Use it as a statement of its own in
// the test body, since an else written after it would bind to this if.
#define REQUIRE_MADE_PACK(name, tool)                                                                           \
    if (!haveMade(name))                                                                                        \
    AMBREL_SKIP_WITHOUT_ENVIRONMENT() << (name) << " was not made: " << (tool)                                  \
                                      << " was missing when the build was configured (scripts/install-deps.sh " \
                                         "installs it)"

TEST_F(SharePack, PythonZipfilePackInstallsAsAMap) {
    REQUIRE_MADE_PACK("python_map.ambrelpack", "python3");
    const std::string destination = imported(madePack("python_map.ambrelpack"));
    EXPECT_EQ(destination, platform::joinPath(platform::joinPath(user(), "maps"), "python_map"));
    // "rock.MOD" beside "stored.mod" shows that the extension is matched without regard to case
    // and the name is kept as packed.
    EXPECT_EQ(filesIn(destination),
              (std::vector<std::string>{"map.json", "meshes/rock.MOD", "meshes/stored.mod", "thumb.png"}));
    // The size shows that a larger entry arrives complete, which the list of names could not.
    EXPECT_EQ(platform::fileSize(platform::joinPath(destination, "thumb.png")), 200000u);
    // The same pack again goes into a second folder.
    EXPECT_EQ(imported(madePack("python_map.ambrelpack")), destination + "_2");
}

TEST_F(SharePack, DebianZipPackInstallsAsACampaign) {
    REQUIRE_MADE_PACK("zip_campaign.ambrelpack", "zip");
    const std::string destination = imported(madePack("zip_campaign.ambrelpack"));
    // campaign.json at the root is what sends the pack to "campaigns"; each zone's map lies at
    // zones/<id>/map.json.
    EXPECT_EQ(destination, platform::joinPath(platform::joinPath(user(), "campaigns"), "zip_campaign"));
    EXPECT_EQ(filesIn(destination),
              (std::vector<std::string>{"campaign.json", "worldmap.png", "zones/a/map.json", "zones/b/map.json"}));
}

// The exact messages matter here: a pack refused for some other reason would also leave no files,
// and only the text tells the checks apart.
TEST_F(SharePack, PacksThatReachOutsideOrAreTooBigAreRefused) {
    REQUIRE_MADE_PACK("python_traversal.ambrelpack", "python3");
    EXPECT_EQ(refused(madePack("python_traversal.ambrelpack")),
              tr("ruta no válida en el paquete: ") + std::string("../x.png"));
    // refused() looks only below the user folder, so a file that climbed out of it has to be
    // looked for separately.
    EXPECT_FALSE(platform::pathExists(path("x.png")));
    EXPECT_FALSE(platform::pathExists(platform::joinPath(user(), "x.png")));
    EXPECT_EQ(refused(madePack("python_oversized.ambrelpack")), tr("el paquete es demasiado grande"));
    EXPECT_EQ(refused(madePack("python_bomb.ambrelpack")), tr("el paquete es demasiado grande"));
    // Asked again for each pack from the other tool: one tool may have been there at build time
    // without the other, and the checks above have then already run.
    REQUIRE_MADE_PACK("zip_oversized.ambrelpack", "zip");
    EXPECT_EQ(refused(madePack("zip_oversized.ambrelpack")), tr("el paquete es demasiado grande"));
    REQUIRE_MADE_PACK("zip64_campaign.ambrelpack", "zip");
    EXPECT_EQ(refused(madePack("zip64_campaign.ambrelpack")), tr("los zip64 no están soportados"));
}

TEST_F(SharePack, EntryNames) {
    std::string error;
    // The long name has 197 + 4 = 201 bytes, one more than is allowed. Device names count in any
    // case, with any extension and as a folder. Windows drops a dot or space at the end of a name,
    // so such a name would land on another one. The last byte sequences are malformed UTF-8: a
    // stray byte, an overlong dot and a surrogate. The name with a NUL needs its length of 15, or
    // the string would end at "map.json".
    for (const std::string& bad : {std::string("a/../b.png"),
                                   std::string("C:/x.png"),
                                   std::string("a\\b.png"),
                                   std::string("/x.png"),
                                   std::string("a//b.png"),
                                   std::string("./map.json"),
                                   std::string(197, 'n') + ".png",
                                   std::string("CON.png"),
                                   std::string("aux/x.png"),
                                   std::string("x/lpt1.json"),
                                   std::string("nul"),
                                   std::string("x.png."),
                                   std::string("x.png "),
                                   std::string("dir./x.png"),
                                   std::string("dir /x.png"),
                                   std::string(""),
                                   std::string("map.json\0x.json", 15),
                                   std::string("a\x01.png"),
                                   std::string("\xff.png"),
                                   std::string("\xc0\xae.png"),
                                   std::string("\xed\xa0\x80.png"),
                                   std::string("a|b.png")}) {
        EXPECT_FALSE(checkPackEntryName(bad, error)) << bad;
        EXPECT_EQ(error, tr("ruta no válida en el paquete: ") + bad);
    }
    // Names just inside the rules: 196 + 4 = 200 bytes, words that merely begin like a device
    // name, and dots and spaces within a part.
    for (const std::string& good :
         {std::string(196, 'n') + ".png", std::string("console.png"), std::string("com10.png"),
          std::string("a b/c.d.mod"), std::string("zones/a/map.json")}) {
        EXPECT_TRUE(checkPackEntryName(good, error)) << good;
    }
}

TEST_F(SharePack, TypesRootsAndClashes) {
    EXPECT_EQ(refused(pack({{"map.json", mapJson()}, {"notes.txt", bytes("x")}})),
              tr("archivo no permitido en el paquete: ") + std::string("notes.txt"));
    // Unlike extensions, the root documents are matched exactly, so "Map.json" does not make this
    // a map.
    EXPECT_EQ(refused(pack({{"Map.json", mapJson()}})), tr("el paquete no tiene campaign.json ni map.json"));
    EXPECT_EQ(refused(pack({})), tr("el paquete está vacío"));
    // The two names would be one file where case is ignored. The message gives the later entry.
    EXPECT_EQ(refused(pack({{"map.json", mapJson()}, {"a.png", {}}, {"A.PNG", {}}})),
              tr("nombre repetido en el paquete: ") + std::string("A.PNG"));
    EXPECT_EQ(refused(pack({{"map.json", mapJson()}, {"map.json", mapJson()}})),
              tr("nombre repetido en el paquete: ") + std::string("map.json"));
    // "a.png" can't be a file and a folder at once, so this counts as a clash although no two
    // names are equal.
    EXPECT_EQ(refused(pack({{"map.json", mapJson()}, {"a.png", {}}, {"a.png/b.png", {}}})),
              tr("nombre repetido en el paquete: ") + std::string("a.png/b.png"));
    // The map is broken JSON. Only the presence of a message is checked, not its wording.
    EXPECT_FALSE(refused(pack({{"map.json", bytes("{")}})).empty());
    // One letter is no picture, yet it installs: import doesn't look into the image's data.
    const std::string destination = imported(pack({{"map.json", mapJson()}, {"Thumb.PNG", bytes("p")}}));
    EXPECT_EQ(filesIn(destination), (std::vector<std::string>{"Thumb.PNG", "map.json"}));
}

TEST_F(SharePack, Campaigns) {
    // Both documents at the root: a campaign.
    const std::string both = imported(
        pack({{"campaign.json", campaignJson({"a"})}, {"map.json", mapJson()}, {"zones/a/map.json", mapJson()}}));
    EXPECT_EQ(platform::parentDirectory(both), platform::joinPath(user(), "campaigns"));
    // Zone "b" is listed in the campaign but has no zones/b/map.json.
    EXPECT_EQ(refused(pack({{"campaign.json", campaignJson({"a", "b"})}, {"zones/a/map.json", mapJson()}})),
              tr("falta el nivel de la zona ") + std::string("b"));
    // rfind with position 0 tests for a prefix: the error of a broken zone map begins with the
    // zone's id.
    EXPECT_EQ(refused(pack({{"campaign.json", campaignJson({"a"})}, {"zones/a/map.json", bytes("[")}})).rfind("a: ", 0),
              0u);
    // Zone ids are checked before any zone map is looked for.
    EXPECT_EQ(refused(pack({{"campaign.json", campaignJson({"../x"})}})),
              tr("id de zona no válido (solo letras, números, _ y -): ") + std::string("../x"));
    // Ids that differ only in case would share a folder where case is ignored, so "A" repeats "a".
    EXPECT_EQ(refused(pack({{"campaign.json", campaignJson({"a", "A"})}, {"zones/a/map.json", mapJson()}})),
              tr("zona repetida: ") + std::string("A"));
    // 31 zones are one over the limit. The pack holds none of their maps, so the message also
    // shows that the count is checked before the maps.
    std::vector<std::string> many;
    for (int i = 0; i < 31; ++i) many.push_back(std::string("z").append(std::to_string(i)));
    EXPECT_EQ(refused(pack({{"campaign.json", campaignJson(many)}})), tr("demasiadas zonas (máximo 30)"));
    // Only these digits are looked for, so the rest of the message may be reworded.
    EXPECT_EQ(refused(pack({{"campaign.json", bytes("{}")}})).find("403") != std::string::npos, true);
}

TEST_F(SharePack, NamesThatWouldLandElsewhereAreRefusedOnImport) {
    // The name with a NUL byte would be written over the checked map.json.
    EXPECT_EQ(refused(pack({{"map.json", mapJson()}, {std::string("map.json\0x.json", 15), bytes("{")}})),
              tr("ruta no válida en el paquete: ") + std::string("map.json\0x.json", 15));
#ifndef _WIN32
    // Windows cannot make a file of a device's name at all; elsewhere such a pack is refused so that
    // no imported name means a device when the folder reaches a Windows machine.
    for (const char* name : {"con.ambrelpack", "NUL.ambrelpack", "com1.ambrelpack", "Lpt9.zip", "aux"}) {
        // The message repeats the file name whole, extension and case included.
        EXPECT_EQ(refused(pack({{"map.json", mapJson()}}, name)),
                  tr("nombre de paquete no válido: ") + std::string(name))
            << name;
    }
#endif
    // The part before the extension is compared whole, so a name that only begins with "con" is
    // fine.
    EXPECT_EQ(platform::parentDirectory(imported(pack({{"map.json", mapJson()}}, "console.ambrelpack"))),
              platform::joinPath(user(), "maps"));
    // Well-formed UTF-8 beyond ASCII is welcome.
    const std::string utf8 = imported(pack({{"map.json", mapJson()}, {"ñu/ü.png", bytes("p")}}, "utf8.ambrelpack"));
    // The first byte of "ñ" in UTF-8 is above all ASCII letters, which puts this name after
    // "map.json".
    EXPECT_EQ(filesIn(utf8), (std::vector<std::string>{"map.json", "ñu/ü.png"}));
}

TEST_F(SharePack, FolderIds) {
    // The last extension goes, letters become small and each run of other characters turns into
    // one underscore, with none left at the ends: "Mi Mapa (2)" gives "mi_mapa_2". If nothing
    // remains, "paquete" stands in. A dot at the very start begins no extension, so ".ambrelpack"
    // keeps its word. The last name has 50 letters and is cut to 40.
    const struct {
        const char* file;
        const char* id;
    } cases[] = {
        {"Mi Mapa (2).ambrelpack", "mi_mapa_2"},
        {"---.ambrelpack", "paquete"},
        {"a.b.ambrelpack", "a_b"},
        {".ambrelpack", "ambrelpack"},
        {"Ñu_-_x.zip", "u_x"},
        {"ABCDEFGHIJabcdefghijABCDEFGHIJabcdefghijABCDEFGHIJ.ambrelpack", "abcdefghijabcdefghijabcdefghijabcdefghij"}};
    for (const auto& c : cases) EXPECT_EQ(packFolderId(c.file), c.id) << c.file;
}

TEST_F(SharePack, NamesTakenByTheVersusFolderOrAnotherMapAreNotReused) {
    const std::string maps = platform::joinPath(user(), "maps");
    // "duel" exists only inside "vs", yet the import below has to avoid it: maps in both places
    // share one set of names.
    ASSERT_TRUE(platform::createDirectories(platform::joinPath(platform::joinPath(maps, "vs"), "duel")));
    ASSERT_TRUE(platform::createDirectories(platform::joinPath(maps, "Lake")));
    const std::vector<ZipEntry> map{{"map.json", mapJson()}};
    EXPECT_EQ(imported(pack(map, "duel.ambrelpack")), platform::joinPath(maps, "duel_2"));
    EXPECT_EQ(imported(pack(map, "vs.ambrelpack")), platform::joinPath(maps, "vs_2"));
    // "Lake" blocks "lake" even on a file system that would hold both.
    EXPECT_EQ(imported(pack(map, "lake.ambrelpack")), platform::joinPath(maps, "lake_2"));
    // Campaigns have no versus folder.
    const std::vector<ZipEntry> campaign{{"campaign.json", campaignJson({"a"})}, {"zones/a/map.json", mapJson()}};
    EXPECT_EQ(imported(pack(campaign, "vs.ambrelpack")),
              platform::joinPath(platform::joinPath(user(), "campaigns"), "vs"));
    // No temporary folder is left behind.
    for (const std::string& name : platform::listDirectory(maps)) EXPECT_NE(name.front(), '.') << name;
}

TEST_F(SharePack, AFailedInstallLeavesNothing) {
    // A plain file where the "maps" folder should be makes the install fail although the pack
    // itself is valid.
    file("user/maps", "not a folder");
    std::string destination, error;
    EXPECT_FALSE(importPack(pack({{"map.json", mapJson()}}), user(), destination, error));
    // Only the start of the message is compared, which is the part that comes from the text table.
    EXPECT_EQ(error.rfind(tr("no se puede escribir "), 0), 0u);
    EXPECT_EQ(filesIn(user()), std::vector<std::string>{"maps"});
}

TEST_F(SharePack, ExportPacksTheFolderInNameOrder) {
    const Bytes map = mapJson();
    file("m/map.json", std::string(map.begin(), map.end()));
    file("m/thumb.png", "png");
    file("m/notes.txt", "skip me");
    file("m/meshes/rock.MOD", "mod");
    std::vector<ZipEntry> entries;
    std::string error;
    // A file type that a pack may not hold is left out here without an error, whereas import
    // refuses a pack that has one.
    ASSERT_TRUE(collectPackFiles(path("m"), entries, error)) << error;
    // An ASSERT, because the lines below index the entries.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "map.json");
    EXPECT_EQ(entries[1].name, "meshes/rock.MOD");
    EXPECT_EQ(entries[2].name, "thumb.png");
    EXPECT_EQ(entries[2].data, bytes("png"));
    // The round trip: what export writes has to pass the checks of import.
    ASSERT_TRUE(exportPack(path("m"), path("Mine.ambrelpack"), error)) << error;
    EXPECT_EQ(filesIn(imported(path("Mine.ambrelpack"))),
              (std::vector<std::string>{"map.json", "meshes/rock.MOD", "thumb.png"}));

    file("empty/thumb.png", "png");
    // A folder with neither root document is refused, and no archive may be left behind.
    EXPECT_FALSE(exportPack(path("empty"), path("none.ambrelpack"), error));
    EXPECT_EQ(error, tr("la carpeta no tiene campaign.json ni map.json"));
    EXPECT_FALSE(platform::pathExists(path("none.ambrelpack")));
}

TEST_F(SharePack, ExportAppliesTheImportLimits) {
    std::string error;
    file("dev/map.json", "{}");
    if (platform::writeFile(path("dev/con.png"), "x", 1)) {  // Windows itself makes no such file
        EXPECT_FALSE(exportPack(path("dev"), path("dev.ambrelpack"), error));
        EXPECT_EQ(error, tr("ruta no válida en el paquete: ") + std::string("con.png"));
    }

    file("big/map.json", "{}");
    // Creates an empty file and then sets its length to one byte over the limit, so the test need
    // not write that much data itself.
    std::ofstream(std::filesystem::u8path(path("big/huge.png"))).close();
    std::filesystem::resize_file(std::filesystem::u8path(path("big/huge.png")), kMaxPackEntrySize + 1);
    EXPECT_FALSE(exportPack(path("big"), path("big.ambrelpack"), error));
    EXPECT_EQ(error, tr("el paquete es demasiado grande"));
    EXPECT_FALSE(platform::pathExists(path("big.ambrelpack")));

    file("case/map.json", "{}");
    file("case/a.png", "1");
    file("case/A.png", "2");
    // Where case is ignored, the second write replaced the first and only two files exist, so
    // there is no clash to test.
    if (platform::listDirectory(path("case")).size() == 3) {  // a case-sensitive file system
        EXPECT_FALSE(exportPack(path("case"), path("case.ambrelpack"), error));
        // Files are taken in byte order, "A.png" before "a.png", so the small-letter name is the
        // one reported as repeated.
        EXPECT_EQ(error, tr("nombre repetido en el paquete: ") + std::string("a.png"));
    }
    EXPECT_FALSE(exportPack(path("nowhere"), path("n.ambrelpack"), error));
}

}  // namespace
}  // namespace ambrel
