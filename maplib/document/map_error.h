#pragma once
// The map library's failures: a runtime error whose fixed Spanish pieces are translated when it
// is raised, with the variable part (a word, a name, a number from the file) appended unchanged.
#include <stdexcept>
#include <string>
#include <string_view>

#include "maplib/document/text_table.h"

namespace ambrel {

[[noreturn]] inline void failMap(const char* key) { throw std::runtime_error(tr(key)); }

[[noreturn]] inline void failMap(const char* key, std::string_view word) {
    std::string message = tr(key);
    message.append(word);
    throw std::runtime_error(message);
}

[[noreturn]] inline void failMap(const char* key, std::string_view word, const char* suffixKey) {
    std::string message = tr(key);
    message.append(word);
    message += tr(suffixKey);
    throw std::runtime_error(message);
}

// A message that begins with a word of its own ("vs." and a key name) and ends with a text.
[[noreturn]] inline void failMapAfter(std::string_view word, const char* key) {
    std::string message(word);
    message += tr(key);
    throw std::runtime_error(message);
}

}  // namespace ambrel
