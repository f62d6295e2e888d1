#pragma once
// One HTTP or HTTPS GET through the host's HTTP service (WinHTTP on Windows, libcurl elsewhere):
// redirects followed except from https to http, server certificates verified, the body handed
// over in pieces as it arrives. A separate library (platform_http), so that only the programs
// that download link the HTTP service.
#include <cstddef>
#include <string>

namespace ambrel::platform {

class HttpBodySink {
public:
    virtual ~HttpBodySink() = default;
    // Once, with the final response's status, before any of its body; false stops the transfer.
    // A redirect that is not followed comes without its body.
    virtual bool begin(int status) = 0;
    // Each piece of the body in order; false stops the transfer.
    virtual bool write(const char* data, std::size_t size) = 0;
};

enum class HttpFailure {
    none,        // the response was handed to the sink (which may have stopped it)
    invalidUrl,  // not an http or https URL
    noSession,   // the HTTP service could not be started
    transport,   // connecting, sending or the response's head failed (name, refusal, certificate, time-out)
    body,        // the body broke off (read error, or shorter than its announced length)
};

struct HttpGetResult {
    HttpFailure failure = HttpFailure::none;
    bool stoppedBySink = false;
    // For noSession and transport: the service and its error ("WinHTTP", "Windows error 12029",
    // "curl error 7: Couldn't connect to server").
    std::string message;
};

// Time-outs of one request, in milliseconds.
inline constexpr long kHttpResolveTimeoutMs = 30000;
inline constexpr long kHttpConnectTimeoutMs = 30000;
inline constexpr long kHttpSendTimeoutMs = 60000;
inline constexpr long kHttpReceiveTimeoutMs = 60000;

struct HttpTimeouts {
    long resolveMs = kHttpResolveTimeoutMs;
    long connectMs = kHttpConnectTimeoutMs;
    long sendMs = kHttpSendTimeoutMs;
    // Also the longest wait for the next piece of the body.
    long receiveMs = kHttpReceiveTimeoutMs;
};

// Through the host's proxy setting (on Windows the automatic one, else the default; elsewhere
// the usual proxy variables of the environment).
HttpGetResult httpGet(const std::string& url, const std::string& userAgent, HttpBodySink& sink,
                      const HttpTimeouts& timeouts = {});

// A PEM file of certificate authorities trusted in place of the system's store, for the tests'
// own authority; empty (the start) means the system's store. Ignored on Windows.
void setHttpsTrustFile(const std::string& pemFile);

}  // namespace ambrel::platform
