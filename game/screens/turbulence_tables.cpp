/*
 * Builds the tables of packed noise together and hands out pointers into them. Each table has its
 * own fixed seed, fills three coarse lattices, one per packed field, and interpolates them up to
 * full size. Fixed values then replace the opening entries of table 0.
 */
#include "game/screens/turbulence_tables.h"

#include <array>

namespace zen {

namespace {

constexpr int kCells = kTurbulenceSide * kTurbulenceSide;
constexpr int kLattice = 8;  // noise lattice points per side; the table wraps
constexpr int kStep = kTurbulenceSide / kLattice;
constexpr int kFieldMax = 31;
// The opening entries of table 0, as the game has them.
constexpr std::uint16_t kTable0Start[] = {0x45F7, 0x39F8, 0x2657, 0x1EB4, 0x2AF3, 0x3AF2, 0x4AF2, 0x4ED1};

using Table = std::array<std::uint16_t, kCells>;

// Integer value noise only, so that every host builds the same tables.
std::uint32_t nextLcg(std::uint32_t& seed) {
    // Unsigned wraparound is part of the generator; the result lies in 0..32767.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
}

// Blends the four lattice points around a cell. With kStep 4, x = 30 lies in column 7 with fx 2,
// and its right neighbour wraps to column 0, so opposite edges join smoothly. The weights add up
// to kStep squared, which keeps the result within 0..kFieldMax.
int smoothField(const int lattice[kLattice][kLattice], int x, int y) {
    const int x0 = x / kStep, y0 = y / kStep;
    const int fx = x % kStep, fy = y % kStep;
    const int x1 = (x0 + 1) % kLattice, y1 = (y0 + 1) % kLattice;
    const int top = lattice[y0][x0] * (kStep - fx) + lattice[y0][x1] * fx;
    const int bottom = lattice[y1][x0] * (kStep - fx) + lattice[y1][x1] * fx;
    return (top * (kStep - fy) + bottom * fy) / (kStep * kStep);
}

std::array<Table, kTurbulenceTableCount> buildTables() {
    std::array<Table, kTurbulenceTableCount> tables{};
    for (int t = 0; t < kTurbulenceTableCount; ++t) {
        std::uint32_t seed = 0x7A3Du + std::uint32_t(t) * 7919u;
        int lattice[3][kLattice][kLattice];
        // The order of the draws decides the values, so reordering these loops changes the tables.
        for (auto& field : lattice)
            for (auto& row : field)
                for (int& v : row) v = int(nextLcg(seed) % (kFieldMax + 1));
        for (int y = 0; y < kTurbulenceSide; ++y)
            for (int x = 0; x < kTurbulenceSide; ++x) {
                const int fx = smoothField(lattice[0], x, y);
                const int fy = smoothField(lattice[1], x, y);
                const int fz = smoothField(lattice[2], x, y);
                // No field exceeds 31, so none spills into the next: 31, 0 and 1 pack to 0x7C01.
                tables[std::size_t(t)][std::size_t(y * kTurbulenceSide + x)] =
                    std::uint16_t((fx << 10) | (fy << 5) | fz);
            }
    }
    for (std::size_t i = 0; i < std::size(kTable0Start); ++i) tables[0][i] = kTable0Start[i];
    return tables;
}

}  // namespace

const std::uint16_t* turbulenceTable(int index) {
    // Built once, even if threads race to the first call, and kept until exit, so returned
    // pointers stay valid.
    static const std::array<Table, kTurbulenceTableCount> tables = buildTables();
    if (index < 0 || index >= kTurbulenceTableCount) index = 0;
    return tables[std::size_t(index)].data();
}

}  // namespace zen
