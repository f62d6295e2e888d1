/*
 * Makes the synthetic inputs that the content tests load: files on disk, a flat course model with
 * a route, and single generator records. The model and generator helpers only build values in
 * memory, and the write helpers put bytes under a test's folder.
 */
#include "tests/tools/devodizo/content/content_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/files.h"

namespace ambrel::test {

void writeDataFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        // A failed assertion leaves only this helper, not the calling test, which goes on without
        // the file.
        ASSERT_TRUE(platform::createDirectories(path.substr(0, slash)));
    }
    ASSERT_TRUE(platform::writeFile(path, bytes.data(), bytes.size()));
}

void writeDataText(const std::string& path, const std::string& text) {
    writeDataFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::vector<std::uint8_t> courseModel(float half, const std::vector<std::pair<float, float>>& routePoints) {
    SampleModel model = sampleModel();
    model.vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    // The two triangles share the diagonal from vertex 0 to vertex 2 and together cover the
    // square.
    model.collTris = {ModCollTri::through(model.vertices, 0, 1, 2), ModCollTri::through(model.vertices, 0, 2, 3)};
    // One field a line, as the stages' own route text stands (the map library's route reader
    // takes a line's first word as the field and the rest as its values).
    std::ostringstream text;
    text << "route {\n  name \"main\"\n  id main\n";
    for (std::size_t i = 0; i < routePoints.size(); ++i) {
        // Point indices in the text start at 1, not 0.
        text << "  point {\n    index " << i + 1 << "\n    pos " << routePoints[i].first << " 0 "
             << routePoints[i].second << "\n    width 20\n  }\n";
    }
    text << "}\n";
    model.text = text.str();
    return model.build();
}

GenRecord generatorAt(GenPart object, GenVector position, GenVector offset) {
    GenRecord g;
    g.position = position;
    g.offset = offset;
    g.object = std::move(object);
    g.area = genPointArea();
    g.type = genOneType();
    return g;
}

std::size_t vertex(const MapDoc& doc, double x, double z) {
    const auto j = std::size_t(std::lround((x - doc.minX) / doc.cell));
    const auto i = std::size_t(std::lround((z - doc.minZ) / doc.cell));
    // Rows run along x, and a row of sizeX cells has sizeX + 1 vertices. With sizeX 4, column 2
    // and row 3 give 2 + 3 * 5 = 17. The point must not lie below minX or minZ, since the indices
    // are unsigned.
    return j + i * std::size_t(doc.terrain.sizeX + 1);
}

}  // namespace ambrel::test
