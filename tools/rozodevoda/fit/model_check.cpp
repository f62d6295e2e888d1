/*
 * Turns a fitted model into textured parts and a list of graded messages. Triangles are grouped by
 * material, and each group gets its texture first, because the packing that follows copies from
 * these finished textures. When the groups would need more than 8 parts, the smallest are merged
 * into one shared image and their uv moved into its cells. The checks come last, since the part
 * count and the packing decide some of their messages. Triangle t owns the vertices 3t to 3t + 2
 * throughout, which ties the fit, the groups and the parts together.
 */
#include "tools/rozodevoda/fit/model_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "maplib/image/image_ops.h"
#include "tools/rozodevoda/import/maker_language.h"

namespace mm {
namespace {

// The triangles of one material index, with the texture they are drawn with. An index outside the
// material list still forms its own group; materialOf clamps it when the material is looked up.
struct Group {
    std::int32_t material = 0;
    std::vector<std::size_t> tris;
    RgbaImage texture;
    bool repeats = false;
    // Runs parallel to `tris`, not to the model's triangles: entry i belongs to tris[i]. Empty
    // means the vertices keep their own uv.
    std::vector<std::array<float, 2>> paletteUv;  // per triangle, when vertex colours were baked
};

// Cuts the fraction off, so 0.5 gives 127 where roundByte gives 128.
std::uint8_t truncByte(float v) {
    if (v < 0.0f) return 0;
    if (v > 1.0f) return 255;
    return static_cast<std::uint8_t>(static_cast<int>(v * 255.0f));
}

std::uint8_t roundByte(float v) {
    if (v < 0.0f) return 0;
    if (v > 1.0f) return 255;
    return static_cast<std::uint8_t>(static_cast<int>(v * 255.0f + 0.5f));
}

// Opaque overwrites the alpha and mask makes it all or nothing; in any other mode it stays as it
// is. A cutoff of 0.5 becomes 127, so a pixel with alpha 127 turns to 255 and one with 126 to 0.
void applyAlpha(RgbaImage& image, const ImpMaterial& m) {
    const auto cutoff = static_cast<std::uint8_t>(static_cast<std::int64_t>(m.alphaCutoff * 255.0f) & 0xff);
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
        if (m.alphaMode == kAlphaOpaque) {
            image.pixels[i] = 255;
        } else if (m.alphaMode == kAlphaMask) {
            image.pixels[i] = image.pixels[i] >= cutoff ? 255 : 0;
        }
    }
}

// Picks the first source the material has: its image, then its vertex colours, then its plain base
// colour. An image therefore hides vertex colours, and only the vertex colour case fills
// `paletteUv`.
void buildTexture(Group& g, const ImpMaterial& m, const FitResult& fit, std::int32_t limit) {
    if (m.texture.width >= 1 && m.texture.height >= 1) {
        g.texture = downscaleImage(m.texture, limit, limit);
        for (std::size_t i = 0; i < g.texture.pixels.size(); ++i) {
            const float v = static_cast<float>(g.texture.pixels[i]) * m.baseColor[i % 4];
            // A base colour above 1 could push the product past 255, so it is capped before the
            // cast. A product that is not a number fails the comparison and becomes 0.
            g.texture.pixels[i] = static_cast<std::uint8_t>(v > 0.0f ? std::min(v, 255.0f) : 0.0f);
        }
        applyAlpha(g.texture, m);
        return;
    }
    if (m.vertexColors) {
        // Maps a packed colour to its palette slot. Slots are handed out in order of first use, so
        // the palette comes out the same for the same triangle order.
        std::unordered_map<std::uint32_t, std::uint32_t> index;
        std::vector<std::uint32_t> keys, triKey;
        for (std::size_t t : g.tris) {
            std::uint32_t key = 0;
            for (std::size_t c = 0; c < 4; ++c) {
                float sum = 0.0f;
                for (std::size_t k = 0; k < 3; ++k) sum += fit.verts[3 * t + k].color[c] * m.baseColor[c];
                // One flat colour per triangle, the mean of its corners. Dropping the low 3 bits
                // leaves 32 levels per channel and keeps the palette small: a mean of 0.5 gives
                // 127, stored as 120. Red ends up in the top byte and alpha in the lowest.
                key = (key << 8) | (truncByte(sum / 3.0f) & 0xF8u);
            }
            const auto [it, fresh] = index.try_emplace(key, static_cast<std::uint32_t>(keys.size()));
            if (fresh) keys.push_back(key);
            triKey.push_back(it->second);
        }
        // The palette is a square just large enough for its colours, at least 4 pixels wide: 17
        // colours give a side of 5, and the 8 pixels left over stay zero.
        const auto d = std::max<std::int32_t>(
            4, static_cast<std::int32_t>(std::ceil(std::sqrt(static_cast<double>(keys.size())))));
        g.texture.width = g.texture.height = d;
        g.texture.pixels.assign(static_cast<std::size_t>(d) * static_cast<std::size_t>(d) * 4, 0);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            std::uint8_t* px = &g.texture.pixels[4 * i];
            px[0] = static_cast<std::uint8_t>(keys[i] >> 24);
            px[1] = static_cast<std::uint8_t>(keys[i] >> 16);
            px[2] = static_cast<std::uint8_t>(keys[i] >> 8);
            px[3] = m.alphaMode != kAlphaOpaque ? static_cast<std::uint8_t>(keys[i]) : 255;
        }
        // All three corners get the same point, the centre of the palette pixel, so filtering does
        // not mix in its neighbours. Slot 7 in a palette of side 5 is column 2, row 1, at uv (0.5,
        // 0.3).
        for (std::uint32_t i : triKey) {
            const auto col = static_cast<float>(static_cast<std::int32_t>(i) % d);
            const auto row = static_cast<float>(static_cast<std::int32_t>(i) / d);
            g.paletteUv.push_back({(col + 0.5f) / static_cast<float>(d), (row + 0.5f) / static_cast<float>(d)});
        }
        return;
    }
    g.texture.width = g.texture.height = 4;
    g.texture.pixels.resize(64);
    for (std::size_t i = 0; i < 64; ++i) g.texture.pixels[i] = roundByte(m.baseColor[i % 4]);
    applyAlpha(g.texture, m);
}

// Rounds up: 21,845 triangles need one part, 21,846 need two, and none need none.
std::size_t partsFor(std::size_t triangles) { return (triangles + kPartTriangleLimit - 1) / kPartTriangleLimit; }

}  // namespace

CheckResult checkModel(const ImpModel& model, const FitResult& fit, const RefModel& reference,
                       const CheckSettings& settings) {
    CheckResult result;
    const auto message = [&](std::int32_t severity, std::string text) {
        result.checkNotes.push_back({severity, std::move(text)});
    };
    const std::size_t n = fit.verts.size() / 3;
    if (fit.verts.size() < 3) {
        message(2, say("No model loaded.", "No hay modelo."));
        return result;
    }
    // Taking at least 1 before subtracting keeps an empty list from wrapping the unsigned size;
    // the index is then 0.
    const auto lastMaterial = static_cast<std::int32_t>(std::max<std::size_t>(model.materials.size(), 1) - 1);
    const auto materialOf = [&](std::int32_t index) -> const ImpMaterial& {
        // Static because the lambda returns a reference, which must outlive the call.
        static const ImpMaterial kNone;
        if (model.materials.empty()) return kNone;
        return model.materials[static_cast<std::size_t>(std::clamp(index, 0, lastMaterial))];
    };

    std::vector<Group> groups;
    {
        std::vector<std::pair<std::int32_t, std::size_t>> order(n);
        // Triangles without a material entry count as material 0. Sorting the pairs brings equal
        // materials together and keeps the triangles of each in their original order.
        for (std::size_t t = 0; t < n; ++t) order[t] = {t < fit.triMaterial.size() ? fit.triMaterial[t] : 0, t};
        std::sort(order.begin(), order.end());
        for (const auto& [materialIndex, t] : order) {
            if (groups.empty() || groups.back().material != materialIndex)
                groups.push_back({materialIndex, {}, {}, false, {}});
            groups.back().tris.push_back(t);
        }
    }
    for (Group& g : groups) {
        const ImpMaterial& m = materialOf(g.material);
        buildTexture(g, m, fit, settings.textureLimit);
        // A uv may leave the range 0 to 1 by 0.01 before the texture counts as repeating, which
        // absorbs rounding at the borders.
        for (std::size_t t : g.tris)
            for (std::size_t k = 0; k < 3; ++k)
                for (float u : fit.verts[3 * t + k].uv) g.repeats = g.repeats || u < -0.01f || u > 1.01f;
        // The test above read the model's own uv, which the palette uv replace, and those stay
        // inside the texture.
        if (!g.paletteUv.empty()) g.repeats = false;
    }

    // The game draws at most 8 parts: pack the smallest materials into one texture until it fits.
    std::vector<std::size_t> remaining(groups.size()), packed;
    for (std::size_t i = 0; i < groups.size(); ++i) remaining[i] = i;
    std::size_t total = 0;
    for (const Group& g : groups) total += partsFor(g.tris.size());
    if (total > kMaxGameParts) {
        // Smallest first, so the materials that lose their own texture are the ones covering the
        // fewest triangles.
        std::stable_sort(remaining.begin(), remaining.end(),
                         [&](std::size_t a, std::size_t b) { return groups[a].tris.size() < groups[b].tris.size(); });
        std::size_t packedTris = 0;
        std::size_t first = 0;
        while (first < remaining.size()) {
            // Counts the parts if packing stopped here: the shared ones plus those of each group
            // still separate. Ten materials of 100 triangles need 10, 10, 9 and then 8 parts with
            // 0, 1, 2 and 3 packed, so three are packed and seven stay alone.
            std::size_t needed = partsFor(packedTris);
            for (std::size_t i = first; i < remaining.size(); ++i) needed += partsFor(groups[remaining[i]].tris.size());
            if (needed < kMaxGameParts + 1) break;
            packed.push_back(remaining[first]);
            packedTris += groups[remaining[first]].tris.size();
            ++first;
        }
        remaining.erase(remaining.begin(), remaining.begin() + static_cast<std::ptrdiff_t>(first));
        // Packing one group does not lower the count, so the loop stops at one just when the model
        // has a single group. Sharing gains nothing there, and the group goes back to be split as
        // usual.
        if (packed.size() == 1) {
            remaining.push_back(packed.front());
            packed.clear();
        }
    }

    const auto flagsOf = [&](const Group& g) {
        const ImpMaterial& m = materialOf(g.material);
        std::int32_t flags = 0;
        if (m.doubleSided) flags |= kPartDoubleSided;
        // Uses the same clamping as materialOf, so the tint setting and the material come from the
        // same entry.
        const auto index = static_cast<std::size_t>(std::clamp(g.material, 0, lastMaterial));
        if (index < settings.noTint.size() && settings.noTint[index] != 0) flags |= kPartNoTint;
        return flags;
    };
    for (std::size_t gi : remaining) {
        const Group& g = groups[gi];
        const std::int32_t flags = flagsOf(g) | (g.repeats ? kPartRepeats : 0);
        for (std::size_t i = 0; i < g.tris.size(); ++i) {
            // Opens a new part on the first triangle and again after each full one, so back()
            // below has a part to write to. Every part of the group carries its own copy of the
            // texture.
            if (i % kPartTriangleLimit == 0) result.checkItems.push_back({{}, g.texture, flags});
            for (std::size_t k = 0; k < 3; ++k) {
                ImpVertex v = fit.verts[3 * g.tris[i] + k];
                if (!g.paletteUv.empty()) v.uv = g.paletteUv[i];
                result.checkItems.back().verts.push_back(v);
            }
        }
    }
    if (packed.size() >= 2) {
        const std::size_t m = packed.size();
        const auto cols = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(m))));
        // The cells form a nearly square grid. Five materials give 3 columns and 2 rows of 512
        // pixel cells, so the shared image is 1536 by 1024.
        const std::size_t cell = std::clamp<std::size_t>(2048 / cols, 16, 512);
        const std::size_t rows = (m + cols - 1) / cols;
        RgbaImage shared;
        shared.width = static_cast<std::int32_t>(cols * cell);
        shared.height = static_cast<std::int32_t>(rows * cell);
        shared.pixels.assign(cols * cell * rows * cell * 4, 0);
        std::int32_t flags = 0;
        for (std::size_t k = 0; k < m; ++k) {
            const Group& g = groups[packed[k]];
            // A part has one set of flags, so a double-sided or untinted material passes that on
            // to all materials packed with it. The repeat flag is not needed, as the uv are moved
            // inside the cells.
            flags |= flagsOf(g);
            const auto w = static_cast<std::size_t>(g.texture.width), h = static_cast<std::size_t>(g.texture.height);
            const std::size_t x0 = (k % cols) * cell, y0 = (k / cols) * cell;
            for (std::size_t j = 0; j < cell; ++j) {
                for (std::size_t i = 0; i < cell; ++i) {
                    // Nearest pixel sampling stretches or shrinks each texture to fill its cell,
                    // whatever its proportions; the uv below cover the whole cell in the same way.
                    const std::size_t sx = std::min(w - 1, i * w / cell), sy = std::min(h - 1, j * h / cell);
                    std::copy_n(&g.texture.pixels[4 * (sy * w + sx)], 4,
                                &shared.pixels[4 * ((y0 + j) * cols * cell + x0 + i)]);
                }
            }
        }
        // Starting at the limit makes the first triangle open a part. The count runs on across
        // materials, so one part can hold several.
        std::size_t inPart = kPartTriangleLimit;
        for (std::size_t k = 0; k < m; ++k) {
            const Group& g = groups[packed[k]];
            const double x0 = static_cast<double>((k % cols) * cell), y0 = static_cast<double>((k / cols) * cell);
            for (std::size_t i = 0; i < g.tris.size(); ++i) {
                if (inPart == kPartTriangleLimit) {
                    result.checkItems.push_back({{}, shared, flags});
                    inPart = 0;
                }
                ++inPart;
                std::array<ImpVertex, 3> corners;
                for (std::size_t c = 0; c < 3; ++c) {
                    corners[c] = fit.verts[3 * g.tris[i] + c];
                    if (!g.paletteUv.empty()) corners[c].uv = g.paletteUv[i];
                }
                double fu = 0.0, fv = 0.0;
                // Repetition is impossible inside a cell, so the triangle is shifted by whole
                // tiles: u from 2.2 to 2.7 becomes 0.2 to 0.7. What still reaches past 1 is
                // clamped to the cell's edge.
                if (g.repeats) {
                    double mu = 1e9, mv = 1e9;
                    for (const ImpVertex& v : corners) {
                        mu = std::min(mu, double(v.uv[0]));
                        mv = std::min(mv, double(v.uv[1]));
                    }
                    fu = std::floor(mu);
                    fv = std::floor(mv);
                }
                for (ImpVertex& v : corners) {
                    // One less than the cell, with the half pixel added below, keeps uv on pixel
                    // centres. For a cell starting at 512, u 0 lands on 512.5 and u 1 on 1023.5,
                    // so filtering does not reach the next cell.
                    const double span = static_cast<double>(cell) - 1.0;
                    v.uv[0] = static_cast<float>((x0 + 0.5 + std::clamp(v.uv[0] - fu, 0.0, 1.0) * span) / shared.width);
                    v.uv[1] =
                        static_cast<float>((y0 + 0.5 + std::clamp(v.uv[1] - fv, 0.0, 1.0) * span) / shared.height);
                    result.checkItems.back().verts.push_back(v);
                }
            }
        }
    }

    if (packed.size() >= 2) {
        message(1, std::to_string(packed.size()) +
                       say(" small materials share one texture (the game takes 8 parts).",
                           " materiales pequeños van juntos en una textura (el juego admite 8 piezas)."));
    }
    const std::string count = std::to_string(n);
    // Still possible after packing, since merging textures removes no triangles: eight full parts
    // hold 174,760.
    if (result.checkItems.size() > kMaxGameParts) {
        message(2,
                say("Too many triangles: the game takes about 170,000. Simplify the model (Blender: Decimate).",
                    "Demasiados triángulos: el juego admite unos 170.000. Simplifica el modelo (Blender: Decimate)."));
    } else if (settings.budletTarget) {
        // The limits are tested from the highest down, so exactly one of these messages is given.
        if (n > 12000) {
            message(2, count + say(" triangles: too many for 100 Budlet. Lower the count in step 1 (Apply).",
                                   " triángulos: demasiado para 100 Budlet. Baja el número en el paso 1 (Aplicar)."));
        } else if (n > 5000) {
            message(1, count + say(" triangles: slow with many Budlet (under 2,000 is best).",
                                   " triángulos: con muchos Budlet irá lento (mejor menos de 2.000)."));
        } else if (n > 2000) {
            message(1, count + say(" triangles: fine on PC; under 2,000 is best on Android.",
                                   " triángulos: bien en PC; en Android mejor menos de 2.000."));
        } else {
            message(0, count + say(" triangles: perfect for 100 Budlet.", " triángulos: perfecto para 100 Budlet."));
        }
    } else if (n > 60000) {
        message(1, count + say(" triangles: may be slow on Android (under 20,000 is best).",
                               " triángulos: en Android puede ir lento (mejor menos de 20.000)."));
    } else if (n > 20000) {
        message(1, count + say(" triangles: fine on PC; under 20,000 is best on Android.",
                               " triángulos: bien en PC; en Android mejor menos de 20.000."));
    } else {
        message(0, count + say(" triangles: perfect.", " triángulos: perfecto."));
    }
    if (fit.usesSkeleton) {
        if (fit.recognisedShare >= 0.8f) {
            message(0, say("Skeleton recognised: the model's own weights are used.",
                           "Esqueleto reconocido: los pesos son los del modelo."));
        } else {
            message(1,
                    say("Only part of the skeleton is recognised; try \"Automatic weights\" if something moves "
                        "oddly.",
                        "Solo parte del esqueleto se reconoce; prueba \"Pesos automáticos\" si algo se mueve raro."));
        }
        if (!fit.note.empty()) message(0, fit.note);
    } else {
        message(0, say("Automatic weights: watch the animations and move the dots if something bends wrong.",
                       "Pesos automáticos: mira las animaciones y mueve los puntos si algo se dobla mal."));
    }
    const float height = fit.boundsMax[1] - fit.boundsMin[1];
    // Compares the fitted height with the reference's body height; the floor avoids a division by
    // zero.
    const float ratio = height / std::max(0.001f, reference.bodyTop - reference.boundsMin[1]);
    if (ratio > 2.2f || ratio < 0.45f) {
        message(1, say("Very different size from Vellick: the game still collides and picks up like Vellick.",
                       "Muy distinto de Vellick en tamaño: el juego sigue chocando y recogiendo como Vellick."));
    }
    const auto& marker = fit.markers.points;
    // Point 4 must lie at a larger x than point 3; equal values count as crossed too.
    if (marker[4][0] - marker[3][0] <= 0.0f) {
        message(2, say("The shoulders are crossed: turn the model 180° or move the dots.",
                       "Los hombros están cruzados: gira el modelo 180° o recoloca los puntos."));
    }
    if (marker[0][1] >= marker[1][1]) {
        message(2, say("The neck is below the pelvis: is the model lying down?",
                       "El cuello está por debajo de la cadera: ¿el modelo está tumbado?"));
    }
    std::size_t start = 0;
    // Each line of the importer's notes becomes its own warning. Empty lines are skipped, and a
    // last line without a line break still counts.
    while (start < model.notes.size()) {
        std::size_t end = model.notes.find('\n', start);
        if (end == std::string::npos) end = model.notes.size();
        if (end > start) message(1, model.notes.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

}  // namespace mm
