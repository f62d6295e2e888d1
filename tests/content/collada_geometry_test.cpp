// COLLADA geometry to skinned corners: inputs and tuple strides, index ranges (also for hostile
// offsets and strides), texture-coordinate wraps, the polygon-list normals and the operations on
// finished corner lists.
#include "game/content/importers/collada_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/content/importer_test_text.h"

namespace ambrel::dae {
namespace {

// A geometry "g" over positions (stride `stride`), one normal and three texture coordinates.
struct Geometry {
    // The three offsets make a tuple of three indices for each corner: position, normal, texture
    // coordinate. Tests replace this string to add, drop or misplace an input.
    std::string inputs =
        "<input semantic='VERTEX' source='#v' offset='0'/><input semantic='NORMAL' source='#n' "
        "offset='1'/><input semantic='TEXCOORD' source='#t' offset='2'/>";
    // Three corners: position 0 with coordinate 0, position 1 with coordinate 1 and position 2
    // with coordinate 2, all using the single normal 0.
    std::string p = "0 0 0 1 0 1 2 0 2";
    std::string positions = "0 0 0 1 0 0 0 1 0";
    // Kept as text, like the other fields, so that a test can put in values that fit no sensible
    // mesh.
    std::string stride = "3";
    std::string primitive = "triangles";
    // When empty, the vcount element is left out altogether, as suits a triangles element.
    std::string vcount;
    // VERTEX refers to the vertices element, which in turn names the positions. Setting this to
    // false breaks that chain and leaves the mesh without a POSITION input.
    bool vertices = true;
    // Positions come from the fields, while the other two sources are fixed: one normal (0, 0, 1)
    // and the coordinates (1.25, 0.25), (0.5, 0.5) and (-0.25, 0). Normal 1 and coordinate 3 are
    // thus the first indices out of range.
    std::string text() const {
        return "<geometry id='g'><mesh><source id='p'><float_array>" + positions +
               "</float_array><technique_common><accessor stride='" + stride +
               "'/></technique_common></source><source id='n'><float_array>0 0 1</float_array><technique_common>"
               "<accessor stride='3'/></technique_common></source><source id='t'><float_array>1.25 0.25 0.5 0.5 "
               "-0.25 0</float_array><technique_common><accessor stride='2'/></technique_common></source>" +
               (vertices ? "<vertices id='v'><input semantic='POSITION' source='#p'/></vertices>" : "") + "<" +
               primitive + ">" + inputs + (vcount.empty() ? "" : "<vcount>" + vcount + "</vcount>") + "<p>" + p +
               "</p></" + primitive + "></mesh></geometry>";
    }
};

// Gives each of the first count positions the same two influences. A count below the number of
// positions leaves some without a skin entry, which the range test relies on.
SkinSet skinOfPositions(std::size_t count) {
    SkinSet set;
    std::vector<VertexInfluences>& skin = set.skins["g"];
    for (std::size_t i = 0; i < count; ++i) skin.push_back({{"headjnt", "kosinull"}, {0.75f, 0.25f}});
    return set;
}

// The default of four skinned positions covers the three of the default geometry; only a test with
// more positions can run past the skin.
std::vector<AhmVertex> triangles(const Geometry& g, UvWrap wrap = wrapIdentity, VertexTransform turn = nullptr,
                                 std::size_t skinned = 4) {
    return readSkinnedTriangles(parse(g.text()), skinOfPositions(skinned), standardJointList(), wrap, turn);
}

TEST(ColladaGeometryTest, TrianglesReadThroughTheirInputs) {
    Geometry g;
    // Ten indices at three a corner make three whole corners, and the last index is left over.
    g.p += " 7";  // a partial tuple is ignored
    const std::vector<AhmVertex> corners = triangles(g);
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_EQ(corners[1].position[0], 1.0f);
    EXPECT_EQ(corners[2].normal[2], 1.0f);
    // Joint names become positions in the standard joint list, stored as floats: headjnt is 5 and
    // kosinull is 0.
    EXPECT_EQ(corners[0].joints[0], 5.0f);  // headjnt
    EXPECT_EQ(corners[0].weights[0], 0.75f);
    EXPECT_EQ(corners[0].joints[1], 0.0f);
    // A position with two influences leaves the remaining weights at zero.
    EXPECT_EQ(corners[0].weights[2], 0.0f);

    Geometry sets;  // two TEXCOORD sets: the later one supplies u and v
    sets.inputs += "<input semantic='TEXCOORD' source='#t' offset='3'/>";
    // Four indices a corner now. The first tuple, 0 0 0 1, names coordinate 0 in the first set and
    // 1 in the second, so a u of 0.5 instead of 1.25 proves that the later set was used.
    sets.p = "0 0 0 1 1 0 0 2 2 0 0 0";
    const std::vector<AhmVertex> second = triangles(sets);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0].u, 0.5f);
    EXPECT_EQ(second[1].u, -0.25f);

    // The transform is applied to normals as well as positions; turning only one of them would
    // light the model wrongly.
    const std::vector<AhmVertex> turned = triangles(g, wrapIdentity, quarterTurnY);
    EXPECT_EQ(turned[1].position[0], 0.0f);
    EXPECT_EQ(turned[1].position[2], 1.0f);  // (1, 0, 0) -> (0, 0, 1)
    EXPECT_EQ(turned[0].normal[0], -1.0f);   // (0, 0, 1) -> (-1, 0, 0)
    float p[3] = {1, 2, 3};
    quarterTurnY(p);
    // The turn works in place and maps (x, y, z) to (-z, y, x).
    EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{-3, 2, 1}));
}

TEST(ColladaGeometryTest, TextureCoordinateWraps) {
    struct Case {
        const char* name;
        UvWrap wrap;
        // The v axis is flipped on reading, so 0.25 becomes 0.75 under all three wraps. Only u
        // lies outside 0 to 1 and tells them apart: 1.25 stays, repeats to 0.25 or mirrors to 2 -
        // 1.25 = 0.75.
        float u, v;  // for the coordinate (1.25, 0.25)
    };
    for (const Case& c : {Case{"identity", wrapIdentity, 1.25f, 0.75f}, Case{"repeat", wrapRepeat, 0.25f, 0.75f},
                          Case{"mirror", wrapMirror, 0.75f, 0.75f}}) {
        const std::vector<AhmVertex> corners = triangles(Geometry{}, c.wrap);
        EXPECT_FLOAT_EQ(corners[0].u, c.u) << c.name;
        EXPECT_FLOAT_EQ(corners[0].v, c.v) << c.name;
    }
    // Repeating has to round down and not towards zero: -0.25 minus -1 is 0.75, where dropping the
    // whole part would leave -0.25.
    EXPECT_FLOAT_EQ(wrapRepeat(-0.25f), 0.75f);
    EXPECT_FLOAT_EQ(wrapMirror(-0.25f), 0.25f);
    // Mirroring has a period of 2, so 2.5 is the same as 0.5 and lies on an unmirrored stretch.
    EXPECT_FLOAT_EQ(wrapMirror(2.5f), 0.5f);
}

// Indices, offsets and strides come from the document: anything that would read outside a list,
// also through a negative offset or a product past 32 bits, ends in an error.
TEST(ColladaGeometryTest, ReadsOutsideTheListsThrow) {
    const auto withP = [](std::string p, std::string positions = "0 0 0 1 0 0 0 1 0", std::string stride = "3") {
        Geometry g;
        g.p = std::move(p);
        g.positions = std::move(positions);
        g.stride = std::move(stride);
        return g;
    };
    // Nine floats are three positions at stride 3. At stride 2, position 3 reads floats 6 to 8 and
    // still fits, while position 4 would read 8 to 10 and run past the end.
    const std::string nine = "0 1 2 3 4 5 6 7 8";
    struct Case {
        Geometry g;
        std::string message;
    };
    Geometry noVertices, negative, huge, noNormal;
    noVertices.vertices = false;
    // Swaps the VERTEX input for one with a negative offset and keeps the rest of the string from
    // the NORMAL input on.
    negative.inputs = "<input semantic='VERTEX' source='#v' offset='-3'/>" +
                      negative.inputs.substr(negative.inputs.find("<input semantic='NORMAL'"));
    noNormal.inputs =
        "<input semantic='VERTEX' source='#v' offset='0'/><input semantic='TEXCOORD' source='#t' offset='2'/>";
    // The tuple length is the largest offset plus one, here 2^31, which no longer fits a signed
    // 32-bit integer.
    huge.inputs += "<input semantic='COLOR' offset='2147483647'/>";
    huge.p = "0 0 0";
    // Each limit is tested just inside and just outside. With stride 2147483647, index 2 starts at
    // float 4294967294, which would wrap to -2 in 32 bits. The case with fifteen floats has five
    // valid positions but a skin for four, so index 4 passes the position check and fails at the
    // skin.
    const std::vector<Case> cases = {
        {withP("2 0 0 2 0 0 2 0 0", nine), "(no error)"},
        {withP("3 0 0 3 0 0 3 0 0", nine), "Vertex index out of range."},
        {withP("-1 0 0 0 0 0 0 0 0", nine), "Vertex index out of range."},
        {withP("3 0 0 3 0 0 3 0 0", nine, "2"), "(no error)"},
        {withP("4 0 0 4 0 0 4 0 0", nine, "2"), "Vertex index out of range."},
        {withP("2 0 0 2 0 0 2 0 0", nine, "2147483647"), "Vertex index out of range."},
        {withP("0 1 0 0 0 0 0 0 0"), "Vertex index out of range."},  // normal 1 of one
        {withP("0 0 3 0 0 0 0 0 0"), "Vertex index out of range."},  // coordinate 3 of three
        {withP("4 0 0 4 0 0 4 0 0", "0 0 0 1 0 0 0 1 0 0 0 0 0 0 0"), "Skin index out of range."},
        {noVertices, "Mesh has no POSITION input."},
        {noNormal, "Mesh has no NORMAL input."},
        {negative, "Vertex index out of range."},
        {huge, "(no error)"},  // no tuple of 2^31 indices fits: nothing read
    };
    for (const Case& c : cases) {
        // The helper returns the text of the error thrown, or "(no error)" if none was, so good
        // and bad cases share one table.
        EXPECT_EQ(failure([&] { triangles(c.g, wrapIdentity, nullptr, 4); }), c.message) << c.g.text();
    }
    SkinSet noSkin;
    EXPECT_EQ(failure([&] {
                  readSkinnedTriangles(parse(Geometry{}.text()), noSkin, standardJointList(), wrapRepeat, nullptr);
              }),
              "No skin for geometry g.");
    SkinSet stranger = skinOfPositions(3);
    // The name "tail" is not in the standard joint list, so the corner that uses position 1 cannot
    // be given a joint number.
    stranger.skins["g"][1].joints[0] = "tail";
    EXPECT_EQ(failure([&] {
                  readSkinnedTriangles(parse(Geometry{}.text()), stranger, standardJointList(), wrapRepeat, nullptr);
              }),
              "Unknown joint tail.");
    EXPECT_EQ(failure([&] {
                  readSkinnedTriangles(parse("<geometry id='g'><mesh/></geometry>"), stranger, {}, wrapRepeat, nullptr);
              }),
              "Geometry without <triangles>.");
}

TEST(ColladaGeometryTest, PolygonListsComputeSmoothNormalsAndScaleCoordinates) {
    Geometry g;
    g.primitive = "polylist";
    g.vcount = "3 3";
    // There is no NORMAL input: this reader computes the normals itself, and a tuple has just two
    // indices.
    g.inputs = "<input semantic='VERTEX' source='#v' offset='0'/><input semantic='TEXCOORD' source='#t' offset='1'/>";
    // Two triangles sharing positions 0 and 1: the second has twice the area, on another plane.
    g.positions = "0 0 0 1 0 0 0 1 0 0 0 2";
    g.p = "0 0 1 0 2 0  0 1 1 1 3 1";
    const std::vector<AhmVertex> corners = readSkinnedPolylist(parse(g.text()), skinOfPositions(4), 1, 0);
    // Shared positions are not merged in the output: two faces give six corners, and the normals
    // alone are shared between them.
    ASSERT_EQ(corners.size(), 6u);
    // Position 0: (0, 0, 1) from the first face plus (0, -2, 0) from the second, normalised.
    const float length = std::sqrt(5.0f);
    EXPECT_FLOAT_EQ(corners[0].normal[1], -2 / length);
    EXPECT_FLOAT_EQ(corners[0].normal[2], 1 / length);
    // The face normals are summed before normalising, so the larger face pulls the shared corners
    // towards it; this corner has nothing to share and keeps its face's direction.
    EXPECT_FLOAT_EQ(corners[2].normal[2], 1.0f);  // position 2: the first face only
    EXPECT_FLOAT_EQ(corners[0].u, 0.25f);         // 1.25 repeated
    EXPECT_FLOAT_EQ(corners[3].v, 0.5f);

    g.p = "0 0 1 0 2 0";
    g.vcount = "3";
    // The three points lie on one line, so their cross product is zero. Dividing by its length
    // would give NaN, which would fail the comparison with 0.
    g.positions = "0 0 0 1 0 0 2 0 0";  // degenerate: zero normal
    EXPECT_EQ(readSkinnedPolylist(parse(g.text()), skinOfPositions(3), 1, 0)[0].normal[2], 0.0f);

    // All corners use coordinate 2, so the first one is enough to check the scaling.
    g.p = "2 2 2 2 2 2";
    g.positions = "0 0 0 0 0 0 0 0 0";
    const std::vector<AhmVertex> scaled = readSkinnedPolylist(parse(g.text()), skinOfPositions(3), 0.5f, 0.5f);
    // The coordinate (-0.25, 0) with scale 0.5 and offset 0.5: u = 0.375, v = 1.0 repeated to 0.
    EXPECT_FLOAT_EQ(scaled[0].u, 0.375f);
    // The flip of v comes before scale and offset: 1 - 0 = 1, then 1 * 0.5 + 0.5 = 1, which wraps
    // to 0. Flipping last would give 0.5.
    EXPECT_FLOAT_EQ(scaled[0].v, 0.0f);

    // Each entry changes one thing in an otherwise valid polygon list. A bad coordinate index has
    // its own message in this reader, unlike in the one for triangles.
    const std::vector<std::pair<std::function<void(Geometry&)>, std::string>> cases = {
        {[](Geometry& x) { x.vcount = "3 3 4"; }, "polylist with non-triangles."},
        {[](Geometry& x) { x.p = "0 3 0 0 0 0"; }, "UV index out of range."},
        {[](Geometry& x) { x.p = "0 -1 0 0 0 0"; }, "UV index out of range."},
        {[](Geometry& x) { x.p = "5 0 0 0 0 0"; }, "Vertex index out of range."},
        {[](Geometry& x) { x.inputs = "<input semantic='VERTEX' source='#v' offset='0'/>"; },
         "Mesh lacks POSITION/TEXCOORD."},
        {[](Geometry& x) { x.primitive = "lines"; }, "Geometry without <polylist>."},
        {[](Geometry& x) {
             x.inputs =
                 "<input semantic='VERTEX' source='#v' offset='0'/><input semantic='TEXCOORD' source='#t' "
                 "offset='-1'/>";
         },
         "UV index out of range."},
    };
    for (const auto& [change, message] : cases) {
        // The copy gets a valid triangle first, because g still holds the collapsed positions from
        // above; the error can then come only from the change.
        Geometry bad = g;
        bad.p = "0 0 1 1 2 2";
        bad.vcount = "3";
        bad.positions = "0 0 0 1 0 0 0 1 0";
        change(bad);
        EXPECT_EQ(failure([&] { readSkinnedPolylist(parse(bad.text()), skinOfPositions(3), 1, 0); }), message)
            << bad.text();
    }
    Geometry plain;  // triangles in place of a polylist read the same way
    // The two inputs of the polygon list are taken over, so the indices below are read as pairs,
    // and no vcount is written.
    plain.inputs = g.inputs;
    plain.p = "0 0 1 1 2 2";
    EXPECT_EQ(readSkinnedPolylist(parse(plain.text()), skinOfPositions(3), 1, 0).size(), 3u);
}

// Builds a corner with a single influence; x serves as a label to recognise the corner after
// reordering.
AhmVertex corner(float joint, float weight, float x = 0) {
    AhmVertex v;
    v.position[0] = x;
    v.joints[0] = joint;
    v.weights[0] = weight;
    return v;
}

TEST(ColladaGeometryTest, FlippingAndSplittingTriangles) {
    std::vector<AhmVertex> seven;
    for (int i = 0; i < 7; ++i) {
        // The x position is the corner's number. The seventh corner belongs to no whole triangle
        // and must not reach the output.
        AhmVertex v = corner(0, 1, float(i));
        v.normal[1] = 1;
        seven.push_back(v);
    }
    const std::vector<AhmVertex> flipped = flipTriangles(seven);
    ASSERT_EQ(flipped.size(), 6u);
    // Each triangle keeps its first corner and swaps the other two, which reverses the winding;
    // the normals are negated to match the new front side.
    const float order[] = {0, 2, 1, 3, 5, 4};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(flipped[i].position[0], order[i]);
        EXPECT_EQ(flipped[i].normal[1], -1.0f);
    }

    struct Case {
        const char* what;
        std::vector<AhmVertex> triangle;
        bool head;
    };
    // A triangle goes to the head when its weights on bones 5 to 8, summed over its three corners,
    // exceed 1.5. Exactly 1.5 stays with the body. In the third case the sum is 1.8 with bone 8.7
    // cut to 8; rounded up to 9 it would not count, leaving 1.2 and the body.
    const std::vector<Case> cases = {
        {"1.0 on bone 5 each", {corner(5, 1), corner(5, 1), corner(5, 1)}, true},
        {"0.5 on bone 6 each: exactly 1.5", {corner(6, 0.5f), corner(6, 0.5f), corner(6, 0.5f)}, false},
        {"bone 8.7 counts as 8", {corner(8.7f, 0.6f), corner(8, 0.6f), corner(7, 0.6f)}, true},
        {"bones 4 and 9 never count", {corner(4, 1), corner(9, 1), corner(4, 1)}, false},
    };
    std::vector<AhmVertex> body, head;
    for (const Case& c : cases) {
        // Both lists are shared by all cases, so they are emptied to make the sizes below count
        // one triangle only.
        body.clear();
        head.clear();
        std::vector<AhmVertex> input = c.triangle;
        input.push_back(corner(5, 1));  // a trailing corner is dropped
        splitHeadTriangles(input, body, head);
        EXPECT_EQ(head.size(), c.head ? 3u : 0u) << c.what;
        EXPECT_EQ(body.size(), c.head ? 0u : 3u) << c.what;
    }
}

}  // namespace
}  // namespace ambrel::dae
