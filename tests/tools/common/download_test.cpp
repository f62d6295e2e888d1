/*
 * Runs downloadToFile and platform::httpGet against loopback servers and checks what a caller is
 * left with: the return value, the error text, the target file and its ".part" neighbour. One set
 * of servers is started for the whole suite and shared through static members, while every test
 * writes into its own root() folder from the base fixture. When the servers can't start, the
 * stored reason is printed and the test bodies don't run. The later tests cover certificates and
 * redirects, a server that stays silent, and the host's proxy.
 */
#include "tools/common/download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "game/port/quicksave/sha256.h"
#include "platform/files.h"
#include "platform/http_get.h"
#include "platform/system_info.h"
#include "tests/shell/folder_tree.h"
#include "tests/support/loopback/loopback_servers.h"

namespace am {
namespace {

namespace fs = std::filesystem;
namespace platform = ambrel::platform;

class DownloadTest : public ambrel::test::FolderTreeTest {
protected:
    static void SetUpTestSuite() {
        servers_ = std::make_unique<ambrel::test::LoopbackServers>();
        // A null servers_ is the one signal SetUp looks at, so a failure of either step has to
        // clear it. The || stops at the first failure, which leaves that step's reason in whyNot_.
        if (!servers_->start(whyNot_) || !servers_->trustAuthority(whyNot_)) servers_.reset();
    }
    static void TearDownTestSuite() { servers_.reset(); }
    // Dereferences servers_ unchecked, which holds because SetUp skips the test body when the
    // pointer is null.
    static std::string http(const std::string& object) { return servers_->http(object); }
    static std::string https(const std::string& object) { return servers_->https(object); }
    void SetUp() override {
        FolderTreeTest::SetUp();
        if (!servers_) GTEST_SKIP() << "the loopback servers did not start: " << whyNot_;
    }
    static bool partFileLeft(const fs::path& target) {
        // The suffix is appended to the whole name, so "big.bin" gives "big.bin.part" and not
        // "big.part". It passes through fs::path because native strings are wide on Windows.
        return fs::exists(fs::path(target.native() + fs::path::string_type(fs::path(".part").native())));
    }
    static std::string hex(const ambrel::quicksave::Sha256::Digest& digest) {
        std::string text;
        // Two hex digits and the terminator; a byte of 10 becomes "0a".
        char piece[3];
        for (const auto byte : digest) {
            std::snprintf(piece, sizeof piece, "%02x", byte);
            text += piece;
        }
        return text;
    }
    static std::string sha256Of(const fs::path& file) {
        const auto bytes = platform::readFile(file.string());
        ambrel::quicksave::Sha256 sha;
        // A file that can't be read gives the digest of no input, so the comparison in the test
        // fails instead of crashing.
        if (bytes) sha.update(bytes->data(), bytes->size());
        return hex(sha.finish());
    }

    static inline std::unique_ptr<ambrel::test::LoopbackServers> servers_;
    static inline std::string whyNot_;
};

TEST_F(DownloadTest, WholeBodyArrivesUnderTheTargetName) {
    // The marker text shows that a successful download leaves the error string alone.
    std::string error = "untouched";
    ASSERT_TRUE(downloadToFile(http("/big"), root() / "big.bin", error)) << error;
    ASSERT_TRUE(downloadToFile(http("/big.sha256"), root() / "big.sha256", error)) << error;
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(fs::file_size(root() / "big.bin"), 1u << 20);
    // The server supplies the expected digest as a second download, compared as exact lower-case
    // hex.
    EXPECT_EQ(sha256Of(root() / "big.bin"), contents(root() / "big.sha256"));
    EXPECT_FALSE(partFileLeft(root() / "big.bin"));

    // A body of zero bytes still has to create the file.
    ASSERT_TRUE(downloadToFile(http("/empty"), root() / "empty", error)) << error;
    EXPECT_EQ(fs::file_size(root() / "empty"), 0u);
    ASSERT_TRUE(downloadToFile(http("/agent"), root() / "agent", error)) << error;
    EXPECT_EQ(contents(root() / "agent"), "Free-Ambrel-Launcher/dev");
    // The query comes back as it was written: "%20" is neither decoded nor escaped a second time.
    ASSERT_TRUE(downloadToFile(http("/query?a=1&b=%20"), root() / "query", error)) << error;
    EXPECT_EQ(contents(root() / "query"), "/query?a=1&b=%20");
    ASSERT_TRUE(downloadToFile(http("/to-big"), root() / "moved", error)) << error;
    EXPECT_EQ(fs::file_size(root() / "moved"), 1u << 20);
}

TEST_F(DownloadTest, FailuresLeaveTheTargetAsItWas) {
    std::string error;
    EXPECT_FALSE(downloadToFile(http("/missing"), root() / "missing", error));
    EXPECT_EQ(error, "download failed (HTTP 404)");
    EXPECT_FALSE(fs::exists(root() / "missing"));
    EXPECT_FALSE(partFileLeft(root() / "missing"));

    // The target exists beforehand, so a failed transfer has to keep the old body as well as
    // remove its own partial file.
    touch(root() / "old", "old body");
    EXPECT_FALSE(downloadToFile(http("/short"), root() / "old", error));
    EXPECT_EQ(error, "download failed");
    EXPECT_EQ(contents(root() / "old"), "old body");
    EXPECT_FALSE(partFileLeft(root() / "old"));

    // The parent folder doesn't exist, and the download reports that instead of creating it. rfind
    // with position 0 is a "starts with" test; the rest of the message is left open.
    EXPECT_FALSE(downloadToFile(http("/big"), root() / "no folder" / "big", error));
    EXPECT_EQ(error.rfind("could not write ", 0), 0u) << error;
    EXPECT_FALSE(downloadToFile("ftp://127.0.0.1/x", root() / "ftp", error));
    EXPECT_EQ(error, "invalid URL");
    EXPECT_FALSE(downloadToFile("http://127.0.0.1:1/x", root() / "refused", error));
    EXPECT_EQ(error.rfind("download failed (", 0), 0u) << error;
    EXPECT_FALSE(fs::exists(root() / "refused"));
}

TEST_F(DownloadTest, HttpsIsVerifiedAndNeverRedirectedToHttp) {
    std::string error;
    EXPECT_FALSE(downloadToFile(servers_->selfSigned("/big"), root() / "untrusted", error));
    EXPECT_EQ(error.rfind("download failed (", 0), 0u) << error;
    EXPECT_FALSE(fs::exists(root() / "untrusted"));
    EXPECT_FALSE(partFileLeft(root() / "untrusted"));

    // The same object from the server whose authority was registered in SetUpTestSuite: this shows
    // that the failure above comes from the certificate and not from HTTPS as such.
    ASSERT_TRUE(downloadToFile(https("/big"), root() / "secure", error)) << error;
    EXPECT_EQ(fs::file_size(root() / "secure"), 1u << 20);
    EXPECT_FALSE(downloadToFile(https("/to-http"), root() / "downgraded", error));
    // The refused redirect ends as its own response, or (WinHTTP of wine) as a redirect failure.
    EXPECT_TRUE(error == "download failed (HTTP 302)" || error == "download failed (Windows error 12156)") << error;
    EXPECT_FALSE(fs::exists(root() / "downgraded"));
    // A redirect that stays on https is followed, so the refusal above concerns only the change of
    // scheme.
    ASSERT_TRUE(downloadToFile(https("/to-big"), root() / "secure-moved", error)) << error;
}

TEST_F(DownloadTest, AServerThatNeverAnswersEndsInATimeOut) {
    struct Sink : platform::HttpBodySink {
        // An assignment, not a comparison: it records the call and returns true to let the
        // transfer go on.
        bool begin(int) override { return begun = true; }
        bool write(const char*, std::size_t) override { return true; }
        bool begun = false;
    } sink;
    platform::HttpTimeouts quick;
    // Only the receive limit is shortened; the other time-outs keep their defaults.
    quick.receiveMs = 1000;
    const auto start = std::chrono::steady_clock::now();
    const auto result = platform::httpGet(http("/stall"), "ambrel-tests", sink, quick);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.failure, platform::HttpFailure::transport) << result.message;
    EXPECT_FALSE(sink.begun);
    // The server answers after half a minute: the time-out, not the answer, ended the wait.
    EXPECT_LT(waited, std::chrono::seconds(20));
}

TEST_F(DownloadTest, PlainDownloadsGoThroughTheHostsProxy) {
#ifdef _WIN32
    // WinHTTP takes the system's proxy setting, not the environment's; and wine's WinHTTP answers
    // the automatic setting the downloads ask for first with a direct connection.
    GTEST_SKIP() << "the proxy of the environment is not the Windows host's";
#endif
    // The proxy variable of the environment, which libcurl and wine's WinHTTP both read as the
    // host's default proxy; the proxy answers in place of the server.
    ASSERT_TRUE(platform::setEnv("http_proxy", servers_->proxy()));
    // An exemption list from the environment could send the request past the proxy. libcurl reads
    // both spellings.
    platform::unsetEnv("no_proxy");
    platform::unsetEnv("NO_PROXY");
    std::string error;
    // A name no resolver knows: only the proxy can answer for it.
    const std::string url = "http://ambrel-proxy-check.invalid/proxied";
    // The result is kept and checked only after http_proxy is removed. An ASSERT here would leave
    // the test early, and later tests in this process would inherit the proxy.
    const bool done = downloadToFile(url, root() / "proxied", error);
    platform::unsetEnv("http_proxy");
    ASSERT_TRUE(done) << error;
    const auto body = platform::readFile((root() / "proxied").string());
    ASSERT_TRUE(body);
    // WinHTTP names the port in the request line.
    const std::string text(body->begin(), body->end());
    // Both spellings name the same address, since 80 is the default port of http.
    EXPECT_TRUE(text == "via proxy: " + url || text == "via proxy: http://ambrel-proxy-check.invalid:80/proxied")
        << text;
}

}  // namespace
}  // namespace am
