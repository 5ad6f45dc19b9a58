// The fingerprint of a world: which files a record was played on.
#pragma once

#include <cstdint>

namespace mirt {

// CRC-32 (zlib's) of the world's seven files one after the other, in the order of WorldFiles
// (world/WorldFiles.h): the six pictures as the setup reads them, then the cursor. A missing file,
// or one that is not a regular file, adds nothing (the setup then refuses the world anyway). The
// blend cache is left out: it is made from them.
uint32_t WorldFingerprint();

} // namespace mirt
