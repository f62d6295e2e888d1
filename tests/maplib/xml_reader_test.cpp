// The COLLADA import's XML reader: elements, prefixes, attributes, the two failures, entities,
// CDATA and comments, the id index, number lists and a seeded fuzz loop.
#include "maplib/meshimport/xml_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

namespace am {
namespace {

XmlNode parsed(const std::string& text) {
    XmlNode root;
    EXPECT_TRUE(parseXml(text, root)) << text;
    return root;
}

TEST(XmlReader, ElementsNamesAndText) {
    EXPECT_TRUE(parsed("").children.empty());
    XmlNode root = parsed("<?xml version=\"1.0\"?>\n<c:COLLADA x:id=\"a\"><b/><open>t<i>u</i>v</other>w</COLLADA>\n");
    ASSERT_EQ(root.children.size(), 1u);
    const XmlNode& top = root.children[0];
    EXPECT_EQ(top.name, "COLLADA");
    EXPECT_EQ(getAttr(top, "x:id"), "a");  // attribute names keep their prefixes
    EXPECT_EQ(getAttr(top, "id"), "");
    ASSERT_EQ(top.children.size(), 2u);
    EXPECT_TRUE(top.children[0].text.empty());
    EXPECT_TRUE(top.children[0].attrs.empty());
    // A closing tag with another name still ends the open element.
    EXPECT_EQ(top.children[1].name, "open");
    EXPECT_EQ(top.children[1].text, "tv");
    EXPECT_EQ(top.children[1].children[0].text, "u");
    EXPECT_EQ(top.text, "w");
    EXPECT_EQ(root.text, "\n\n");
    // Extra closing tags never remove the root.
    root = parsed("</x></y><z/>");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(firstChild(root, "z"), &root.children[0]);
    EXPECT_EQ(firstChild(root, "Z"), nullptr);
}

TEST(XmlReader, Attributes) {
    const XmlNode root = parsed("<e a='1' a=\"2\" flag b = x7x c='&lt;&#65;'d='4'/>");
    const XmlNode& e = root.children[0];
    EXPECT_EQ(getAttr(e, "a"), "2");
    EXPECT_EQ(e.attrs.count("flag"), 0u);
    EXPECT_EQ(getAttr(e, "b"), "7");  // delimited by the letter x
    EXPECT_EQ(getAttr(e, "c"), "<A");
    EXPECT_EQ(getAttr(e, "d"), "4");
    // A valueless name right before "/>" swallows the slash: the element stays open.
    const XmlNode open = parsed("<e flag/><f/>");
    ASSERT_EQ(open.children.size(), 1u);
    EXPECT_EQ(open.children[0].children.size(), 1u);
}

TEST(XmlReader, FailuresKeepEarlierElements) {
    struct Case {
        const char* text;
        bool ok;
        std::size_t kept;  // elements under the root
    };
    const Case cases[] = {
        {"<a/><b x=\"1", false, 1}, {"<a/><b ", false, 1},       {"<a/><b x=", false, 1},
        {"<a/><b x=  ", false, 1},  {"<a/><b", true, 2},         {"<a><!-- open", true, 1},
        {"<a><![CDATA[x", true, 1}, {"<a><!DOCTYPE x", true, 1}, {"<a></a", true, 1},
    };
    for (const Case& c : cases) {
        XmlNode root;
        EXPECT_EQ(parseXml(c.text, root), c.ok) << c.text;
        EXPECT_EQ(root.children.size(), c.kept) << c.text;
    }
}

TEST(XmlReader, Entities) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"&#65;&#x42;", "AB"},
        {"&lt;&gt;&quot;&apos;&amp;", "<>\"'&"},
        {"&nbsp;", "&nbsp;"},
        {"a & b", "a & b"},
        {"&#;", std::string(1, '\0')},
        {"&#321;", "A"},
        {"&amp;lt;", "&lt;"},  // one pass only
        {"&;", "&;"},
        {"plain", "plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeXmlEntities(c.in), c.out) << c.in;
}

TEST(XmlReader, CdataAndComments) {
    const XmlNode root = parsed("<a>x<!-- note -->y<![CDATA[&lt;<b>]]>z</a>");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].text, "xy&lt;<b>z");
    EXPECT_TRUE(root.children[0].children.empty());
}

TEST(XmlReader, IdIndex) {
    const XmlNode root = parsed("<a id=\"m\"><b id=\"\"/><c id=\"m\"/><d id=\"n\"/></a>");
    IdIndex index;
    indexIds(root, index);
    EXPECT_EQ(index.size(), 2u);
    EXPECT_EQ(findById(index, "#m"), &root.children[0]);  // the first in document order keeps it
    EXPECT_EQ(findById(index, "m"), &root.children[0]);
    EXPECT_EQ(findById(index, "#n"), &root.children[0].children[2]);
    EXPECT_EQ(findById(index, ""), nullptr);
    EXPECT_EQ(findById(index, "#"), nullptr);
    EXPECT_EQ(findById(index, "file.dae#m"), nullptr);
}

TEST(XmlReader, NumberLists) {
    EXPECT_EQ(parseFloatList("1,2;x3e1 abc -4.5\n"), (std::vector<float>{1.0f, 2.0f, 30.0f, -4.5f}));
    EXPECT_EQ(parseIntList(" 1 2\t-3,x4"), (std::vector<int>{1, 2, -3, 4}));
    // Past the int range a number stays out of range instead of wrapping round to 0 or -1.
    EXPECT_EQ(parseIntList("4294967296 -4294967297 2147483647"), (std::vector<int>{INT_MAX, INT_MIN, INT_MAX}));
    EXPECT_TRUE(parseFloatList("").empty());
}

TEST(XmlReaderFuzz, RandomDocumentsNeverCrash) {
    std::mt19937 rng(1219);
    const char* pieces[] = {"<a",   ">",   "</a>",      "<b/>", " x=\"", "\"",   "'", "&amp;", "&#", ";",
                            "<!--", "-->", "<![CDATA[", "]]>",  "<?",    "text", " ", "=",     "/",  ":"};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int count = static_cast<int>(rng() % 40);
        for (int i = 0; i < count; ++i) text += pieces[rng() % (sizeof(pieces) / sizeof(pieces[0]))];
        XmlNode root;
        parseXml(text, root);
        IdIndex index;
        indexIds(root, index);
    }
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<n>";
    XmlNode root;
    EXPECT_TRUE(parseXml(deep, root));
}

}  // namespace
}  // namespace am
