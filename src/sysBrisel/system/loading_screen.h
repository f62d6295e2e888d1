#pragma once
// The loading screen: while the main thread loads a section, a dimmed screen with the
// application's load idler is drawn once per presented frame.
//
// The console drew it from a thread of its own. Here the OpenGL context never leaves the main
// thread: the loading-screen thread keeps the console thread's protocol (between
// System::beginLoadingScreen and System::endLoadingScreen it takes one 'NEWF' per presented
// frame, and a screen ends on 'QUIT'), while each loading frame is drawn by System::retraceCallback
// on the presenting thread, the main thread. The idler's start and draw operations both run there.
// The thread is made by the first loading screen and serves all later ones (a screen begun during a
// frame makes none); it ends when the system's queues are made again.

class Graphics;

class LoadIdler {
public:
    virtual ~LoadIdler() = default;
    // Once, when its loading screen begins.
    virtual void start() {}
    virtual void draw(Graphics& gfx) { static_cast<void>(gfx); }
};
