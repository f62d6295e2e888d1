#pragma once
// The small, forgiving XML reader of the COLLADA import: whole documents in memory to a tree,
// no validation, no DTD, namespace prefixes dropped from element names, success or failure only.
// Only the mesh import includes this header.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace am {

struct XmlNode {
    std::string name;  // element name without its prefix
    std::string text;  // character data and CDATA directly inside, in document order
    std::map<std::string, std::string> attrs;
    std::vector<XmlNode> children;

    XmlNode() = default;
    XmlNode(const XmlNode&) = default;
    XmlNode(XmlNode&&) noexcept = default;
    XmlNode& operator=(const XmlNode&) = default;
    XmlNode& operator=(XmlNode&&) noexcept = default;
    // Frees the subtree without recursing: nesting depth comes from the document.
    ~XmlNode();
};

// Non-owning: the tree must outlive the index.
using IdIndex = std::map<std::string, const XmlNode*>;

// Appends the document's top-level elements (and outside text) to `root`. False only when the
// text ends inside a start tag or an attribute value is cut off; elements attached before stay.
bool parseXml(std::string_view text, XmlNode& root);
std::string decodeXmlEntities(std::string_view text);
std::string getAttr(const XmlNode& node, const std::string& name);
const XmlNode* firstChild(const XmlNode& node, std::string_view name);
void indexIds(const XmlNode& node, IdIndex& index);
const XmlNode* findById(const IdIndex& index, std::string_view reference);
std::vector<float> parseFloatList(const std::string& text);
std::vector<int> parseIntList(const std::string& text);

}  // namespace am
