// The brace-structured text of scene and route files: tokens, blocks, comments, quotes, the two
// refusals, numbers and colour words, and a seeded fuzz loop.
#include "maplib/gameformats/ini_tree.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/files.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

// Feeds short texts to parseIniTree and compares the tree it builds: each IniNode has a name,
// values and children, and a flag telling whether it opened a block. The parsed helper serves
// texts that must be accepted; tests of refused texts call the parser directly, because they need
// both the error and the partly built root. The remaining tests cover the node's number and colour
// conversions, reading a file unchanged, and random input.
IniNode parsed(const std::string& text) {
    IniNode root;
    std::string error;
    EXPECT_TRUE(parseIniTree(text, root, error)) << error;
    return root;
}

TEST(IniTree, EmptyAndCommentOnlyTextsGiveAnEmptyRoot) {
    for (const char* text : {"", "// only a note\n\n   \n// another", "\n\n"}) {
        const IniNode root = parsed(text);
        EXPECT_TRUE(root.block);
        EXPECT_TRUE(root.name.empty());
        EXPECT_TRUE(root.children.empty()) << text;
    }
}

TEST(IniTree, BlocksSpanLinesAndShareLines) {
    // The last line holds two statements: the closing brace ends both q and the block of p, so r
    // starts a new node at top level without a line break.
    IniNode root = parsed("light 0 {\ntype 1\n}\np 1 { q 2 } r 3");
    ASSERT_EQ(root.children.size(), 3u);
    const IniNode& light = root.children[0];
    EXPECT_EQ(light.name, "light");
    EXPECT_EQ(light.values, std::vector<std::string>{"0"});
    EXPECT_TRUE(light.block);
    ASSERT_EQ(light.children.size(), 1u);
    EXPECT_EQ(light.children[0].name, "type");
    EXPECT_EQ(light.children[0].values, std::vector<std::string>{"1"});
    EXPECT_EQ(root.children[1].name, "p");
    ASSERT_EQ(root.children[1].children.size(), 1u);
    EXPECT_EQ(root.children[1].children[0].name, "q");
    EXPECT_EQ(root.children[2].name, "r");
    EXPECT_FALSE(root.children[2].block);
    // Braces touching text are tokens of their own.
    root = parsed("a{b}");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_TRUE(root.children[0].block);
    EXPECT_EQ(root.children[0].children[0].name, "b");
}

TEST(IniTree, CommentsQuotesAndZeroBytes) {
    struct Case {
        std::string text;
        std::vector<std::string> values;  // of the single node
    };
    // The explicit length 6 keeps the zero byte inside the text. The parser stops there, so the 2
    // behind it does not become a value.
    const Case cases[] = {
        {"x 1 // note", {"1"}},
        {"a '//' b", {""}},  // the comment mark cuts the quote open; the lone quote is an empty token
        {"name 'two words' 3", {"two words", "3"}},
        {"n it's", {"it's"}},  // a quote inside a plain token is an ordinary byte
        {"n '{' x", {}},       // a quoted brace acts as a brace: n opens a block holding x
        {std::string("k 1\0 2", 6), {"1"}},
        {"k 'open to the end", {"open to the end"}},
        {"k\t1\r", {"1"}},
    };
    for (const Case& c : cases) {
        IniNode root;
        std::string error;
        const bool ok = parseIniTree(c.text, root, error);
        ASSERT_FALSE(root.children.empty()) << c.text;
        EXPECT_EQ(root.children[0].values, c.values) << c.text;
        if (c.text == "n '{' x") {
            EXPECT_FALSE(ok);  // the block stays open
            EXPECT_EQ(root.children[0].children.size(), 1u);
        } else {
            EXPECT_TRUE(ok) << c.text << ": " << error;
        }
    }
}

TEST(IniTree, BraceOnItsOwnLineIsAStatement) {
    IniNode root;
    std::string error;
    // The "}" meant for the "{" line closes outer instead.
    EXPECT_TRUE(parseIniTree("outer {\nkey\n{\n}", root, error)) << error;
    ASSERT_EQ(root.children.size(), 1u);
    const IniNode& outer = root.children[0];
    // A line break ends the key statement, so the brace on the next line starts a statement and
    // becomes its name. It opens nothing, and the one closing brace is left for outer.
    ASSERT_EQ(outer.children.size(), 2u);
    EXPECT_EQ(outer.children[0].name, "key");
    EXPECT_EQ(outer.children[1].name, "{");
    EXPECT_FALSE(outer.children[0].block);
    EXPECT_FALSE(outer.children[1].block);
    // At top level the closing brace then has nothing to close.
    EXPECT_FALSE(parseIniTree("key\n{\n}", root, error));
    EXPECT_EQ(error, "llave } de más en la línea 3");
}

TEST(IniTree, RefusalsKeepWhatWasBuilt) {
    IniNode root;
    std::string error;
    EXPECT_FALSE(parseIniTree("a 1\nb 2\n}\nc 3", root, error));
    EXPECT_EQ(error, "llave } de más en la línea 3");
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_FALSE(parseIniTree("a {\nb 1", root, error));
    EXPECT_EQ(error, "falta cerrar una llave {");
    ASSERT_EQ(root.children.size(), 1u);  // reset before parsing
    EXPECT_EQ(root.children[0].children.size(), 1u);
}

TEST(IniTree, NumbersAndColours) {
    IniNode node;
    // A number is read from the front of the value: "12abc" gives 12. Text without a number gives
    // 0, while the fallback 7 is for an index past the last value.
    node.values = {"12abc", "  -2.5e1", "x", "nan", "1e40"};
    EXPECT_EQ(node.number(0, 7.0f), 12.0f);
    EXPECT_EQ(node.number(1, 7.0f), -25.0f);
    EXPECT_EQ(node.number(2, 7.0f), 0.0f);
    EXPECT_EQ(node.number(9, 7.0f), 7.0f);
    struct Case {
        std::vector<std::string> values;
        std::uint32_t colour;
    };
    // The first value goes into the lowest byte and missing ones stay 255, so a lone 128 gives
    // FFFFFF80. Fractions are cut and whole numbers keep their low eight bits: 256 becomes 00, -1
    // becomes FF, 2.9 becomes 02. Values that are not finite or far too large give 0.
    const Case cases[] = {
        {{"128"}, 0xFFFFFF80u},
        {{"255", "0", "0"}, 0xFF0000FFu},
        {{"128", "64", "32"}, 0xFF204080u},
        {{"256", "-1", "2.9", "0"}, 0x0002FF00u},
        {{"nan", "1e40", "-1e40", "511"}, 0xFF000000u},
    };
    for (const Case& c : cases) {
        node.values = c.values;
        EXPECT_EQ(iniColour(&node), c.colour) << c.values[0];
    }
    EXPECT_EQ(iniColour(nullptr), 0xFFFFFFFFu);
    node.values.clear();
    EXPECT_EQ(iniColour(&node), 0xFFFFFFFFu);
}

TEST(IniTree, ChildAndStartsWith) {
    const IniNode root = parsed("ab 1\na 2\na 3");
    ASSERT_NE(root.child("a"), nullptr);
    // The lookup compares whole names with their case and returns the first match: "ab" does not
    // answer for "a", and of the two nodes named a the one with 2 wins.
    EXPECT_EQ(root.child("a")->values[0], "2");
    EXPECT_EQ(root.child("A"), nullptr);
    EXPECT_TRUE(startsWith("stages/x.ini", "stages/"));
    EXPECT_TRUE(startsWith("x", ""));
    EXPECT_FALSE(startsWith("st", "stages/"));
}

class IniFileTest : public test::TempDirTest {};

TEST_F(IniFileTest, ReadsWholeFilesInBinary) {
    const std::string file = path("scene.ini");
    // The length 11 covers the ten written characters and the literal's own terminator, so the
    // file holds two zero bytes and a CR LF pair that must come back unchanged.
    const std::string bytes("a 1\r\nb\0 2\n", 11);
    ASSERT_TRUE(platform::replaceFile(file, bytes));
    std::string text = "old";
    std::string error;
    ASSERT_TRUE(readFileText(file, text, error));
    EXPECT_EQ(text, bytes);
    text = "kept";
    EXPECT_FALSE(readFileText(path("missing.ini"), text, error));
    EXPECT_EQ(error, "no se puede abrir " + path("missing.ini"));
    // A failed read leaves the caller's text as it was.
    EXPECT_EQ(text, "kept");
}

TEST(IniTreeFuzz, RandomTextsNeverCrash) {
    std::mt19937 rng(20261219);
    const char alphabet[] = "ab01 {}'/\n\t\r.-";
    for (int round = 0; round < 3000; ++round) {
        std::string text(rng() % 200, ' ');
        // The size less one leaves out the literal's terminator. The generator is seeded with a
        // constant, so each run tries the same texts.
        for (char& c : text) c = alphabet[rng() % (sizeof(alphabet) - 1)];
        IniNode root;
        std::string error;
        parseIniTree(text, root, error);
    }
    // Deep nesting is freed without recursion.
    std::string deep(200000, '{');
    IniNode root;
    std::string error;
    // The text ends with blocks still open, hence the refusal. The root then goes out of scope,
    // which is where a destructor calling itself once per level could exhaust the stack.
    EXPECT_FALSE(parseIniTree("a" + deep, root, error));
}

}  // namespace
}  // namespace ambrel
