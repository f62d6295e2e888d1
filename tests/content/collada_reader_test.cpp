// COLLADA reading: source arrays, skin controllers and their influences, joint node names, the
// bone lists of model files and texture decoding, with the faults of hostile documents.
#include "game/content/importers/collada_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/content/importer_test_text.h"
#include "tests/content/memory_source.h"
#include "tests/support/png_header_writer.h"
#include "tests/support/png_writer.h"

namespace ambrel::dae {
namespace {

// Each source is one variation, of arrays, stride or id, and the checks below take them in the
// same order.
TEST(ColladaReaderTest, SourcesReadTheirArraysAndStride) {
    const XmlElement mesh = parse(
        "<mesh>"
        "<source id='a'><float_array>1 2 3 4 5 6</float_array><technique_common><accessor stride='3'/>"
        "</technique_common></source>"
        "<source id='b'><float_array>1.5 x 2</float_array><technique_common><accessor/></technique_common></source>"
        "<source id='c'><float_array>7</float_array><Name_array>n</Name_array>"
        "<technique_common><accessor stride='x3'/></technique_common></source>"
        "<source id='d'><Name_array>one\n two\tthree</Name_array></source>"
        "<source id='e'><float_array>1</float_array></source><source id='e'><float_array>2</float_array></source>"
        "<source><float_array>9</float_array></source>"
        "</mesh>");
    // Not const, because operator[] is used for the lookups and may insert; a wrong id there would
    // give an empty source, not an error.
    SourceMap sources = readSources(&mesh);
    EXPECT_EQ(sources["a"].floats.size(), 6u);
    EXPECT_EQ(sources["a"].stride, 3);
    // Text that is not a number becomes 0 and ends the list, so the 2 after it is dropped.
    EXPECT_EQ(sources["b"].floats, (std::vector<float>{1.5f, 0}));
    EXPECT_EQ(sources["b"].stride, 1);
    EXPECT_EQ(sources["c"].floats, std::vector<float>{7});
    // When a source has both kinds of array, the floats are taken and the names ignored.
    EXPECT_TRUE(sources["c"].names.empty());
    // A stride that is present but unreadable gives 0, unlike a missing one, which gives 1 as for
    // b. Code that divides or steps by the stride has to allow for 0.
    EXPECT_EQ(sources["c"].stride, 0);
    EXPECT_EQ(sources["d"].names, (std::vector<std::string>{"one", "two", "three"}));
    // With a repeated id the later source replaces the earlier one, and a source without an id is
    // stored under the empty string.
    EXPECT_EQ(sources["e"].floats, std::vector<float>{2});
    EXPECT_EQ(sources[""].floats, std::vector<float>{9});
    // An unknown id yields an empty source with stride 1 and does not throw, so a caller notices
    // it only by the missing values.
    const DaeSource& missing = sourceById(sources, "nothing");
    EXPECT_TRUE(missing.floats.empty() && missing.names.empty());
    EXPECT_EQ(missing.stride, 1);
    EXPECT_TRUE(readSources(nullptr).empty());
}

// One skin over joints j0..j5 (identity-free matrices: joint i's first value is i), whose
// vertex_weights hold `counts` and `v` with the inputs at the given offsets.
std::string skinDocument(const std::string& counts, const std::string& v, const std::string& weights,
                         const std::string& jointOffset = "0", const std::string& weightOffset = "1") {
    // Sixteen numbers per joint, with the joint's index as the first. The space at the end keeps
    // one matrix from running into the next.
    std::string matrices;
    for (int i = 0; i < 6; ++i) matrices += std::to_string(i) + " 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ";
    return "<COLLADA><library_controllers><controller id='c'><skin source='#g'>"
           "<source id='j'><Name_array>j0 j1 j2 j3 j4 j5</Name_array></source>"
           "<source id='m'><float_array>" +
           matrices +
           "</float_array></source>"
           "<source id='w'><float_array>" +
           weights +
           "</float_array></source>"
           "<joints><input semantic='JOINT' source='#j'/><input semantic='INV_BIND_MATRIX' source='#m'/></joints>"
           "<vertex_weights><input semantic='JOINT' source='#j' offset='" +
           jointOffset + "'/><input semantic='WEIGHT' source='#w' offset='" + weightOffset + "'/><vcount>" + counts +
           "</vcount><v>" + v + "</v></vertex_weights></skin></controller></library_controllers></COLLADA>";
}

TEST(ColladaReaderTest, InfluencesKeepTheFourHeaviestRescaled) {
    // Weights: 0 -> 0.1, 1 -> 0.2, 2 -> 0.3, 3 -> 0.4, 4 -> 0.5, 5 -> 0.6, 6 -> 0.
    const std::string weights = "0.1 0.2 0.3 0.4 0.5 0.6 0";
    // The counts add up to 12 influences, so v holds 24 indices in pairs of joint and weight. The
    // double spaces in v separate the vertices.
    const SkinSet set = readControllers(
        parse(skinDocument("6 3 2 0 1", "0 0 1 1 2 2 3 3 4 4 5 5  0 4 1 4 2 4  3 6 4 6  5 5", weights)));
    // The skin's source is #g in the document and is stored without the #. This is asserted
    // because at() below would throw.
    ASSERT_EQ(set.skins.count("g"), 1u);
    const std::vector<VertexInfluences>& skin = set.skins.at("g");
    ASSERT_EQ(skin.size(), 5u);
    EXPECT_EQ(skin[0].joints, (std::vector<std::string>{"j5", "j4", "j3", "j2"}));
    // Joints 0 and 1 with weights 0.1 and 0.2 are dropped and the remaining four add up to 1.8, so
    // the heaviest becomes 0.6 / 1.8, about 0.33.
    const float sum = 0.6f + 0.5f + 0.4f + 0.3f;
    EXPECT_FLOAT_EQ(skin[0].weights[0], 0.6f / sum);
    EXPECT_FLOAT_EQ(skin[0].weights[3], 0.3f / sum);
    EXPECT_EQ(skin[1].joints, (std::vector<std::string>{"j0", "j1", "j2"}));  // equal weights keep their order
    // Three weights of 0.5 add up to 1.5, and 0.5 / 1.5 is a third.
    for (const float w : skin[1].weights) EXPECT_FLOAT_EQ(w, 1.0f / 3);
    // The sum is 0 as well, and dividing by it would give NaN weights.
    EXPECT_EQ(skin[2].weights, (std::vector<float>{0, 0}));  // all 0 stay 0
    EXPECT_TRUE(skin[3].joints.empty());                     // a count of 0 consumes nothing
    // The vertex after the empty one still gets its own pair, 5 5, which shows that the position
    // in v did not slip.
    EXPECT_EQ(skin[4].joints, std::vector<std::string>{"j5"});
    EXPECT_EQ(set.jointNames.size(), 6u);
    EXPECT_EQ(set.inverseBind.at("j4")[0], 4.0f);
}

// The v list and the offsets come from the document: a negative offset, a huge one or an entry
// outside its list ends in an error and reads nothing outside the lists.
TEST(ColladaReaderTest, DocumentsThatCannotBeReadThrow) {
    // Each document is just past one limit. Two influences need 4 indices and get 3, weight 1 is
    // asked of a list of one, joint 6 of a list of six, and two joints need 32 matrix values and
    // get 17. The offset 2147483647 is the largest 32-bit int, so adding a position to it in that
    // type would overflow.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<COLLADA/>", "No <library_controllers>."},
        {skinDocument("2", "0 0 1", "0.5"), "Short vertex weight array."},
        {skinDocument("1", "0 0", "0.5", "0", "-1"), "Short vertex weight array."},
        {skinDocument("1", "0 0", "0.5", "-5", "0"), "Short vertex weight array."},
        {skinDocument("1", "0 0", "0.5", "0", "2147483647"), "Short vertex weight array."},
        {skinDocument("1", "0 1", "0.5"), "Vertex weight index out of range."},
        {skinDocument("1", "0 -1", "0.5"), "Vertex weight index out of range."},
        {skinDocument("1", "6 0", "0.5"), "Vertex weight index out of range."},
        {skinDocument("1", "-1 0", "0.5"), "Vertex weight index out of range."},
        {"<COLLADA><library_controllers><controller><skin><source id='j'><Name_array>a b</Name_array></source>"
         "<source id='m'><float_array>1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17</float_array></source>"
         "<joints><input semantic='JOINT' source='#j'/><input semantic='INV_BIND_MATRIX' source='#m'/></joints>"
         "</skin></controller></library_controllers></COLLADA>",
         "Short INV_BIND_MATRIX array."},
        {"<COLLADA><library_controllers><controller><skin/></controller></library_controllers></COLLADA>",
         "Skin without vertex weights."},
        {"<COLLADA><library_controllers><controller><skin><vertex_weights><input semantic='JOINT'/>"
         "</vertex_weights></skin></controller></library_controllers></COLLADA>",
         "Skin without vertex weights."},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(failure([&] { readControllers(parse(text)); }), message) << text;
    }
    // A morph controller is passed over.
    const SkinSet morph = readControllers(
        parse("<COLLADA><library_controllers><controller><morph/></controller></library_controllers></COLLADA>"));
    // Having no skin at all is not an error as long as the controllers library is there; the
    // result is just empty.
    EXPECT_TRUE(morph.skins.empty() && morph.jointNames.empty());
}

// Joins two skins that share the joint j1 but give it different matrices, 1 and 9 in their first
// values.
TEST(ColladaReaderTest, TheFirstSkinNamingAJointDecidesItsMatrix) {
    std::string two = skinDocument("1", "0 0", "1");
    const std::string second =
        "<controller><skin source='#h'><source id='j'><Name_array>j1 k</Name_array></source>"
        "<source id='m'><float_array>9 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 8 0 0 0 0 1 0 0 0 0 1 0 0 0 0 "
        "1</float_array></source>"
        "<source id='w'><float_array>1</float_array></source>"
        "<joints><input semantic='JOINT' source='#j'/><input semantic='INV_BIND_MATRIX' source='#m'/></joints>"
        "<vertex_weights><input semantic='JOINT' offset='0'/><input semantic='WEIGHT' source='#w' offset='1'/>"
        "<vcount>1</vcount><v>1 0</v></vertex_weights></skin></controller>";
    // Inserting before the closing tag makes the new controller the second in document order,
    // which the first-one-wins rule depends on.
    two.insert(two.find("</library_controllers>"), second);
    const SkinSet set = readControllers(parse(two));
    // Joints are listed in the order they are first met: j1 is not repeated, and k comes after the
    // whole first skin.
    EXPECT_EQ(set.jointNames, (std::vector<std::string>{"j0", "j1", "j2", "j3", "j4", "j5", "k"}));
    EXPECT_EQ(set.inverseBind.at("j1")[0], 1.0f);
    EXPECT_EQ(set.inverseBind.at("k")[0], 8.0f);
    // Influences name the joints element's joints, not the JOINT input's source.
    EXPECT_EQ(set.skins.at("h")[0].joints, std::vector<std::string>{"k"});
}

// Checks in turn the helpers the model builders share: joint names from the scene, bone lists, and
// textures looked up by file name.
TEST(ColladaReaderTest, JointNodesBonesAndTextures) {
    const XmlElement scene = parse(
        "<visual_scene><node id='n' type='NODE'><node id='h' sid='joint5' name='Head' type='JOINT'/>"
        "<node id='e' name='' type='JOINT'/></node><node id='x' type='NODE'/></visual_scene>");
    std::map<std::string, std::string> names;
    collectJointNames(scene, names);
    // A joint is entered under both its id and its sid, nested nodes are searched too, and an
    // empty name falls back to the id, as for e. Nodes of type NODE add no entry, so n and x are
    // missing.
    EXPECT_EQ(names, (std::map<std::string, std::string>{{"h", "Head"}, {"joint5", "Head"}, {"e", "e"}}));

    SkinSet set;
    set.inverseBind["headjnt"] = std::vector<float>(16, 2.0f);
    const std::vector<AhmBone> bones = standardBones(set);
    ASSERT_EQ(bones.size(), 11u);
    for (std::size_t i = 0; i < bones.size(); ++i) {
        EXPECT_EQ(bones[i].name, standardJointNames[i]);
        // Only headjnt, at index 5, has a matrix in the set; the other ten standard bones are
        // still present, with identity.
        EXPECT_EQ(bones[i].matrix, i == 5 ? std::vector<float>(16, 2.0f) : identityMatrix) << i;
    }
    EXPECT_EQ(identityBones({"leaf"})[0].matrix, identityMatrix);

    test::MemorySource pack;
    pack.add("t/rgb.png", test::pngImageRgb(2, 1, {10, 20, 30, 40, 50, 60}));
    pack.add("notes.txt", "not an image");
    // The pixels are intact and only the checksum of the header is wrong, so this checks that the
    // decoder refuses a damaged file and does not read on.
    pack.add("crc.png", test::pngWithBadHeaderCrc(test::pngImageRgb(2, 1, {10, 20, 30, 40, 50, 60})));
    const AhmTexture texture = decodeTexture(pack, "rgb.png");
    EXPECT_EQ(texture.width, 2u);
    EXPECT_EQ(texture.height, 1u);
    // The image has three channels, so the decoder adds an alpha of 255, and the t/ folder in the
    // package does not stop the lookup by plain name.
    EXPECT_EQ(texture.rgba, (std::vector<std::uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
    EXPECT_EQ(failure([&] { decodeTexture(pack, "notes.txt"); }), "Could not decode notes.txt.");
    EXPECT_EQ(failure([&] { decodeTexture(pack, "crc.png"); }), "Could not decode crc.png.");
    EXPECT_EQ(failure([&] { decodeTexture(pack, "gone.png"); }), "The archive is missing gone.png.");
    // Only the header of an image too large for any model file is read.
    const std::vector<std::uint8_t> huge = test::pngClaimingSize(test::pngImage(1, 1, {1, 2, 3, 4}), 8193, 8193);
    // The header claims 8193 x 8193, about 268 MB as RGBA, over the data of a single pixel.
    // Getting the size message and not the decoding one shows that the limit is checked first.
    pack.add("huge.png", huge);
    EXPECT_EQ(failure([&] { decodeTexture(pack, "huge.png"); }), "huge.png is larger than an HD model texture can be.");
}

}  // namespace
}  // namespace ambrel::dae
