/*
 * Checks whether a folder holds a usable set of game assets, loads the area pictures from a data
 * folder, and computes the zoom, pan and cross-fade of a slide show. The show's state belongs to
 * the caller: startSlideShow fills it, advanceSlideShow moves its clock, and slideBlend and
 * slideView turn clock and motion into progress, opacity and a texture rectangle. The same random
 * state must be passed along, since each new motion advances it.
 */
#include "launcher/hub/installed_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/shell/paths/path_text.h"
#include "maplib/gameformats/texture_decode.h"

namespace budlet::launcher {
namespace fs = std::filesystem;
namespace {

// The archives every edition carries, then those of the European and of the USA data.
constexpr std::array<const char*, 16> kArchives = {
    "tekis", "bosses", "tekipara", "tekikey",    "ufopartsbin", "bridges",   "gates", "bomb",
    "rope",  "water",  "fl_water", "pelletsbin", "budlhead",    "effshapes", "weeds", "goal"};
constexpr std::array<const char*, 5> kEuropeanArchives = {"blo__eng", "blo__fre", "blo__ger", "blo__spa", "blo__ita"};
constexpr std::array<const char*, 2> kUsaArchives = {"blo_eng", "plants"};

// The error_code overload makes an unreadable or missing path answer false instead of throwing.
bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}
bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}
// An archive counts only when both its .arc and its .dir are there.
template <std::size_t N>
bool hasPairs(const fs::path& archives, const std::array<const char*, N>& names) {
    for (const char* name : names) {
        if (!isFile(archives / (std::string(name) + ".arc")) || !isFile(archives / (std::string(name) + ".dir"))) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool hasValidAssets(const fs::path& folder) {
    const fs::path assets = folder / "assets";
    if (!isFile(assets / ".budlet-assets") || !isFolder(assets / "dataDir") ||
        !isFile(assets / "dataDir" / "parms" / "gamePrms.bin")) {
        return false;
    }
    const fs::path archives = assets / "dataDir" / "archives";
    if (!hasPairs(archives, kArchives)) return false;
    // The ger_tex folder decides the edition: with it all five European archives are required,
    // without it the USA pair.
    if (isFolder(assets / "dataDir" / "screen" / "ger_tex")) return hasPairs(archives, kEuropeanArchives);
    return hasPairs(archives, kUsaArchives);
}

namespace {

::RgbaImage loadBti(const fs::path& folder, const char* name) {
    ::RgbaImage image;
    const std::string path = ambrel::paths::utf8Text(folder / (std::string(name) + ".bti")).value_or(std::string{});
    if (path.empty() || !loadBtiFile(path, image)) return {};
    return image;
}

}  // namespace

// Takes the folder that directly contains screen. Pictures that fail to load are skipped, so a
// snapshot's index does not tell which area it shows.
AreaPictures loadAreaSnapshots(const fs::path& data) {
    AreaPictures pictures;
    if (data.empty()) return pictures;
    fs::path screen = data / "screen" / "eng_tex";
    if (!isFolder(screen)) screen = data / "screen" / "otona_tex";
    if (!isFolder(screen)) return pictures;
    pictures.worldMap = loadBti(screen, "w_map");
    for (const char* name : {"fo_snap", "ya_snap", "ga_snap", "pr_snap", "ca_snap"}) {
        ::RgbaImage snap = loadBti(screen, name);
        if (!snap.empty()) pictures.snapshots.push_back(std::move(snap));
    }
    pictures.sun = loadBti(screen, "sun_64");
    pictures.hasSnapshots = !pictures.worldMap.empty() || !pictures.snapshots.empty();
    return pictures;
}

SlideMotion nextSlideMotion(std::uint32_t& s) {
    const auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result stays
        // below 1.
        return static_cast<float>(s >> 8) / 16777216.0f;
    };
    const float u1 = next(), u2 = next(), u3 = next();
    SlideMotion m;
    if (u1 < 0.5f) {
        m.zoomStart = 1.04f + 0.06f * u2;
        m.zoomEnd = 1.16f + 0.08f * u3;
    } else {
        m.zoomStart = 1.16f + 0.08f * u2;
        m.zoomEnd = 1.04f + 0.06f * u3;
    }
    const float angle = 6.28318530718f * next();
    m.panStartX = 0.8f * std::cos(angle);
    m.panStartY = 0.8f * std::sin(angle);
    // The pan ends opposite its start, crossing the picture's centre at progress 0.5.
    m.panEndX = -m.panStartX;
    m.panEndY = -m.panStartY;
    return m;
}

void startSlideShow(SlideShow& show, std::uint32_t& state) {
    show.current = nextSlideMotion(state);
    show.next = nextSlideMotion(state);
    show.clock = 2.5f;
    show.index = 0;
}

void advanceSlideShow(SlideShow& show, float frameTime, std::size_t count, std::uint32_t& state) {
    if (count == 0) return;
    show.clock += frameTime;
    if (show.clock >= 10.0f) {
        show.index = (show.index + 1) % count;
        // The incoming slide began at clock 7.5, so at 10 it is 2.5 in; subtracting 7.5 keeps its
        // progress and avoids a jump. A clock of 10.1 becomes 2.6.
        show.current = show.next;
        show.next = nextSlideMotion(state);
        show.clock -= 7.5f;
    }
}

float smoothstep01(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

// With a = 1, b = 2 and zoom 1.25, the half extents are 0.2 and 0.4. Zoom above 1 and pan within
// 0.8 keep the rectangle inside 0..1.
SlideView slideView(const SlideMotion& m, float progress, float a, float b) {
    const float zoom = m.zoomStart + (m.zoomEnd - m.zoomStart) * progress;
    const float eu = (a < b ? a / b : 1.0f) / zoom / 2;
    const float ev = (a < b ? 1.0f : b / a) / zoom / 2;
    const float cu = 0.5f + (0.5f - eu) * (m.panStartX + (m.panEndX - m.panStartX) * progress);
    const float cv = 0.5f + (0.5f - ev) * (m.panStartY + (m.panEndY - m.panStartY) * progress);
    return {cu - eu, cv - ev, cu + eu, cv + ev};
}

SlideBlend slideBlend(float clock) {
    SlideBlend b;
    b.currentProgress = smoothstep01(clock / 12.5f);
    if (clock > 7.5f) {
        // Dividing by 12.5, as for the current slide, makes progress match across the switch;
        // opacity reaches 1 at clock 10, just when the slides swap.
        b.nextProgress = smoothstep01((clock - 7.5f) / 12.5f);
        b.nextOpacity = smoothstep01((clock - 7.5f) / 2.5f);
    }
    return b;
}

}  // namespace budlet::launcher
