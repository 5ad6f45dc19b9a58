// Resizing sample fields for the importer: area average where an axis shrinks, bilinear where
// it grows, in double precision, each axis on its own.
#pragma once

#include <cstdint>
#include <vector>

namespace mirt {

// What lies beyond an edge for the bilinear filter: the other side (maps and the sky's columns
// repeat) or the edge sample itself.
enum class TEdge { Wrap, Clamp };

// Resamples width x height samples of `channels` interleaved channels to outWidth x outHeight.
// An axis of the same size is copied exactly.
template <class T>
std::vector<double> Resample(const T* samples, int width, int height, int channels, int outWidth,
                             int outHeight, TEdge edgeX, TEdge edgeY);

extern template std::vector<double> Resample(const uint16_t*, int, int, int, int, int, TEdge,
                                             TEdge);
extern template std::vector<double> Resample(const double*, int, int, int, int, int, TEdge, TEdge);

} // namespace mirt
