// Fuzz target: the blend cache reader. An input whose first byte is even is repeated to the
// cache's full size, so the index check sees whole caches; an odd one is written as it is,
// so the size check sees every length. A cache is taken only if every index is below 128.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "files/Errors.h"
#include "world/BlendTables.h"
#include "world/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> cache(data, data + size);
    if (size > 0 && data[0] % 2 == 0) {
        // Doubling copies: a byte loop here would cost more than the reader under test.
        cache.resize(mirt::BlendCacheSize);
        for (size_t filled = std::min(size, cache.size()); filled < cache.size(); filled *= 2)
            std::memcpy(cache.data() + filled, cache.data(),
                        std::min(filled, cache.size() - filled));
    }
    const auto path = mirt::fuzz::ScratchFolder() / "ColorMap.bmpnc";
    mirt::fuzz::WriteBytes(path, cache.data(), cache.size());
    try {
        std::string unreadable;
        if (mirt::ReadBlendCache(path.string(), unreadable)) {
            // Eight indices at a time: any of 128 and above has its top bit set.
            uint64_t high = 0;
            for (size_t i = 0; i < mirt::BlendCacheSize; i += 8) {
                uint64_t word;
                std::memcpy(&word, &mirt::BlendIndex[0][0][0] + i, 8);
                high |= word;
            }
            if (high & 0x8080808080808080u)
                __builtin_trap();
        }
    } catch (const mirt::EPlatformError&) {
    }
    return 0;
}
