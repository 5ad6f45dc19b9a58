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

// For every output position, the input positions it takes and their weights (summing to 1).
std::vector<std::vector<TTap>> AxisTaps(int size, int outSize, TEdge edge) {
    std::vector<std::vector<TTap>> taps(outSize);
    const double scale = double(size) / outSize;
    for (int i = 0; i < outSize; ++i) {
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

template <class T>
std::vector<double> Resample(const T* samples, int width, int height, int channels, int outWidth,
                             int outHeight, TEdge edgeX, TEdge edgeY) {
    const std::vector<std::vector<TTap>> across = AxisTaps(width, outWidth, edgeX);
    const std::vector<std::vector<TTap>> down = AxisTaps(height, outHeight, edgeY);
    std::vector<double> rows(size_t(height) * outWidth * channels);
    for (int y = 0; y < height; ++y) {
        const T* in = samples + size_t(y) * width * channels;
        double* out = &rows[size_t(y) * outWidth * channels];
        for (int x = 0; x < outWidth; ++x)
            for (int c = 0; c < channels; ++c) {
                double sum = 0;
                for (const TTap& tap : across[x])
                    sum += tap.Weight * in[size_t(tap.Index) * channels + c];
                out[x * channels + c] = sum;
            }
    }
    std::vector<double> result(size_t(outHeight) * outWidth * channels);
    const size_t stride = size_t(outWidth) * channels;
    for (int y = 0; y < outHeight; ++y) {
        double* out = &result[y * stride];
        for (const TTap& tap : down[y]) {
            const double* in = &rows[tap.Index * stride];
            for (size_t k = 0; k < stride; ++k)
                out[k] += tap.Weight * in[k];
        }
    }
    return result;
}

template std::vector<double> Resample(const uint16_t*, int, int, int, int, int, TEdge, TEdge);
template std::vector<double> Resample(const double*, int, int, int, int, int, TEdge, TEdge);

} // namespace mirt
