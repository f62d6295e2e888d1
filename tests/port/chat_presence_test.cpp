#include "game/port/chat_presence.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/local_pipe.h"
#include "platform/system_info.h"

namespace ambrel::presence {
namespace {

struct Frame {
    std::uint32_t opcode = 0xFFFFFFFF;
    std::string payload;
};

std::uint32_t littleEndian(const char* bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// One frame from the chat program's side; opcode 0xFFFFFFFF when none came in time.
Frame readFrame(platform::LocalPipe& server, int timeoutMs = 5000) {
    Frame frame;
    char header[8];
    if (!server.readExactly(header, sizeof header, timeoutMs)) return frame;
    std::string payload(littleEndian(header + 4), '\0');
    if (!server.readExactly(payload.data(), payload.size(), 5000)) return frame;
    frame.opcode = littleEndian(header);
    frame.payload = payload;
    return frame;
}

std::string member(const std::string& payload, const std::string& key) {
    const std::string open = "\"" + key + "\":\"";
    const std::size_t at = payload.find(open);
    if (at == std::string::npos) return "<none>";
    const std::size_t begin = at + open.size();
    return payload.substr(begin, payload.find('"', begin) - begin);
}

// A stand-in chat program on the pipes of this test alone, and a client driven pass by pass on
// a clock the test moves.
class ChatPresenceTest : public ::testing::Test {
protected:
    ChatPresenceTest() : board_([this] { return now_; }) {
        board_.setProductTitle("Budlet 1");
        Client::Options options;
        options.applicationId = "1234567890123456789";
        options.pid = 4242;
        options.startTime = 1700000000;
        options.pipeName = prefix_;
        options.now = [this] { return now_; };
        client_ = std::make_unique<Client>(board_, options);
    }

    // The client's pass at `t`.
    void passAt(double t) {
        now_ = t;
        client_->pass();
    }
    void setTextAt(double t, const char* details, const char* key, const char* state) {
        now_ = t;
        board_.setText(details, key, state);
    }
    // Serves pipe `index`, connects the client at `t` and takes its handshake.
    std::unique_ptr<platform::LocalPipe> connectAt(double t, int index = 0) {
        if (!listener_) listener_ = platform::LocalPipeListener::listen(prefix_ + std::to_string(index));
        EXPECT_NE(listener_, nullptr);
        if (!listener_) return nullptr;
        passAt(t);
        auto server = listener_->accept(5000);
        EXPECT_NE(server, nullptr);
        if (!server) return nullptr;
        const Frame handshake = readFrame(*server);
        EXPECT_EQ(handshake.opcode, 0u);
        EXPECT_EQ(handshake.payload, "{\"v\":1,\"client_id\":\"1234567890123456789\"}");
        return server;
    }

    const std::string prefix_ = "ambrel-presence-test-" + std::to_string(platform::processId()) + "-";
    double now_ = 0.0;
    Board board_;
    std::unique_ptr<Client> client_;
    std::unique_ptr<platform::LocalPipeListener> listener_;
};

TEST_F(ChatPresenceTest, HandshakeThenAnActivityWithItsTextsEscaped) {
    setTextAt(0.0, "A \"quoted\" back\\slash\ttab\nline", "forest_navel", "Day 3 \u00b7 2/30 parts");
    auto server = connectAt(0.0);
    ASSERT_NE(server, nullptr);
    const Frame update = readFrame(*server);
    EXPECT_EQ(update.opcode, 1u);
    EXPECT_EQ(update.payload,
              "{\"cmd\":\"SET_ACTIVITY\",\"args\":{\"pid\":4242,\"activity\":{\"details\":\"Budlet 1 - A "
              "\\\"quoted\\\" back\\\\slash\\u0009tab\\nline\",\"state\":\"Day 3 \u00b7 2/30 "
              "parts\",\"timestamps\":{\"start\":1700000000},\"assets\":{\"large_image\":\"forest_navel\","
              "\"large_text\":\"A \\\"quoted\\\" back\\\\slash\\u0009tab\\nline\",\"small_image\":\"app\","
              "\"small_text\":\"Free Ambrel\"}}},\"nonce\":\"1\"}");
}

TEST_F(ChatPresenceTest, TextsLeftUnrefreshedShowTheMenusWithoutAState) {
    setTextAt(0.0, "The Impact Site", "impact_site", "");
    auto server = connectAt(0.0);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(readFrame(*server).payload.find("\"state\""), std::string::npos);  // empty: left out
    passAt(5.0);                                                                 // 5 s since the texts: the menus
    EXPECT_EQ(Client::activity(board_.copy(), 1, 5.0),
              "{\"details\":\"Budlet 1\",\"state\":\"In the menus\",\"timestamps\":{\"start\":1},\"assets\":"
              "{\"large_image\":\"app\",\"large_text\":\"Free Ambrel\"}}");
    const Frame menus = readFrame(*server);
    EXPECT_EQ(member(menus.payload, "state"), "In the menus");
    EXPECT_EQ(member(menus.payload, "nonce"), "2");
    EXPECT_EQ(Client::activity(board_.copy(), 1, 2.9).find("In the menus"), std::string::npos);  // fresh below 3 s
}

// Two changes within 5 s give one update, with the newer text, once the 5 s are over; an
// unchanged activity is never sent again.
TEST_F(ChatPresenceTest, AtMostOneUpdatePerFiveSecondsAndOnlyOnAChange) {
    setTextAt(0.0, "The Forest of Hope", "forest_of_hope", "Day 1 \u00b7 0/30 parts");
    auto server = connectAt(0.0);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(member(readFrame(*server).payload, "state"), "Day 1 \u00b7 0/30 parts");
    setTextAt(1.0, "The Forest of Hope", "forest_of_hope", "Day 1 \u00b7 1/30 parts");
    passAt(1.0);
    setTextAt(4.0, "The Forest of Hope", "forest_of_hope", "Day 1 \u00b7 2/30 parts");
    passAt(4.5);
    EXPECT_EQ(readFrame(*server, 50).opcode, 0xFFFFFFFFu);
    passAt(5.0);
    const Frame newer = readFrame(*server);
    EXPECT_EQ(member(newer.payload, "state"), "Day 1 \u00b7 2/30 parts");
    EXPECT_EQ(member(newer.payload, "nonce"), "2");
    setTextAt(10.0, "The Forest of Hope", "forest_of_hope", "Day 1 \u00b7 2/30 parts");
    passAt(12.0);  // the same texts, refreshed: nothing to send
    EXPECT_EQ(readFrame(*server, 50).opcode, 0xFFFFFFFFu);
}

// With no chat program, a connection is tried once per 15 s, over the pipes 0 to 9.
TEST_F(ChatPresenceTest, TriesTheNumberedPipesOncePerFifteenSeconds) {
    passAt(0.0);
    EXPECT_FALSE(client_->connected());
    listener_ = platform::LocalPipeListener::listen(prefix_ + "9");
    ASSERT_NE(listener_, nullptr);
    for (const double t : {0.5, 7.0, 14.5}) {
        passAt(t);
        EXPECT_FALSE(client_->connected()) << t;
    }
    auto server = connectAt(15.0, 9);
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(client_->connected());
}

// A chat program that closes its end is survived: the client notices, tries again after 15 s and
// sends the current activity again after the new handshake.
TEST_F(ChatPresenceTest, APeerThatClosesIsSurvivedAndTheActivitySentAgain) {
    setTextAt(0.0, "The Final Trial", "final_trial", "Challenge Mode");
    auto server = connectAt(0.0);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(readFrame(*server).opcode, 1u);
    server.reset();
    for (double t = 1.0; t < 12.0; t += 0.5) {
        setTextAt(t, "The Final Trial", "final_trial", t < 6.0 ? "Challenge Mode" : "Challenge Mode again");
        passAt(t);
    }
    EXPECT_FALSE(client_->connected());
    setTextAt(15.0, "The Final Trial", "final_trial", "Challenge Mode");
    auto again = connectAt(15.0);
    ASSERT_NE(again, nullptr);
    const Frame resent = readFrame(*again);
    EXPECT_EQ(member(resent.payload, "state"), "Challenge Mode");
    EXPECT_EQ(member(resent.payload, "large_image"), "final_trial");
}

}  // namespace
}  // namespace ambrel::presence

namespace ambrel::presence {
namespace {

// The detached thread reads the program's texts until the very end: `exit` must not destroy them
// under it.
TEST(ChatPresenceExitTest, TheProgramsTextsOutliveExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string longText(200, 'x');  // on the heap, not in the string itself
            std::thread reader([&longText] {
                for (;;) {
                    setText(longText.c_str(), longText.c_str(), longText.c_str());
                    if (board().copy().detailsText.size() != longText.size()) std::abort();
                }
            });
            reader.detach();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ambrel::presence
