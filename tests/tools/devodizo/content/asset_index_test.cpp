// The asset index: entry order, thumbnail names and categories, the index file read and written,
// and builds over a synthetic data folder, first and again.
#include "tools/devodizo/content/asset_index.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <tuple>

#include "tests/support/gen_file_writer.h"
#include "tests/support/mod_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/texture_writer.h"
#include "tools/devodizo/content/asset_thumbnail.h"

namespace fs = std::filesystem;
using ambrel::AssetEntry;
using ambrel::AssetIndex;

namespace {

// Checks the asset index from its small rules up to whole builds, with each test that needs files
// working in a temporary folder. Path order, thumbnail names and categories are compared directly.
// The file tests write index.json by hand or through writeAssetIndex and read it back with
// readAssetIndex. The build tests run buildAssetIndex over DataFolder's synthetic assets, and more
// than once with the same cache, because a later build takes unchanged entries from the index an
// earlier one left there.
struct Temp {
    ambrel::test::TempFolder folder;
    fs::path path() const { return fs::path(folder.dir()); }
};

// An output stream does not create folders, so the parents are made first. Binary mode keeps the
// bytes exact on platforms that translate line ends.
void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeText(const fs::path& path, const std::string& text) {
    writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Gives an empty string when the file cannot be opened, which pngSize turns into {0, 0}.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Width and height from a PNG's header chunk.
std::pair<int, int> pngSize(const fs::path& path) {
    // A PNG starts with an 8-byte signature, then the header chunk's length and type at 4 bytes
    // each, so the width is at byte 16 and the height at byte 20. That makes 24 bytes the least
    // that can be read.
    const std::string b = readText(path);
    if (b.size() < 24) return {0, 0};
    // Big-endian, so 00 00 00 80 is 128. char may be signed, and without the casts a byte of 0x80
    // or more would spread its sign over the higher bits.
    auto be = [&](std::size_t at) {
        return (static_cast<std::uint8_t>(b[at]) << 24) | (static_cast<std::uint8_t>(b[at + 1]) << 16) |
               (static_cast<std::uint8_t>(b[at + 2]) << 8) | static_cast<std::uint8_t>(b[at + 3]);
    };
    return {static_cast<int>(be(16)), static_cast<int>(be(20))};
}

// u8string yields char8_t characters, which are copied into a plain std::string. The result is
// UTF-8 on Windows too, where string() would use the system's code page.
std::string u8(const fs::path& p) {
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
}

}  // namespace

// Plain byte order: "stone10" precedes "stone2" because '1' is less than '2', and "plants-x/"
// precedes "plants/" because '-' (0x2D) is less than '/' (0x2F). The accented name sorts after "z"
// only if bytes compare as unsigned, 0xC3 against 0x7A.
TEST(AssetIndexOrder, BytesDecideWithoutFoldingOrNumbers) {
    const std::vector<std::pair<std::string, std::string>> before = {
        {"A.mod", "a.mod"},
        {"stone1.mod", "stone10.mod"},
        {"stone10.mod", "stone2.mod"},
        {"objects/plants-x/a.mod", "objects/plants/a.mod"},
        {"objects/z.mod", "objects/\xc3\xa1.mod"},
        {"objects/a", "objects/a.mod"},
    };
    for (const auto& [a, b] : before) {
        EXPECT_TRUE(ambrel::assetPathLess(a, b)) << a << " < " << b;
        EXPECT_FALSE(ambrel::assetPathLess(b, a)) << b << " < " << a;
    }
    // A path is not less than itself; sorting needs such a strict order.
    EXPECT_FALSE(ambrel::assetPathLess("x", "x"));
}

TEST(AssetThumbnail, NamesAndCategories) {
    // Exact names are pinned because thumbnails already in a cache are found by them: another
    // scheme would leave those files unmatched.
    EXPECT_EQ(ambrel::assetThumbName("abc"), "e16801510db89efd.png");
    EXPECT_EQ(ambrel::assetThumbName(""), "14650fb0739d0383.png");
    EXPECT_EQ(ambrel::assetThumbName("objects/plants/clover.mod"), "cbaff7775d164662.png");
    // Thumbnail names depend on case, although the category of this same path does not, as the
    // table below shows.
    EXPECT_NE(ambrel::assetThumbName("Objects/Plants/Clover.mod"), ambrel::assetThumbName("objects/plants/clover.mod"));

    // The number is the asset's kind: 0 for models, 1 for textures, 2 for .gen and 3 for .ini
    // files. A folder has to match as a whole, so "objectsx" is not "objects". The kind matters as
    // well: under screen a texture is "ui" but a model is "other", while effects takes both.
    const std::vector<std::tuple<std::string, int, std::string>> cases = {
        {"objects/ufoparts/part1.mod", 0, "ship_parts"},
        {"objects/weeds/weed1.mod", 0, "plants"},
        {"objectsx/a.mod", 0, "other"},
        {"Objects/Plants/Clover.mod", 0, "plants"},
        {"screen/a.bti", 1, "ui"},
        {"2d_data/a.bti", 1, "ui"},
        {"screen/a.mod", 0, "other"},
        {"effects/a.bti", 1, "effects"},
        {"effects/a.mod", 0, "effects"},
        {"objects/a.bti", 1, "textures"},
        {"objects/a.gen", 2, "stages"},
        {"tekis/a.ini", 3, "stages"},
        {"courses/x/x.mod", 0, "terrain"},
        {"objects/pellets/p.mod", 0, "pellets"},
        {"objects/box.mod", 0, "objects"},
        {"bosses/b.mod", 0, "enemies"},
        {"budls/b.mod", 0, "budlet"},
    };
    for (const auto& [path, kind, category] : cases) EXPECT_EQ(ambrel::assetCategory(path, kind), category) << path;
}

TEST(AssetIndexFile, ReadFailuresAndDefaults) {
    Temp dir;
    const std::string cache = u8(dir.path());
    AssetIndex index;
    std::string error;
    EXPECT_FALSE(ambrel::readAssetIndex(cache, index, error));
    EXPECT_EQ(error, "no hay índice en " + cache);

    // A version that is a number other than 3, or no version at all, is reported as another
    // version; one of the wrong type makes the index broken. Thumbnails must be bare file names,
    // since reading joins them to the cache's thumbs folder: separators, a drive prefix and ".."
    // are all refused.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {R"({"version": 2, "entries": []})", "índice de otra versión"},
        {R"({"entries": []})", "índice de otra versión"},
        {R"({"version": "3", "entries": []})", "índice roto: "},
        {R"({"version": 3})", "índice roto: "},
        {R"({"version": 3, "entries": [1]})", "índice roto: "},
        {R"({"version": 3, "entries": [{"bounds": [1, 2, 3, "4", 5, 6]}]})", "índice roto: "},
        {R"({"version": 3, "entries": [{"thumb": 7}]})", "índice roto: "},
        {R"({"version": 3, /* note */ "entries": []})", "índice roto: "},
        {"[3]", "índice roto: "},
        {R"({"version": 3, "entries": [{"thumb": "../../elsewhere.png"}]})", "índice roto: "},
        {R"({"version": 3, "entries": [{"thumb": "/tmp/elsewhere.png"}]})", "índice roto: "},
        {R"({"version": 3, "entries": [{"thumb": "sub\\x.png"}]})", "índice roto: "},
        {R"({"version": 3, "entries": [{"thumb": "C:x.png"}]})", "índice roto: "},
        {R"({"version": 3, "entries": [{"thumb": ".."}]})", "índice roto: "},
    };
    for (const auto& [text, message] : bad) {
        writeText(dir.path() / "index.json", text);
        // Cleared so that a message left by the previous case cannot satisfy this one.
        error.clear();
        EXPECT_FALSE(ambrel::readAssetIndex(cache, index, error)) << text;
        EXPECT_TRUE(error.starts_with(message)) << text << " -> " << error;
        // The fixed prefix alone is not enough; some detail of what is broken has to follow it.
        if (message == "índice roto: ") {
            EXPECT_GT(error.size(), message.size()) << text;
        }
    }

    // Lenient cases: five bounds instead of six give zeros, and the unknown kind "textures" falls
    // back to 0. Compare the list above, where six bounds with a string among them are an error.
    writeText(dir.path() / "index.json", R"({"version": 3, "dataDir": "d", "entries": [
        {"path": "a.mod", "bounds": [1, 2, 3, 4, 5]},
        {"path": "b.bti", "kind": "textures", "thumb": "e16801510db89efd.png"},
        {"path": "c.ini", "kind": "scene", "mapFile": "m.mod"}]})");
    ASSERT_TRUE(ambrel::readAssetIndex(cache, index, error)) << error;
    EXPECT_EQ(index.dataDir, "d");
    // The cache folder comes from the argument; the JSON above does not mention it.
    EXPECT_EQ(index.cacheDir, cache);
    ASSERT_EQ(index.entries.size(), 3u);
    EXPECT_EQ(index.entries[0].kind, 0);
    EXPECT_EQ(index.entries[0].category, "other");
    EXPECT_EQ(index.entries[0].bounds, (std::array<float, 6>{}));
    EXPECT_EQ(index.entries[1].kind, 0);
    // The file holds only the name, and reading turns it into a full path under this cache.
    EXPECT_EQ(index.entries[1].thumb, u8(dir.path() / "thumbs" / "e16801510db89efd.png"));
    EXPECT_EQ(index.entries[2].kind, 3);
    EXPECT_EQ(index.entries[2].mapFile, "m.mod");

    // A null list counts as an empty one. The same index object is reused, so this also shows that
    // the three earlier entries are dropped.
    writeText(dir.path() / "index.json", R"({"version": 3, "entries": null})");
    ASSERT_TRUE(ambrel::readAssetIndex(cache, index, error)) << error;
    EXPECT_TRUE(index.entries.empty());

    // Only a regular file is an index: a folder of that name is none.
    fs::remove(dir.path() / "index.json");
    fs::create_directories(dir.path() / "index.json");
    error.clear();
    EXPECT_FALSE(ambrel::readAssetIndex(cache, index, error));
    EXPECT_EQ(error, "no hay índice en " + cache);
}

TEST(AssetIndexFile, WrittenMembersFollowTheKindAndReadBack) {
    Temp dir;
    const std::string cache = u8(dir.path());
    AssetIndex index;
    index.dataDir = "datos/dataDir";
    std::string error;
    ASSERT_TRUE(ambrel::writeAssetIndex(index, cache, error)) << error;
    // An index with no entries must still write a list, not null.
    EXPECT_NE(readText(dir.path() / "index.json").find("\"entries\": []"), std::string::npos);

    AssetEntry model;
    model.path = "objects/ñ.mod";
    model.category = "objects";
    model.size = 40;
    model.mtime = ambrel::assetMtimeFromUnixSeconds(0);
    model.triangles = 2;
    // 40.5 is exact in binary, so the bounds can be compared for equality after the trip through
    // text.
    model.bounds = {0, 0, 0, 100, 0, 40.5f};
    // Only the last part of this path is stored. Read back, it points into the cache being read
    // and not to "elsewhere".
    model.thumb = u8(fs::path("elsewhere") / "thumbs" / "e16801510db89efd.png");
    AssetEntry texture;
    texture.path = "t.bti";
    texture.kind = 1;
    texture.width = 8;
    texture.error = "x";
    AssetEntry scene;
    scene.path = "stages/s.ini";
    scene.kind = 3;
    index.entries = {model, texture, scene};

    const nlohmann::json t = ambrel::assetEntryJson(texture);
    // A texture carries no model figures, and its empty thumb is left out altogether, whereas a
    // scene writes mapFile even when it is empty.
    EXPECT_FALSE(t.contains("triangles") || t.contains("bounds") || t.contains("thumb"));
    EXPECT_EQ(t.at("kind"), "texture");
    EXPECT_EQ(ambrel::assetEntryJson(scene).at("mapFile"), "");
    EXPECT_EQ(ambrel::assetEntryJson(model).at("thumb"), "e16801510db89efd.png");
    // Times are kept as billionths of a second counted from a point 6437664000 seconds after Unix
    // time zero, so Unix zero itself is negative.
    EXPECT_EQ(model.mtime, -6437664000LL * 1000000000LL);

    ASSERT_TRUE(ambrel::writeAssetIndex(index, cache, error)) << error;
    const std::string text = readText(dir.path() / "index.json");
    EXPECT_NE(text.find("objects/ñ.mod"), std::string::npos);  // UTF-8 as is, not escaped
    // Keys come out in alphabetical order, which keeps the text the same for the same content.
    EXPECT_LT(text.find("\"dataDir\""), text.find("\"entries\""));
    EXPECT_LT(text.find("\"entries\""), text.find("\"version\""));
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("{\n \"dataDir\"", 0), 0u);  // one space per level

    AssetIndex back;
    ASSERT_TRUE(ambrel::readAssetIndex(cache, back, error)) << error;
    ASSERT_EQ(back.entries.size(), 3u);
    EXPECT_EQ(back.entries[0].path, model.path);
    EXPECT_EQ(back.entries[0].mtime, model.mtime);
    EXPECT_EQ(back.entries[0].bounds, model.bounds);
    EXPECT_EQ(back.entries[0].thumb, u8(dir.path() / "thumbs" / "e16801510db89efd.png"));
    EXPECT_EQ(back.entries[1].width, 8);
    EXPECT_EQ(back.entries[1].error, "x");
}

TEST(AssetIndexFile, NamesThatAreNotUtf8DoNotThrow) {
    Temp dir;
    AssetIndex index;
    AssetEntry entry;
    // A lone 0xE9 is not valid UTF-8, and by default the JSON library throws when it writes such a
    // string.
    entry.path = "objects/caf\xe9.mod";
    entry.error = "mensaje \xff roto";
    index.entries = {entry};
    std::string error;
    bool written = false;
    // The result is assigned inside the macro, so that a throw and a plain failure are told apart.
    EXPECT_NO_THROW(written = ambrel::writeAssetIndex(index, u8(dir.path()), error));
    EXPECT_TRUE(written) << error;
    AssetIndex back;
    ASSERT_TRUE(ambrel::readAssetIndex(u8(dir.path()), back, error)) << error;
    ASSERT_EQ(back.entries.size(), 1u);
    // The bad byte is replaced by U+FFFD, which is EF BF BD in UTF-8. The name read back therefore
    // differs from the one on disk.
    EXPECT_EQ(back.entries[0].path, "objects/caf\xef\xbf\xbd.mod");
}

#ifdef __linux__
// The index is written to index.json.tmp first, and that file may take the real name only once its
// writing has succeeded. Linux only, because the test relies on /dev/full.
TEST(AssetIndexFile, AFailedWriteKeepsTheLastIndex) {
    Temp dir;
    const std::string cache = u8(dir.path());
    writeText(dir.path() / "index.json", "kept");
    // The temporary file opens but every byte written to it is refused.
    fs::create_symlink("/dev/full", dir.path() / "index.json.tmp");
    AssetIndex index;
    index.entries.resize(1);
    std::string error;
    EXPECT_FALSE(ambrel::writeAssetIndex(index, cache, error));
    EXPECT_EQ(error, "no se puede escribir " + u8(dir.path() / "index.json.tmp"));
    ASSERT_FALSE(fs::is_symlink(dir.path() / "index.json"));  // else reading it would never end
    EXPECT_EQ(readText(dir.path() / "index.json"), "kept");
}
#endif

namespace {

// A data folder with one asset for each case the builds must handle, and a cache beside it rather
// than inside it, so the cache's own files are not scanned. Members are initialised in the order
// declared, so root has to stay above the two paths made from it.
struct DataFolder {
    Temp root;
    // Two levels deep, so that a test can rename "data" and keep "dataDir" below it.
    fs::path data = root.path() / "data" / "dataDir";
    fs::path cache = root.path() / "cache";

    DataFolder() {
        writeFile(data / "objects" / "plants" / "clover.mod", ambrel::test::sampleModel().build());
        writeFile(data / "courses" / "c" / "c.mod", ambrel::test::sampleModel().build());
        writeFile(data / "A.mod", std::vector<std::uint8_t>{1, 2, 3});  // not a model
        // One texture larger than a thumbnail and one smaller: the first has to be shrunk, the
        // second left at its size.
        ambrel::test::BtiHeader wide;
        wide.width = 512;
        wide.height = 256;
        writeFile(data / "screen" / "wide.bti", ambrel::test::btiFile(wide));
        ambrel::test::BtiHeader small;
        small.width = 64;
        small.height = 32;
        writeFile(data / "screen" / "small.bti", ambrel::test::btiFile(small));
        writeFile(data / "broken.bti", std::vector<std::uint8_t>{9, 9});
        writeFile(data / "stages" / "s" / "default.gen", ambrel::test::genFile({}));
        writeText(data / "stages" / "chal0.ini", "map_file courses/c/c.mod");
        // This file, the .ini under practice and notes.txt are not assets: eleven files are
        // written and eight are indexed.
        writeText(data / "stages" / "stages.ini", "map_file x");
        writeText(data / "courses" / "practice" / "x.ini", "map_file x");
        writeText(data / "notes.txt", "x");
    }
    // Without calls the progress function stays empty, which buildAssetIndex has to accept.
    bool build(AssetIndex& index, std::string& error,
               std::vector<std::tuple<std::size_t, std::size_t, std::string>>* calls = nullptr) {
        ambrel::AssetProgress progress;
        if (calls)
            progress = [calls](std::size_t done, std::size_t total, const std::string& name) {
                calls->emplace_back(done, total, name);
            };
        return ambrel::buildAssetIndex(u8(data), u8(cache), index, error, progress);
    }
    // The reference points into index.entries, so it lasts only as long as that list is left
    // alone. A missing path records a failure and returns a blank entry, so the test can go on to
    // its other checks.
    const AssetEntry& find(const AssetIndex& index, const std::string& path) {
        for (const AssetEntry& e : index.entries)
            if (e.path == path) return e;
        static const AssetEntry none;
        ADD_FAILURE() << "no entry " << path;
        return none;
    }
};

}  // namespace

TEST(AssetIndexBuild, FirstBuildReadsEveryAssetInOrder) {
    DataFolder folder;
    AssetIndex index;
    std::string error;
    std::vector<std::tuple<std::size_t, std::size_t, std::string>> calls;
    ASSERT_TRUE(folder.build(index, error, &calls)) << error;

    // In byte order, so the capital in "A.mod" puts it ahead of every lower-case name.
    const std::vector<std::string> paths = {
        "A.mod",           "broken.bti",       "courses/c/c.mod",     "objects/plants/clover.mod", "screen/small.bti",
        "screen/wide.bti", "stages/chal0.ini", "stages/s/default.gen"};
    ASSERT_EQ(index.entries.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(index.entries[i].path, paths[i]);
    // One call for each asset with the number already done, then a last one with all eight done
    // and no name.
    ASSERT_EQ(calls.size(), paths.size() + 1);
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(calls[i], std::make_tuple(i, paths.size(), paths[i]));
    EXPECT_EQ(calls.back(), std::make_tuple(paths.size(), paths.size(), std::string()));

    const AssetEntry& clover = folder.find(index, "objects/plants/clover.mod");
    EXPECT_EQ(clover.category, "plants");
    EXPECT_EQ(clover.vertices, 4);
    EXPECT_GT(clover.triangles, 0);
    EXPECT_EQ(clover.bounds[3], 100.0f);
    EXPECT_EQ(clover.bounds[5], 40.0f);
    // The same name that assetThumbName gives for this path relative to the data folder.
    EXPECT_EQ(clover.thumb, u8(folder.cache / "thumbs" / "cbaff7775d164662.png"));
    EXPECT_EQ(pngSize(clover.thumb), std::make_pair(128, 128));
    EXPECT_EQ(folder.find(index, "courses/c/c.mod").category, "terrain");
    // A file that cannot be read does not fail the build: its entry stays, with an error and no
    // thumbnail.
    EXPECT_FALSE(folder.find(index, "A.mod").error.empty());
    EXPECT_TRUE(folder.find(index, "A.mod").thumb.empty());

    const AssetEntry& wide = folder.find(index, "screen/wide.bti");
    EXPECT_EQ(wide.category, "ui");
    EXPECT_EQ(std::make_pair(wide.width, wide.height), std::make_pair(512, 256));
    // The longer side is brought down to 128, a quarter of 512, and the height follows from 256 to
    // 64.
    EXPECT_EQ(pngSize(wide.thumb), std::make_pair(128, 64));
    EXPECT_EQ(pngSize(folder.find(index, "screen/small.bti").thumb), std::make_pair(64, 32));
    const AssetEntry& broken = folder.find(index, "broken.bti");
    EXPECT_EQ(broken.error, "textura que no se puede decodificar (¿paletizada?)");
    // Nothing was decoded, so the size keeps its default.
    EXPECT_EQ(broken.width, 0);
    EXPECT_TRUE(broken.thumb.empty());
    EXPECT_EQ(folder.find(index, "stages/chal0.ini").mapFile, "courses/c/c.mod");
    EXPECT_EQ(folder.find(index, "stages/s/default.gen").kind, 2);
    EXPECT_TRUE(fs::exists(folder.cache / "index.json"));
}

TEST(AssetIndexBuild, RebuildOpensNoUnchangedFile) {
    DataFolder folder;
    AssetIndex first;
    std::string error;
    ASSERT_TRUE(folder.build(first, error)) << error;

    // Same size and time but unreadable contents: only a file that is opened again notices.
    const std::vector<std::string> spoiled = {"objects/plants/clover.mod", "screen/wide.bti", "stages/chal0.ini"};
    for (const std::string& path : spoiled) {
        const fs::path file = folder.data / path;
        // Taken before the write, which changes it. Size and time both have to match the index for
        // an entry to be reused.
        const auto time = fs::last_write_time(file);
        // The size is read while the old contents are still there, since arguments are evaluated
        // before writeFile empties the file.
        writeFile(file, std::vector<std::uint8_t>(fs::file_size(file), 0xEE));
        fs::last_write_time(file, time);
    }
    // A touched file and a lost thumbnail are read again.
    const fs::path small = folder.data / "screen" / "small.bti";
    // Only the time changes. The contents stay valid, so reading the texture again succeeds, and
    // an hour is well above the precision of a file system's clock.
    fs::last_write_time(small, fs::last_write_time(small) + std::chrono::hours(1));
    // The model itself is untouched; the missing thumbnail alone must be enough for it to be read
    // again.
    const fs::path courseThumb = folder.find(first, "courses/c/c.mod").thumb;
    fs::remove(courseThumb);
    writeText(folder.cache / "index.json.keep", "");

    AssetIndex second;
    ASSERT_TRUE(folder.build(second, error)) << error;
    ASSERT_EQ(second.entries.size(), first.entries.size());
    for (const std::string& path : spoiled) {
        // These files now hold nothing but 0xEE, so an entry without an error can only have come
        // from the earlier index.
        EXPECT_TRUE(folder.find(second, path).error.empty()) << path;
        EXPECT_EQ(folder.find(second, path).thumb, folder.find(first, path).thumb) << path;
    }
    // The entry of a file that failed before has the same error after the rebuild.
    EXPECT_EQ(folder.find(second, "broken.bti").error, folder.find(first, "broken.bti").error);
    EXPECT_NE(folder.find(second, "screen/small.bti").mtime, folder.find(first, "screen/small.bti").mtime);
    EXPECT_TRUE(fs::exists(courseThumb));

    // Another data folder reads everything again: now the spoiled files fail.
    fs::rename(folder.root.path() / "data", folder.root.path() / "moved");
    // The cache, the relative paths and the files' times are the same as before. Only the data
    // folder differs, and that alone must rule out reuse.
    AssetIndex third;
    ASSERT_TRUE(
        ambrel::buildAssetIndex(u8(folder.root.path() / "moved" / "dataDir"), u8(folder.cache), third, error, {}))
        << error;
    EXPECT_FALSE(folder.find(third, "objects/plants/clover.mod").error.empty());
}

TEST(AssetIndexBuild, FailuresAndEmptyFolders) {
    Temp root;
    AssetIndex index;
    std::string error;
    const std::string missing = u8(root.path() / "nada");
    EXPECT_FALSE(ambrel::buildAssetIndex(missing, u8(root.path() / "cache"), index, error, {}));
    EXPECT_EQ(error, "no existe la carpeta " + missing);
    // The data folder is checked before anything is created.
    EXPECT_FALSE(fs::exists(root.path() / "cache"));

    // A regular file where the cache folder should be makes creating "thumbs" below it fail.
    writeText(root.path() / "blocker", "x");
    fs::create_directories(root.path() / "empty");
    EXPECT_FALSE(ambrel::buildAssetIndex(u8(root.path() / "empty"), u8(root.path() / "blocker"), index, error, {}));
    // Only the start is compared, because the system's own wording follows the colon.
    EXPECT_TRUE(error.starts_with("no se puede crear " + u8(root.path() / "blocker" / "thumbs") + ": ")) << error;

    std::vector<std::tuple<std::size_t, std::size_t, std::string>> calls;
    ASSERT_TRUE(ambrel::buildAssetIndex(
        u8(root.path() / "empty"), u8(root.path() / "cache"), index, error,
        [&](std::size_t d, std::size_t t, const std::string& n) { calls.emplace_back(d, t, n); }))
        << error;
    EXPECT_TRUE(index.entries.empty());
    // With no assets only the closing call remains, reporting zero of zero.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_tuple(std::size_t{0}, std::size_t{0}, std::string()));
}

#ifdef __linux__
// Linux allows almost any byte in a file name, so a name that is not UTF-8 can reach the index
// from a real folder.
TEST(AssetIndexBuild, AFileNameThatIsNotUtf8IsIndexed) {
    Temp root;
    writeFile(root.path() / "objects" / "caf\xe9.mod", std::vector<std::uint8_t>{1});
    AssetIndex index;
    std::string error;
    bool built = false;
    EXPECT_NO_THROW(built = ambrel::buildAssetIndex(u8(root.path()), u8(root.path() / "cache"), index, error, {}));
    EXPECT_TRUE(built) << error;
}
#endif

#ifndef _WIN32
// setenv and unsetenv are POSIX functions, hence the guard around this test.
TEST(AssetIndexFile, CacheFolderFollowsLocalAppData) {
    const char* saved = std::getenv("LOCALAPPDATA");
    // Copied at once, because changing the environment may invalidate the pointer from getenv.
    // After this, saved only tells whether the variable was set.
    const std::string old = saved ? saved : "";
    unsetenv("LOCALAPPDATA");
    // With the variable unset, the folder has a name of its own, relative to the working
    // directory.
    EXPECT_EQ(ambrel::cacheDir(), "ambrel_devodizo_cache");
    setenv("LOCALAPPDATA", "", 1);
    EXPECT_EQ(ambrel::cacheDir(), "ambrel_devodizo");
    setenv("LOCALAPPDATA", "/home/u/local", 1);
    EXPECT_EQ(ambrel::cacheDir(), "/home/u/local/ambrel_devodizo");
    // A variable that was not set at the start is removed again, not left behind with a value.
    if (saved)
        setenv("LOCALAPPDATA", old.c_str(), 1);
    else
        unsetenv("LOCALAPPDATA");
}
#endif
