/*
 * Converts both paths to the host's text form, checks the arguments and hands all of it to the
 * platform's detached start, turning a failure into a translated message.
 */
#include "tools/common/game_launch.h"

#include <stdexcept>

#include "game/shell/paths/path_text.h"
#include "maplib/document/text_table.h"
#include "platform/process.h"
#include "tools/common/child_process.h"
#include "tools/common/config.h"

namespace am {

bool launchGame(const std::string& program, const std::string& workingFolder, const std::vector<std::string>& args,
                std::string& error) {
    const std::string programText = hostPath(pathFromUtf8(program));
    const std::string folderText = hostPath(pathFromUtf8(workingFolder));
    // The arguments are passed on unconverted, so they are checked here, before the start; a bad
    // one throws and no process is created.
    for (const auto& arg : args) {
        if (!ambrel::paths::isValidUtf8(arg)) throw std::range_error("invalid UTF-8 in an argument");
    }
    int code = 0;
    if (ambrel::platform::startDetached(programText, args, folderText, &code)) return true;
    error = std::string(ambrel::tr("no se pudo abrir el juego (")) + std::to_string(code) + ")";
    return false;
}

}  // namespace am
