/*
 * Runs both ends of loopback TCP connections inside one process. A listener on port 0 gets a free
 * port from the system, a client connects to that port, and accept then hands out the server end.
 * Bytes go from client to server, and a null pointer reports a failed connect.
 */
#include "platform/tcp_socket.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/closed_peer.h"

namespace ambrel::platform {
namespace {

// A send to a peer that has gone away fails with an error; it does not end the process.
TEST(TcpSocketTest, SendingToAClosedPeerFailsWithoutEndingTheProcess) {
    auto listener = TcpListener::listen("127.0.0.1", 0);
    ASSERT_NE(listener, nullptr);
    auto client = TcpStream::connect("127.0.0.1", listener->port());
    ASSERT_NE(client, nullptr);
    auto server = listener->accept(5000);
    ASSERT_NE(server, nullptr);
    // The client object stays alive while its peer is destroyed, so the writes below run against a
    // closed connection.
    server.reset();
    EXPECT_TRUE(test::writesFailAfterThePeerWentAway(
        [&](const char* data, std::size_t size) { return client->sendAll(data, size); }));
    EXPECT_FALSE(client->discardReadable(256));
}

TEST(TcpSocketTest, ConnectsByNameAndByNumericAddressAndRefusesAClosedPort) {
    auto listener = TcpListener::listen("127.0.0.1", 0);
    ASSERT_NE(listener, nullptr);
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        auto client = TcpStream::connect(host, listener->port());
        ASSERT_NE(client, nullptr);
        auto server = listener->accept(5000);
        ASSERT_NE(server, nullptr);
        ASSERT_TRUE(client->sendAll("ping\r\n", 6));
        // The zeroed buffer leaves a terminator behind the six received bytes, which the string
        // comparison needs.
        char got[16] = {};
        EXPECT_EQ(server->receive(got, sizeof got, 5000), 6);
        EXPECT_STREQ(got, "ping\r\n");
        EXPECT_TRUE(client->discardReadable(256));  // nothing arrived: still open
    }
    const int port = listener->port();
    listener.reset();
    EXPECT_EQ(TcpStream::connect("127.0.0.1", port), nullptr);
    EXPECT_EQ(TcpStream::connect("no-such-host.invalid", port), nullptr);
}

}  // namespace
}  // namespace ambrel::platform
