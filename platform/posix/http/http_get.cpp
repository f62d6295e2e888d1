// HTTP GET through libcurl. Redirects are followed here, one response at a time, so that a
// redirect from https to http ends as that redirect's own response (as WinHTTP does).
#include "platform/http_get.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace ambrel::platform {

namespace {

// WinHTTP's default limit of followed redirects.
constexpr int kMaxRedirects = 10;
// A receive that moves no byte for this long counts as timed out.
constexpr long kStallBytesPerSecond = 1;
constexpr int kHttpRedirectFirst = 300;
constexpr int kHttpRedirectLast = 399;

std::mutex& trustMutex() {
    static std::mutex mutex;
    return mutex;
}
std::string& trustFile() {
    static std::string file;
    return file;
}

// State of one request, shared by the body callback and the loop in httpGet. Every hop gets a
// fresh one, so secure describes the current URL and not the first.
struct Transfer {
    CURL* curl = nullptr;
    HttpBodySink* sink = nullptr;
    bool secure = false;  // the request's own scheme
    bool begun = false;
    bool stopped = false;
    bool following = false;  // this response is a redirect, whose body is dropped
};

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The URL a redirect response points to, when it is to be followed.
const char* followTarget(const Transfer& t) {
    long status = 0;
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
    if (status < kHttpRedirectFirst || status > kHttpRedirectLast) return nullptr;
    const char* location = nullptr;
    // curl offers this URL because its own following is switched off. The text belongs to the
    // handle, so httpGet copies it before the next reset.
    if (curl_easy_getinfo(t.curl, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location) return nullptr;
    if (t.secure && !startsWith(location, "https:")) return nullptr;
    return location;
}

// Gives the sink its status at most once: at the first body bytes or, for a response without any,
// after the transfer. False means that the sink has refused.
bool beginOnce(Transfer& t) {
    if (t.begun) return !t.stopped;
    t.begun = true;
    long status = 0;
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
    if (!t.sink->begin(static_cast<int>(status))) t.stopped = true;
    return !t.stopped;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (t.following) return bytes;
    if (!t.begun) {
        // The redirect target is known only once the transfer is done.
        long status = 0;
        curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
        // The body of any 3xx response is dropped, even of one that ends up not followed; the sink
        // then gets the status from httpGet and no data.
        if (status >= kHttpRedirectFirst && status <= kHttpRedirectLast) {
            t.following = true;
            return bytes;
        }
        if (!beginOnce(t)) return 0;
    }
    if (!t.sink->write(data, bytes)) {
        // A returned count other than bytes makes curl end the transfer with an error; stopped
        // marks that as the sink's wish.
        t.stopped = true;
        return 0;
    }
    return bytes;
}

bool isHttpUrl(const std::string& url, bool& secure) {
    CURLU* parsed = curl_url();
    if (!parsed) return false;
    char* scheme = nullptr;
    bool ok = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
              curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
    if (ok) {
        secure = std::strcmp(scheme, "https") == 0;
        ok = secure || std::strcmp(scheme, "http") == 0;
    }
    curl_free(scheme);
    curl_url_cleanup(parsed);
    return ok;
}

std::string curlMessage(CURLcode code) {
    return "curl error " + std::to_string(code) + ": " + curl_easy_strerror(code);
}

}  // namespace

void setHttpsTrustFile(const std::string& pemFile) {
    std::lock_guard<std::mutex> lock(trustMutex());
    trustFile() = pemFile;
}

HttpGetResult httpGet(const std::string& url, const std::string& userAgent, HttpBodySink& sink,
                      const HttpTimeouts& timeouts) {
    HttpGetResult result;
    static std::once_flag global;
    std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::string current = url;
    std::string trust;
    {
        // Copied under the lock, so that the transfer runs without it and a later change of the
        // trust file affects later calls only.
        std::lock_guard<std::mutex> lock(trustMutex());
        trust = trustFile();
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.failure = HttpFailure::noSession;
        result.message = "libcurl";
        return result;
    }
    // Hop 0 is the caller's URL. Ten redirects are followed, so hop 10 is the eleventh and last
    // request, and a redirect it brings goes to the sink as the final response.
    for (int hop = 0;; ++hop) {
        Transfer t;
        t.curl = curl;
        t.sink = &sink;
        if (!isHttpUrl(current, t.secure)) {
            result.failure = HttpFailure::invalidUrl;
            break;
        }
        // Clears the options of the previous hop but keeps the handle's open connections, which a
        // redirect to the same host can use again.
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_URL, current.c_str());
        curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // curl's connect time includes the name lookup, so both limits are added.
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeouts.resolveMs + timeouts.connectMs);
        // A rate below this for LOW_SPEED_TIME ends the transfer. That time is rounded up: 1500 ms
        // gives (1500 + 999) / 1000 = 2 s, and 0 ms is raised to 1 s, because 0 would switch the
        // check off.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
        // curl counts a stall in whole seconds.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, (timeouts.receiveMs + 999) / 1000));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        if (!trust.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, trust.c_str());
        const CURLcode code = curl_easy_perform(curl);
        // Tested before the code, since a refusal by the sink also comes back as a curl error.
        if (t.stopped) {
            result.stoppedBySink = true;
            break;
        }
        if (code != CURLE_OK) {
            if (t.begun || code == CURLE_PARTIAL_FILE) {
                result.failure = HttpFailure::body;
            } else {
                result.failure = HttpFailure::transport;
                result.message = curlMessage(code);
            }
            break;
        }
        const char* next = followTarget(t);
        if (next && hop < kMaxRedirects) {
            current = next;
            continue;
        }
        // Reached without a begin when the body was empty or belonged to a redirect that is not
        // followed; the sink still has to learn the status.
        if (!beginOnce(t)) result.stoppedBySink = true;
        break;
    }
    curl_easy_cleanup(curl);
    return result;
}

}  // namespace ambrel::platform
