/*
 * Builds a NUL-separated filter list in a std::string; patterns "*.png *.jpg" become
 * "*.png;*.jpg".
 */
#include "platform/file_dialog.h"

namespace ambrel::platform {

std::string fileDialogFilters(const std::string& description, const std::string& patterns) {
    std::string list = description;
    // Appended as a single char, because a NUL inside a literal would end the appended text.
    list += '\0';
    for (const char c : patterns) list += c == ' ' ? ';' : c;
    list += '\0';
    list += "All files";
    list += '\0';
    list += "*.*";
    list += '\0';
    list += '\0';
    return list;
}

}  // namespace ambrel::platform
