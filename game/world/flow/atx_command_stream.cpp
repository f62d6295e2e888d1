/*
 * Guards a debug route by putting the router's begin and end around each transfer, after a
 * greeting and a one-integer reply in open decide whether the stream is handed out. Closing goes
 * straight to the router, without that pair.
 */
#include "game/world/flow/atx_command_stream.h"

#include "game/world/plug_budl_app.h"
#include "src/sysBrisel/system/host_router.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {
constexpr char kGreeting[] = "app";  // sent with its terminating zero
}  // namespace

AtxCommandStream* AtxCommandStream::open(BaseApp& owner, int channel, unsigned refused) {
    HostRouter* router = gsys->hostRouter;
    if (router == nullptr) return nullptr;
    Stream* inner = router->openRoute(channel);
    if (inner == nullptr) ambrel::ModuleLog{"plugBudl"}.error("Could not open route to server\n");
    auto* stream = new AtxCommandStream(*router, *inner, owner);
    stream->write(kGreeting, sizeof kGreeting);
    // Compared as unsigned, so a refusal value of 0xffffffff matches a reply of -1. The route is
    // closed before the wrapper is deleted, because close still uses its members.
    if (static_cast<unsigned>(stream->readInt()) == refused) {
        stream->close();
        delete stream;
        return nullptr;
    }
    stream->flush();
    stream->streamName = owner.name;
    return stream;
}

void AtxCommandStream::read(void* buffer, int length) {
    router.begin();
    inner.read(buffer, length);
    router.end();
}

void AtxCommandStream::write(const void* buffer, int length) {
    router.begin();
    inner.write(buffer, length);
    router.end();
}

int AtxCommandStream::getPending() {
    router.begin();
    const int pending = inner.getPending();
    router.end();
    return pending;
}

void AtxCommandStream::flush() {
    router.begin();
    inner.flush();
    router.end();
}

void AtxCommandStream::close() { router.closeRoute(&inner); }
