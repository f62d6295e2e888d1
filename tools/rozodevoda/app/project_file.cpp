// The project file: what the user set up for one character, kept so the work can be picked up
// again. One JSON object whose keys mirror the application's members.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/files.h"
#include "tools/characters/char_pack.h"
#include "tools/rozodevoda/app/app.h"

namespace mm {
namespace {

constexpr const char* kProjectName = "vellick_project.json";
constexpr std::size_t kProjectReadLimit = 16u << 20;  // far above any project; refuses a device or a huge file

// A path below `base` as '/'-separated UTF-8; "" when it cannot be taken. Both are made canonical
// as far as they exist.
std::string relativeName(const std::filesystem::path& file, const std::filesystem::path& base) {
    std::error_code error;
    const std::filesystem::path relative = std::filesystem::relative(file, base, error);
    if (error) return {};
    std::string name;
    try {
        for (const std::filesystem::path& part : relative) {
            if (!name.empty()) name += '/';
            name += am::pathToUtf8(part);
        }
    } catch (const std::exception&) {
        return {};
    }
    return name;
}

}  // namespace

std::string bufferText(const std::string& text) { return text.substr(0, text.find('\0')); }

bool projectNumber(const nlohmann::json& value, std::int32_t& out) {
    constexpr auto kLow = std::numeric_limits<std::int32_t>::min(), kHigh = std::numeric_limits<std::int32_t>::max();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > std::uint64_t(kHigh)) return false;
        out = static_cast<std::int32_t>(number);
        return true;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < kLow || number > kHigh) return false;
        out = static_cast<std::int32_t>(number);
        return true;
    }
    if (!value.is_number_float()) return false;
    const double number = value.get<double>();
    // Cut toward zero as before; the range is checked first, so the cast is defined.
    if (!(number > double(kLow) - 1.0 && number < double(kHigh) + 1.0)) return false;
    out = static_cast<std::int32_t>(number);
    return true;
}

bool projectNumber(const nlohmann::json& value, float& out) {
    if (!value.is_number()) return false;
    const double number = value.get<double>();
    if (!(std::fabs(number) <= double(std::numeric_limits<float>::max()))) return false;
    out = static_cast<float>(number);
    return true;
}

std::string readProjectText(const std::string& file) {
    const ambrel::platform::BoundedRead read = ambrel::platform::readRegularFile(file, kProjectReadLimit);
    return read.status == ambrel::platform::BoundedReadStatus::ok ? read.text : std::string();
}

std::string projectText(const nlohmann::json& project) {
    // One space a level, each array element on its own line, UTF-8 written as it is.
    return project.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string App::projectFolder() const {
    return am::pathToUtf8(am::pathFromUtf8(config.gameFolder()) / "Load" / "Models" / "Custom");
}

std::string App::projectFile() const { return am::pathToUtf8(am::pathFromUtf8(projectFolder()) / kProjectName); }

nlohmann::json App::projectJson(const std::string& source) const {
    nlohmann::json project = nlohmann::json::object();
    project["source"] = source;
    project["targetTris"] = targetTris;
    project["scale"] = placement.scale;
    project["quarter"] = placement.quarter;
    project["lyingDown"] = placement.lyingDown;
    project["offsetY"] = placement.offsetY;
    project["offsetZ"] = placement.offsetZ;
    project["useSkeleton"] = placement.useSkeleton;
    project["straightenArms"] = placement.straightenArms;
    project["straightenLegs"] = placement.straightenLegs;
    project["symmetry"] = placement.symmetry;
    project["markersCustom"] = placement.markersCustom;
    project["textureMax"] = textureMax;
    project["charName"] = bufferText(charName);
    project["charAuthor"] = bufferText(charAuthor);
    project["target"] = target;
    project["addStem"] = placement.addStem;
    nlohmann::json markers = nlohmann::json::array();
    for (const Vec3f& point : placement.markers.points) markers.push_back({point[0], point[1], point[2]});
    project["markers"] = std::move(markers);
    nlohmann::json tint = nlohmann::json::array();
    for (const std::uint8_t flag : noTint) tint.push_back(flag != 0 ? 1 : 0);
    project["noTint"] = std::move(tint);
    return project;
}

void App::saveProject() {
    // Nothing is reported: the build goes on, and a failed write leaves the old file as it was
    // (written whole through a replace, never truncated in place).
    std::error_code ignored;
    std::filesystem::create_directories(am::pathFromUtf8(projectFolder()), ignored);
    std::string text = projectText(projectJson(model.path));
    if (ambrel::platform::kTextLineEnd != "\n") {
        std::string lines;
        for (const char c : text) {
            if (c == '\n')
                lines += ambrel::platform::kTextLineEnd;
            else
                lines += c;
        }
        text = std::move(lines);
    }
    ambrel::platform::replaceFile(projectFile(), text.data(), text.size());
}

void App::collectProjectFiles(std::vector<am::PackFile>& files) const {
    files.clear();
    const std::filesystem::path base = am::pathFromUtf8(model.path).parent_path();
    const std::vector<std::string>& sources = fullModel.sourceFiles.empty() ? model.sourceFiles : fullModel.sourceFiles;
    std::vector<std::string> taken;
    std::uint64_t total = 0;
    std::string source;
    for (const std::string& path : sources) {
        const std::filesystem::path file = am::pathFromUtf8(path);
        std::string relative = relativeName(file, base);
        if (relative.empty() || relative.rfind("..", 0) == 0 || !am::isSafePackPath(relative))
            relative = am::pathToUtf8(file.filename());
        const std::string name = "source/" + relative;
        if (std::find(taken.begin(), taken.end(), name) != taken.end()) continue;
        if (!am::isSafePackPath(name)) continue;
        // Never read past the budget: a file that would exceed it ends the list.
        const ambrel::platform::BoundedRead read =
            ambrel::platform::readRegularFile(path, static_cast<std::size_t>(kProjectFilesBudget - total));
        if (read.status == ambrel::platform::BoundedReadStatus::tooLarge) break;
        if (read.status != ambrel::platform::BoundedReadStatus::ok || read.text.empty()) continue;
        total += read.text.size();
        if (path == model.path) source = name;
        files.push_back({name, am::Bytes(read.text.begin(), read.text.end())});
        taken.push_back(name);
    }
    const std::string text = projectText(projectJson(source));
    files.push_back({"project.json", am::Bytes(text.begin(), text.end())});
}

std::string App::readProjectFile() const { return readProjectText(projectFile()); }

}  // namespace mm
