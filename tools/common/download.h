#pragma once
// Downloading one URL to a file. The body goes to a side file (the target's name with ".part")
// that replaces the target only once the whole body is stored, so the target is always either
// the old file or the complete new one.
#include <filesystem>
#include <string>

namespace am {

// The user agent of the downloads: "Free-Ambrel-Launcher/" and the program's version word, "dev"
// for the tools, which carry no version; the launcher names its own version at its start.
void setUserAgentVersion(const std::string& version);
std::string userAgent();

// Fetches the URL (ASCII, percent-encoded) into `target`, whose folder must exist. True when the
// body of a 2xx answer is stored under the target name; otherwise `error` says why.
bool downloadToFile(const std::string& url, const std::filesystem::path& target, std::string& error);

}  // namespace am
