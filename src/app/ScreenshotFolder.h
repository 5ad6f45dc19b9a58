// Where F12 saves when --screenshot-dir does not say.
#pragma once

#include <string>

namespace mirt {

// The user's pictures folder (PicturesFolder) when toPictures is set (--pictures, which the
// desktop entry passes) or the current folder cannot be written (a start from "/"); else ""
// for the current folder, as a start from a terminal always saved.
std::string DefaultScreenshotFolder(bool toPictures);

} // namespace mirt
