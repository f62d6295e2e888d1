#pragma once
// A dialog provider for tests: answers come from a script, and every request is recorded.
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/native_dialogs.h"

namespace am::test {

class ScriptedDialogs : public DialogProvider {
public:
    struct Request {
        std::string kind;  // "file", "folder" or "message"
        std::string title;
        std::vector<FileFilter> filters;
        std::filesystem::path start;
        std::string text;
        bool error = false;
    };

    ScriptedDialogs() { setDialogProvider(this); }
    ~ScriptedDialogs() override { setDialogProvider(nullptr); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // The next dialog's answer; an empty path cancels it. Without answers every dialog is cancelled.
    void answer(std::filesystem::path path) { answers_.push_back(std::move(path)); }
    const std::vector<Request>& requests() const { return requests_; }
    bool availableAnswer = true;

    bool available() override { return availableAnswer; }
    std::filesystem::path openFile(const std::string& title, const std::vector<FileFilter>& filters) override {
        requests_.push_back({"file", title, filters, {}, {}, false});
        return next();
    }
    std::filesystem::path pickFolder(const std::string& title, const std::filesystem::path& start) override {
        requests_.push_back({"folder", title, {}, start, {}, false});
        return next();
    }
    void message(const std::string& title, const std::string& text, bool error) override {
        requests_.push_back({"message", title, {}, {}, text, error});
    }

private:
    std::filesystem::path next() {
        if (answers_.empty()) return {};
        auto path = std::move(answers_.front());
        answers_.pop_front();
        return path;
    }
    std::deque<std::filesystem::path> answers_;
    std::vector<Request> requests_;
};

}  // namespace am::test
