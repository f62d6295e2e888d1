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
// The model file table, one entry per HD model kind 0..14 (captains, the three Budlet colours with
// leaf, bud and flower, the two Grumpets, the second game's characters).
std::array<ModelFile, kModelFileCount>& modelFiles();
std::array<ModelFile, kModelFileCount> defaultModelFiles();

// "Vellick HD", "Duffo (Budlet 2 zip)", "Duffo HD (Budlet 3 zip)", "Budlet HD (red/yellow/blue)",
// "Grumpet HD", "Dwarf Grumpet HD" for kinds 0..5; null for any other kind.
const char* kindLabel(int kind);
// "folder/file" of each model file the kind's package yields (kindFiles), relative to
// kModelFolder; empty for a kind outside 0..5.
std::vector<std::string> installedFiles(int kind);
// True when every model file of the kind exists as a regular file.
bool isInstalled(int kind);

class Source;

// The kind 0..5 of the package (a zip or a folder) at the path; -1 when nothing opens there or
// no kind is recognised.
int identifyModelZip(const std::string& path);
// Converts the package's model when its kind is known and equals `kind` (a kind outside 0..5
// takes what the package holds). The number of model files of the kind on success, 0 on failure;
// the outcome's text goes into `message` (kMessageSize bytes) when it is given.
int installModelZip(const std::string& zipPath, int kind, char* message);
// Converts every kind whose signature the source has and whose model files in modelsFolder are
// missing or older than the source. Logs its work.
void convertSource(const Source& source, const std::string& modelsFolder);
// Converts the packages (zips and folders) lying directly inside kModelFolder. Logs its work.
void loadModelZip();

}  // namespace ambrel::hdmodels

namespace ambrel {

// Path of the model file of table entry `kind` (0..14); empty when the entry is unknown.
std::string hdModelPath(int kind);

}  // namespace ambrel
