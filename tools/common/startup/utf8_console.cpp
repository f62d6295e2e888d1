// Each tool shows UTF-8 text in its console from the start, before main runs. This file is linked
// into each tool program as an object, not through the tools' library, where the linker would
// drop it: nothing calls into it.
#include "platform/system_info.h"

namespace am {
namespace {

const bool utf8Console = [] {
    ambrel::platform::useUtf8Console();
    return true;
}();

}  // namespace
}  // namespace am
