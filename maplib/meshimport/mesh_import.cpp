/*
 * Turns a mesh file chosen by the user into a stored game model. The extension of the path picks
 * the reader, the reader fills a neutral mesh, and that mesh is built into model bytes and written
 * to the map's "meshes" folder under a cleaned-up, unused name. The stages run in that order and
 * the first failure ends the import, so nothing is written for a mesh that could not be read or
 * built. No state is kept between calls.
 */
#include "maplib/meshimport/mesh_import.h"

#include <vector>

#include "maplib/document/text_table.h"
#include "maplib/meshimport/dae_import.h"
#include "platform/files.h"

namespace am {
namespace {

// Accepts both separators, so Windows paths split correctly on other platforms too.
std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the extension starts in a file name, or npos.
std::size_t extensionStart(const std::string& name) {
    if (name == "." || name == "..") return std::string::npos;
    const std::size_t dot = name.find_last_of('.');
    // A leading dot starts no extension: ".dae" is a name without one, while "a.b.obj" has ".obj".
    if (dot == std::string::npos || dot == 0) return std::string::npos;
    return dot;
}

}  // namespace

std::string meshFileExtension(const std::string& path) {
    const std::string name = fileNameOf(path);
    const std::size_t dot = extensionStart(name);
    if (dot == std::string::npos) return {};
    std::string extension = name.substr(dot);
    // ASCII letters only and independent of the locale, so "Ship.DAE" yields ".dae".
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

std::string importedMeshName(const std::string& srcPath) {
    const std::string name = fileNameOf(srcPath);
    const std::size_t dot = extensionStart(name);
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    std::string out;
    out.reserve(stem.size());
    // Works byte by byte, so a letter stored as two UTF-8 bytes becomes two underscores: "Peña
    // 1.obj" gives "pe__a_1".
    for (char c : stem) {
        if (c >= 'A' && c <= 'Z') {
            out.push_back(static_cast<char>(c - 'A' + 'a'));
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
            out.push_back(c);
        } else {
            out.push_back('_');
        }
    }
    return out.empty() ? std::string("malla") : out;
}

bool importMesh(const std::string& path, float scale, ambrel::MeshModInput& out, ObjInfo& info, std::string& err) {
    // Whatever is not ".dae", a missing extension included, goes to the OBJ reader, which reports
    // an error when it finds no faces.
    if (meshFileExtension(path) == ".dae") return readDae(path, scale, out, info, err);
    return readObj(path, scale, out, info, err);
}

bool saveImportedMesh(const std::string& srcPath, const std::string& mapFolder, float scale, std::string& assetId,
                      ObjInfo& info, std::string& err) {
    ambrel::MeshModInput mesh;
    if (!importMesh(srcPath, scale, mesh, info, err)) return false;
    std::vector<std::uint8_t> bytes;
    if (!ambrel::buildMeshModel(mesh, bytes, err)) return false;
    const std::string folder = mapFolder + "/meshes";
    ambrel::platform::createDirectories(folder);  // a failure shows as the write failure below
    // A model already in the folder may be placed on the map (saved or not yet): a new import
    // takes the next free name instead of replacing it.
    const std::string base = importedMeshName(srcPath);
    std::string name = base;
    // Counting starts at 2, so repeated imports of ship.obj are stored as ship, ship_2 and ship_3.
    for (int copy = 2; ambrel::platform::fileExists(folder + "/" + name + ".mod"); ++copy) {
        name = base + "_" + std::to_string(copy);
    }
    const std::string file = folder + "/" + name + ".mod";
    if (!ambrel::platform::replaceFile(file, bytes.data(), bytes.size())) {
        err = std::string(ambrel::tr("no se puede guardar ")) + file;
        return false;
    }
    // Set last, so `assetId` keeps its old value on failure.
    assetId = "map:meshes/" + name + ".mod";
    return true;
}

}  // namespace am
