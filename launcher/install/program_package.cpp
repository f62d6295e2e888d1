/*
 * Copies a package's programs into an installation, picking the game program by the edition of the
 * assets already there. installPrograms runs installPackage and, if that succeeds,
 * installSuiteFiles. The edition is read from the install folder itself, so the assets have to be
 * in place before the programs are copied. Failures return false with a message in error, and no
 * state is held between calls except what lies on disk.
 */
#include "launcher/install/program_package.h"

#include <array>
#include <fstream>
#include <vector>

#include "game/shell/paths/path_text.h"
#include "launcher/install/install_state.h"

namespace budlet::launcher {
namespace fs = std::filesystem;
namespace {

constexpr const char* kBlanks = " \t\r\n";

// The file name as UTF-8 text for messages.
std::string nameText(const fs::path& path) { return ambrel::paths::utf8Text(path.filename()).value_or(std::string{}); }

bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

fs::path withSuffix(const fs::path& path, const char* suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

// Moves a possibly running program aside; errors are ignored (the copy then reports them).
void moveAside(const fs::path& destination) {
    std::error_code ec;
    const fs::path old = withSuffix(destination, ".old");
    // A successful copy leaves its ".old" file behind, so the one from the previous replacement is
    // cleared here.
    fs::remove(old, ec);
    fs::rename(destination, old, ec);
}

// Copies through a temporary name beside the destination and renames it into place, so that a
// failed copy never leaves a half-written program; when it fails, the program moved aside is put
// back.
bool replacingCopy(const fs::path& source, const fs::path& destination, std::string& error) {
    std::error_code ec;
    const bool existed = fs::exists(fs::symlink_status(destination, ec));
    if (existed) moveAside(destination);
    const fs::path temporary = withSuffix(destination, ".new");
    fs::remove(temporary, ec);
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(temporary, destination, ec);
    if (!ec) return true;
    error = "Could not install " + nameText(destination) + ": " + ec.message();
    std::error_code ignored;
    fs::remove(temporary, ignored);
    // A destination that still exists was not moved aside and is left alone; an empty place gets
    // the ".old" file back.
    if (existed && !fs::exists(fs::symlink_status(destination, ignored))) {
        fs::rename(withSuffix(destination, ".old"), destination, ignored);
    }
    return false;
}

}  // namespace

std::string programFile(const std::string& stem) { return stem + kProgramSuffix; }

// Trims blanks and one ".exe" in any letter case, keeping the case of the rest: "
// Ambrel-PAL.EXE\r" gives "Ambrel-PAL". Text with nothing left, such as "" or ".exe", gives
// "ambrel".
std::string programStem(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    std::string stem = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    if (stem.size() >= 4 && lower(stem.substr(stem.size() - 4)) == ".exe") stem.resize(stem.size() - 4);
    return stem.empty() ? "ambrel" : stem;
}

std::string missingEditionMessage(const std::string& edition) {
    return "This disc needs " + programFile(programStem(edition)) +
           ", but the package does not include it. Use a complete Free Ambrel package.";
}

// The marker's first line names the edition. A missing or empty marker falls through to the folder
// test, while a blank first line counts as read and gives "ambrel".
std::string editionProgramName(const fs::path& installDir) {
    std::ifstream marker(installDir / "assets" / ".budlet-build");
    std::string line;
    if (marker && std::getline(marker, line)) return programStem(line);
    std::error_code ec;
    return fs::is_directory(installDir / "assets" / "dataDir" / "screen" / "ger_tex", ec) ? "ambrel-pal" : "ambrel";
}

fs::path gameProgramPath(const fs::path& installDir) {
    const std::string edition = editionProgramName(installDir);
    const fs::path own = installDir / programFile(edition);
    // installPackage stores the edition's program under the plain "ambrel" name, so a missing file
    // under the edition's own name is no error. The fallback path is returned without testing that
    // it exists.
    if (edition != "ambrel" && isFile(own)) return own;
    return installDir / programFile("ambrel");
}

// fs::equivalent reports an error for missing paths, so existence is tested first; a missing path
// or an error answers false. It serves for folders too, as in installPackage.
bool isSameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (!fs::exists(a, ec) || !fs::exists(b, ec)) return false;
    const bool same = fs::equivalent(a, b, ec);
    return !ec && same;
}

bool installFile(const fs::path& source, const fs::path& destination, std::string& error) {
    // This has to come before the copy: replacingCopy moves the destination aside first, which
    // would take the source away if both were one file.
    if (isSameFile(source, destination)) return true;
    std::error_code ec;
    fs::create_directories(destination.parent_path(), ec);
    if (!replacingCopy(source, destination, error)) return false;
    fs::permissions(destination, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
    return true;
}

bool installPackage(const fs::path& package, const fs::path& installDir, std::string& error) {
    if (isSameFile(package, installDir)) return true;
    const std::string edition = editionProgramName(installDir);
    std::error_code ec;
    fs::create_directories(installDir, ec);
    if (ec) {
        error = "Could not create the install folder: " + ec.message();
        return false;
    }
    // An "ambrel-pal" installation needs the package's "ambrel-pal" program; the plain one is not
    // taken in its place. Game and launcher are both looked up before the first copy, so a package
    // lacking either replaces nothing.
    fs::path game = package / programFile(edition);
    if (!isFile(game)) {
        if (edition != "ambrel") {
            error = missingEditionMessage(edition);
            return false;
        }
        game = package / programFile("ambrel");
        if (!isFile(game)) {
            error = missingEditionMessage(edition);
            return false;
        }
    }
    const fs::path launcher = package / programFile("ambrel-launcher");
    if (!isFile(launcher)) {
        error = "The package is incomplete: missing " + programFile("ambrel-launcher") + ".";
        return false;
    }
    if (!isSameFile(game, installDir / programFile("ambrel")) &&
        !replacingCopy(game, installDir / programFile("ambrel"), error)) {
        return false;
    }
    if (!isSameFile(launcher, installDir / programFile("ambrel-launcher")) &&
        !replacingCopy(launcher, installDir / programFile("ambrel-launcher"), error)) {
        return false;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(package, ec)) {
        const fs::path& source = entry.path();
        if (!isFile(source) || lower(ambrel::paths::utf8Text(source.extension()).value_or(std::string{})) != ".dll")
            continue;
        const fs::path target = installDir / source.filename();
        if (isSameFile(source, target)) continue;
        std::error_code copyError;
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, copyError);
        if (copyError) {
            error = "Could not copy " + nameText(source) + ": " + copyError.message();
            return false;
        }
    }
    // These two are removed from the installation when the package has none, so that no leftover
    // copy stays beside the new programs.
    for (const char* library : {"SDL2.dll", "libwinpthread-1.dll"}) {
        if (!isFile(package / library)) fs::remove(installDir / library, ec);
    }
    return true;
}

bool installSuiteFiles(const fs::path& package, const fs::path& installDir, std::string& error) {
    // The package may hold these files at its top or in its "budlet2" folder, and the top one
    // wins. The returned path may not exist, so its users test it with isFile.
    const auto source = [&](const std::string& name) {
        const fs::path direct = package / name;
        return isFile(direct) ? direct : package / "budlet2" / name;
    };
    const fs::path europe = source(programFile("budlet2_pc"));
    const fs::path usa = source(programFile("budlet2_pc-usa"));
    std::vector<fs::path> folders = {budlet2Folder(installDir)};
    const fs::path remembered = readBudlet2DirKey();
    // The remembered folder joins in if it carries the asset marker and is not the folder already
    // listed, which would otherwise be updated twice.
    if (!remembered.empty() && isFile(remembered / "assets" / ".budlet2-assets") &&
        !isSameFile(remembered, folders.front())) {
        folders.push_back(remembered);
    }
    for (const fs::path& folder : folders) {
        // "budlet2_pc" receives the program for the folder's disc: the USA one for "XQCE7K", the
        // European one for any other result.
        const fs::path forDisc = budlet2DiscId(folder) == "XQCE7K" ? usa : europe;
        if (isFile(forDisc) && !installFile(forDisc, folder / programFile("budlet2_pc"), error)) return false;
        if (isFile(usa) && !installFile(usa, folder / programFile("budlet2_pc-usa"), error)) return false;
    }
    // These keep their own names, where gameProgramPath looks first; those absent from the package
    // are skipped without an error.
    for (const char* stem : {"ambrel-pal", "ambrel-devodizo", "ambrel-rozodevoda"}) {
        const fs::path file = package / programFile(stem);
        if (isFile(file) && !installFile(file, installDir / programFile(stem), error)) return false;
    }
    const fs::path icon = package / "free_ambrel.png";
    if (isFile(icon) && !isSameFile(icon, installDir / "free_ambrel.png")) {
        std::error_code ignored;
        fs::copy_file(icon, installDir / "free_ambrel.png", fs::copy_options::overwrite_existing, ignored);
    }
    return true;
}

bool installPrograms(const fs::path& package, const fs::path& installDir, std::string& error) {
    return installPackage(package, installDir, error) && installSuiteFiles(package, installDir, error);
}

}  // namespace budlet::launcher
