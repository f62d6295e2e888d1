/*
 * Fetches a URL into a side file and moves it over the target once it is complete. The HTTP layer
 * drives a sink that looks at the status first and opens the side file only for a success answer;
 * afterwards the sink's flags and the transfer's result together decide between an error text and
 * the final move. The version word in the user agent is shared by the whole process and guarded by
 * a lock.
 */
#include "tools/common/download.h"

#include <mutex>

#include "game/shell/paths/path_text.h"
#include "platform/file_handle.h"
#include "platform/files.h"
#include "platform/http_get.h"
#include "tools/common/child_process.h"

namespace am {

namespace platform = ambrel::platform;

namespace {

// The word is read and written only with `lock` held, so a version can be set while another thread
// builds its user agent.
struct AgentVersion {
    std::mutex lock;
    std::string word = "dev";
};
AgentVersion& agentVersion() {
    // Built on first use, which the language makes thread-safe, and shared by the setter and the
    // reader.
    static AgentVersion version;
    return version;
}

constexpr int kSuccessFirst = 200;
constexpr int kSuccessLast = 299;

// Stores a successful answer's body in the side file; refuses every other answer before its body.
class SideFileSink : public platform::HttpBodySink {
public:
    explicit SideFileSink(std::string path) : path_(std::move(path)) {}
    bool begin(int status) override {
        // Kept before the refusal so that the caller can name it, as in "HTTP 404". A refused
        // answer never creates the side file.
        status_ = status;
        if (status < kSuccessFirst || status > kSuccessLast) return false;
        opened_ = file_.create(path_);
        openFailed_ = !opened_;
        return opened_;
    }
    bool write(const char* data, std::size_t size) override { return file_.write(data, size); }
    // Synced first: the side file is about to replace the target.
    bool close() {
        // The file is closed even when the sync failed, and success needs both; swapping the
        // operands below would skip the close after a failed sync.
        const bool synced = file_.sync();
        return file_.close() && synced;
    }

    // These three are read after the transfer. `opened_` and `openFailed_` both false means that
    // no file was attempted, which tells a refused status from a side file that could not be
    // created.
    int status_ = 0;
    bool opened_ = false;
    bool openFailed_ = false;

private:
    std::string path_;
    platform::OutputFile file_;
};

}  // namespace

void setUserAgentVersion(const std::string& version) {
    AgentVersion& v = agentVersion();
    std::lock_guard<std::mutex> guard(v.lock);
    v.word = version;
}

std::string userAgent() {
    AgentVersion& v = agentVersion();
    std::lock_guard<std::mutex> guard(v.lock);
    return "Free-Ambrel-Launcher/" + v.word;
}

bool downloadToFile(const std::string& url, const std::filesystem::path& target, std::string& error) {
    const std::string targetText = hostPath(target);
    const std::string side = targetText + ".part";
    SideFileSink sink(side);
    const auto result = platform::httpGet(url, userAgent(), sink);
    switch (result.failure) {
        case platform::HttpFailure::invalidUrl:
            error = "invalid URL";
            return false;
        case platform::HttpFailure::noSession:
            error = "could not start " + result.message;
            return false;
        case platform::HttpFailure::transport:
            error = "download failed (" + result.message + ")";
            return false;
        case platform::HttpFailure::none:
        // A body failure leaves the switch together with success because a side file may be open
        // and has to be closed and removed first.
        case platform::HttpFailure::body:
            break;
    }
    // Closed before the removal or the move below, and only if it was opened.
    const bool closed = !sink.opened_ || sink.close();
    // A stop by the sink counts here only with an open file, when storing the data failed. Without
    // one the sink refused the answer in `begin`, and the more exact messages below apply.
    if (result.failure == platform::HttpFailure::body || (sink.opened_ && (result.stoppedBySink || !closed))) {
        if (sink.opened_) platform::removeFile(side);
        error = "download failed";
        return false;
    }
    if (!sink.opened_) {
        if (sink.openFailed_) {
            error = "could not write " + ambrel::paths::displayText(ambrel::paths::pathFromHostText(side).value_or(""));
        } else {
            error = "download failed (HTTP " + std::to_string(sink.status_) + ")";
        }
        return false;
    }
    // Reached only with the body stored, synced and closed, so the target is not touched by any
    // earlier failure.
    if (!platform::moveReplacing(side, targetText)) {
        error = "could not replace " + ambrel::paths::displayText(target) + " with the downloaded file";
        return false;
    }
    return true;
}

}  // namespace am
