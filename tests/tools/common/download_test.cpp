#include "tools/common/download.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "game/port/quicksave/sha256.h"
#include "platform/files.h"
#include "platform/http_get.h"
#include "platform/process.h"
#include "platform/threads.h"
#include "tests/shell/folder_tree.h"

namespace am {
namespace {

namespace fs = std::filesystem;
namespace platform = ambrel::platform;

// A loopback server in Python: HTTP, and on Linux HTTPS with a certificate of a test authority.
// It writes its ports to ports.txt when it is ready and ends at /quit or after two minutes.
constexpr const char* kServer = R"PY(
import hashlib, http.server, os, ssl, sys, threading, time
folder = sys.argv[1]
sys.stderr = open(os.devnull, "w")  # refused handshakes are expected
big = bytes((i * 7 + 3) % 256 for i in range(1 << 20))
ports = {}
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def log_message(self, *args): pass
    def answer(self, code, body, length=None, headers=()):
        self.send_response(code)
        for name, value in headers: self.send_header(name, value)
        self.send_header('Content-Length', str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)
    def do_GET(self):
        p = self.path
        if p == '/big': self.answer(200, big)
        elif p == '/big.sha256': self.answer(200, hashlib.sha256(big).hexdigest().encode())
        elif p == '/empty': self.answer(200, b'')
        elif p == '/agent': self.answer(200, self.headers.get('User-Agent', '').encode())
        elif p.startswith('/query'): self.answer(200, p.encode())
        elif p == '/short':
            self.answer(200, b'x' * 50, length=100)
            self.close_connection = True
        elif p == '/to-http': self.answer(302, b'', headers=[('Location', 'http://127.0.0.1:%d/big' % ports['http'])])
        elif p == '/to-big': self.answer(302, b'moved', headers=[('Location', '/big')])
        elif p == '/quit':
            self.answer(200, b'bye')
            threading.Thread(target=lambda: os._exit(0)).start()
        else: self.answer(404, b'not here')
def serve(name, server):
    ports[name] = server.server_address[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()
serve('http', http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler))
if len(sys.argv) > 2:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[2], sys.argv[3])
    secure = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    secure.socket = context.wrap_socket(secure.socket, server_side=True, do_handshake_on_connect=False)
    serve('https', secure)
with open(os.path.join(folder, 'ports.tmp'), 'w') as f: f.write('%d %d' % (ports['http'], ports.get('https', 0)))
os.replace(os.path.join(folder, 'ports.tmp'), os.path.join(folder, 'ports.txt'))
time.sleep(120)
os._exit(0)
)PY";

constexpr int kStartPollLimit = 200;
constexpr unsigned kStartPollMs = 50;

class DownloadTest : public ambrel::test::FolderTreeTest {
protected:
    static void SetUpTestSuite() {
        // Test programs run side by side: each has a server (and a folder) of its own.
        folder_ = fs::temp_directory_path() / ("ambrel-download-" + std::to_string(std::random_device{}()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        const std::string dir = folder_.string();
        platform::replaceFile(platform::joinPath(dir, "server.py"), std::string(kServer));
        std::vector<std::string> args = {platform::joinPath(dir, "server.py"), dir};
#ifndef _WIN32
        if (makeCertificates(dir)) {
            args.push_back(platform::joinPath(dir, "server.pem"));
            args.push_back(platform::joinPath(dir, "server.key"));
        }
#endif
        if (!platform::startDetached("python3", args)) return;
        const std::string portsFile = platform::joinPath(dir, "ports.txt");
        for (int i = 0; i < kStartPollLimit && !platform::fileExists(portsFile); ++i) {
            platform::sleepMilliseconds(kStartPollMs);
        }
        const auto ports = platform::readTextFile(portsFile);
        if (ports) std::sscanf(ports->c_str(), "%d %d", &httpPort_, &httpsPort_);
    }
    static void TearDownTestSuite() {
        if (httpPort_) {
            std::string error;
            downloadToFile(http("/quit"), folder_ / "bye", error);
        }
        platform::setHttpsTrustFile("");
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // A test authority and a server certificate for 127.0.0.1 that it signed.
    static bool makeCertificates(const std::string& dir) {
        const auto file = [&](const char* name) { return platform::joinPath(dir, name); };
        platform::replaceFile(file("ext.cnf"), std::string("subjectAltName=IP:127.0.0.1\n"));
        const std::vector<std::vector<std::string>> steps = {
            {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
             file("ca.key"), "-out", file("ca.pem"), "-days", "2", "-subj", "/CN=Ambrel test authority"},
            {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
             file("server.key"), "-out", file("server.csr"), "-subj", "/CN=127.0.0.1"},
            {"x509", "-req", "-in", file("server.csr"), "-CA", file("ca.pem"), "-CAkey", file("ca.key"),
             "-CAcreateserial", "-out", file("server.pem"), "-days", "2", "-extfile", file("ext.cnf")},
        };
        platform::ProcessOptions quiet;
        quiet.captureOutput = true;
        for (const auto& step : steps) {
            const auto result = platform::runProcess("openssl", step, quiet);
            if (!result.started || result.exitCode != 0) return false;
        }
        return true;
    }
    static std::string http(const std::string& object) {
        return "http://127.0.0.1:" + std::to_string(httpPort_) + object;
    }
    static std::string https(const std::string& object) {
        return "https://127.0.0.1:" + std::to_string(httpsPort_) + object;
    }
    void SetUp() override {
        FolderTreeTest::SetUp();
        if (!httpPort_) GTEST_SKIP() << "the loopback server did not start (python3 missing?)";
    }
    static bool partFileLeft(const fs::path& target) {
        return fs::exists(fs::path(target.native() + fs::path::string_type(fs::path(".part").native())));
    }
    static std::string hex(const ambrel::quicksave::Sha256::Digest& digest) {
        std::string text;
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
        if (bytes) sha.update(bytes->data(), bytes->size());
        return hex(sha.finish());
    }

    static inline fs::path folder_;
    static inline int httpPort_ = 0;
    static inline int httpsPort_ = 0;
};

TEST_F(DownloadTest, WholeBodyArrivesUnderTheTargetName) {
    std::string error = "untouched";
    ASSERT_TRUE(downloadToFile(http("/big"), root() / "big.bin", error)) << error;
    ASSERT_TRUE(downloadToFile(http("/big.sha256"), root() / "big.sha256", error)) << error;
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(fs::file_size(root() / "big.bin"), 1u << 20);
    EXPECT_EQ(sha256Of(root() / "big.bin"), contents(root() / "big.sha256"));
    EXPECT_FALSE(partFileLeft(root() / "big.bin"));

    ASSERT_TRUE(downloadToFile(http("/empty"), root() / "empty", error)) << error;
    EXPECT_EQ(fs::file_size(root() / "empty"), 0u);
    ASSERT_TRUE(downloadToFile(http("/agent"), root() / "agent", error)) << error;
    EXPECT_EQ(contents(root() / "agent"), "Free-Ambrel-Launcher/dev");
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

    touch(root() / "old", "old body");
    EXPECT_FALSE(downloadToFile(http("/short"), root() / "old", error));
    EXPECT_EQ(error, "download failed");
    EXPECT_EQ(contents(root() / "old"), "old body");
    EXPECT_FALSE(partFileLeft(root() / "old"));

    EXPECT_FALSE(downloadToFile(http("/big"), root() / "no folder" / "big", error));
    EXPECT_EQ(error.rfind("could not write ", 0), 0u) << error;
    EXPECT_FALSE(downloadToFile("ftp://127.0.0.1/x", root() / "ftp", error));
    EXPECT_EQ(error, "invalid URL");
    EXPECT_FALSE(downloadToFile("http://127.0.0.1:1/x", root() / "refused", error));
    EXPECT_EQ(error.rfind("download failed (", 0), 0u) << error;
    EXPECT_FALSE(fs::exists(root() / "refused"));
}

TEST_F(DownloadTest, HttpsIsVerifiedAndNeverRedirectedToHttp) {
    if (!httpsPort_) GTEST_SKIP() << "no HTTPS server on this host";
    std::string error;
    EXPECT_FALSE(downloadToFile(https("/big"), root() / "untrusted", error));
    EXPECT_EQ(error.rfind("download failed (", 0), 0u) << error;
    EXPECT_FALSE(fs::exists(root() / "untrusted"));
    EXPECT_FALSE(partFileLeft(root() / "untrusted"));

    platform::setHttpsTrustFile((folder_ / "ca.pem").string());
    ASSERT_TRUE(downloadToFile(https("/big"), root() / "secure", error)) << error;
    EXPECT_EQ(fs::file_size(root() / "secure"), 1u << 20);
    EXPECT_FALSE(downloadToFile(https("/to-http"), root() / "downgraded", error));
    EXPECT_EQ(error, "download failed (HTTP 302)");
    EXPECT_FALSE(fs::exists(root() / "downgraded"));
    ASSERT_TRUE(downloadToFile(https("/to-big"), root() / "secure-moved", error)) << error;
    platform::setHttpsTrustFile("");
}

}  // namespace
}  // namespace am
