// HTTP GET through WinHTTP, which follows redirects itself (never from https to http) and checks
// certificates against the system's store.
#include "platform/http_get.h"

#include <windows.h>
#include <winhttp.h>

#include <cwchar>
#include <vector>

// Older MinGW headers lack the Windows 8.1 automatic proxy setting; the fallback covers hosts
// that refuse it.
#ifndef WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY
#define WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY 4
#endif

namespace ambrel::platform {

namespace {

// The most bytes that one read takes and one call to the sink's write receives.
constexpr DWORD kBufferSize = 65536;
// Room for the Content-Length text, in UTF-16 units and with its terminator. A longer header value
// makes the query fail, and the body then counts as one without an announced length.
constexpr DWORD kLengthDigits = 32;

// Owns one WinHTTP handle and closes it on scope exit, so each early return in httpGet releases
// what was opened so far. A null handle is allowed and is what a failed open leaves. Copying is
// deleted because two owners would close the same handle twice.
class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
    ~InternetHandle() {
        if (handle_) ::WinHttpCloseHandle(handle_);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_;
};

// URLs and the user agent are ASCII: each byte is one UTF-16 code unit.
std::wstring widenAscii(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Reads the thread's last error, so it has to run straight after the failed call. In "return
// transportFailure()" the result is built before the InternetHandle destructors run, so closing
// handles can't replace the code.
HttpGetResult transportFailure() {
    HttpGetResult result;
    result.failure = HttpFailure::transport;
    result.message = "Windows error " + std::to_string(::GetLastError());
    return result;
}

// The announced body length, when the response names one.
bool announcedLength(HINTERNET request, unsigned long long& length) {
    wchar_t text[kLengthDigits] = {};
    // The size is passed in bytes, not characters, and the call overwrites it.
    DWORD size = sizeof text;
    if (!::WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                               WINHTTP_NO_HEADER_INDEX)) {
        return false;
    }
    wchar_t* end = nullptr;
    length = std::wcstoull(text, &end, 10);
    // With no digits to parse, wcstoull leaves end at the start of the text, so such a header
    // isn't mistaken for a length of 0. "1234" gives 1234 and true.
    return end != text;
}

}  // namespace

void setHttpsTrustFile(const std::string& /*pemFile*/) {}

// A server's error status isn't a failure here: it goes to sink.begin, which decides whether the
// body is wanted. A stop asked for by the sink sets stoppedBySink and leaves failure as it was.
HttpGetResult httpGet(const std::string& url, const std::string& userAgent, HttpBodySink& sink,
                      const HttpTimeouts& timeouts) {
    HttpGetResult result;
    const std::wstring wideUrl = widenAscii(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    // A length of -1 with a null pointer asks WinHttpCrackUrl to point into wideUrl instead of
    // copying. The parts are therefore not null-terminated and are valid only while wideUrl lives
    // unchanged, which is why they are copied out by length below.
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!::WinHttpCrackUrl(wideUrl.c_str(), static_cast<DWORD>(wideUrl.size()), 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
        result.failure = HttpFailure::invalidUrl;
        return result;
    }
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring object;
    if (parts.lpszUrlPath) object.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    if (parts.lpszExtraInfo) object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);

    const std::wstring agent = widenAscii(userAgent);
    HINTERNET opened = ::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                     WINHTTP_NO_PROXY_BYPASS, 0);
    if (!opened) {
        opened = ::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0);
    }
    const InternetHandle session(opened);
    if (!session) {
        result.failure = HttpFailure::noSession;
        result.message = "WinHTTP";
        return result;
    }
    ::WinHttpSetTimeouts(session.get(), static_cast<int>(timeouts.resolveMs), static_cast<int>(timeouts.connectMs),
                         static_cast<int>(timeouts.sendMs), static_cast<int>(timeouts.receiveMs));
    // Session, connection and request are declared in this order so that they close in reverse,
    // each child before its parent.
    const InternetHandle connection(::WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
    if (!connection) return transportFailure();
    const DWORD flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
    const InternetHandle request(::WinHttpOpenRequest(connection.get(), L"GET", object.c_str(), nullptr,
                                                      WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
    if (!request) return transportFailure();
    // The wait for the response's head has a time-out of its own (90 s by default): the receive
    // time-out bounds it too.
    DWORD headWait = static_cast<DWORD>(timeouts.receiveMs);
    ::WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headWait, sizeof headWait);
    if (!::WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !::WinHttpReceiveResponse(request.get(), nullptr)) {
        return transportFailure();
    }
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!::WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                               WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
        return transportFailure();
    }
    unsigned long long announced = 0;
    // Kept to check the body's size at the end: 1000 bytes announced but 600 received sets
    // HttpFailure::body, though the sink has already been given those 600.
    const bool hasLength = announcedLength(request.get(), announced);
    if (!sink.begin(static_cast<int>(status))) {
        result.stoppedBySink = true;
        return result;
    }
    std::vector<char> buffer(kBufferSize);
    unsigned long long total = 0;
    for (;;) {
        DWORD got = 0;
        if (!::WinHttpReadData(request.get(), buffer.data(), kBufferSize, &got)) {
            result.failure = HttpFailure::body;
            return result;
        }
        // A successful read of zero bytes marks the end of the body.
        if (got == 0) break;
        total += got;
        if (!sink.write(buffer.data(), got)) {
            result.stoppedBySink = true;
            return result;
        }
    }
    // WinHTTP ends a body that the server cut short as if it were complete.
    if (hasLength && total < announced) result.failure = HttpFailure::body;
    return result;
}

}  // namespace ambrel::platform
