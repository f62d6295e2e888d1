// The "terrain" object: flat, none, or a grid of heights, coverages and material weights.
#include <algorithm>
#include <cmath>

#include "maplib/document/base64.h"
#include "maplib/document/map_error.h"
#include "maplib/document/map_json_sections.h"

namespace ambrel::mapjson {

namespace {

// Limits on cells per side, both ends allowed. A grid has one more vertex than cells along each
// axis, so the largest one has 401 * 401 = 160801 vertices.
constexpr std::int32_t kMinCells = 1;
constexpr std::int32_t kMaxCells = 400;
constexpr std::size_t kMinMaterials = 1;
constexpr std::size_t kMaxMaterials = 250;
constexpr std::uint32_t kMaxAttribute = 4;
constexpr int kFull = 255;
// Id handed to Json::out_of_range when the bounds overflow, so that failure surfaces as an
// exception of the JSON library and not through failMap.
constexpr int kNumberOverflow = 406;

std::vector<std::uint8_t> decodeText(const Json& object, const char* key) {
    const std::string coded = text(object, key);
    return base64Decode(coded.data(), coded.size());
}

// Used for palette entries and for the border alike. source and index are required; attribute
// falls back to 2 and uvScale to 0, the value writeMaterial leaves out.
TerrainMaterial readMaterial(const Json& object) {
    TerrainMaterial material;
    material.source = text(object, "source");
    material.index = integer(object, "index");
    material.attribute = integer(object, "attribute", 2);
    material.uvScale = number(object, "uvScale", 0);
    if (material.index < 0) {
        failMap("terreno: material con índice negativo");
    }
    // The cast lets one comparison cover both ends of 0..4: -1 becomes 4294967295 and fails just
    // as 5 does.
    if (static_cast<std::uint32_t>(material.attribute) > kMaxAttribute) {
        failMap("terreno: atributo de material desconocido");
    }
    return material;
}

Json writeMaterial(const TerrainMaterial& material) {
    Json object = {{"source", material.source}, {"index", material.index}, {"attribute", material.attribute}};
    // Zero is what readMaterial assumes when the key is missing, so a material without a scale
    // survives a save and a load unchanged.
    if (material.uvScale > 0) {
        object["uvScale"] = material.uvScale;
    }
    return object;
}

// The older per-cell form: each vertex takes the share of solid, wet and per-material cells
// among the cells around it.
void convertCells(const std::vector<std::uint8_t>& cells, const std::vector<std::uint8_t>& cellWater,
                  TerrainGrid& terrain) {
    const std::int32_t w = terrain.sizeX;
    const std::int32_t h = terrain.sizeZ;
    // Each factor is widened before the product. Vertices are numbered row by row with a stride of
    // w + 1, while cells use a stride of w.
    const std::size_t vertices = std::size_t(w + 1) * std::size_t(h + 1);
    const std::size_t materials = terrain.palette.size();
    terrain.floor.assign(vertices, 0);
    terrain.water.assign(vertices, 0);
    terrain.layers.assign(materials, std::vector<std::uint8_t>(vertices, 0));
    std::vector<int> weight(materials);
    for (std::int32_t j = 0; j <= h; ++j) {
        for (std::int32_t i = 0; i <= w; ++i) {
            std::fill(weight.begin(), weight.end(), 0);
            int adjacent = 0;
            int solid = 0;
            int wet = 0;
            // Vertex (i, j) touches the cells from (i - 1, j - 1) to (i, j). A corner of the grid
            // keeps one of them, an edge two and an inner vertex four. With w and h at least 1,
            // adjacent ends at 1 or more, so the division by it below holds.
            for (int dz = -1; dz <= 0; ++dz) {
                for (int dx = -1; dx <= 0; ++dx) {
                    const std::int32_t cx = i + dx;
                    const std::int32_t cz = j + dz;
                    if (cx < 0 || cx >= w || cz < 0 || cz >= h) {
                        continue;
                    }
                    ++adjacent;
                    const std::size_t cell = std::size_t(cz) * std::size_t(w) + std::size_t(cx);
                    const std::uint8_t m = cells[cell];
                    // Cell values count from 1 and 0 means no ground, so a value equal to the
                    // palette size is still the last material. The test also keeps weight[m - 1]
                    // in range.
                    if (m > materials) {
                        failMap("terreno: una celda usa un material que no está en la paleta");
                    }
                    if (m != 0) {
                        ++solid;
                        ++weight[m - 1];
                        // Water counts only on solid cells, so wet cannot exceed solid and the
                        // share stays within 0..255.
                        if (cellWater[cell] != 0) {
                            ++wet;
                        }
                    }
                }
            }
            const std::size_t vertex = std::size_t(j) * std::size_t(w + 1) + std::size_t(i);
            // Integer division rounds down: with three solid cells out of four, floor is 255 * 3 /
            // 4 = 191. If one of those three is wet, water is 255 * 1 / 3 = 85.
            terrain.floor[vertex] = static_cast<std::uint8_t>(kFull * solid / adjacent);
            // With no solid cell around, the shares below would divide by zero. The first material
            // gets the full weight and water keeps the 0 from assign. layers[0] exists because
            // readGrid refuses an empty palette.
            if (solid == 0) {
                terrain.layers[0][vertex] = kFull;
                continue;
            }
            terrain.water[vertex] = static_cast<std::uint8_t>(kFull * wet / solid);
            // Material shares are taken over the solid cells, not over all adjacent ones. Rounding
            // down can leave the total under 255: four cells of four different materials give 63
            // each, 252 together.
            for (std::size_t k = 0; k < materials; ++k) {
                terrain.layers[k][vertex] = static_cast<std::uint8_t>(kFull * weight[k] / solid);
            }
        }
    }
}

// Checks the size first, since the expected length of each later block comes from it. The palette
// must be read before the weights, because it fixes how many layers there are, and doc.cell must
// already be set for the bounds at the end.
void readGrid(const Json& object, MapDoc& doc) {
    TerrainGrid& terrain = doc.terrain;
    terrain.grid = true;
    const Json& size = member(object, "size");
    const std::int32_t w = toInt(size.at(0));
    const std::int32_t h = toInt(size.at(1));
    if (w < kMinCells || w > kMaxCells || h < kMinCells || h > kMaxCells) {
        failMap("terreno: tamaño fuera de 1..400 celdas");
    }
    terrain.sizeX = w;
    terrain.sizeZ = h;
    // For a size of 4 by 3 there are 5 * 4 = 20 vertices and 12 cells, so heights must decode to
    // 40 bytes.
    const std::size_t vertices = std::size_t(w + 1) * std::size_t(h + 1);
    const std::size_t cells = std::size_t(w) * std::size_t(h);

    const std::vector<std::uint8_t> heightBytes = decodeText(object, "heights");
    // An exact match is required, which is what keeps both byte reads of the next loop inside the
    // buffer.
    if (heightBytes.size() != 2 * vertices) {
        failMap("terreno: las alturas no cuadran con el tamaño");
    }
    terrain.heights.resize(vertices);
    for (std::size_t v = 0; v < vertices; ++v) {
        // Low byte first, then read as signed: the bytes 9C FF give 0xFF9C, which is -100.
        // writeTerrain must keep the same order.
        terrain.heights[v] = static_cast<std::int16_t>(heightBytes[2 * v] | (heightBytes[2 * v + 1] << 8));
    }

    // The size is tested here as well as after the loop, so an oversized palette is refused before
    // any of its entries is read.
    const Json* palette = optionalMember(object, "palette");
    if (palette && (palette->is_array() || palette->is_object()) && palette->size() > kMaxMaterials) {
        failMap("terreno: hacen falta entre 1 y 250 materiales");
    }
    terrain.palette.clear();
    for (const Json* entry : elements(object, "palette", "terrain.palette")) {
        terrain.palette.push_back(readMaterial(*entry));
    }
    // The lower limit matters to convertCells, which writes to the first layer without asking
    // whether it exists.
    if (terrain.palette.size() < kMinMaterials || terrain.palette.size() > kMaxMaterials) {
        failMap("terreno: hacen falta entre 1 y 250 materiales");
    }
    // Without this key the border keeps the value that doc already had.
    if (has(object, "border")) {
        terrain.border = readMaterial(object.at("border"));
    }

    // The presence of "floor" chooses the form: with it the data is stored per vertex, without it
    // the older "cells" block is read and converted.
    if (has(object, "floor")) {
        terrain.floor = decodeText(object, "floor");
        terrain.water = has(object, "water") ? decodeText(object, "water") : std::vector<std::uint8_t>(vertices, 0);
        const auto layerTexts = elements(object, "layers", "terrain.layers");
        // Fewer layers than materials are accepted and filled up below, but an extra layer would
        // have no material to belong to.
        if (layerTexts.size() > terrain.palette.size()) {
            failMap("terreno: los datos no cuadran con el tamaño");
        }
        terrain.layers.clear();
        for (const Json* layer : layerTexts) {
            const std::string coded = toText(*layer);
            terrain.layers.push_back(base64Decode(coded.data(), coded.size()));
        }
        // A material without stored weights gets a layer of zeros, so layers and palette end up
        // with the same length and share their indices.
        while (terrain.layers.size() < terrain.palette.size()) {
            terrain.layers.emplace_back(vertices, 0);
        }
        if (terrain.floor.size() != vertices || terrain.water.size() != vertices) {
            failMap("terreno: los datos no cuadran con el tamaño");
        }
        for (const auto& layer : terrain.layers) {
            if (layer.size() != vertices) {
                failMap("terreno: un material no cuadra con el tamaño");
            }
        }
    } else {
        // In this form "water" holds one byte per cell, not per vertex, hence the default of w * h
        // zeros and the separate size check.
        const std::vector<std::uint8_t> cellBytes = decodeText(object, "cells");
        const std::vector<std::uint8_t> cellWater =
            has(object, "water") ? decodeText(object, "water") : std::vector<std::uint8_t>(cells, 0);
        if (cellBytes.size() != cells || cellWater.size() != cells) {
            failMap("terreno: las celdas no cuadran con el tamaño");
        }
        convertCells(cellBytes, cellWater, terrain);
    }

    // The far corner is derived, not read: with minX at -1000, 40 cells of 50 put maxX at 1000.
    // minX and minZ are taken as doc holds them on entry.
    doc.maxX = doc.minX + w * doc.cell;
    doc.maxZ = doc.minZ + h * doc.cell;
    // Infinite bounds would be written as null and the map could not be opened again.
    if (!std::isfinite(doc.maxX) || !std::isfinite(doc.maxZ)) {
        throw Json::out_of_range::create(kNumberOverflow, "number overflow: the grid's bounds are not finite", &object);
    }
}

}  // namespace

// Source and cell are required for all three types; the remaining keys are looked at only for
// "grid".
void readTerrain(const Json& root, MapDoc& doc) {
    const Json& object = member(root, "terrain");
    const std::string type = text(object, "type");
    if (type != "flat" && type != "grid" && type != "none") {
        failMap("terreno desconocido: \"", type, "\" (flat, grid o none)");
    }
    doc.terrain.none = type == "none";
    doc.terrainSource = text(object, "source");
    // Must come before readGrid, which multiplies the cell counts by it.
    doc.cell = number(object, "cell");
    if (type == "grid") {
        readGrid(object, doc);
    }
}

// Saves a grid in the per-vertex form only, so a map loaded from "cells" is stored with floor and
// layers from then on.
void writeTerrain(const MapDoc& doc, Json& root) {
    const TerrainGrid& terrain = doc.terrain;
    Json object = Json::object();
    object["source"] = doc.terrainSource;
    object["cell"] = doc.cell;
    // The grid flag is tested first; none matters only when there is no grid. Both short forms
    // carry just source, cell and type.
    if (!terrain.grid) {
        object["type"] = terrain.none ? "none" : "flat";
        root["terrain"] = std::move(object);
        return;
    }
    object["type"] = "grid";
    object["size"] = Json::array({terrain.sizeX, terrain.sizeZ});
    std::vector<std::uint8_t> heightBytes;
    heightBytes.reserve(terrain.heights.size() * 2);
    for (std::int16_t height : terrain.heights) {
        // Going through the unsigned type splits the bit pattern, not the signed value: -100 is
        // 0xFF9C and is stored as 9C, then FF.
        const auto bits = static_cast<std::uint16_t>(height);
        heightBytes.push_back(static_cast<std::uint8_t>(bits & 0xFF));
        heightBytes.push_back(static_cast<std::uint8_t>(bits >> 8));
    }
    object["heights"] = base64Encode(heightBytes);
    object["floor"] = base64Encode(terrain.floor);
    Json palette = Json::array();
    for (const TerrainMaterial& material : terrain.palette) {
        palette.push_back(writeMaterial(material));
    }
    object["palette"] = std::move(palette);
    object["border"] = writeMaterial(terrain.border);
    Json layers = Json::array();
    for (const auto& layer : terrain.layers) {
        layers.push_back(base64Encode(layer));
    }
    object["layers"] = std::move(layers);
    // Dry ground is the default on reading, so water is stored only if some vertex has a value
    // other than 0.
    if (std::any_of(terrain.water.begin(), terrain.water.end(), [](std::uint8_t b) { return b != 0; })) {
        object["water"] = base64Encode(terrain.water);
    }
    root["terrain"] = std::move(object);
}

}  // namespace ambrel::mapjson
