/*
 * Fills a holder's parameters from records tagged with an id. Each parameter links itself into its
 * owner's list when constructed, so the list must be complete before Parameters::read walks it.
 * The parameter that matches then decodes its own value from the same stream.
 */
#include "src/sysBrisel/stream/parameters.h"

namespace {
constexpr int kEndOfRecords = -1;      // the header 0xFFFFFFFF
constexpr int kSmallestRecord = 4;     // a header; fewer bytes left end the records
constexpr int kSkipScratchSize = 256;  // holds the largest value a size byte can give
constexpr int kStringRecordSize = 16;  // what a String parameter reports as its size
constexpr int kScalarSize = 4;
}  // namespace

BaseParm::BaseParm(Parameters* owner, const char* idText) : id(makeId(idText)) {
    // Following the address of each link makes an empty list no special case: the first parameter
    // is stored in head itself.
    BaseParm** link = &owner->head;
    while (*link != nullptr) link = &(*link)->next;
    *link = this;
}

int Parameters::read(Stream& stream) {
    while (stream.getPending() >= kSmallestRecord) {
        const int header = stream.readInt();
        if (header == kEndOfRecords) return header;
        // A header of 0x61626304 is id "abc" (0x61626300) with a 4-byte value.
        const std::uint32_t wanted = static_cast<std::uint32_t>(header) & BaseParm::kIdMask;
        BaseParm* parm = head;
        while (parm != nullptr && parm->id != wanted) parm = parm->next;
        if (parm != nullptr) {
            // The header's size byte is not consulted here: the parameter's type decides how much
            // is consumed.
            parm->read(stream);
        } else {
            std::uint8_t scratch[kSkipScratchSize];
            stream.read(scratch, static_cast<int>(static_cast<std::uint32_t>(header) & BaseParm::kSizeMask));
        }
    }
    return stream.getPending();
}

template <>
int Parm<int>::size() {
    return kScalarSize;
}
template <>
void Parm<int>::write(Stream& stream) {
    stream.writeInt(value);
}
template <>
void Parm<int>::read(Stream& stream) {
    value = stream.readInt();
}

template <>
int Parm<float>::size() {
    return kScalarSize;
}
template <>
void Parm<float>::write(Stream& stream) {
    stream.writeFloat(value);
}
template <>
void Parm<float>::read(Stream& stream) {
    value = stream.readFloat();
}

template <>
int Parm<String>::size() {
    return kStringRecordSize;
}
template <>
void Parm<String>::write(Stream& stream) {
    stream.writeString(value);
}
template <>
void Parm<String>::read(Stream& stream) {
    // Capacity 0 makes a later read of non-empty text into this record take a new buffer.
    value = String{0, stream.readString()};
}
