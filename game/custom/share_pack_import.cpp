/*
 * Passes the pack to importPack and turns the outcome into one message: its error, or the last
 * part of the destination path.
 */
#include "game/custom/share_pack_import.h"

#include "maplib/pack/share_pack.h"

namespace ambrel::customMaps {

bool importSharePack(const std::string& path, std::string& message) {
    std::string destination;
    std::string error;
    if (!importPack(path, kUserFolder, destination, error)) {
        message = error;
        return false;
    }
    const std::size_t slash = destination.find_last_of("/\\");
    message = slash == std::string::npos ? destination : destination.substr(slash + 1);
    return true;
}

}  // namespace ambrel::customMaps
