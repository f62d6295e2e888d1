/*
 * Feeds texts from memory to the tokenizer and checks the tokens, the position and the end of data
 * that it reports. Most tests put the text in a TextFile and let allTokens alternate atEnd and
 * readToken until nothing is left, then compare the whole list. The others call the tokenizer step
 * by step and look at its current token, which skipLine replaces with the rest of the line. For
 * texts longer than the window, bigText builds the expected tokens along with the text.
 */
#include "src/sysBrisel/stream/text_tokenizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "src/sysBrisel/stream/stream.h"

namespace {

using Tokens = std::vector<std::string>;

// The stream is given a pointer into text, so text must be declared first to be constructed first.
// A copy would be wrong for the same reason: its stream would still point at the first object's
// characters.
struct TextFile {
    explicit TextFile(std::string content) : text(std::move(content)), stream(text.data(), int(text.size())) {}
    std::string text;
    RamStream stream;
};

Tokens allTokens(const std::string& text) {
    TextFile file(text);
    TextTokenizer tokenizer(file.stream);
    Tokens tokens;
    while (!tokenizer.atEnd()) tokens.emplace_back(tokenizer.readToken());
    return tokens;
}

TEST(TextTokenizer, SplitsQuotesAndComments) {
    const struct {
        const char* name;
        // A string and not a plain pointer, so that a text can contain a zero byte; the row with
        // one passes its length of 9, as the literal would otherwise end at the zero.
        std::string text;
        Tokens tokens;
    } cases[] = {
        {"blanks and commas", "a,b  c", {"a", "b", "c"}},
        {"all blank kinds", std::string("\ta\r\nb\0c d", 9), {"a", "b", "c", "d"}},
        {"single quotes keep spaces", "'x y' z", {"x y", "z"}},
        {"mixed quotes close each other", "\"ab'cd", {"ab", "cd"}},
        {"two quotes are an empty token", "'' next", {"", "next"}},
        {"quote then quote of the other kind", "'\"after", {"", "after"}},
        {"tab in quotes becomes a space", "'a\tb'", {"a b"}},
        {"hash line", "# comment here\nword", {"word"}},
        {"slash line", "// comment here\r\nword", {"word"}},
        {"comment after a word", "one # two three\nfour", {"one", "four"}},
        {"indented line after a comment", "# comment\n    indented", {"indented"}},
        // atEnd looks only for blanks: the comment is found by readToken, which has nothing left.
        {"comment at the end", "last # the end", {"last", ""}},
        {"hash inside a word", "a#b c", {"a#b", "c"}},
        {"quote inside a word", "it's x", {"it's", "x"}},
        {"one slash is a word", "/ x", {"/", "x"}},
        {"unclosed quote ends at the end", "'open ended", {"open ended"}},
        {"word ends at the end", "word", {"word"}},
        {"only blanks", " ,\r\n\t", {}},
        {"end of text byte", "a \xFF b", {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(allTokens(c.text), c.tokens);
    }
}

// A token keeps its first 255 characters. The other 45 of the 300 are read and dropped, so they
// don't come back as a token of their own.
TEST(TextTokenizer, LongTokensAndLinesAreCut) {
    const std::string longWord(300, 'w');
    EXPECT_EQ(allTokens(longWord + " next"), (Tokens{std::string(255, 'w'), "next"}));
    EXPECT_EQ(allTokens("'" + longWord + "' next"), (Tokens{std::string(255, 'w'), "next"}));

    TextFile file("start " + longWord + "\nnext");
    TextTokenizer tokenizer(file.stream);
    EXPECT_STREQ(tokenizer.readToken(), "start");
    // The kept rest of the line has the same limit, but the position still moves past the whole
    // line.
    tokenizer.skipLine();
    EXPECT_EQ(std::string(tokenizer.token), std::string(255, 'w'));
    EXPECT_STREQ(tokenizer.readToken(), "next");
}

TEST(TextTokenizer, IsTokenIsExactAndNeverMatchesAnEmptyToken) {
    TextFile file("Word word ''");
    TextTokenizer tokenizer(file.stream);
    tokenizer.readToken();
    EXPECT_FALSE(tokenizer.isToken("word"));
    EXPECT_TRUE(tokenizer.isToken("Word"));
    EXPECT_FALSE(tokenizer.isToken("Wor"));
    tokenizer.readToken();
    EXPECT_TRUE(tokenizer.isToken("word"));
    // This token is the pair of quotes, which gives an empty string. Comparing it with "" is false
    // all the same.
    tokenizer.readToken();
    EXPECT_FALSE(tokenizer.isToken(""));
}

TEST(TextTokenizer, SkipLineKeepsTheRestAndMovesToTheNextLine) {
    const std::string text = "first second\tthird\r\n\r\nnext line";
    TextFile file(text);
    TextTokenizer tokenizer(file.stream);
    EXPECT_STREQ(tokenizer.readToken(), "first");
    // The result is the position of the next text: 18 characters of the first line and two line
    // ends of 2 make 22. The empty line is passed over as well.
    EXPECT_EQ(tokenizer.skipLine(), int(text.find("next")));
    EXPECT_STREQ(tokenizer.token, "second third");
    EXPECT_STREQ(tokenizer.readToken(), "next");
}

TEST(TextTokenizer, BlockEndLooksWithoutMoving) {
    TextFile file("} x");
    TextTokenizer tokenizer(file.stream);
    EXPECT_TRUE(tokenizer.isBlockEnd());
    // Asked twice to show that the first call did not consume the brace.
    EXPECT_TRUE(tokenizer.isBlockEnd());
    EXPECT_STREQ(tokenizer.readToken(), "}");
    EXPECT_FALSE(tokenizer.isBlockEnd());
    tokenizer.readToken();
    EXPECT_FALSE(tokenizer.isBlockEnd());  // at the end of the data
}

TEST(TextTokenizer, AtEndStopsAtTheEndOfTextByteEvenWithMoreBytes) {
    TextFile file("\xFF more");
    TextTokenizer tokenizer(file.stream);
    EXPECT_TRUE(tokenizer.atEnd());
    // The second call shows that the first did not step over the end byte to the text behind it.
    EXPECT_TRUE(tokenizer.atEnd());
}

// Text longer than the window: short words, then `special` starting at `at` (read as
// `token`), then more words up to about `size` bytes. Returns the text and its tokens.
std::pair<std::string, Tokens> bigText(int at, const std::string& special, const std::string& token, int size) {
    std::string text;
    Tokens tokens;
    // A word has at most a letter and three digits, so with its blank it adds no more than 5
    // characters.
    const auto add = [&](char letter, int n) {
        std::string word(1, letter);
        word += std::to_string(n % 1000);
        text += word;
        text += ' ';
        tokens.push_back(word);
    };
    // Stops 8 short of the target; as a word adds at most 5, the text can't pass it and the
    // padding below never gets a negative length.
    for (int n = 0; int(text.size()) + 8 < at; ++n) add('w', n);
    text.append(std::size_t(at) - text.size(), ' ');
    text += special;
    text += ' ';
    tokens.push_back(token);
    for (int n = 0; int(text.size()) < size; ++n) add('v', n);
    return {text, tokens};
}

TEST(TextTokenizer, ReadsFilesLongerThanTheWindowInFull) {
    // Positions are given relative to the window's sizes so that they keep hitting its edges. At
    // kWindow - 3, "acr" lies before the first window's end and "oss" behind it.
    constexpr int kWindow = TextTokenizer::kWindowSize;
    constexpr int kHalf = TextTokenizer::kRefillSize;
    const struct {
        const char* name;
        int at;
        std::string special;
        std::string token;
    } cases[] = {
        {"token at 40000", 40000, "target", "target"},
        {"token across the first window end", kWindow - 3, "across", "across"},
        {"quoted token across a refill", kWindow + kHalf - 2, "'q u o t e d'", "q u o t e d"},
        {"blanks run over more than half a window", 20000, std::string(kHalf + 0x1000, ' ') + "afterBlanks",
         "afterBlanks"},
        {"token longer than half a window", 30000, std::string(kHalf + 0x1000, 'L'), std::string(255, 'L')},
        {"comment across a refill", kWindow - 10, "# " + std::string(kHalf + 0x800, 'c') + "\nafterComment",
         "afterComment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [text, tokens] = bigText(c.at, c.special, c.token, 90000);
        // Proves that the special text is where the case wants it; elsewhere the case could pass
        // without crossing an edge.
        ASSERT_EQ(text.compare(std::size_t(c.at), c.special.size(), c.special), 0);
        EXPECT_EQ(allTokens(text), tokens);
    }
}

TEST(TextTokenizer, FrameResetReusesTheWindow) {
    TextFile first("one");
    TextTokenizer a(first.stream);
    std::uint8_t* window = a.window;
    // After this the next tokenizer gets the same memory, so the first one must not be read from
    // again.
    TextTokenizer::resetSharedWindow();
    TextFile second("two");
    TextTokenizer b(second.stream);
    EXPECT_EQ(b.window, window);
    EXPECT_STREQ(b.readToken(), "two");
}

}  // namespace
