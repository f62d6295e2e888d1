#pragma once
// The programs of a package (the launcher's folder or an unpacked release) and their copies in an
// installation: which files, where, which edition's game program, and the replacing copy that
// moves a possibly running program aside under ".old".
#include <filesystem>
#include <string>

namespace budlet::launcher {

// The host's suffix of program files ("ambrel" + kProgramSuffix is the game program).
#if defined(_WIN32)
inline constexpr const char* kProgramSuffix = ".exe";
#else
inline constexpr const char* kProgramSuffix = "";
#endif
// A program's file name on this host.
std::string programFile(const std::string& stem);

std::string programStem(const std::string& text);
std::string missingEditionMessage(const std::string& edition);
std::string editionProgramName(const std::filesystem::path& installDir);
std::filesystem::path gameProgramPath(const std::filesystem::path& installDir);

bool isSameFile(const std::filesystem::path& a, const std::filesystem::path& b);
bool installFile(const std::filesystem::path& source, const std::filesystem::path& destination, std::string& error);
bool installPackage(const std::filesystem::path& package, const std::filesystem::path& installDir, std::string& error);
bool installSuiteFiles(const std::filesystem::path& package, const std::filesystem::path& installDir,
                       std::string& error);
bool installPrograms(const std::filesystem::path& package, const std::filesystem::path& installDir, std::string& error);

}  // namespace budlet::launcher
