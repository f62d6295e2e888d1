#pragma once
// Builds folder trees for the paths tests inside the test's temporary folder and points the
// paths module at them: the program path, the per-user data folder and AMBREL_PORTABLE.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "game/shell/paths/path_text.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {

class FolderTreeTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        root_ = *paths::pathFromUtf8(dir());
        env_.set("BUDLET_EXECUTABLE_PATH", std::nullopt);
        env_.set("AMBREL_PORTABLE", std::nullopt);
        // The local application-data folder: LOCALAPPDATA on Windows, the XDG data home elsewhere.
        env_.set("LOCALAPPDATA", *paths::utf8Text(root_ / "appdata"));
        env_.set("XDG_DATA_HOME", *paths::utf8Text(root_ / "appdata"));
        setProgram(root_ / "game" / "ambrel");
    }

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path userData() const { return root_ / "appdata" / "Free Ambrel"; }

    void setProgram(const std::filesystem::path& program) {
        env_.set("AMBREL_EXECUTABLE_PATH", *paths::utf8Text(program));
    }
    void setEnv(const std::string& name, std::optional<std::string> value) { env_.set(name, std::move(value)); }

    // A regular file (with its folders) below the root.
    static void touch(const std::filesystem::path& file, const std::string& content = {}) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    // The launcher program file and an asset marker: an installed game folder.
    static void install(const std::filesystem::path& folder) {
        touch(folder / "ambrel-launcher");
        touch(folder / "assets" / ".budlet-assets");
    }
    static std::string contents(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string plain;  // text-mode files have CR LF line ends on Windows
        for (char c : text) {
            if (c != '\r') plain += c;
        }
        return plain;
    }

private:
    std::filesystem::path root_;
    ScopedEnv env_;
};

}  // namespace ambrel::test
