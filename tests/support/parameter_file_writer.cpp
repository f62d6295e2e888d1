/*
 * Both public functions run one list writer over a big-endian buffer, so a list is encoded the
 * same alone or in a file.
 */
#include "tests/support/parameter_file_writer.h"

#include "tests/support/be_writer.h"

namespace ambrel::test {

namespace {

void writeList(BeWriter& out, const ParmList& records) {
    for (const ParmRecord& record : records) {
        if (const auto* i = std::get_if<std::int32_t>(&record.value)) {
            out.parmInt(record.id, *i);
        } else if (const auto* f = std::get_if<float>(&record.value)) {
            out.parmFloat(record.id, *f);
        } else {
            // Only the string alternative is left here, so std::get cannot throw.
            out.parmString(record.id, std::get<std::string>(record.value));
        }
    }
    // Written for an empty list too, so block boundaries stay in place.
    out.parmEnd();
}

}  // namespace

Bytes parameterList(const ParmList& records) {
    BeWriter out;
    writeList(out, records);
    return out.data();
}

Bytes parameterFile(const std::vector<ParmList>& lists) {
    BeWriter out;
    for (const ParmList& list : lists) writeList(out, list);
    return out.data();
}

}  // namespace ambrel::test
