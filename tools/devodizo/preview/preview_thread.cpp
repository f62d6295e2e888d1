#include "tools/devodizo/preview/preview_thread.h"

#include <exception>
#include <utility>

namespace am {

Preview::~Preview() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Preview::start(const std::string& dataDir) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Handed over under the lock: a compile under way goes on with the folder it took.
    dataDir_ = dataDir;
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { run(); });
}

void Preview::request(const ambrel::MapDoc& doc, std::uint32_t generation) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pendingDoc = doc;
        pendingGeneration = generation;
        pending_ = true;
    }
    wake_.notify_all();
}

bool Preview::busy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_ || pending_;
}

bool Preview::takeResult(PreviewResult& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ready_) return false;
    out = std::move(result_);
    result_ = PreviewResult{};
    ready_ = false;
    return true;
}

std::string Preview::dataDir() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dataDir_;
}

void Preview::run() {
    for (;;) {
        ambrel::MapDoc doc;
        PreviewResult result;
        std::string dataDir;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || pending_; });
            if (quit_) return;
            doc = pendingDoc;
            pending_ = false;
            running_ = true;
            result.generation = pendingGeneration;
            dataDir = dataDir_;
        }
        // Files cached from another data folder are not this one's.
        if (dataDir != cacheDir_) {
            cache_.clear();
            cacheDir_ = dataDir;
        }
        try {
            compileDoc(dataDir, &cache_, doc, result);
        } catch (const std::exception& error) {
            // A compile that throws (memory, a library's error) must not end the editor and
            // lose the unsaved map: it is a compile that failed.
            const std::uint32_t generation = result.generation;
            result = PreviewResult{};
            result.generation = generation;
            result.message = error.what();
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            result_ = std::move(result);
            ready_ = true;
            running_ = false;
        }
    }
}

}  // namespace am
