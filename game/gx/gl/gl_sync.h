#pragma once
// OpenGL's sync object handle, declared the way the GL headers declare it, so that the records
// holding one (stream buffer fences, the mesh arena's fence) need no GL header.
struct __GLsync;
typedef struct __GLsync* GLsync;
