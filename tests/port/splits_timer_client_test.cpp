#include "game/port/splits_timer_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/tcp_socket.h"

namespace ambrel::liveSplit {
namespace {

using namespace std::chrono_literals;

// Reads from the server's side until `want` bytes came or five seconds passed.
std::string receiveUpTo(platform::TcpStream& server, std::size_t want) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (got.size() < want && std::chrono::steady_clock::now() < end) {
        char buffer[256];
        const int n = server.receive(buffer, sizeof buffer, 100);
        if (n == 0) break;
        if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

template <typename Pred>
bool waitUntil(Pred pred, std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(SplitsTimerClientTest, GameTimeText) {
    EXPECT_EQ(gameTimeText(0), "0:00:00.000");
    EXPECT_EQ(gameTimeText(3723004), "1:02:03.004");
    EXPECT_EQ(gameTimeText(61300), "0:01:01.300");
    EXPECT_EQ(gameTimeText(360000000ull + 59999), "100:00:59.999");
}

// A server that comes up in the middle of a run hears the reset and the start at the run's time;
// one that comes up between runs hears the reset alone. Both address families, each line ending
// in CR LF.
TEST(SplitsTimerClientTest, ANewConnectionResynchronisesTheTimer) {
    struct Case {
        const char* address;
        bool timing;
        const char* expected;
    };
    const Case cases[] = {
        {"127.0.0.1", true, "reset\r\nstarttimer\r\ninitgametime\r\nsetgametime 0:01:01.300\r\n"},
        {"127.0.0.1", false, "reset\r\n"},
        {"::1", true, "reset\r\nstarttimer\r\ninitgametime\r\nsetgametime 0:01:01.300\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + (c.timing ? " timing" : " idle"));
        auto listener = platform::TcpListener::listen(c.address, 0);
        if (listener == nullptr) {
            ASSERT_STRNE(c.address, "127.0.0.1");
            continue;  // no IPv6 loopback on this machine
        }
        Client client;
        Client* held = &client;
        FrameState frame;
        frame.speedrunOn = true;
        frame.liveSplitOn = true;
        frame.host = c.address;
        frame.port = listener->port();
        frame.timing = c.timing;
        frame.runMs = 61300;
        upkeep(held, frame);
        auto server = listener->accept(5000);
        ASSERT_NE(server, nullptr);
        ASSERT_TRUE(waitUntil([&] { return client.connected(); }));
        upkeep(held, frame);
        EXPECT_EQ(receiveUpTo(*server, std::string(c.expected).size()), c.expected);
        // The next frame sends nothing more: the resynchronisation is once per connection.
        upkeep(held, frame);
        const char* split[] = {"split"};
        client.send(split, 1);
        EXPECT_EQ(receiveUpTo(*server, 7), "split\r\n");
    }
}

// Without a server one attempt is made at once and then one every 3 s of the client's clock;
// nothing sent meanwhile is kept for a later connection.
TEST(SplitsTimerClientTest, AnAbsentServerIsTriedAtOnceAndThenEveryThreeSeconds) {
    std::atomic<long long> nowMs{0};
    std::atomic<int> attempts{0};
    Client::Options options;
    options.now = [&] { return Client::Clock::time_point(std::chrono::milliseconds(nowMs.load())); };
    options.connect = [&](const std::string&, int) {
        ++attempts;
        return std::unique_ptr<platform::TcpStream>();
    };
    Client client(options);
    client.setEnabled(true);
    ASSERT_TRUE(waitUntil([&] { return attempts.load() == 1; }));
    const char* lines[] = {"split"};
    client.send(lines, 1);  // not connected: dropped
    nowMs = 2999;
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(attempts.load(), 1);
    nowMs = 3000;
    EXPECT_TRUE(waitUntil([&] { return attempts.load() == 2; }));
    nowMs = 4000;
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(attempts.load(), 2);
    EXPECT_FALSE(client.connected());
}

// What the server sends is thrown away without breaking the link; turning the setting off
// closes the connection within half a second.
TEST(SplitsTimerClientTest, ServerDataIsIgnoredAndTurningOffDisconnects) {
    auto listener = platform::TcpListener::listen("127.0.0.1", 0);
    ASSERT_NE(listener, nullptr);
    Client client;
    client.setTarget("127.0.0.1", listener->port());
    client.setEnabled(true);
    auto server = listener->accept(5000);
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(waitUntil([&] { return client.connected(); }));
    const std::string noise(2000, 'n');
    ASSERT_TRUE(server->sendAll(noise.data(), noise.size()));
    std::this_thread::sleep_for(300ms);
    const char* lines[] = {"setgametime 0:00:01.000", "split"};
    client.send(lines, 2);
    EXPECT_EQ(receiveUpTo(*server, 32), "setgametime 0:00:01.000\r\nsplit\r\n");
    EXPECT_TRUE(client.connected());

    const auto off = std::chrono::steady_clock::now();
    client.setEnabled(false);
    char buffer[16];
    int got = -1;
    while (got != 0 && std::chrono::steady_clock::now() - off < 2s) got = server->receive(buffer, sizeof buffer, 50);
    EXPECT_EQ(got, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - off, 1s);
    EXPECT_FALSE(client.connected());
}

}  // namespace
}  // namespace ambrel::liveSplit
