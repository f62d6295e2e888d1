#pragma once
// The application's debug command stream to a host debugging server: every transfer goes to the
// route's inner stream between the host router's begin and end. Exists only when the system has
// a host router and the server accepts the application.
#include "src/sysBrisel/stream/stream.h"

class BaseApp;
class HostRouter;

class AtxCommandStream final : public Stream {
public:
    AtxCommandStream(HostRouter& router, Stream& inner, BaseApp& owner) : router(router), inner(inner), owner(owner) {}

    // Without a host router: none. Otherwise opens `channel` (failure is fatal), writes "app" and
    // its zero, reads one integer back: `refused` means no server and gives none.
    static AtxCommandStream* open(BaseApp& owner, int channel, unsigned refused);

    void read(void* buffer, int length) override;
    void write(const void* buffer, int length) override;
    int getPending() override;
    void flush() override;
    void close() override;

    HostRouter& router;
    Stream& inner;
    BaseApp& owner;
    const char* streamName = nullptr;
};
