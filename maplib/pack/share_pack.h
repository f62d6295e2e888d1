#pragma once
// A map or a campaign travelling between users as one share pack (.ambrelpack): export packs its
// folder, import checks a pack thoroughly and unpacks it into the user folder under a fresh name.
#include <string>
#include <vector>

#include "maplib/pack/zip_archive.h"

namespace ambrel {

// The pack's files of a map or campaign folder, sorted by name, within the import's limits.
bool collectPackFiles(const std::string& folder, std::vector<ZipEntry>& entries, std::string& error);
bool exportPack(const std::string& folder, const std::string& packPath, std::string& error);
// Installs into userFolder/maps or userFolder/campaigns; destination receives the new folder.
bool importPack(const std::string& packPath, const std::string& userFolder, std::string& destination,
                std::string& error);

// The name rule of pack entries; false with the message when the name is refused.
bool checkPackEntryName(const std::string& name, std::string& error);
// The folder id a pack file name gives: lower-case letters, digits and single '_', at most 40.
std::string packFolderId(const std::string& packFileName);

}  // namespace ambrel
