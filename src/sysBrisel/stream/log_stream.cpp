/*
 * Gathers written characters into a fixed line buffer that is emptied only by a flush, so text
 * without a line feed stays held until the line fills or flush is called.
 */
#include "src/sysBrisel/stream/log_stream.h"

#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/system/system.h"

void LogStream::read(void*, int) {}

void LogStream::append(char c) {
    if (lineLength >= kLineCapacity) flush();
    line[lineLength++] = c;
}

void LogStream::write(const void* buffer, int length) {
    const auto* text = static_cast<const char*>(buffer);
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '\n') {
            flush();
        } else if (c == '\t') {
            append(' ');
            append(' ');
        } else {
            append(c);
        }
    }
}

void LogStream::flush() {
    // append keeps lineLength at or below kLineCapacity, so the zero fits.
    line[lineLength] = '\0';
    if (gsys != nullptr && gsys->debugPrint != 0) ambrel::os::report("%s\n", line);
    lineLength = 0;
}
