// Palette blend tables and their cache file.
#include "world/BlendTables.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "files/RegularFile.h"
#include "files/Utf8Path.h"
#include "world/BlendCacheFile.h"

namespace mirt {

namespace {

// One channel of the blend of a toward b at step t; rounding is 0 for BlendColor16 and 15 for
// BlendIndex. The weights add up to 31, so no step reproduces either colour in full.
inline int BlendChannel(int a, int b, int t, int rounding) {
    return ((31 - t) * a + t * b + rounding) / 32;
}

constexpr int ColorRounding = 0;
constexpr int IndexRounding = 15;

// The palette as three arrays of 16-bit values, so the distance loop over all 128 entries
// runs eight entries to a vector register.
struct TPaletteChannels {
    alignas(16) int16_t Red[PaletteSize];
    alignas(16) int16_t Green[PaletteSize];
    alignas(16) int16_t Blue[PaletteSize];
};

// Lowest index among the entries at the smallest distance: first the smallest distance over
// all entries, then the first entry that has it. The same choice as a strict "<" scan.
uint8_t NearestEntry(const TPaletteChannels& palette, int red, int green, int blue) {
    alignas(16) int16_t distance[PaletteSize];
    const int16_t r = static_cast<int16_t>(red);
    const int16_t g = static_cast<int16_t>(green);
    const int16_t b = static_cast<int16_t>(blue);
    int16_t best = 1024;
    for (int i = 0; i < PaletteSize; ++i) {
        const int16_t dr = static_cast<int16_t>(palette.Red[i] - r);
        const int16_t dg = static_cast<int16_t>(palette.Green[i] - g);
        const int16_t db = static_cast<int16_t>(palette.Blue[i] - b);
        const int16_t d =
            static_cast<int16_t>((dr < 0 ? -dr : dr) + (dg < 0 ? -dg : dg) + (db < 0 ? -db : db));
        distance[i] = d;
        best = d < best ? d : best;
    }
    int i = 0;
    while (distance[i] != best)
        ++i;
    return static_cast<uint8_t>(i);
}

bool AllBelowPaletteSize(const uint8_t* bytes, size_t count) {
    uint8_t any = 0;
    for (size_t i = 0; i < count; ++i)
        any |= bytes[i];
    return any < PaletteSize;
}

// Reads an existing cache into BlendIndex; false (with a notice) when it is not to be trusted,
// and false with `unreadable` set to the system's reason when it cannot be read at all. The size
// is that of the file opened, so what is checked is what is read.
bool ReadCache(const std::string& cachePath, std::string& unreadable) {
    std::string fault;
    errno = 0;
    std::FILE* file = OpenRegularFile(cachePath, fault);
    if (!file) {
        unreadable = errno != 0 ? std::strerror(errno) : fault;
        return false;
    }
    struct stat info {};
    if (fstat(fileno(file), &info) != 0) {
        unreadable = std::strerror(errno);
        std::fclose(file);
        return false;
    }
    if (static_cast<uintmax_t>(info.st_size) != BlendCacheSize) {
        std::fclose(file);
        std::fprintf(stderr, "mirt: %s: blend cache has %ju bytes instead of %zu; searching anew\n",
                     cachePath.c_str(), static_cast<uintmax_t>(info.st_size), BlendCacheSize);
        return false;
    }
    const size_t got = std::fread(BlendIndex, 1, BlendCacheSize, file);
    const int error = std::ferror(file) ? errno : EIO;
    std::fclose(file);
    if (got != BlendCacheSize) {
        unreadable = std::strerror(error);
        return false;
    }
    if (!AllBelowPaletteSize(&BlendIndex[0][0][0], BlendCacheSize)) {
        std::fprintf(stderr,
                     "mirt: %s: blend cache holds a palette index of 128 or more; searching anew\n",
                     cachePath.c_str());
        return false;
    }
    return true;
}

// A name beside the cache that no other writer uses: another start of the same world (this
// process id) or another call in this one (the count) writes a file of its own.
std::string TemporaryCachePath(const std::string& cachePath) {
    static std::atomic<unsigned> count{0};
    return cachePath + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(count++);
}

// True when the cache in place holds exactly BlendIndex: another start got there first.
bool CacheInPlaceHoldsTable(const std::string& cachePath) {
    std::string fault;
    std::FILE* file = OpenRegularFile(cachePath, fault);
    if (!file)
        return false;
    std::vector<uint8_t> bytes(BlendCacheSize + 1);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return got == BlendCacheSize && std::memcmp(bytes.data(), BlendIndex, BlendCacheSize) == 0;
}

// Writes BlendIndex to the cache (see WriteBlendCache); false when it cannot be written and the
// one in place does not hold the same table.
bool TryWriteCache(const std::string& cachePath) {
    std::string temporary;
    std::FILE* file = nullptr;
    // Made anew and exclusively: a file left under that name by a killed start with the same
    // process id (or put there: a FIFO, a link to some other file) is neither waited on nor
    // written through, but skipped.
    for (int attempt = 0; attempt < 8 && !file; ++attempt) {
        temporary = TemporaryCachePath(cachePath);
        file = OpenFile(temporary, "wbx");
        if (!file && errno != EEXIST)
            break;
    }
    const bool created = file != nullptr;
    bool written = false;
    if (created) {
        written = std::fwrite(BlendIndex, 1, BlendCacheSize, file) == BlendCacheSize;
        written = std::fclose(file) == 0 && written;
    }
    std::error_code error;
    if (written)
        std::filesystem::rename(PathOf(temporary), PathOf(cachePath), error);
    if (written && !error)
        return true;
    if (created)
        std::filesystem::remove(PathOf(temporary), error);
    return CacheInPlaceHoldsTable(cachePath);
}

} // namespace

void WriteBlendCache(const std::string& cachePath) {
    if (!TryWriteCache(cachePath))
        std::fprintf(stderr, "mirt: %s: blend cache cannot be written; going on without it\n",
                     cachePath.c_str());
}

std::string BlendCachePath(const std::string& path) {
    return HostPath(path + "nc");
}

void SearchBlendIndexPlain(const TPalette& palette, TBlendIndexTable& table) {
    for (int a = 0; a < PaletteSize; ++a)
        for (int b = 0; b < PaletteSize; ++b)
            for (int t = 0; t < BlendSteps; ++t) {
                const TPaletteEntry& from = palette[a];
                const TPaletteEntry& to = palette[b];
                const int red = BlendChannel(from.Red, to.Red, t, IndexRounding);
                const int green = BlendChannel(from.Green, to.Green, t, IndexRounding);
                const int blue = BlendChannel(from.Blue, to.Blue, t, IndexRounding);
                int best = 1024;
                int chosen = 0;
                for (int i = 0; i < PaletteSize; ++i) {
                    const int d = std::abs(palette[i].Red - red) +
                                  std::abs(palette[i].Green - green) +
                                  std::abs(palette[i].Blue - blue);
                    if (d < best) {
                        chosen = i;
                        best = d;
                    }
                }
                table[a][b][t] = static_cast<uint8_t>(chosen);
            }
}

void SearchBlendIndex(const TPalette& palette, TBlendIndexTable& table) {
    TPaletteChannels channels;
    for (int i = 0; i < PaletteSize; ++i) {
        channels.Red[i] = palette[i].Red;
        channels.Green[i] = palette[i].Green;
        channels.Blue[i] = palette[i].Blue;
    }
    for (int a = 0; a < PaletteSize; ++a) {
        // a toward b at step t is the same colour as b toward a at step 31 - t, so the pairs
        // with b < a copy the row that was searched when b came first.
        for (int b = 0; b < a; ++b)
            for (int t = 0; t < BlendSteps; ++t)
                table[a][b][t] = table[b][a][BlendSteps - 1 - t];
        for (int b = a; b < PaletteSize; ++b) {
            const TPaletteEntry& from = palette[a];
            const TPaletteEntry& to = palette[b];
            int lastRed = -1, lastGreen = -1, lastBlue = -1;
            uint8_t nearest = 0;
            for (int t = 0; t < BlendSteps; ++t) {
                const int red = BlendChannel(from.Red, to.Red, t, IndexRounding);
                const int green = BlendChannel(from.Green, to.Green, t, IndexRounding);
                const int blue = BlendChannel(from.Blue, to.Blue, t, IndexRounding);
                // Near colours move by less than one unit per step, so runs of equal blends
                // are common.
                if (red != lastRed || green != lastGreen || blue != lastBlue) {
                    nearest = NearestEntry(channels, red, green, blue);
                    lastRed = red;
                    lastGreen = green;
                    lastBlue = blue;
                }
                table[a][b][t] = nearest;
            }
        }
    }
}

void BuildBlendColor16(const TPalette& palette, const std::string& path) {
    constexpr int RowPixels = PaletteSize * BlendSteps;
    TBitmap wide = TBitmap::Create(RowPixels, 1, TPixelFormat::pf24bit);
    TBitmap packed = TBitmap::Create(RowPixels, 1, TPixelFormat::pf16bit);
    uint8_t* source = wide.ScanLine(0);
    for (int a = 0; a < PaletteSize; ++a) {
        const TPaletteEntry& from = palette[a];
        for (int b = 0; b < PaletteSize; ++b)
            for (int t = 0; t < BlendSteps; ++t) {
                const TPaletteEntry& to = palette[b];
                uint8_t* pixel = source + 3 * (b * BlendSteps + t);
                pixel[0] = static_cast<uint8_t>(BlendChannel(from.Blue, to.Blue, t, ColorRounding));
                pixel[1] =
                    static_cast<uint8_t>(BlendChannel(from.Green, to.Green, t, ColorRounding));
                pixel[2] = static_cast<uint8_t>(BlendChannel(from.Red, to.Red, t, ColorRounding));
            }
        packed.Draw(wide);
        std::memcpy(BlendColor16[a], packed.ScanLine(0), sizeof(BlendColor16[a]));
    }
    BuildBlendIndex(palette, path);
}

bool ReadBlendCache(const std::string& cachePath, std::string& unreadable) {
    std::error_code error;
    // A folder or a FIFO in its place is no cache: the write in its place says so.
    return std::filesystem::is_regular_file(PathOf(cachePath), error) &&
           ReadCache(cachePath, unreadable);
}

void BuildBlendIndex(const TPalette& palette, const std::string& path) {
    const std::string cachePath = BlendCacheFile(path);
    std::string unreadable;
    if (ReadBlendCache(cachePath, unreadable))
        return;
    SearchBlendIndex(palette, BlendIndex);
    if (unreadable.empty()) {
        WriteBlendCache(cachePath);
        return;
    }
    // The cache costs one line whatever becomes of it: the table is searched all the same.
    const bool replaced = TryWriteCache(cachePath);
    std::fprintf(stderr, "mirt: %s: blend cache cannot be read (%s); searched anew, %s\n",
                 cachePath.c_str(), unreadable.c_str(),
                 replaced ? "and written afresh" : "going on without it");
}

} // namespace mirt
