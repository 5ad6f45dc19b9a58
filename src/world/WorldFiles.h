// The files a world is made of, named once for the setup, the fingerprint, the generator and
// export, and the build (cmake/WorldFiles.cmake reads the names from the lines below).
//
// Names are relative to the world folder and written with backslashes, as the setup opens them
// ("Summer\\ColorMap.bmp"); HostPath maps them onto the host's separator.
#pragma once

namespace mirt {

inline constexpr const char* ColorMapFile = "Summer\\ColorMap.bmp";
inline constexpr const char* HeightMapFile = "Summer\\ZMap.bmp";
inline constexpr const char* TreeFile = "Summer\\Tree.bmp";
inline constexpr const char* Unit1File = "Summer\\U1.bmp";
inline constexpr const char* Unit2File = "Summer\\U2.bmp";
inline constexpr const char* SkyFile = "Summer\\Sky.bmp";
inline constexpr const char* CursorFile = "CursorCross.cur";

// The six pictures in the order the setup reads them; a world needs every one.
inline constexpr const char* WorldPictures[] = {ColorMapFile, HeightMapFile, TreeFile,
                                                Unit1File,    Unit2File,     SkyFile};
// The pictures, then the cursor, which the program can run without.
inline constexpr const char* WorldFiles[] = {ColorMapFile, HeightMapFile, TreeFile,  Unit1File,
                                             Unit2File,    SkyFile,       CursorFile};

} // namespace mirt
