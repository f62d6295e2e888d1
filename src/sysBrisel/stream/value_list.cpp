/*
 * Reads a braced list of floats into one array. A declared size reserves room on the game heap
 * before the values arrive; without one, the list grows in a block of its own and is moved at the
 * end. ownsValues records which kind of block values points to, so the two must change together:
 * it decides whether delete[] is applied.
 */
#include "src/sysBrisel/stream/value_list.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/stream/text_tokenizer.h"
#include "src/sysBrisel/stream/token_number.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"shapeBase"};

constexpr unsigned kValuesPerLabel = 8;  // an extra token stands before every eighth value

}  // namespace

ValueList::~ValueList() {
    if (ownsValues) delete[] values;
}

void ValueList::resize(int room) {
    // At least one element, so values is not null even for no room; the parentheses zero the new
    // floats.
    auto* array = new float[room > 0 ? room : 1]();
    if (count > 0) std::memcpy(array, values, sizeof(float) * static_cast<std::size_t>(count));
    if (ownsValues) delete[] values;
    values = array;
    ownsValues = true;
    capacity = room;
}

void ValueList::placeOnHeap(int room) {
    const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(room > 0 ? room : 1);
    void* place = ambrel::allocFromCurrentHeap(bytes);
    if (place == nullptr) {
        resize(room);
        return;
    }
    if (count > 0) std::memcpy(place, values, sizeof(float) * static_cast<std::size_t>(count));
    if (ownsValues) delete[] values;
    values = static_cast<float*>(place);
    ownsValues = false;
    capacity = room;
}

void ValueList::append(float value) {
    // Also covers a list longer than its declared size: with 4 declared, the fifth value moves
    // everything to an own block with room for 2052.
    if (count >= capacity) resize(count + kGrowth);
    values[count++] = value;
}

void ValueList::read(TextTokenizer& tokenizer) {
    using ambrel::text::tokenInt;
    tokenizer.readToken();  // the opening brace
    // Wraps from 255 to 0, which keeps the label rhythm because 256 is a multiple of 8.
    std::uint8_t position = 0;
    while (!tokenizer.atEnd() && !tokenizer.isBlockEnd()) {
        if (position % kValuesPerLabel == 0) {
            tokenizer.readToken();
            if (tokenizer.isToken("size")) {
                const int declared = tokenInt(tokenizer.readToken());
                // Each value needs at least one character, so the text left is an upper bound for
                // a believable size.
                const int textLeft = tokenizer.total - tokenizer.cursor;
                if (declared < 0 || declared > textLeft) {
                    kLog.error("%s: value list size %d does not fit the %d bytes of text left\n",
                               tokenizer.stream->displayName(), declared, textLeft);
                }
                // Values already read stay: the declared size never drops below them.
                placeOnHeap(std::max(declared, count));
                tokenizer.readToken();
            }
        }
        // A token that is no number is stored as 0 and still takes its place in the list.
        append(ambrel::text::tokenFloat(tokenizer.readToken()));
        ++position;
    }
    // The loop also stops when the data runs out, and then there is no brace to take.
    if (!tokenizer.atEnd()) tokenizer.readToken();  // the closing brace
    // Still true when no size was declared, the list outgrew it, or the heap gave no block.
    if (ownsValues) {
        // The room stays as it was read (a list whose count differs from it is reported).
        const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(capacity > 0 ? capacity : 1);
        // On null the list keeps its own block, and the destructor frees it.
        if (void* place = ambrel::allocFromCurrentHeap(bytes)) {
            if (count > 0) std::memcpy(place, values, sizeof(float) * static_cast<std::size_t>(count));
            delete[] values;
            values = static_cast<float*>(place);
            ownsValues = false;
        }
    }
}
