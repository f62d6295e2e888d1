#pragma once
// The N-library's own reference to the system object, from which the event and animator code
// read the frame time.

class System;

class NSystem {
public:
    // Called before the first event or animator update; the pointer stays for the run.
    static void init(System* system);

    static inline System* system = nullptr;
};
