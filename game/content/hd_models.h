#pragma once
// The HD model files under "Load/Models": the model file table, which of its entries make up
// each of the six HD model kinds the settings offer, and installing a kind from its zip.
// Main thread only.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace ambrel::hdmodels {

inline constexpr const char* kModelFolder = "Load/Models";  // relative to the game folder
constexpr int kKindCount = 6;                               // Vellick, Duffo, Duffo HD, Budlet, Grumpet, Dwarf Grumpet
constexpr int kModelFileCount = 15;                         // entries of the model file table
constexpr std::size_t kMessageSize = 192;                   // bytes of an install's message, terminator included

struct ModelFile {
    std::string folder;  // inside kModelFolder
    std::string file;
};
// The model file table. The names of its entries come with the HD model converter; until then
// every entry is empty and no kind lists a file.
std::array<ModelFile, kModelFileCount>& modelFiles();

// "Vellick HD", "Duffo (Budlet 2 zip)", "Duffo HD (Budlet 3 zip)", "Budlet HD (red/yellow/blue)",
// "Grumpet HD", "Dwarf Grumpet HD" for kinds 0..5; null for any other kind.
const char* kindLabel(int kind);
// "folder/file" of each of the kind's model files, relative to kModelFolder, in table order;
// empty for a kind outside 0..5.
std::vector<std::string> installedFiles(int kind);
// True when every model file of the kind exists as a regular file.
bool isInstalled(int kind);

// The kind 0..5 whose model the zip holds; -1 when it cannot be read or holds no known model.
int identifyModelZip(const std::string& zipPath);
// Installs the zip's model when its kind is known and equals `kind` (a kind outside 0..5 takes
// what the zip holds). 1 or more on success, 0 on failure; the outcome's text goes into `message`
// (kMessageSize bytes).
int installModelZip(const std::string& zipPath, int kind, char* message);
// Converts the model zips waiting directly inside kModelFolder: each zip that holds a known model
// is installed and then removed; any other zip stays. Each outcome is logged. The number installed.
int loadModelZip();

}  // namespace ambrel::hdmodels

namespace ambrel {

// Path of the model file of table entry `kind` (0..14); empty when the entry is unknown.
std::string hdModelPath(int kind);

}  // namespace ambrel
