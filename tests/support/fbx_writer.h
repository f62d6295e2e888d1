#pragma once
// Builds FBX files in memory: a node tree written as binary 7.x records (arrays raw or
// zlib-compressed) or as ASCII text, a scene builder of objects and connections, and a small
// skinned figure.
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::test {

struct FbxValue {
    // 'I', 'L', 'D' numbers, 'S' text, 'R' raw bytes, 'N' an object name (written "Name\0\1Class"
    // in binary, "Class::Name" in text), 'd' and 'i' arrays.
    char type = 'L';
    std::int64_t integer = 0;
    double number = 0.0;
    std::string text;
    std::string objectClass;
    std::vector<double> values;
    bool compressed = false;
    std::int64_t declaredLength = -1;  // a binary array's element count as written, when not -1
    std::vector<std::uint8_t> stored;  // a binary array's bytes as written, when not empty

    static FbxValue i(std::int32_t v);
    static FbxValue l(std::int64_t v);
    static FbxValue d(double v);
    static FbxValue s(const std::string& v);
    static FbxValue raw(const std::vector<std::uint8_t>& bytes);
    static FbxValue name(const std::string& name, const std::string& objectClass);
    static FbxValue reals(const std::vector<double>& v, bool compressed = false);
    static FbxValue ints(const std::vector<std::int32_t>& v, bool compressed = false);
    // A compressed array of `count` zero doubles, about 260 of them to a byte of the file.
    static FbxValue zeroReals(std::size_t count);
};

struct FbxNode {
    std::string name;
    std::vector<FbxValue> props;
    std::vector<FbxNode> children;
};

std::vector<std::uint8_t> fbxBinary(const std::vector<FbxNode>& top, std::uint32_t version = 7400);
std::string fbxAscii(const std::vector<FbxNode>& top);

// Property table records.
FbxNode fbxVector(const std::string& name, double x, double y, double z);
FbxNode fbxNumber(const std::string& name, double v);
FbxNode fbxInt(const std::string& name, std::int32_t v);
// A geometry layer element: its mapping and reference, its values and, when not empty, its index.
FbxNode fbxLayer(const std::string& element, const std::string& mapping, const std::string& valuesName,
                 const std::vector<double>& values, const std::string& indexName = "",
                 const std::vector<std::int32_t>& index = {});

class FbxSceneBuilder {
public:
    // An object record and its id; `children` follow the name and subclass.
    std::int64_t object(const std::string& kind, const std::string& name, const std::string& subclass,
                        std::vector<FbxNode> children = {});
    // A model with its property table, linked below `parent` (0: the scene's root).
    std::int64_t model(const std::string& name, const std::string& subclass, std::vector<FbxNode> properties = {},
                       std::int64_t parent = 0);
    // A mesh geometry linked below `model`; the last index of each polygon is written negated.
    std::int64_t geometry(std::int64_t model, const std::vector<double>& positions,
                          const std::vector<std::vector<std::int32_t>>& polygons, std::vector<FbxNode> layers = {},
                          bool compressed = false);
    std::int64_t material(std::int64_t model, const std::string& name, std::vector<FbxNode> properties = {});
    // A texture linked to the material's diffuse colour, with an embedded video when `content`
    // is not empty.
    std::int64_t texture(std::int64_t material, const std::string& fileName, const std::string& relativeName,
                         const std::vector<std::uint8_t>& content = {});
    // A skin on the geometry with one cluster per bone: vertex indexes and weights, the bone's world
    // position at bind time.
    std::int64_t skin(std::int64_t geometry);
    void cluster(std::int64_t skin, std::int64_t bone, const std::vector<std::int32_t>& indexes,
                 const std::vector<double>& weights, double bx, double by, double bz);
    void connect(std::int64_t child, std::int64_t parent, const std::string& property = "");

    std::vector<FbxNode> settings;  // "P" records of GlobalSettings
    std::vector<FbxNode> document() const;

private:
    std::int64_t nextId_ = 1000;
    std::vector<FbxNode> objects_;
    std::vector<FbxNode> connections_;
};

// A figure: an "Armature" group holding the bones "Hips", "Spine" (skin clusters) and
// "LeftHand" (a limb node without a cluster) and a skinned ribbon "Body" of two quads with an
// embedded 2 x 2 texture; a rigid triangle "Glove" under LeftHand whose material names
// "C:\art\glove.png", and that glove's geometry again, mirrored, under Spine. The vertices are
// zlib-compressed when `compressed`, the clusters' weights always, the other arrays never.
std::vector<FbxNode> skinnedFigureFbxScene(bool compressed = true);
std::vector<std::uint8_t> skinnedFigureFbx();

}  // namespace ambrel::test
