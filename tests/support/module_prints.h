#pragma once
// Module prints switched on for a scope (they go to standard output through a log stream of its
// own), as a debug start has them; the earlier stream and print switch come back at its end.
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::test {

class ModulePrints {
public:
    ModulePrints() : savedLog_(ambrel::gLogStream), savedPrint_(gsys->debugPrint) {
        ambrel::gLogStream = &log_;
        gsys->debugPrint = 1;
    }
    ~ModulePrints() {
        ambrel::gLogStream = savedLog_;
        gsys->debugPrint = savedPrint_;
    }
    ModulePrints(const ModulePrints&) = delete;
    ModulePrints& operator=(const ModulePrints&) = delete;

private:
    LogStream log_;
    LogStream* savedLog_;
    int savedPrint_;
};

}  // namespace ambrel::test
