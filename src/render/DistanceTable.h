// The sample distances along a ray, one row per strip (modulo 64), built once at start.
#pragma once

namespace mirt {

// Yields the next value in [0, 1) of the world's generator; the setup passes UniformRandom.
using TUniformSource = double (*)();

// Fills DistanceTable. Calls `next` exactly once at the start of each row, row 0 first, so the
// rows start at staggered distances in [0.005, 0.0053); each later entry is the one before it
// times a factor that shrinks in four bands, dense near the eye and sparse far away.
void BuildDistanceTable(TUniformSource next);

} // namespace mirt
