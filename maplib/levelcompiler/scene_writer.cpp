/*
 * Edits the base stage's scene text in memory and hands the result over as the compiled map's
 * scene. writeScene drives the work: it reads the base, requires a map_file entry, points that at
 * the model and then runs sunPass and, for a map with non-default light or fog settings,
 * colourPass. The passes share nothing but the text itself, which they change in place or rebuild
 * line by line. The caller's buffer is assigned after the last pass, so every early return comes
 * before it is touched.
 */
#include "maplib/levelcompiler/scene_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "maplib/document/text_table.h"

namespace ambrel {

namespace {

// Replaces from `at` up to the next line feed (or the end) by the replacement.
void replaceToLineEnd(std::string& text, std::size_t at, const std::string& replacement) {
    // The line feed itself stays, so the line count does not change; a carriage return before it
    // is replaced along with the rest.
    const std::size_t end = text.find('\n', at);
    text.replace(at, (end == std::string::npos ? text.size() : end) - at, replacement);
}

// Rewrites only the keys a block already has; a missing key is skipped, not added.
void sunPass(std::string& text, const std::string& direction, const std::string& position) {
    const char* const keys[4] = {"type", "attach", "direction", "position"};
    const std::string values[4] = {"1", "0", direction, position};
    for (std::size_t v = text.find("light 0 {"); v != std::string::npos; v = text.find("light 0 {", v + 1)) {
        // With no closing brace after this point, no later block can have one either, so the whole
        // pass ends.
        if (text.find('}', v) == std::string::npos) return;
        for (int k = 0; k < 4; ++k) {
            // Looked up again for each key, because the previous replacement may have changed the
            // text's length and moved the brace. A key found at or past the brace belongs to
            // something after this block and is left alone.
            const std::size_t close = text.find('}', v);
            const std::size_t at = text.find(keys[k], v);
            if (at == std::string::npos || close == std::string::npos || at >= close) continue;
            replaceToLineEnd(text, at, std::string(keys[k]) + "  " + values[k]);
        }
    }
}

int roundChannel(float v) {
    const float r = std::round(v);
    // The negated test also sends NaN to 0, so the cast only sees values from 1 to 255.
    if (!(r > 0)) return 0;
    return r > 255 ? 255 : static_cast<int>(r);
}

std::string_view leadingSpace(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
    return line.substr(0, n);
}

// Follows the nesting with a stack of block headers; the innermost one decides whether a line is a
// light colour, an ambient colour or a fog distance. Lines that do not parse are copied unchanged.
void colourPass(std::string& text, const MapDef& def) {
    std::string result;
    std::vector<std::string> stack;
    std::size_t start = 0;
    // The views below point into text, so text must stay untouched until the loop is over; the
    // output grows in result instead.
    const std::string_view all(text);
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view line = all.substr(start, end - start);
        start = end + 1;
        const std::string_view indent = leadingSpace(line);
        const std::string_view trimmed = line.substr(indent.size());
        const std::string current = stack.empty() ? std::string() : stack.back();
        std::string out(line);
        char buffer[96];
        const bool inLight = current.rfind("light 0", 0) == 0;
        const bool inAmbient = current.rfind("ambient", 0) == 0;
        if (trimmed.rfind("colour", 0) == 0 && (inLight || inAmbient)) {
            int v[4] = {0, 0, 0, 0};
            const std::string rest(trimmed.substr(6));
            const int n = std::sscanf(rest.c_str(), "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]);
            if (n >= 3) {
                // The tint applies to the light only, while brightness applies to both. With
                // brightness 1.5 and tint 128, a light channel of 200 becomes 300, then 150.6, and
                // is written as 151; the same ambient channel is capped at 255.
                for (int c = 0; c < 3; ++c) {
                    float scaled = static_cast<float>(v[c]) * def.brightness;
                    if (inLight) scaled = scaled * (static_cast<float>(def.tint[c]) / 255.0f);
                    v[c] = roundChannel(scaled);
                }
                // The indent is a view without a terminating zero, so its length is passed along.
                // The fourth number is carried over unscaled, or written as 0 when the line had
                // three.
                std::snprintf(buffer, sizeof buffer, "%.*scolour  %d %d %d %d", static_cast<int>(indent.size()),
                              indent.data(), v[0], v[1], v[2], n >= 4 ? v[3] : 0);
                out = buffer;
            }
        } else if (trimmed.rfind("dist", 0) == 0 && current.rfind("fog", 0) == 0) {
            float a = 0, b = 0;
            const std::string rest(trimmed.substr(4));
            if (std::sscanf(rest.c_str(), "%f %f", &a, &b) == 2) {
                std::snprintf(buffer, sizeof buffer, "%.*sdist  %.2f %.2f", static_cast<int>(indent.size()),
                              indent.data(), static_cast<double>(a * def.fog), static_cast<double>(b * def.fog));
                out = buffer;
            }
        }
        const std::size_t open = trimmed.find('{');
        // The stack changes after the line has been handled, so a header line is judged by the
        // block around it. A line that opens and closes a block pushes and pops, leaving the stack
        // as it was.
        if (open != std::string_view::npos) stack.emplace_back(trimmed.substr(0, open));
        if (trimmed.find('}') != std::string_view::npos && !stack.empty()) stack.pop_back();
        result += out;
        result += '\n';
    }
    text = std::move(result);
}

}  // namespace

bool writeScene(const MapDef& def, const MapAssetReader& read, const std::string& modelName,
                std::vector<std::uint8_t>& scene, std::string& error) {
    std::vector<std::uint8_t> bytes;
    // An empty file is treated like one that could not be read.
    if (!read(def.baseStage, bytes) || bytes.empty()) {
        error = std::string(tr("falta ")) + def.baseStage + tr(" (en assets/dataDir)");
        return false;
    }
    std::string text(bytes.begin(), bytes.end());
    const std::size_t mapFile = text.find("map_file");
    if (mapFile == std::string::npos) {
        error = def.baseStage + tr(" no es un .ini de escena (no tiene map_file)");
        return false;
    }
    replaceToLineEnd(text, mapFile, "map_file\t\t" + modelName);

    char direction[64];
    std::snprintf(direction, sizeof direction, "%g %g %g", static_cast<double>(def.sunDir[0]),
                  static_cast<double>(def.sunDir[1]), static_cast<double>(def.sunDir[2]));
    char position[64];
    // The sun is placed 100,000 units against its direction: a direction y of -0.5 gives a
    // position y of 50000.00.
    const float px = -def.sunDir[0] * 100000.0f;
    const float py = -def.sunDir[1] * 100000.0f;
    const float pz = -def.sunDir[2] * 100000.0f;
    std::snprintf(position, sizeof position, "%.2f %.2f %.2f", static_cast<double>(px), static_cast<double>(py),
                  static_cast<double>(pz));
    sunPass(text, direction, position);

    // With default values the pass is skipped, which keeps the base's colour and fog lines exactly
    // as they were written instead of reformatting them.
    const bool neutral =
        def.brightness == 1.0f && def.fog == 1.0f && def.tint[0] == 255 && def.tint[1] == 255 && def.tint[2] == 255;
    if (!neutral) colourPass(text, def);
    scene.assign(text.begin(), text.end());
    return true;
}

}  // namespace ambrel
