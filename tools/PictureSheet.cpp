// mirt-picture-sheet: puts pictures of one size side by side, two to a row, into one PNG (for
// the pictures of the landscape styles in docs/).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

namespace {

// Loads every input picture, insists that all have the size of the first, and copies them row by
// row onto one dark sheet that is saved as a PNG. The output is written last, so a picture that
// cannot be read or does not fit leaves an existing file alone. Exits 2 for missing arguments and
// 1 for a failure.
constexpr int Columns = 2;
constexpr int Gap = 4; // dark lines between the pictures

// Frees the surfaces on every way out of main, the early returns included.
struct TSurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using TSurfacePtr = std::unique_ptr<SDL_Surface, TSurfaceDeleter>;

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: mirt-picture-sheet OUT.png IN.png...\n", stderr);
        return 2;
    }
    std::vector<TSurfacePtr> pictures;
    for (int i = 2; i < argc; ++i) {
        TSurfacePtr loaded(IMG_Load(argv[i]));
        if (!loaded) {
            std::fprintf(stderr, "mirt-picture-sheet: %s: cannot read: %s\n", argv[i],
                         IMG_GetError());
            return 1;
        }
        // The first picture sets the size, and it came from argv[2], hence that name in the
        // message.
        if (!pictures.empty() && (loaded->w != pictures[0]->w || loaded->h != pictures[0]->h)) {
            std::fprintf(stderr, "mirt-picture-sheet: %s: not the size of %s\n", argv[i], argv[2]);
            return 1;
        }
        // Brought to the sheet's own pixel format; the loaded surface is freed at the end of each
        // round.
        pictures.emplace_back(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
    }
    const int w = pictures[0]->w, h = pictures[0]->h;
    const int count = static_cast<int>(pictures.size());
    // A single picture gets a sheet of its own width, without an empty second column.
    const int columns = count < Columns ? count : Columns;
    // Rounds up: 3 pictures give (3 + 1) / 2 = 2 rows.
    const int rows = (count + Columns - 1) / Columns;
    // Gaps lie only between pictures, not around them: three of 100 x 80 make a sheet of 204 x
    // 164.
    TSurfacePtr sheet(SDL_CreateRGBSurfaceWithFormat(0, columns * w + (columns - 1) * Gap,
                                                     rows * h + (rows - 1) * Gap, 0,
                                                     SDL_PIXELFORMAT_RGB24));
    if (!sheet) {
        std::fprintf(stderr, "mirt-picture-sheet: %s\n", SDL_GetError());
        return 1;
    }
    // Filled before the copying, so the gaps and the free cell after an odd count stay dark.
    SDL_FillRect(sheet.get(), nullptr, SDL_MapRGB(sheet->format, 40, 40, 44));
    for (int i = 0; i < count; ++i) {
        // With 100 x 80 pictures, number 3 goes to column 1, row 1, at (104, 84).
        SDL_Rect place{(i % Columns) * (w + Gap), (i / Columns) * (h + Gap), w, h};
        SDL_BlitSurface(pictures[i].get(), nullptr, sheet.get(), &place);
    }
    const std::string out = argv[1];
    if (IMG_SavePNG(sheet.get(), out.c_str()) != 0) {
        std::fprintf(stderr, "mirt-picture-sheet: %s: cannot write: %s\n", out.c_str(),
                     IMG_GetError());
        return 1;
    }
    return 0;
}
