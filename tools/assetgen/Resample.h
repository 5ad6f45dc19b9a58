// Resizing sample fields for the importer: area average where an axis shrinks, bilinear where
// it grows, in double precision, each axis on its own.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace mirt {

// What lies beyond an edge for the bilinear filter: the other side (maps and the sky's columns
// repeat) or the edge sample itself.
enum class TEdge { Wrap, Clamp };

// Fills row with the width * channels samples of input row y (0 <= y < height).
using TRowReader = std::function<void(int y, double* row)>;

// Resamples width x height samples of `channels` interleaved channels, read a row at a time,
// to outWidth x outHeight and returns the first keepRows (1..outHeight) rows of the result.
// Only the input rows those take are read; one input row and the kept rows' inputs resampled
// across are all it holds besides the result.
std::vector<double> Resample(const TRowReader& readRow, int width, int height, int channels,
                             int outWidth, int outHeight, int keepRows, TEdge edgeX, TEdge edgeY);

// Resamples width x height samples of `channels` interleaved channels to outWidth x outHeight.
// An axis of the same size is copied exactly.
template <class T>
std::vector<double> Resample(const T* samples, int width, int height, int channels, int outWidth,
                             int outHeight, TEdge edgeX, TEdge edgeY);

extern template std::vector<double> Resample(const uint16_t*, int, int, int, int, int, TEdge,
                                             TEdge);
extern template std::vector<double> Resample(const double*, int, int, int, int, int, TEdge, TEdge);

} // namespace mirt
