/*
 * Walks the chosen pack folders on disk and fills the replacement index, which maps a base name to
 * the paths found for it. The build resets the index, asks the installed catalogue for the switch
 * and the pack, turns matching packs into root folders, walks each root and words the status line
 * that the renderer status hands on. The catalogue has to be installed before the build, because
 * with empty entries the switch reads as off and nothing is scanned. Index, catalogue and status
 * text are shared state without locking.
 */
#include "game/gx/textures/texture_pack_index.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "platform/files.h"
#include "platform/link_info.h"

namespace ambrel::gl {

namespace {

constexpr std::string_view kBaseNamePrefix = "tex1_";
constexpr std::string_view kMipMarker = "_mip";
constexpr std::string_view kArbMarker = "_arb";
constexpr std::string_view kVariant1080 = "hd-1080p";  // resolution variants hold game-id folders
constexpr std::string_view kVariant4k = "hd-4k";
constexpr std::size_t kCompletePackMinimum = 5;  // fewer names than this suggest a partial pack

// Its function pointers start null, so each use below tests its pointer before the call.
TexturePackCatalogue catalogue;

std::string lowerCase(std::string_view text) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// True for empty text as well, so the caller has to test for that itself.
bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

enum class PackFile { None, Dds, Png };

PackFile packFileKind(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return PackFile::None;
    // The extension runs from the last dot and includes it: "a.PNG" is a Png, while "a.png.bak"
    // gives ".bak" and None.
    const std::string extension = lowerCase(fileName.substr(dot));
    if (extension == ".dds") return PackFile::Dds;
    if (extension == ".png") return PackFile::Png;
    return PackFile::None;
}

// Status texts longer than the field are cut.
[[gnu::format(gnu_printf, 1, 2)]] void setStatus(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    // The status is a reference to an array, so sizeof yields its full 161 bytes: 160 characters
    // and the terminator.
    std::vsnprintf(texturePackStatus(), sizeof texturePackStatus(), format, args);
    va_end(args);
}

struct Walk {
    texpack::ReplacementIndex& index;

    void addFile(const std::string& path, const std::string& fileName) {
        const PackFile kind = packFileKind(fileName);
        if (kind == PackFile::None) return;
        const std::string base = replacementBaseName(fileName);
        // Unlike the extension, the prefix is matched with its case: "Tex1_a.png" is skipped.
        if (!base.starts_with(kBaseNamePrefix)) return;
        // Files that share a base name collect here in walk order. "tex1_a.dds" and
        // "tex1_a_mip1.dds" make one name with two paths, yet count as two DDS files.
        index.files[base].push_back(path);
        ++(kind == PackFile::Dds ? index.ddsFiles : index.pngFiles);
    }

    // Depth first, links neither followed nor indexed; a folder that cannot be read lists empty.
    void folder(const std::string& path) {
        for (const std::string& name : platform::listDirectory(path)) {
            const std::string child = platform::joinPath(path, name);
            // Not following links also keeps a link to a parent folder from making the recursion
            // endless.
            switch (platform::entryKindNoFollow(child)) {
                case platform::EntryKind::Directory:
                    folder(child);
                    break;
                case platform::EntryKind::File:
                    addFile(child, name);
                    break;
                default:
                    break;
            }
        }
    }
};

// With no active pack every scanned pack becomes a root except the two resolution variants;
// otherwise only packs whose name matches, ignoring case. The order of the roots is the
// catalogue's, and it carries over to the paths listed under each base name.
std::vector<std::string> findRoots(const std::string& packsFolder, const std::string& activePack) {
    std::vector<std::string> roots;
    if (!catalogue.scanPacks) return roots;
    const std::string wanted = lowerCase(activePack);
    for (const TexturePackFolder& pack : catalogue.scanPacks(packsFolder)) {
        if (!activePack.empty() && wanted != lowerCase(pack.name)) continue;
        if (pack.name == kVariant1080 || pack.name == kVariant4k) {
            // A variant counts only when chosen by name, so its files do not join those of other
            // packs under the same base names.
            if (activePack.empty()) continue;
            for (const std::string& name : platform::listDirectory(pack.path)) {
                const std::string child = platform::joinPath(pack.path, name);
                // A variant contributes its game-id subfolders, not itself; without the game-id
                // test it yields no roots.
                if (catalogue.isGameIdFolder && catalogue.isGameIdFolder(name) &&
                    platform::entryKindNoFollow(child) == platform::EntryKind::Directory) {
                    roots.push_back(child);
                }
            }
        } else {
            roots.push_back(pack.path);
        }
    }
    return roots;
}

}  // namespace

void setTexturePackCatalogue(const TexturePackCatalogue& installed) { catalogue = installed; }
const TexturePackCatalogue& texturePackCatalogue() { return catalogue; }

bool texturePacksSwitchedOn() { return catalogue.switchOn && catalogue.switchOn(); }

std::string replacementBaseName(std::string_view fileName) {
    if (packFileKind(fileName) == PackFile::None) return {};
    std::string base(fileName.substr(0, fileName.rfind('.')));
    const std::size_t mip = base.rfind(kMipMarker);
    if (mip != std::string::npos) {
        const std::string_view level = std::string_view(base).substr(mip + kMipMarker.size());
        // Only digits up to the end count as a level: "tex1_a_mip2" becomes "tex1_a", but
        // "tex1_a_mip1_arb" keeps its "_mip1" and loses just "_arb".
        if (!level.empty() && allDigits(level)) base.resize(mip);
    }
    const std::size_t arb = base.rfind(kArbMarker);
    if (arb != std::string::npos) base.erase(arb, kArbMarker.size());
    return base;
}

void buildTexturePackIndex(const GlCapabilities& caps) {
    texpack::ReplacementIndex& index = texpack::replacementIndex();
    // Cleared before any early return, so a rebuild never leaves names from the previous pack
    // behind.
    index = texpack::ReplacementIndex{};
    if (!texturePacksSwitchedOn()) {
        std::printf("[PC TexPack] off\n");
        setStatus("off");
        return;
    }
    const std::string activePack = catalogue.activePackName ? catalogue.activePackName() : std::string();
    // Set only past the switch test: a missing folder or an empty pack is then reported as failed,
    // while "off" is not.
    index.tried = true;
    index.pack = activePack;

    const std::string packsFolder = kTexturePackFolder;
    if (!platform::directoryExists(packsFolder)) {
        std::printf("[PC TexPack] Load/Textures not found under %s\n", platform::currentDirectory().c_str());
        setStatus("Load/Textures not found");
        return;
    }

    const std::vector<std::string> roots = findRoots(packsFolder, activePack);
    if (roots.empty()) {
        std::printf("[PC TexPack] no XQBE7K/XQB*/all folder under %s\n", packsFolder.c_str());
        setStatus("pack folder %s not found", activePack.empty() ? "XQB*" : activePack.c_str());
        return;
    }

    Walk walk{index};
    for (const std::string& root : roots) walk.folder(root);

    const std::size_t names = index.baseNames();
    // A single name is enough to activate the pack; the small-pack warning further down changes
    // nothing but the console output.
    index.active = names > 0;
    const std::string packPart = activePack.empty() ? std::string() : ", pack " + activePack;
    std::printf("[PC TexPack] %zu folder(s)%s, %zu base names indexed\n", roots.size(), packPart.c_str(), names);
    if (names > 0 && !activePack.empty()) std::printf("[PC TexPack] active pack: %s\n", activePack.c_str());
    if (!caps.gpuHasBptc && !caps.gpuHasS3tc) {
        std::printf(
            "[PC TexPack] WARNING: no BC7/S3TC on this GPU; compressed DDS will be decoded on the CPU (RGBA8, 4x the "
            "VRAM)\n");
    }

    if (names == 0) {
        setStatus("no tex1_* files in %s", activePack.empty() ? "Load/Textures" : activePack.c_str());
        return;
    }
    if (names < kCompletePackMinimum) {
        std::printf("[PC TexPack] WARNING: only %zu textures indexed; is this a complete pack?\n", names);
    }
    // The suffix concerns DDS files only, so a pack of 12 PNG textures reads "12 textures indexed
    // (0 dds, 12 png)".
    const char* suffix = index.ddsFiles == 0                  ? ""
                         : caps.gpuHasBptc && caps.gpuHasS3tc ? ", DDS on GPU"
                                                              : ", DDS decoded on CPU (no BC7 on GPU)";
    setStatus("%zu textures indexed (%zu dds, %zu png)%s", names, index.ddsFiles, index.pngFiles, suffix);
}

}  // namespace ambrel::gl

namespace ambrel::texpack {

RendererStatus rendererStatus() {
    const ReplacementIndex& index = replacementIndex();
    RendererStatus status;
    status.loaded = index.active;
    status.failed = index.tried && !index.active;
    status.pack = index.pack;
    // Points into the shared status buffer instead of copying it, so the text changes with the
    // next build.
    status.loader = gl::texturePackStatus();
    status.replaced = index.replacedCount;
    status.notInPack = index.notInPackCount;
    status.failedTextures = index.failedCount;
    return status;
}

}  // namespace ambrel::texpack
