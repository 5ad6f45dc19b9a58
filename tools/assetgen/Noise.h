// Seeded random numbers and tileable gradient noise for the world generator.
//
// Everything here is integer hashing plus double arithmetic in a fixed order, so the same
// seed gives the same numbers on every machine and every run.
#pragma once

#include <cstdint>

namespace mirt {

// SplitMix64: a tiny generator whose sequence is fixed by its seed.
class TRandom {
public:
    explicit TRandom(uint64_t seed) : State(seed) {}
    uint64_t Next();
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // Uniform in [low, high).
    double Range(double low, double high) { return low + (high - low) * Unit(); }

private:
    uint64_t State;
};

// Mixes a lattice point and a stream number into 32 well-spread bits.
uint32_t HashLattice(int32_t x, int32_t y, uint32_t stream);

// Gradient noise over a lattice of CellsX × CellsY cells that repeats after 1.0 in both
// directions: Sample(u, v) = Sample(u + 1, v) = Sample(u, v + 1). Values lie in about -1..1.
struct TTileNoise {
    int CellsX, CellsY;
    uint32_t Stream;
    double Sample(double u, double v) const;
};

// Sum of Octaves noise layers starting with cells × cells lattice cells, each layer with twice
// the cells and Gain times the amplitude of the one before; normalised to about -1..1.
// With ridged set, each layer is folded to 1 - |n| (sharp crests), squared and weighted by
// the layer above, then moved to -1..1.
double TileFbm(double u, double v, int cellsX, int cellsY, int octaves, double gain,
               uint32_t stream, bool ridged = false);

double SmoothStep(double edge0, double edge1, double x);
double Mix(double a, double b, double t);

} // namespace mirt
