#include "platform/local_pipe.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system_info.h"
#include "tests/platform/closed_peer.h"

namespace ambrel::platform {
namespace {

std::string testPipeName(const char* what) { return "ambrel-pipe-test-" + std::to_string(processId()) + "-" + what; }

TEST(LocalPipeTest, CarriesBytesBothWaysAndFindsOnlyAServedName) {
    const std::string name = testPipeName("both-ways");
    EXPECT_EQ(LocalPipe::connect(name), nullptr);
    auto listener = LocalPipeListener::listen(name);
    ASSERT_NE(listener, nullptr);
#ifndef _WIN32
    // A second server of a served name is refused (wine 8 lets a second first instance through).
    EXPECT_EQ(LocalPipeListener::listen(name), nullptr);
#endif
    auto client = LocalPipe::connect(name);
    ASSERT_NE(client, nullptr);
    auto server = listener->accept(5000);
    ASSERT_NE(server, nullptr);

    ASSERT_TRUE(client->writeAll("hello", 5));
    char got[8] = {};
    ASSERT_TRUE(server->readExactly(got, 5, 5000));
    EXPECT_STREQ(got, "hello");
    EXPECT_EQ(server->read(got, sizeof got, 20), -1);  // nothing more came

    ASSERT_TRUE(server->writeAll("answer", 6));
    EXPECT_TRUE(client->discardAvailable(4));  // drained, in pieces, and still open
    EXPECT_EQ(client->read(got, sizeof got, 20), -1);
}

// A write to a peer that has gone away fails with an error; it does not end the process.
TEST(LocalPipeTest, WritingToAClosedPeerFailsWithoutEndingTheProcess) {
    const std::string name = testPipeName("closed-peer");
    auto listener = LocalPipeListener::listen(name);
    ASSERT_NE(listener, nullptr);
    auto client = LocalPipe::connect(name);
    ASSERT_NE(client, nullptr);
    auto server = listener->accept(5000);
    ASSERT_NE(server, nullptr);
    server.reset();
    EXPECT_TRUE(test::writesFailAfterThePeerWentAway(
        [&](const char* data, std::size_t size) { return client->writeAll(data, size); }));
    EXPECT_FALSE(client->discardAvailable(4096));
}

}  // namespace
}  // namespace ambrel::platform
