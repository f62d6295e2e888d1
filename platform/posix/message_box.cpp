/*
 * Shows a title and a message by running the dialog program that posix::dialogProgram picks, with
 * one argument layout for zenity and another for the rest. True means that a program was found;
 * the answer text is dropped.
 */
#include "platform/message_box.h"

#include "platform/posix/dialog_programs.h"

namespace ambrel::platform {

// The desktop's dialog program shows the box; without one nothing is shown.
bool showMessageBox(const std::string& title, const std::string& message, bool error) {
    std::string tool;
    const posix::DialogProgram kind = posix::dialogProgram(tool);
    if (kind == posix::DialogProgram::none) return false;
    std::string answer;
    if (kind == posix::DialogProgram::zenity) {
        // With --no-markup, characters such as < and & in the message appear literally.
        posix::runDialogProgram(
            tool, {error ? "--error" : "--info", "--no-markup", "--title=" + title, "--text=" + message}, answer);
    } else {
        posix::runDialogProgram(tool, {"--title", title, error ? "--error" : "--msgbox", message}, answer);
    }
    return true;
}

}  // namespace ambrel::platform
