// The fingerprint of a world: which files a record was played on.
#pragma once

#include <cstdint>

namespace mirt {

// CRC-32 (zlib's) of the world's seven files one after the other, in the order the setup
// reads them: Summer/ColorMap.bmp, ZMap.bmp, Tree.bmp, U1.bmp, U2.bmp, Sky.bmp, then
// CursorCross.cur. A missing file, or one that is not a regular file, adds nothing (the
// setup then refuses the world anyway). The blend cache is left out: it is made from them.
uint32_t WorldFingerprint();

} // namespace mirt
