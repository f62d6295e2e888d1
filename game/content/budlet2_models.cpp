/*
 * Turns entries of the second game's archives into model and portrait files under "Load", skipping
 * outputs at least as new as the model archive. The two passes run one after the other, and each
 * decompresses its archive only when it meets the first stale output, then keeps it for the
 * remaining jobs. A job that throws is logged and the next one still runs. Output paths are
 * relative, so the working directory must be the game folder.
 */
#include "game/content/budlet2_models.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "game/content/content_source.h"
#include "game/content/importers/budlet2_assets.h"
#include "game/content/importers/j3d_bytes.h"
#include "game/content/importers/j3d_hd_models.h"
#include "game/content/importers/j3d_model.h"
#include "game/content/importers/j3d_texture.h"
#include "game/content/importers/rarc_archive.h"
#include "game/content/importers/yaz0.h"
#include "platform/crc32.h"
#include "platform/files.h"

namespace ambrel {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct ModelJob {
    const char* source;
    const char* folder;
    const char* file;
    void (*build)(const j3d::Model&, const std::string&);
};

constexpr ModelJob kModelJobs[] = {
    {"velko3.bmd", "Duffo", "duffo.ahm", j3d::buildCaptain},
    {"syatyou.bmd", "Budlet2", "president.ahm", j3d::buildCaptain},
    {"budl_p2_white.bmd", "Budlet2", "budl_white.ahm", j3d::buildBudlet},
    {"budl_p2_black.bmd", "Budlet2", "budl_purple.ahm", j3d::buildBudlet},
    {"budl_grumpling.bmd", "Budlet2", "sprigling.ahm", j3d::buildSprigling},
};

struct PortraitJob {
    const char* entry;
    const char* name;
};

constexpr PortraitJob kPortraitJobs[] = {
    {"president.bti", "coop_portrait_president"},
    {"wp_l64.bti", "coop_portrait_budl_white"},
    {"blp_l64.bti", "coop_portrait_budl_purple"},
};

// In order of preference: screenArchive takes the first language folder that has the file.
constexpr const char* kLanguages[] = {"eng", "spa", "fre", "ger", "ita", "jpn"};
// The most a stored deflate block can hold, as its length field has 16 bits.
constexpr std::size_t kStoredBlock = 65535;
// The largest prime below 65536, which Adler-32 prescribes.
constexpr std::uint32_t kAdlerModulus = 65521;

// Copied character by character because u8string gives a char8_t string from C++20 on, which does
// not convert to std::string.
std::string utf8(const fs::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Up to date: a regular file written no earlier than the second game's data.
bool upToDate(const fs::path& output, fs::file_time_type dataTime) {
    // The error-code overloads matter: the callers ask outside their try blocks, so an exception
    // here would end the whole pass. A failed query counts as stale and costs a rebuild.
    std::error_code error;
    if (!fs::is_regular_file(output, error)) return false;
    const fs::file_time_type written = fs::last_write_time(output, error);
    return !error && written >= dataTime;
}

Bytes readWhole(const fs::path& path) {
    const std::optional<Bytes> bytes = platform::readFile(utf8(path));
    if (!bytes) hdmodels::throwError("Could not read " + utf8(path) + ".");
    return *bytes;
}

fs::path screenArchive(const fs::path& assets) {
    for (const char* language : kLanguages) {
        const fs::path candidate = assets / "new_screen" / language / "res_ground.szs";
        std::error_code error;
        if (fs::exists(candidate, error)) return candidate;
    }
    // With no candidate present the English path is returned all the same; the read in
    // buildPortraits then fails and reports it.
    return assets / "new_screen" / "eng" / "res_ground.szs";
}

// Most significant byte first, as PNG fields and the zlib checksum need: 0x01020304 is written 01
// 02 03 04.
void put32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

// The length counts the data alone while the CRC covers type and data, hence the joined copy.
// `type` must have four characters.
void chunk(Bytes& out, const char* type, const Bytes& data) {
    put32(out, std::uint32_t(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, crc32(typed.data(), typed.size()));
}

void buildModels(const fs::path& archivePath, fs::file_time_type dataTime) {
    std::optional<Bytes> archive;
    for (const ModelJob& job : kModelJobs) {
        // Forward slashes on every host: the path is logged as it is written.
        const std::string output = std::string("Load/Models/") + job.folder + "/" + job.file;
        if (upToDate(fs::path(output), dataTime)) continue;
        try {
            // If reading or unpacking throws, `archive` stays empty, so the next stale job tries
            // again and logs its own failure.
            if (!archive) {
                std::printf("[HD Models] Budlet 2 found: building its models from %s\n", utf8(archivePath).c_str());
                archive = j3d::decompressYaz0(readWhole(archivePath));
            }
            const j3d::Model model = j3d::readModel(j3d::readRarcFile(*archive, job.source));
            job.build(model, output);
        } catch (const std::exception& error) {
            std::printf("[HD Models] Budlet 2 %s: %s\n", job.source, error.what());
        }
    }
}

void buildPortraits(const fs::path& assets, fs::file_time_type dataTime) {
    const fs::path screens = screenArchive(assets);
    std::optional<Bytes> archive;
    for (const PortraitJob& job : kPortraitJobs) {
        const std::string output = std::string("Load/Art/") + job.name + ".png";
        if (upToDate(fs::path(output), dataTime)) continue;
        try {
            if (!archive) {
                const std::optional<Bytes> file = platform::readFile(utf8(screens));
                if (!file) hdmodels::throwError("No res_ground.szs in " + utf8(assets) + ".");
                archive = j3d::decompressYaz0(*file);
            }
            const Bytes bti = j3d::readRarcFile(*archive, job.entry);
            // The furthest header field read below takes bytes 28 to 31, so at least 32 bytes must
            // be there.
            if (bti.size() < 32) hdmodels::throwError("Truncated BTI.");
            const AhmTexture image =
                j3d::decodeTexture(bti, j3d::readU32(bti, 28), bti[0], j3d::readU16(bti, 2), j3d::readU16(bti, 4));
            const Bytes png = encodePortraitPng(image);
            platform::createDirectories("Load/Art");  // a failure shows as the write's
            // Replaced in one step, so that a failed write never leaves half a portrait behind.
            if (!platform::replaceFile(output, png.data(), png.size()))
                hdmodels::throwError("Could not write " + output + ".");
            std::printf("[HD Models] wrote %s (%dx%d)\n", output.c_str(), int(image.width), int(image.height));
        } catch (const std::exception& error) {
            std::printf("[HD Models] Budlet 2 %s: %s\n", job.entry, error.what());
        }
    }
}

}  // namespace

// `image.rgba` must hold width x height x 4 bytes, as the rows are copied without a check.
std::vector<std::uint8_t> encodePortraitPng(const AhmTexture& image) {
    Bytes raw;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        // Each PNG row starts with its filter type, 0 for none. A 64x64 image thus gives 64 x 257
        // = 16448 raw bytes.
        raw.push_back(0);
        const auto row = image.rgba.begin() + std::ptrdiff_t(std::size_t{y} * image.width * 4);
        raw.insert(raw.end(), row, row + std::ptrdiff_t(std::size_t{image.width} * 4));
    }
    Bytes zlib = {0x78, 0x01};
    std::size_t at = 0;
    // Runs at least once, so that even an empty image gets a final block. 70000 raw bytes become a
    // block of 65535 and a last one of 4465.
    do {
        const std::size_t length = std::min(kStoredBlock, raw.size() - at);
        const bool last = at + length == raw.size();
        // Block header: the final flag with block type 0, then the length and its complement, low
        // byte first. For 16448 (0x4040) the last four bytes are 40 40 BF BF.
        zlib.insert(zlib.end(), {std::uint8_t(last ? 1 : 0), std::uint8_t(length), std::uint8_t(length >> 8),
                                 std::uint8_t(~length), std::uint8_t(~length >> 8)});
        zlib.insert(zlib.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + length));
        at += length;
    } while (at < raw.size());
    // Adler-32 runs over the uncompressed bytes, filter bytes included. The sum b adds the already
    // updated a, so the order of the two lines counts: a single byte 0x61 gives 98 in both.
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % kAdlerModulus;
        b = (b + a) % kAdlerModulus;
    }
    put32(zlib, b << 16 | a);
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32(header, image.width);
    put32(header, image.height);
    // 8 bits per channel, colour type 6 (RGBA), then the standard compression and filter methods
    // and no interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlib);
    chunk(png, "IEND", {});
    return png;
}

void buildBudlet2Models() {
    const fs::path archive = findBudlet2Assets();
    if (archive.empty()) return;
    std::error_code error;
    // On an error this returns the earliest possible time, so existing outputs count as current
    // and only absent ones are built.
    const fs::file_time_type dataTime = fs::last_write_time(archive, error);
    buildModels(archive, dataTime);
    // Four steps up from the archive file: for "x/a/b/c/file" this gives "x", the folder in which
    // "new_screen" is looked for.
    buildPortraits(archive.parent_path().parent_path().parent_path().parent_path(), dataTime);
}

}  // namespace ambrel
