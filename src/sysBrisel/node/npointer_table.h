#pragma once
// A table of pointers made to a size at run time (the enemy manager's strategy tables).

struct NPointerTable {
    // Makes the table `count` pointers long, all null.
    static void alloc(NPointerTable& table, int count);

    int count = 0;
    void** pointers = nullptr;  // lives on the game heap it was made on
};
