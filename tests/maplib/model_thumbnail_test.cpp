// The software thumbnail: fitting, view angles, depth, alpha-tested textures, wrapping texture
// coordinates and supersampling.
#include "maplib/image/model_thumbnail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maplib/gameformats/model_reader.h"
#include "maplib/modelbuild/mesh_model_builder.h"

namespace {

using ambrel::MeshModInput;
using ambrel::MeshModTriangle;

// Corner k takes texture coordinate k whatever its position is, so the input needs at least three
// uvs for this to fit, and triangle (0, 2, 3) does not reuse the coordinates that triangle (0, 1,
// 2) gave the shared positions.
MeshModTriangle tri(int a, int b, int c, int material = 0) {
    MeshModTriangle t;
    t.pos[0] = a;
    t.pos[1] = b;
    t.pos[2] = c;
    for (int k = 0; k < 3; ++k) t.uv[k] = k;
    t.material = material;
    return t;
}

// Takes the input through the real builder and parser, so the renderer sees a model as it would
// come from a file. The checks are EXPECT because ASSERT cannot be used in a function that returns
// a value; after a failure the caller still gets a model.
ambrel::Model modelOf(const MeshModInput& input) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(ambrel::buildMeshModel(input, bytes, error)) << error;
    ambrel::Model model;
    EXPECT_TRUE(ambrel::parseModel(bytes.data(), bytes.size(), model, error)) << error;
    return model;
}

// A square in the x-y plane facing +z, two triangles.
MeshModInput square(float z = 0.0f) {
    MeshModInput in;
    in.positions = {{0, 0, z}, {10, 0, z}, {10, 10, z}, {0, 10, z}};
    in.uvs = {{0, 0}, {1, 0}, {1, 1}};
    in.triangles = {tri(0, 1, 2), tri(0, 2, 3)};
    return in;
}

// Points at the red byte of a pixel: rows follow each other, four bytes per pixel. In a 64-wide
// image (3, 32) starts at (32 * 64 + 3) * 4 = 8204. The image must outlive the pointer and contain
// x, y.
const std::uint8_t* pixel(const RgbaImage& image, int x, int y) {
    return &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
}

TEST(Thumbnail, EmptyModelsGiveEmptyImages) {
    EXPECT_TRUE(renderModelThumbnail(ambrel::Model{}, ThumbnailView{}).empty());
    // This one has a triangle, but all corners share one position, so there is no extent to fit to
    // the picture.
    MeshModInput point;
    point.positions = {{1, 1, 1}};
    point.triangles = {tri(0, 0, 0)};
    EXPECT_TRUE(renderModelThumbnail(modelOf(point), ThumbnailView{}).empty());
}

TEST(Thumbnail, FitsTheModelOnATransparentBackground) {
    ThumbnailView view;
    view.size = 64;
    const RgbaImage image = renderModelThumbnail(modelOf(square()), view);
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 64);
    EXPECT_EQ(pixel(image, 0, 0)[3], 0);      // corner: background
    EXPECT_EQ(pixel(image, 32, 32)[3], 255);  // centre: the square
    EXPECT_GT(pixel(image, 32, 32)[0], 0);
    // 92% of the picture: columns 2 and 61 are covered, 1 and 62 are not.
    EXPECT_EQ(pixel(image, 1, 32)[3], 0);
    // The margin is 64 * 0.08 / 2 = 2.56 pixels a side, so the edge falls within column 2 and the
    // checks stay clear of it.
    EXPECT_EQ(pixel(image, 3, 32)[3], 255);
}

TEST(Thumbnail, PitchNinetyLooksFromAbove) {
    // A flat floor is invisible from the side and fills the picture from above.
    MeshModInput floor;
    floor.positions = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    floor.triangles = {tri(0, 1, 2), tri(0, 2, 3)};
    ThumbnailView view;
    view.size = 32;
    const RgbaImage side = renderModelThumbnail(modelOf(floor), view);
    // Zero height alone must not count as an empty model: x and z still span 10. Stopping here
    // also keeps pixel() from indexing an empty image.
    ASSERT_FALSE(side.empty());
    EXPECT_EQ(pixel(side, 16, 16)[3], 0);
    view.pitch = 90;
    const RgbaImage above = renderModelThumbnail(modelOf(floor), view);
    ASSERT_FALSE(above.empty());
    EXPECT_EQ(pixel(above, 16, 16)[3], 255);
}

TEST(Thumbnail, NearerSquareHidesTheFarOne) {
    MeshModInput two = square(0.0f);
    two.materials.resize(2);
    // With a single texel, every texture coordinate gives the same colour, so the uvs from tri()
    // do not matter.
    two.materials[0].image.width = two.materials[0].image.height = 1;
    two.materials[0].image.pixels = {255, 0, 0, 255};  // far square red
    two.materials[1].image.width = two.materials[1].image.height = 1;
    two.materials[1].image.pixels = {0, 0, 255, 255};  // near square blue
    // The bound is the fixed 4, not the size of the growing vector. The copies become positions 4
    // to 7.
    for (int i = 0; i < 4; ++i)
        two.positions.push_back(
            {two.positions[static_cast<std::size_t>(i)].x, two.positions[static_cast<std::size_t>(i)].y, 5});
    two.triangles.push_back(tri(4, 5, 6, 1));
    two.triangles.push_back(tri(4, 6, 7, 1));
    ThumbnailView view;
    view.size = 32;
    const RgbaImage image = renderModelThumbnail(modelOf(two), view);
    ASSERT_FALSE(image.empty());
    // Comparing channels instead of exact values leaves room for shading.
    EXPECT_GT(pixel(image, 16, 16)[2], pixel(image, 16, 16)[0]);  // a larger z is nearer
}

TEST(Thumbnail, AlphaTestedTexturesShowHoles) {
    MeshModInput in = square();
    in.materials.resize(1);
    RgbaImage& texture = in.materials[0].image;
    texture.width = 2;
    texture.height = 1;
    texture.pixels = {255, 255, 255, 255, 255, 255, 255, 0};  // right half cut out
    in.materials[0].hasAlpha = true;                          // material flags 0x200: alpha-tested
    in.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    in.triangles = {tri(0, 1, 2), tri(0, 2, 3)};
    // tri() gave this triangle coordinates 0, 1, 2. It needs 0, 2, 3 to match its positions;
    // otherwise the corner at (0, 10) would get u = 1 and the cut would not follow the right half.
    in.triangles[1].uv[0] = 0;
    in.triangles[1].uv[1] = 2;
    in.triangles[1].uv[2] = 3;
    ThumbnailView view;
    view.size = 64;
    const RgbaImage holes = renderModelThumbnail(modelOf(in), view);
    EXPECT_EQ(pixel(holes, 16, 32)[3], 255);
    // Column 48 lies at about u = (48.5 - 2.56) / 58.88 = 0.78, in the transparent texel; column
    // 16 is at about 0.24, in the opaque one.
    EXPECT_EQ(pixel(holes, 48, 32)[3], 0);
    // Only the flag changes, so the same zero-alpha texel must now be drawn opaque.
    in.materials[0].hasAlpha = false;
    const RgbaImage solid = renderModelThumbnail(modelOf(in), view);
    EXPECT_EQ(pixel(solid, 48, 32)[3], 255);
}

TEST(Thumbnail, SupersamplingReturnsTheAskedSize) {
    ThumbnailView view;
    view.size = 128;
    view.supersample = 2;
    EXPECT_EQ(renderModelThumbnail(modelOf(square()), view).width, 128);
    // A factor of 0 is accepted and still gives the asked size.
    view.supersample = 0;
    EXPECT_EQ(renderModelThumbnail(modelOf(square()), view).width, 128);
}

}  // namespace
