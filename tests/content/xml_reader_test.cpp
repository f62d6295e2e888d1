// The importers' XML reader: prolog, names and prefixes, attribute delimiters, text and CDATA,
// what is ignored, and the inputs that end too early or nest too deeply.
#include "game/content/importers/xml_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/content/memory_source.h"

namespace ambrel::dae {
namespace {

// Feeds byte strings to the reader and compares either the element tree it returns or the exact
// text of the exception it throws. Accepted documents go through parse and are examined by a
// callback for each case; rejected ones go through failure, which turns the exception into a
// string so that one table can hold input and message. The last two tests cover reading by file
// name and the lookup helpers that work on a finished tree. No test depends on another.
XmlElement parse(const std::string& text) { return parseXmlBytes(std::vector<std::uint8_t>(text.begin(), text.end())); }

// An accepted input gives "(parsed)", which equals none of the expected messages, so wrong
// acceptance shows as a plain mismatch.
std::string failure(const std::string& text) {
    try {
        parse(text);
    } catch (const hdmodels::Error& error) {
        return error.what();
    }
    return "(parsed)";
}

TEST(XmlReaderTest, DocumentsGiveTheirRootElement) {
    struct Case {
        std::string text;
        std::function<void(const XmlElement&)> check;
    };
    const std::vector<Case> cases = {
        {"<?xml version='1.0'?>\n<!DOCTYPE c>\n<!-- note -->\n<a/>",
         [](const XmlElement& a) {
             EXPECT_EQ(a.name, "a");
             EXPECT_TRUE(a.attributes.empty() && a.text.empty() && a.children.empty());
         }},
        {"\xEF\xBB\xBF<a></a>", [](const XmlElement& a) { EXPECT_EQ(a.name, "a"); }},
        {"<c:COLLADA xmlns:c='u'><c:asset/></c:COLLADA>",
         [](const XmlElement& root) {
             // The prefix is dropped from elements and attributes alike, which is why xmlns:c is
             // stored as plain c.
             EXPECT_EQ(root.name, "COLLADA");
             ASSERT_EQ(root.attributes.size(), 1u);
             EXPECT_EQ(root.attributes[0], (std::pair<std::string, std::string>{"c", "u"}));
             ASSERT_EQ(root.children.size(), 1u);
             EXPECT_EQ(root.children[0].name, "asset");
         }},
        {"<a x='1' y=\"2\" k=xyzx x=\"3\"></a>",
         [](const XmlElement& a) {
             EXPECT_EQ(attr(a, "x"), "1");  // the first of two
             EXPECT_EQ(attr(a, "y"), "2");
             EXPECT_EQ(attr(a, "k"), "yz");  // its own first character delimits it
             EXPECT_EQ(attr(a, "X"), "");
         }},
        {"<a><b/></c>",
         [](const XmlElement& a) {
             // The closing tag names c, yet it ends a: the name in an end tag is not compared with
             // the open element.
             ASSERT_EQ(a.children.size(), 1u);
             EXPECT_EQ(a.children[0].name, "b");
         }},
        {"<a> 1 &lt; 2 <![CDATA[<x>]]> </a>", [](const XmlElement& a) { EXPECT_EQ(a.text, " 1 &lt; 2 <x> "); }},
        {"<a>x<b/>y</a>", [](const XmlElement& a) { EXPECT_EQ(a.text, "xy"); }},
        {"<a><!-- <b/> --><b/><?pi x?></a>", [](const XmlElement& a) { EXPECT_EQ(a.children.size(), 1u); }},
        {"<a><!ENTITY/></a>",
         [](const XmlElement& a) {
             ASSERT_EQ(a.children.size(), 1u);
             EXPECT_EQ(a.children[0].name, "!ENTITY");
         }},
        {"<a/> garbage <b/>",
         [](const XmlElement& a) {
             EXPECT_EQ(a.name, "a");
             EXPECT_TRUE(a.children.empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // An ASSERT inside a check returns from that callback only, so the remaining documents are
        // still tried.
        c.check(parse(c.text));
    }
}

// Skips stop at the end of the input: a start tag cut after its '/' or inside a value ends the
// parse with an error instead of reading past the document.
TEST(XmlReaderTest, InputsThatEndTooEarlyOrAreNoDocumentThrow) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "Empty XML."},
        {" \n\t", "Empty XML."},
        {"\xEF\xBB\xBF", "Empty XML."},
        {"<?xml version='1.0'?><!-- only -->", "Empty XML."},
        {"text<a/>", "Malformed XML."},
        {"<a><b>", "Unexpected end of XML."},
        {"<a><![CDATA[xyz", "Unexpected end of XML."},
        {"<a x=\"1\"", "Unexpected end of XML."},
        {"<r><a/", "Unexpected end of XML."},
        {"<r><a x=\"1", "Unexpected end of XML."},
        {"<a x=", "Unexpected end of XML."},
        {"<", "Unexpected end of XML."},
        {std::string("<a><?x\0?></a>", 13), "Unexpected end of XML."},  // a zero byte ends the search
    };
    // The last row states its length, 13, because a plain conversion of the literal would stop at
    // the zero byte after six characters.
    for (const auto& [text, message] : cases) EXPECT_EQ(failure(text), message) << text;
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    // None of these tags is closed, so the depth message shows that the limit is tested on the way
    // down, before the end of the input is noticed.
    EXPECT_EQ(failure(deep), "XML nested too deeply.");
    std::string fits;
    // Exactly kMaxXmlDepth open elements are still accepted; the limit itself is a legal depth.
    for (int i = 0; i < kMaxXmlDepth; ++i) fits += "<a>";
    for (int i = 0; i < kMaxXmlDepth; ++i) fits += "</a>";
    EXPECT_EQ(parse(fits).children.size(), 1u);
}

TEST(XmlReaderTest, ParseXmlReadsThroughTheSourceAndPassesItsErrorsOn) {
    test::MemorySource source;
    source.add("model/Doc.dae", "<a><b x='#p'/><c/><b/></a>");
    // The source holds model/Doc.dae, so neither the folder nor the letter case has to match.
    const XmlElement root = parseXml(source, "doc.dae");
    EXPECT_EQ(childrenNamed(root, "b").size(), 2u);
    EXPECT_EQ(refAttr(&root.children[0], "x"), "p");
    try {
        parseXml(source, "other.dae");
        ADD_FAILURE() << "no error";
    } catch (const hdmodels::Error& error) {
        EXPECT_STREQ(error.what(), "The archive is missing other.dae.");
    }
}

TEST(XmlReaderTest, LookupsAndIntegerLists) {
    const XmlElement a = parse("<a r1='#pos' r2='pos' r3='##p' r4=''><b><c/><b/></b><c><c/></c></a>");
    // One leading # is removed at most: '##p' gives "#p", and 'pos' stays whole.
    const std::vector<std::pair<std::string, std::string>> refs = {
        {"r1", "pos"}, {"r2", "pos"}, {"r3", "#p"}, {"r4", ""}, {"none", ""}};
    for (const auto& [name, value] : refs) EXPECT_EQ(refAttr(&a, name), value) << name;
    EXPECT_EQ(refAttr(nullptr, "r1"), "");
    std::vector<const XmlElement*> found;
    collectDescendants(a, "c", found);
    ASSERT_EQ(found.size(), 3u);  // the element itself is not counted; parents before children
    // All three matches are named c, so only their addresses can prove the order. The pointers
    // lead into a and are good only while that tree stays unchanged.
    EXPECT_EQ(found[0], &a.children[0].children[0]);
    EXPECT_EQ(found[1], &a.children[1]);
    EXPECT_EQ(found[2], &a.children[1].children[0]);

    // A token that is no number adds a 0 and ends the list, so "4 x 5" never reaches the 5. Values
    // beyond 32 bits are held at the nearest limit.
    const std::vector<std::pair<std::string, std::vector<std::int32_t>>> ints = {
        {"3 3 3", {3, 3, 3}},
        {"1\n\t-2 \r +7", {1, -2, 7}},
        {"4 x 5", {4, 0}},
        {"", {}},
        {"99999999999 -99999999999", {2147483647, -2147483647 - 1}},
    };
    for (const auto& [text, expected] : ints) {
        XmlElement e;
        e.text = text;
        EXPECT_EQ(parseInts(&e), expected) << text;
    }
    EXPECT_TRUE(parseInts(nullptr).empty());
}

}  // namespace
}  // namespace ambrel::dae
