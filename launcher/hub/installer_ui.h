#pragma once
// The window through which the installation flows talk to the user: the two paths, native
// dialogs run while the window keeps painting, progress, failures and completion. A null
// interface means text mode.
#include <functional>
#include <string>

namespace budlet::launcher {

class InstallerUi {
public:
    virtual ~InstallerUi() = default;
    // True with both paths chosen and confirmed; the window then shows its progress view.
    virtual bool choosePaths(const std::function<std::string()>& imagePicker,
                             const std::function<std::string(const std::string&)>& folderPicker, std::string& image,
                             std::string& installDir) = 0;
    virtual std::string runDialog(const std::function<std::string()>& dialog, const std::string& name) = 0;
    // A percent above 100 means the amount of work cannot be told.
    virtual void showProgress(unsigned percent, const std::string& detail, const std::string& stage) = 0;
    virtual void showError(const std::string& message) = 0;
    virtual bool askBackToSetup(const std::string& message) = 0;
    virtual bool showComplete(const std::string& installDir, bool gameStarts) = 0;
};

// The stage names the flows show.
constexpr const char* kStageChecking = "Checking disc";
constexpr const char* kStageConverting = "Converting disc";
constexpr const char* kStageExtracting = "Extracting";
constexpr const char* kStageFinishing = "Finishing";
constexpr unsigned kPercentUnknown = 101;

}  // namespace budlet::launcher
