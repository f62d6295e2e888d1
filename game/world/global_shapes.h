#pragma once
// The shapes that the whole story shares: the cursor and marker and the leaf, bud and flower that
// the Budlets wear. Loaded once per game set-up (cached by the System).
class Shape;

struct GlobalShapes {
    Shape* marker = nullptr;
    Shape* cursor = nullptr;
    Shape* leaf = nullptr;
    Shape* bud = nullptr;
    Shape* flower = nullptr;
};

GlobalShapes& globalShapes();
void loadGlobalShapes();
