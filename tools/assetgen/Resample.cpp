// Separable resampling: per axis a table of taps, applied along rows and then along columns.
#include "assetgen/Resample.h"

#include <algorithm>
#include <cmath>

namespace mirt {

namespace {

struct TTap {
    int Index;
    double Weight;
};

// For the first `count` of outSize output positions, the input positions each takes and their
// weights (summing to 1).
std::vector<std::vector<TTap>> AxisTaps(int size, int outSize, int count, TEdge edge) {
    std::vector<std::vector<TTap>> taps(count);
    const double scale = double(size) / outSize;
    for (int i = 0; i < count; ++i) {
        if (outSize < size) {
            // Output i covers [i * scale, (i + 1) * scale) of the input; each input sample
            // counts by how much of it lies inside.
            const double from = i * scale, to = (i + 1) * scale;
            for (int j = static_cast<int>(from); j < size && j < to; ++j) {
                const double inside = std::min<double>(j + 1, to) - std::max<double>(j, from);
                if (inside > 0)
                    taps[i].push_back({j, inside / scale});
            }
            continue;
        }
        // Sample centres line up: output centre i + 0.5 lies at input (i + 0.5) * scale.
        const double u = (i + 0.5) * scale - 0.5;
        const double base = std::floor(u);
        const double t = u - base;
        int j0 = static_cast<int>(base), j1 = j0 + 1;
        if (edge == TEdge::Wrap) {
            j0 = (j0 % size + size) % size;
            j1 = (j1 % size + size) % size;
        } else {
            j0 = std::clamp(j0, 0, size - 1);
            j1 = std::clamp(j1, 0, size - 1);
        }
        taps[i] = {{j0, 1 - t}, {j1, t}};
    }
    return taps;
}

} // namespace

std::vector<double> Resample(const TRowReader& readRow, int width, int height, int channels,
                             int outWidth, int outHeight, int keepRows, TEdge edgeX, TEdge edgeY) {
    const std::vector<std::vector<TTap>> across = AxisTaps(width, outWidth, outWidth, edgeX);
    const std::vector<std::vector<TTap>> down = AxisTaps(height, outHeight, keepRows, edgeY);
    // Each input row the kept output rows take gets a slot, in input order; -1: not needed.
    std::vector<int> slot(height, -1);
    for (const std::vector<TTap>& taps : down)
        for (const TTap& tap : taps)
            slot[tap.Index] = 0;
    int slots = 0;
    for (int& s : slot)
        if (s == 0)
            s = slots++;
    const size_t stride = size_t(outWidth) * channels;
    std::vector<double> in(size_t(width) * channels), rows(size_t(slots) * stride);
    for (int y = 0; y < height; ++y) {
        if (slot[y] < 0)
            continue;
        readRow(y, in.data());
        double* out = &rows[size_t(slot[y]) * stride];
        for (int x = 0; x < outWidth; ++x)
            for (int c = 0; c < channels; ++c) {
                double sum = 0;
                for (const TTap& tap : across[x])
                    sum += tap.Weight * in[size_t(tap.Index) * channels + c];
                out[x * channels + c] = sum;
            }
    }
    std::vector<double> result(size_t(keepRows) * stride);
    for (int y = 0; y < keepRows; ++y) {
        double* out = &result[y * stride];
        for (const TTap& tap : down[y]) {
            const double* from = &rows[size_t(slot[tap.Index]) * stride];
            for (size_t k = 0; k < stride; ++k)
                out[k] += tap.Weight * from[k];
        }
    }
    return result;
}

template <class T>
std::vector<double> Resample(const T* samples, int width, int height, int channels, int outWidth,
                             int outHeight, TEdge edgeX, TEdge edgeY) {
    const size_t rowSamples = size_t(width) * channels;
    const TRowReader readRow = [&](int y, double* row) {
        std::copy_n(samples + y * rowSamples, rowSamples, row);
    };
    return Resample(readRow, width, height, channels, outWidth, outHeight, outHeight, edgeX, edgeY);
}

template std::vector<double> Resample(const uint16_t*, int, int, int, int, int, TEdge, TEdge);
template std::vector<double> Resample(const double*, int, int, int, int, int, TEdge, TEdge);

} // namespace mirt
