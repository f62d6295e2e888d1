#pragma once
// The system's link to a host debugging server, when the platform has one (this one has none):
// it opens routes for streams on numbered channels and brackets every transfer on them.
class Stream;

class HostRouter {
public:
    // The inner stream of the route, or null when it cannot be opened.
    virtual Stream* openRoute(int channel) = 0;
    virtual void closeRoute(Stream* stream) = 0;
    virtual void begin() = 0;
    virtual void end() = 0;

protected:
    ~HostRouter() = default;
};
