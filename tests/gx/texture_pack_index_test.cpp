/*
 * Checks how the index of replacement textures is built from the folders under Load/Textures and
 * what is reported about it. The fixture tests create one-byte files, set a fake switch and a fake
 * pack choice, then call build(), which runs buildTexturePackIndex and hands back the printed
 * text. Results are read from that text, from texturePackStatus() and from the global
 * texpack::replacementIndex(). The fake catalogue reads the switch and the choice when it is
 * called, so both must be set before build().
 */
#include "game/gx/textures/texture_pack_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::gl {
namespace {

// A stand-in for the texture-pack catalogue: every folder inside the packs folder is a pack,
// "hd-1080p" and "hd-4k" first.
bool fakeSwitch = true;
// An empty string means that no pack was chosen. The name is compared without case, so it may be
// spelled differently from the folder.
std::string fakeActivePack;

std::vector<TexturePackFolder> fakeScanPacks(const std::string& folder) {
    std::vector<TexturePackFolder> packs;
    for (const std::string& name : platform::listDirectory(folder)) {
        const std::string path = platform::joinPath(folder, name);
        // Plain files lying beside the packs are passed over.
        if (platform::directoryExists(path)) packs.push_back({name, path});
    }
    const auto rank = [](const TexturePackFolder& p) { return p.name == "hd-1080p" ? 0 : p.name == "hd-4k" ? 1 : 2; };
    // The sort has to be stable: packs other than the two variants share rank 2 and keep the order
    // of the directory listing.
    std::stable_sort(packs.begin(), packs.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    return packs;
}

// Compares the whole lower-cased name, so "All" and "XQBE7K" match while "extras" does not.
bool fakeIsGameIdFolder(std::string_view name) {
    std::string lower(name);
    // std::tolower is undefined for negative values, which a plain char can hold, hence the cast
    // through unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* id : {"xqbe7k", "xqbp7k", "xqbj7k", "xqb", "xqbe", "xqbp", "xqbj", "all"}) {
        if (lower == id) return true;
    }
    return false;
}

// Sets the two compressed-format flags and leaves the other capabilities at their defaults.
constexpr GlCapabilities withTextureFormats(bool bptc, bool s3tc) {
    GlCapabilities caps;
    caps.gpuHasBptc = bptc;
    caps.gpuHasS3tc = s3tc;
    return caps;
}
constexpr GlCapabilities kFullGpu = withTextureFormats(true, true);

class TexturePackIndexTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        fakeSwitch = true;
        fakeActivePack.clear();
        // The lambdas return the globals' values at the moment of the call, so a test can change
        // the switch or the choice between two builds.
        setTexturePackCatalogue(
            {[] { return fakeSwitch; }, [] { return fakeActivePack; }, fakeScanPacks, fakeIsGameIdFolder});
    }
    void TearDown() override {
        // The catalogue and the index are process-wide, so both are reset here, or the next test
        // would start with this one's packs.
        setTexturePackCatalogue({});
        texpack::replacementIndex() = {};
        TempDirTest::TearDown();
    }

    // Creates a file below Load/Textures together with its parent folders. A failed ASSERT leaves
    // this helper but not the calling test. The content is a single byte, not an image, so what
    // the tests index is found by name alone.
    static void touch(const std::string& relative) {
        const std::string file = "Load/Textures/" + relative;
        ASSERT_TRUE(platform::createDirectories(file.substr(0, file.rfind('/'))));
        ASSERT_TRUE(platform::writeFile(file, "x", 1));
    }

    // Builds the index and returns what it printed.
    static std::string build(const GlCapabilities& caps = kFullGpu) {
        test::StdoutCapture out;
        buildTexturePackIndex(caps);
        return out.take();
    }

    // Sorted, so that comparisons do not depend on the order in which the index stores its names.
    static std::vector<std::string> baseNames() {
        std::vector<std::string> names;
        for (const auto& [name, files] : texpack::replacementIndex().files) names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(ReplacementBaseName, CutsMipLevelsAndArbMarkers) {
    struct Case {
        const char* file;
        const char* base;
    };
    // The extension goes first, then a trailing _mip with digits, then the _arb marker:
    // "tex1_x_arb_mip1.png" becomes "tex1_x_arb" and then "tex1_x". One mip suffix is cut, so
    // "_mip3_mip12" keeps its "_mip3". An extension other than dds or png, or none, gives an empty
    // name. The tex1_ prefix is not checked at this point, as "TEX1_x" shows.
    const Case cases[] = {
        {"tex1_64x64_abc_3_mip2.dds", "tex1_64x64_abc_3"},
        {"tex1_x_mip.dds", "tex1_x_mip"},  // no level number
        {"tex1_x_mip2a.dds", "tex1_x_mip2a"},
        {"tex1_x_arb_mip1.png", "tex1_x"},
        {"tex1_x_arb_y.png", "tex1_x_y"},
        {"tex1_a_mip3_mip12.PNG", "tex1_a_mip3"},
        {"tex1_x.PNG", "tex1_x"},
        {"TEX1_x.png", "TEX1_x"},
        {"tex1_x.dds.txt", ""},
        {"tex1_x", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(replacementBaseName(c.file), c.base) << c.file;
}

TEST_F(TexturePackIndexTest, SwitchOffLeavesTheIndexOff) {
    fakeSwitch = false;
    // A usable file is present, so the switch alone keeps the index off.
    touch("pack/tex1_a.png");
    EXPECT_EQ(build(), "[PC TexPack] off\n");
    EXPECT_STREQ(texturePackStatus(), "off");
    EXPECT_FALSE(texpack::replacementIndex().active);
}

TEST_F(TexturePackIndexTest, MissingTextureFolderIsReported) {
    // Nothing was touched in this test, so the texture folder does not exist.
    EXPECT_EQ(build(), "[PC TexPack] Load/Textures not found under " + platform::currentDirectory() + "\n");
    EXPECT_STREQ(texturePackStatus(), "Load/Textures not found");
    EXPECT_FALSE(texpack::replacementIndex().active);
}

TEST_F(TexturePackIndexTest, WithoutChoiceEveryPackButTheVariantsIsWalkedWhole) {
    touch("mine/tex1_a.dds");
    touch("mine/tex1_a_mip1.dds");
    touch("mine/deep/er/tex1_b_arb.png");
    touch("mine/TEX1_c.png");  // the prefix is case-sensitive
    touch("mine/tex1_d.PNG");  // the extension is not
    touch("mine/tex1_e.txt");
    touch("other/xqbe7k/tex1_f.png");
    touch("hd-4k/xqbe7k/tex1_g.png");
    touch("hd-1080p/all/tex1_h.png");
    const std::string out = build();
    // The two folders are "mine" and "other". Five files are accepted, but tex1_a.dds and
    // tex1_a_mip1.dds share a base name, which leaves four names.
    EXPECT_EQ(out,
              "[PC TexPack] 2 folder(s), 4 base names indexed\n"
              "[PC TexPack] WARNING: only 4 textures indexed; is this a complete pack?\n");
    EXPECT_EQ(baseNames(), (std::vector<std::string>{"tex1_a", "tex1_b", "tex1_d", "tex1_f"}));
    // The files of one base name are kept together, the base level ahead of its mip level.
    const std::vector<std::string>& a = texpack::replacementIndex().files.at("tex1_a");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(std::filesystem::path(a[0]).filename(), "tex1_a.dds");
    EXPECT_EQ(std::filesystem::path(a[1]).filename(), "tex1_a_mip1.dds");
    EXPECT_TRUE(platform::fileExists(texpack::replacementIndex().files.at("tex1_b").front()));
    EXPECT_EQ(texpack::replacementIndex().ddsFiles, 2u);
    EXPECT_EQ(texpack::replacementIndex().pngFiles, 3u);
    EXPECT_TRUE(texpack::replacementIndex().active);  // four names warn but still count
    EXPECT_STREQ(texturePackStatus(), "4 textures indexed (2 dds, 3 png), DDS on GPU");
}

TEST_F(TexturePackIndexTest, ChosenVariantIsMatchedWithoutCaseAndWalkedForGameIdFolders) {
    fakeActivePack = "HD-4K";
    touch("hd-4k/xqbe7k/tex1_a.png");
    touch("hd-4k/All/sub/tex1_b.png");
    touch("hd-4k/extras/tex1_c.png");  // not a game-id folder
    touch("hd-4k/tex1_d.png");         // not inside one
    touch("hd-1080p/xqbe7k/tex1_e.png");
    touch("mine/tex1_f.png");
    const std::string out = build();
    // The two folders are xqbe7k and All inside the chosen pack. The pack is printed as
    // configured, "HD-4K", not as the folder is spelled.
    EXPECT_EQ(out,
              "[PC TexPack] 2 folder(s), pack HD-4K, 2 base names indexed\n"
              "[PC TexPack] active pack: HD-4K\n"
              "[PC TexPack] WARNING: only 2 textures indexed; is this a complete pack?\n");
    EXPECT_EQ(baseNames(), (std::vector<std::string>{"tex1_a", "tex1_b"}));
    // With no dds file indexed, the status leaves out the part about where DDS data goes.
    EXPECT_STREQ(texturePackStatus(), "2 textures indexed (0 dds, 2 png)");
}

TEST_F(TexturePackIndexTest, NoMatchingPackFolder) {
    struct Case {
        const char* activePack;
        const char* status;
    };
    // The console line is the same for both cases; the status tells a named pack that is missing
    // from having no choice and no usable folder.
    const Case cases[] = {{"elsewhere", "pack folder elsewhere not found"}, {"", "pack folder XQB* not found"}};
    touch("hd-1080p/xqbe7k/tex1_a.png");  // variants alone give no folder without a choice
    for (const Case& c : cases) {
        fakeActivePack = c.activePack;
        EXPECT_EQ(build(), "[PC TexPack] no XQBE7K/XQB*/all folder under Load/Textures\n") << c.activePack;
        EXPECT_STREQ(texturePackStatus(), c.status);
        EXPECT_FALSE(texpack::replacementIndex().active);
    }
}

TEST_F(TexturePackIndexTest, PackWithoutTextureFilesStaysInactive) {
    struct Case {
        const char* activePack;
        const char* status;
    };
    const Case cases[] = {{"", "no tex1_* files in Load/Textures"}, {"Mine", "no tex1_* files in Mine"}};
    // The extension fits but the tex1_ prefix is missing, so the folder is walked and yields
    // nothing.
    touch("mine/readme.png");
    for (const Case& c : cases) {
        fakeActivePack = c.activePack;
        const std::string pack = *c.activePack ? std::string(", pack ") + c.activePack : std::string();
        // The warning about compressed formats depends on the GPU and appears even with nothing
        // indexed. The "only N textures" warning is not printed for zero names.
        EXPECT_EQ(build(withTextureFormats(false, false)),
                  "[PC TexPack] 1 folder(s)" + pack +
                      ", 0 base names indexed\n"
                      "[PC TexPack] WARNING: no BC7/S3TC on this GPU; compressed DDS will be decoded on the CPU "
                      "(RGBA8, 4x the VRAM)\n");
        EXPECT_STREQ(texturePackStatus(), c.status);
        EXPECT_FALSE(texpack::replacementIndex().active);
    }
}

TEST_F(TexturePackIndexTest, StatusNamesWhereCompressedFilesGo) {
    for (const char* name : {"tex1_a.dds", "tex1_b.png", "tex1_c.png", "tex1_d.png", "tex1_e.png"}) {
        touch(std::string("mine/") + name);
    }
    struct Case {
        bool bptc, s3tc;
        const char* status;
    };
    // The status promises DDS on the GPU just for the case with both formats, while the printed
    // warning below needs both to be absent.
    const Case cases[] = {
        {true, true, "5 textures indexed (1 dds, 4 png), DDS on GPU"},
        {true, false, "5 textures indexed (1 dds, 4 png), DDS decoded on CPU (no BC7 on GPU)"},
        {false, true, "5 textures indexed (1 dds, 4 png), DDS decoded on CPU (no BC7 on GPU)"},
        {false, false, "5 textures indexed (1 dds, 4 png), DDS decoded on CPU (no BC7 on GPU)"},
    };
    for (const Case& c : cases) {
        // The index is not cleared between rounds, so the unchanged counts also show that a build
        // starts over instead of adding to the previous one.
        const std::string out = build(withTextureFormats(c.bptc, c.s3tc));
        EXPECT_EQ(out.find("only"), std::string::npos) << out;  // five names are a complete pack
        EXPECT_EQ(out.find("no BC7/S3TC") != std::string::npos, !c.bptc && !c.s3tc) << out;
        EXPECT_STREQ(texturePackStatus(), c.status);
    }
}

TEST_F(TexturePackIndexTest, LinkedFilesAndFoldersAreNotIndexed) {
    touch("mine/tex1_a.png");
    touch("outside/tex1_b.png");
    std::error_code error;
    // A relative link target would be resolved from the link's own folder, so the target goes
    // through path(). The second link is tried only if the first succeeded; otherwise its result
    // would overwrite the error.
    std::filesystem::create_symlink(path("Load/Textures/outside/tex1_b.png"), "Load/Textures/mine/tex1_c.png", error);
    if (!error)
        std::filesystem::create_directory_symlink(path("Load/Textures/outside"), "Load/Textures/mine/linked", error);
    if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
    // Choosing "mine" keeps the sibling folder "outside" from being walked directly, so tex1_b
    // could only get in through a link.
    fakeActivePack = "mine";
    build();
    EXPECT_EQ(baseNames(), (std::vector<std::string>{"tex1_a"}));
}

TEST_F(TexturePackIndexTest, LongPackNameIsCutToTheStatusField) {
    // The folder must exist, or the status would be about Load/Textures instead of the pack.
    ASSERT_TRUE(platform::createDirectories("Load/Textures"));
    const std::string name(300, 'p');
    fakeActivePack = name;
    build();
    // "pack folder " and the name make 312 characters, and the status keeps the first
    // kTexturePackStatusLength of them, losing the "not found" ending.
    EXPECT_EQ(std::string(texturePackStatus()), ("pack folder " + name).substr(0, kTexturePackStatusLength));
}

// What the settings pages are told: whether the configured pack loaded, failed or was never tried.
TEST_F(TexturePackIndexTest, TheRendererReportsThePackItTriedAndWhetherItLoaded) {
    touch("mine/tex1_a.png");
    struct Case {
        bool on;
        const char* pack;
        bool loaded, failed;
        const char* loader;
    };
    // Being switched off counts as neither loaded nor failed, and the configured pack is then
    // reported as an empty name.
    const Case cases[] = {
        {false, "mine", false, false, "off"},
        {true, "elsewhere", false, true, "pack folder elsewhere not found"},
        {true, "mine", true, false, "1 textures indexed (0 dds, 1 png)"},
    };
    for (const Case& c : cases) {
        fakeSwitch = c.on;
        fakeActivePack = c.pack;
        build();
        const texpack::RendererStatus status = texpack::rendererStatus();
        EXPECT_EQ(status.loaded, c.loaded) << c.pack;
        EXPECT_EQ(status.failed, c.failed) << c.pack;
        EXPECT_EQ(status.pack, c.on ? c.pack : "") << c.pack;
        EXPECT_STREQ(status.loader, c.loader);
        // The counters are unsigned, so a zero sum means that none of the three has moved:
        // building the index replaces no texture.
        EXPECT_EQ(status.replaced + status.notInPack + status.failedTextures, 0u);
    }
}

}  // namespace
}  // namespace ambrel::gl
