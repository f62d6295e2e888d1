// The shared message-text rules: special numbers, choice tags and button names rewritten exactly,
// within the capacity given, and the typewriter's steps, pauses and sounds.
#include "game/screens/message_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/audio/system_sounds.h"
#include "game/screens/screen_prompt_hooks.h"

namespace ambrel::test {
namespace {

// ESC as a string of its own keeps it apart from what follows. Inside one literal, a hex escape
// would swallow a following "d1" as more hex digits.
const std::string E(1, zen::kEsc);

enum class Rewrite { Expand, Masked, Choice, Button };

// One text and its exact result under one of the four rewrites; what names the case when it fails.
struct RewriteCase {
    const char* what;
    Rewrite rewrite;
    std::string text;
    std::string expected;
};

std::vector<int> gSounds;
void recordSound(int id) { gSounds.push_back(id); }
// Stands in for the key bindings. For other letters it writes nothing, so the name stays as the
// caller prepared it, and the "unbound button" case expects that to be empty. For 'z' it writes 63
// characters and the terminating zero, so the buffer needs at least 64 bytes.
void buttonName(char letter, char* name) {
    if (letter == 'a') std::strcpy(name, "Space");
    if (letter == 'z') std::strcpy(name, std::string(63, 'Z').c_str());
}

class MessageTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The special numbers outlive a test, so each one starts with all of them at 0.
        for (int n = 0; n < zen::kSpecialNumberCount; ++n) zen::setSpecialNumber(n, 0);
        gSounds.clear();
        vaudio::setSystemSoundHooks({recordSound, nullptr});
        q2d::ScreenPromptHooks hooks;
        hooks.buttonPromptName = buttonName;
        q2d::setScreenPromptHooks(hooks);
    }
    void TearDown() override {
        vaudio::setSystemSoundHooks({});
        q2d::setScreenPromptHooks({});
    }
};

// Runs one rewrite in place on a buffer of exactly the given capacity and returns the text up to
// its terminating zero.
std::string rewrite(Rewrite kind, const std::string& text, std::size_t capacity = zen::kMessageTextBytes) {
    std::vector<char> buffer(capacity, '\0');
    // Copies at most capacity - 1 bytes; the last byte keeps the zero it was filled with, so a
    // longer text is cut but still terminated.
    std::strncpy(buffer.data(), text.c_str(), capacity - 1);
    switch (kind) {
        case Rewrite::Expand:
            zen::expandSpecialNumbers(buffer.data(), capacity);
            break;
        case Rewrite::Masked:
            zen::expandSpecialNumbersMasked(buffer.data(), capacity);
            break;
        case Rewrite::Choice:
            zen::resolveChoiceTags(buffer.data(), capacity);
            break;
        case Rewrite::Button:
            zen::cnvButtonIcon(buffer.data(), capacity);
            break;
    }
    return std::string(buffer.data());
}

TEST_F(MessageTextTest, RewritesGiveExactlyTheTexts) {
    // Number 1 holds 7 and so picks the second choice, number 2 holds 1 and picks the first.
    // Number 12 is negative for the masked cases, and 13 needs both digits of its tag read: "d13"
    // gives 42, not 7 followed by a 3.
    zen::setSpecialNumber(1, 7);
    zen::setSpecialNumber(2, 1);
    zen::setSpecialNumber(12, -1);
    zen::setSpecialNumber(13, 42);
    const std::vector<RewriteCase> cases = {
        {"one-digit number", Rewrite::Expand, "Day " + E + "d1!", "Day 7!"},
        {"two-digit number", Rewrite::Expand, E + "d13 left", "42 left"},
        {"zero-padded width", Rewrite::Expand, E + "Z3" + E + "d1", "007"},
        {"width 1 is plain", Rewrite::Expand, E + "Z1" + E + "d13", "42"},
        {"pause tag dropped", Rewrite::Expand, "a" + E + "TMb", "ab"},
        {"Z at the end ends the text", Rewrite::Expand, "ab" + E + "Z", "ab"},
        {"Z without digit drops the ESC", Rewrite::Expand, E + "Zq", "Zq"},
        {"d at the end ends the text", Rewrite::Expand, "x" + E + "d", "x"},
        {"d without digit drops ESC and d", Rewrite::Expand, E + "dx", "x"},
        {"text-box tags stay", Rewrite::Expand, E + "CC[ff0000]red", E + "CC[ff0000]red"},
        {"two-byte characters copied whole", Rewrite::Expand, "\x82\xa0" + E + "d2",
         "\x82\xa0"
         "1"},
        {"masked negative after Z3", Rewrite::Masked, E + "Z3" + E + "d12", "***"},
        {"masked negative without Z", Rewrite::Masked, "[" + E + "d12]", "[]"},
        {"masked positive", Rewrite::Masked, E + "Z2" + E + "d1", "07"},
        {"choice: first when the number is 1", Rewrite::Choice, "a " + E + "D2[one][many] b", "a one b"},
        {"choice: second otherwise", Rewrite::Choice, E + "D1[one][many]!", "many!"},
        {"choice: between the brackets dropped", Rewrite::Choice, E + "D1[x]--[y]z", "yz"},
        {"choices resolve in turn", Rewrite::Choice, E + "D2[a][b]" + E + "D1[c][d]", "ad"},
        {"empty choice leaves the rest", Rewrite::Choice, "k" + E + "D1[a][]x" + E + "D2[b][c]",
         "k" + E + "D1[a][]x" + E + "D2[b][c]"},
        {"bad digit leaves the rest", Rewrite::Choice, E + "D7[a][b]", E + "D7[a][b]"},
        {"other tags passed over", Rewrite::Choice, E + "CC[1]" + E + "D2[a][b]", E + "CC[1]a"},
        {"button name in colours", Rewrite::Button, "Press " + E + "a!",
         "Press " + E + "CC[00ff00]Space" + E + "CC[b4ffff]!"},
        {"unbound button is empty", Rewrite::Button, E + "b", E + "CC[ff0000]" + E + "CC[b4ffff]"},
        {"m becomes an exclamation", Rewrite::Button, "Go" + E + "mnow", "Go! now"},
        {"other letters stay", Rewrite::Button, E + "q" + E + "y", E + "q" + E + "CC[808080]" + E + "CC[b4ffff]"},
    };
    for (const RewriteCase& c : cases) EXPECT_EQ(rewrite(c.rewrite, c.text), c.expected) << c.what;
}

TEST_F(MessageTextTest, RewritesStayWithinTheirCapacity) {
    // Long binding names: each ESC z grows the text by 75 bytes; the text is cut, never overrun.
    std::string many;
    // The 80 bytes of tags turn into 40 names of 63 characters, far more than the text can hold,
    // so the result must stop one byte short of the capacity to leave room for the zero.
    for (int k = 0; k < 40; ++k) many += E + "z";
    const std::string out = rewrite(Rewrite::Button, many);
    EXPECT_EQ(out.size(), zen::kMessageTextBytes - 1);
    // 15 characters fit: "ab", the 11 of the colour tag and "Sp". The cut falls inside the name,
    // and the closing colour tag is dropped with the rest.
    EXPECT_EQ(rewrite(Rewrite::Button, "ab" + E + "a", 16), "ab" + E + "CC[00ff00]Sp");
    EXPECT_EQ(rewrite(Rewrite::Expand, "ab" + E + "Z9" + E + "d1", 6), "ab");  // no half numbers
}

TEST_F(MessageTextTest, TheTypewriterPausesOnWaitCharactersAndSkipsTags) {
    zen::WaitChars wait;
    // The full stop and the comma are two-byte characters and are matched as pairs; oneByte lists
    // single characters, each of which pauses.
    std::strcpy(wait.fullStop, "\x81\x42");
    std::strcpy(wait.comma, "\x81\x41");
    std::strcpy(wait.oneByte, "!?");
    // 24 bytes in all. The colour tag fills bytes 8 to 14 and the pause tag 15 to 17.
    const std::string text = "a\x81\x42\x81\x41!\x82\xa0" + E + "CC[ff]" + E + "TM" + E + "Z3" + E + "d1";
    // The position and the pause after a step, and the number of sounds so far.
    struct Step {
        int pos;
        float pause;
        int sounds;
    };
    // The two-byte wait characters pause in silence, "!" pauses with a sound, and the pause tag
    // pauses without one. The colour tag is passed in one step. Number tags are not skipped whole:
    // after ESC Z the "3" is typed with a sound, and after the next ESC so are "d" and "1". Such
    // tags therefore have to be expanded before typing.
    const std::vector<Step> steps = {{1, 0, 1},  {3, 0.25f, 1}, {5, 0.25f, 1},  {6, 0.25f, 2},
                                     {8, 0, 3},  {15, 0, 3},    {18, 0.25f, 3}, {20, 0, 3},
                                     {21, 0, 4}, {22, 0, 4},    {23, 0, 5},     {24, 0, 6}};
    int pos = 0;
    float pause = 0;
    // pos carries over from call to call, while pause is set anew by each step: it falls back to 0
    // after a wait character.
    for (const Step& s : steps) {
        EXPECT_FALSE(zen::typeStep(wait, text.c_str(), pos, pause));
        EXPECT_EQ(pos, s.pos);
        EXPECT_FLOAT_EQ(pause, s.pause) << s.pos;
        EXPECT_EQ(static_cast<int>(gSounds.size()), s.sounds) << s.pos;
    }
    // At the terminating zero typeStep reports the end and leaves the position where it is.
    EXPECT_TRUE(zen::typeStep(wait, text.c_str(), pos, pause));
    EXPECT_EQ(pos, 24);
    for (int id : gSounds) EXPECT_EQ(id, vaudio::SYSSE_TYPEWRITER);
}

}  // namespace
}  // namespace ambrel::test
