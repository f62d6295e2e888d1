#pragma once
// The loopback HTTP and HTTPS servers of tests/support/loopback_servers.py for the download tests:
// handed over by the test run in AMBREL_TEST_SERVERS (the Windows build under wine, which cannot
// start host programs), or started by this test program and ended with it.
#include <filesystem>
#include <string>

namespace ambrel::test {

class LoopbackServers {
public:
    LoopbackServers() = default;
    ~LoopbackServers() { stop(); }
    LoopbackServers(const LoopbackServers&) = delete;
    LoopbackServers& operator=(const LoopbackServers&) = delete;

    // Finds the handed-over servers or starts them; false with the reason when neither works.
    bool start(std::string& why);
    // Ends the servers this program started; handed-over ones are the test run's.
    void stop();
    bool running() const { return httpPort_ != 0; }

    std::string http(const std::string& object) const;
    std::string https(const std::string& object) const;
    // The same server behind a certificate that signed itself, which nothing trusts.
    std::string selfSigned(const std::string& object) const;
    // An HTTP proxy ("http://127.0.0.1:PORT") that answers "via proxy: " and the absolute URL it
    // was handed, and refuses requests that did not come through a proxy.
    std::string proxy() const;
    // ca.pem (the test authority), release-keys/ (the release script's key pair), www/ (served).
    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path www(const std::string& name) const { return folder_ / "www" / name; }

    // HTTPS trusts the test authority from now on. Off Windows the HTTP service reads it in place
    // of the system's store; WinHTTP knows only the system's store, so there the authority joins
    // the user's root store until distrust. Call it before the first HTTPS request: the host
    // reads its stores once. (Windows itself asks the user before a root joins: the Windows
    // tests run under wine, which does not.) The root of handed-over servers stays for the test
    // run to remove.
    bool trustAuthority(std::string& why);
    void distrustAuthority();

    // Signs www/name with the release script's key for the release `version`, on the server's
    // side, where the script can run.
    bool sign(const std::string& name, const std::string& version, std::string& why) const;

private:
    std::filesystem::path folder_;
    int httpPort_ = 0;
    int httpsPort_ = 0;
    int selfSignedPort_ = 0;
    int proxyPort_ = 0;
    bool started_ = false;
    bool trusted_ = false;
};

}  // namespace ambrel::test
