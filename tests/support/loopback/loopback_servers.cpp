/*
 * Gives the download tests the addresses of local servers and controls whether HTTPS accepts their
 * test authority. start() adopts the folder named in the environment or runs the Python script on
 * a fresh temporary one, then reads four ports from a file there. The address builders, the trust
 * calls and sign() depend on those ports and that folder, so start() has to succeed first.
 * started_ records whether this program owns the servers and trusted_ whether the authority was
 * let in; stop() goes by both, trust before servers.
 */
#include "tests/support/loopback/loopback_servers.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/http_get.h"
#include "platform/process.h"
#include "platform/system_info.h"

#ifdef _WIN32
#include <windows.h>
// wincrypt.h needs windows.h first.
#include <wincrypt.h>
#endif

namespace ambrel::test {

namespace fs = std::filesystem;

namespace {

// Starting the servers makes two key pairs; a loaded machine takes a few seconds.
bool runScript(const std::string& command, const fs::path& folder, std::string& why) {
    platform::ProcessOptions quiet;
    // Captured so that a failing script's own message can end up in `why`.
    quiet.captureOutput = true;
    const auto result =
        platform::runProcess("python3", {AMBREL_LOOPBACK_SERVERS_SCRIPT, command, folder.string()}, quiet);
    if (result.started && result.exitCode == 0) return true;
    why = result.started ? "the servers' script failed: " + result.output : "python3 could not start";
    return false;
}

// Keeps a response in memory. begin() accepts whatever status comes, so the text of an error
// answer is collected too and sign() can quote it; status_ stays 0 if no response began.
class TextSink : public platform::HttpBodySink {
public:
    bool begin(int status) override {
        status_ = status;
        return true;
    }
    bool write(const char* data, std::size_t size) override {
        text_.append(data, size);
        return true;
    }
    int status_ = 0;
    std::string text_;
};

// Query values of the tests' package names and release tags need no escape but a few.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_';
        if (plain) {
            out += c;
        } else {
            // Room for the percent sign, two hex digits and the terminating zero. The cast stops a
            // byte above 0x7F from widening to a negative number: 0xC3 gives "%C3", where a signed
            // char would print as FFFFFFC3 and be cut to "%FF".
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            out += code;
        }
    }
    return out;
}

#ifdef _WIN32
// The authority's certificate as DER, read from its PEM file.
std::vector<BYTE> certificateOf(const fs::path& pem) {
    std::ifstream in(pem, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DWORD size = 0;
    // With no buffer the call only reports the size needed. Text that does not decode gives an
    // empty vector, which both callers take as "no certificate".
    if (!::CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64HEADER, nullptr,
                                &size, nullptr, nullptr)) {
        return {};
    }
    std::vector<BYTE> der(size);
    if (!::CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64HEADER, der.data(),
                                &size, nullptr, nullptr)) {
        return {};
    }
    der.resize(size);
    return der;
}

// The user's own root store in the registry, where an added root stays until it is deleted.
HCERTSTORE userRoots() {
    return ::CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
}
#endif

}  // namespace

bool LoopbackServers::start(std::string& why) {
    if (running()) return true;
    // An empty variable counts as unset. Adopted servers leave started_ false, which is what keeps
    // stop() from ending them.
    if (const auto handed = platform::getEnv("AMBREL_TEST_SERVERS"); handed && !handed->empty()) {
        folder_ = *handed;
    } else {
        // Test programs run side by side: each starts servers (and a folder) of its own.
        folder_ = fs::temp_directory_path() / ("ambrel-servers-" + std::to_string(std::random_device{}()));
        if (!runScript("start", folder_, why)) return false;
        // Set before the ports are read, so that servers whose port file turns out bad are still
        // ended by stop().
        started_ = true;
    }
    std::ifstream ports(folder_ / "ports.txt");
    ports >> httpPort_ >> httpsPort_ >> selfSignedPort_ >> proxyPort_;
    if (httpPort_ == 0 || httpsPort_ == 0 || selfSignedPort_ == 0 || proxyPort_ == 0) {
        why = "no ports in " + (folder_ / "ports.txt").string();
        // running() looks at the HTTP port alone, so a file holding just the first port would
        // otherwise make refused servers count as running on the next call.
        httpPort_ = httpsPort_ = selfSignedPort_ = proxyPort_ = 0;
        return false;
    }
    return true;
}

void LoopbackServers::stop() {
    // This has to come first: it looks at started_ and reads ca.pem from the folder again.
    distrustAuthority();
    if (started_) {
        std::string why;
        runScript("stop", folder_, why);
        started_ = false;
    }
    httpPort_ = httpsPort_ = selfSignedPort_ = proxyPort_ = 0;
}

std::string LoopbackServers::http(const std::string& object) const {
    return "http://127.0.0.1:" + std::to_string(httpPort_) + object;
}

std::string LoopbackServers::https(const std::string& object) const {
    return "https://127.0.0.1:" + std::to_string(httpsPort_) + object;
}

std::string LoopbackServers::proxy() const { return "http://127.0.0.1:" + std::to_string(proxyPort_); }

std::string LoopbackServers::selfSigned(const std::string& object) const {
    return "https://127.0.0.1:" + std::to_string(selfSignedPort_) + object;
}

bool LoopbackServers::trustAuthority(std::string& why) {
    if (trusted_) return true;
#ifdef _WIN32
    const std::vector<BYTE> der = certificateOf(folder_ / "ca.pem");
    const HCERTSTORE store = userRoots();
    const bool added =
        !der.empty() && store &&
        ::CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()),
                                           CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    if (!added)
        why =
            "the test authority could not join the user's root store (error " + std::to_string(::GetLastError()) + ")";
    if (store) ::CertCloseStore(store, 0);
    // Stays false after a failed attempt, so a later call tries again and distrustAuthority() has
    // nothing to undo.
    trusted_ = added;
#else
    (void)why;
    platform::setHttpsTrustFile((folder_ / "ca.pem").string());
    trusted_ = true;
#endif
    return trusted_;
}

void LoopbackServers::distrustAuthority() {
    if (!trusted_) return;
    trusted_ = false;
#ifdef _WIN32
    // Handed-over servers serve test programs side by side that trust the same authority: the
    // test run takes it out of the store when it stops them.
    if (!started_) return;
    const std::vector<BYTE> der = certificateOf(folder_ / "ca.pem");
    const HCERTSTORE store = userRoots();
    if (!store || der.empty()) {
        if (store) ::CertCloseStore(store, 0);
        return;
    }
    // Found by its SHA-1 thumbprint, the name the store keeps it under.
    BYTE thumbprint[20] = {};
    // Goes in as the buffer's capacity and comes back as the hash's length, which then sizes the
    // blob to search for.
    DWORD size = sizeof thumbprint;
    if (::CryptHashCertificate(0, CALG_SHA1, 0, der.data(), static_cast<DWORD>(der.size()), thumbprint, &size)) {
        CRYPT_HASH_BLOB hash{size, thumbprint};
        if (const PCCERT_CONTEXT found =
                ::CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_SHA1_HASH, &hash, nullptr)) {
            ::CertDeleteCertificateFromStore(found);  // frees `found`
        }
    }
    ::CertCloseStore(store, 0);
#else
    platform::setHttpsTrustFile("");
#endif
}

bool LoopbackServers::sign(const std::string& name, const std::string& version, std::string& why) const {
    TextSink sink;
    // Both values are escaped because a raw "&" would end the value early: "a&b" travels as
    // "a%26b".
    const auto result =
        platform::httpGet(http("/sign?name=" + escaped(name) + "&version=" + escaped(version)), "ambrel-tests", sink);
    if (result.failure == platform::HttpFailure::none && sink.status_ == 200) return true;
    why = "signing " + name + " failed (HTTP " + std::to_string(sink.status_) + "): " + result.message + sink.text_;
    return false;
}

}  // namespace ambrel::test
