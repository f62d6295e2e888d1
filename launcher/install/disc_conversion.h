#pragma once
// Compressed disc images (RVZ, WIA, GCZ) turned into a temporary ISO by the user's Dolphin
// converter: finding the converter, the private temporary folder and its removal.
#include <filesystem>
#include <functional>
#include <string>

namespace budlet::launcher {

class InstallerUi;

bool needsConversion(const std::filesystem::path& image);
// Only ISO and GCM images are read directly.
bool isPlainDiscImage(const std::filesystem::path& image);
std::filesystem::path locateConverter(bool mayAsk, InstallerUi* ui);
void forgetDolphinTool();

using ConverterCall = std::function<bool(const std::filesystem::path&, const std::filesystem::path&, std::string&)>;

class ConversionWorkspace {
public:
    ConversionWorkspace() = default;
    ConversionWorkspace(const ConversionWorkspace&) = delete;
    ConversionWorkspace& operator=(const ConversionWorkspace&) = delete;
    ~ConversionWorkspace() { cleanUp(); }

    bool prepareConversionWorkspace(const std::filesystem::path& image, const ConverterCall& convert,
                                    std::string& error);
    void cleanUp();
    const std::filesystem::path& imagePath() const { return image_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path image_;
    std::filesystem::path folder_;
};

}  // namespace budlet::launcher
