// The overview picture: a rough low-angle view, the sprites, the cursor, the sky, the colour
// map and the shaded height map on one PNG, for judging a world at a glance.
//
// The low-angle view is a plain column caster with the program's haze and far-fog formula;
// it is only an impression, not the program's renderer.
#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "assetgen/AssetGen.h"
#include "files/Errors.h"
#include "files/PngFile.h"

namespace mirt {

namespace {

// The view's focal length in pixels: the game's widest field of view, a quarter turn across the
// frame.
constexpr double Focal = FrameWidth / 2.0;
constexpr int PreviewWidth = 1024;
constexpr int PreviewHeight = FrameHeight + SkyHeight + 2 * MapSize;
constexpr TRgb Fog{119, 113, 117};

// Plants.cpp draws on a different TCanvas; the unnamed namespace keeps the two types apart. Put
// drops points outside the picture, since an x past the edge would otherwise land in the next row.
struct TCanvas {
    std::vector<TRgb> Pixels = std::vector<TRgb>(PreviewWidth * PreviewHeight, TRgb{40, 40, 44});
    void Put(int x, int y, TRgb c) {
        if (x >= 0 && x < PreviewWidth && y >= 0 && y < PreviewHeight)
            Pixels[y * PreviewWidth + x] = c;
    }
};

TRgb Lerp(TRgb a, TRgb b, double t) {
    // Channels come in as int so that q - p may be negative: 200 to 100 at 0.25 gives 175. t must
    // stay within 0..1, or the result may not fit a byte.
    auto ch = [t](int p, int q) { return static_cast<uint8_t>(std::lrint(p + (q - p) * t)); };
    return {ch(a.R, b.R), ch(a.G, b.G), ch(a.B, b.B)};
}

// x and y are in map cells and wrap at 256, negative ones too: -0.5 blends cells 255 and 0. The
// result is in map widths, like the view's distances; a stored 92 becomes about 0.045, the haze
// top in FogAmount.
double Height(const TWorldPictures& w, double x, double y) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx) & 255, iy = static_cast<int>(fy) & 255;
    const int jx = (ix + 1) & 255, jy = (iy + 1) & 255;
    const double tx = x - fx, ty = y - fy;
    const double top = w.HeightMap[iy * 256 + ix] * (1 - tx) + w.HeightMap[iy * 256 + jx] * tx;
    const double bottom = w.HeightMap[jy * 256 + ix] * (1 - tx) + w.HeightMap[jy * 256 + jx] * tx;
    return (top * (1 - ty) + bottom * ty) / 2048;
}

TRgb Color(const TWorldPictures& w, double x, double y) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx) & 255, iy = static_cast<int>(fy) & 255;
    const int jx = (ix + 1) & 255, jy = (iy + 1) & 255;
    const double tx = x - fx, ty = y - fy;
    // Colours are looked up before blending, because a value between two palette indices would
    // name an unrelated colour.
    auto at = [&](int cx, int cy) { return w.Palette[w.ColorMap[cy * 256 + cx]]; };
    return Lerp(Lerp(at(ix, iy), at(jx, iy), tx), Lerp(at(ix, jy), at(jx, jy), tx), ty);
}

// The program's fog: ground haze below 0.045 plus far fog beyond 0.45, as 0..1.
double FogAmount(double eye, double distance, double height) {
    // inside is the length of the ray within the haze, z1 and z2 the heights where that stretch
    // ends. An eye at 0.065 seeing ground at 0.025 from 0.4 away has half the ray in haze: inside
    // 0.2, z2 0.025, f 0.24, result 5/24.
    const double top = 0.045;
    double inside = 0, z1 = top, z2 = top;
    if (eye < top && height < top)
        inside = distance, z1 = eye, z2 = height;
    else if (eye < top)
        inside = (eye - top) * distance / (eye - height), z1 = eye;
    else if (height <= top)
        inside = (top - height) * distance / (eye - height), z2 = height;
    double f = ((top - z1) * (top - z1) + (top - z2) * (top - z2)) * inside * 3000;
    if (distance > 0.45)
        f += (distance - 0.45) / 0.45;
    // The fog comes in steps of 1/24 and stops at 23/24, so the ground never fades out completely.
    return std::min(23, static_cast<int>(23 * f)) / 24.0;
}

void DrawView(TCanvas& canvas, const TWorldPictures& w, double camX, double camY, double heading) {
    const double eye = Height(w, camX * 256, camY * 256) + 0.004;
    for (int y = 0; y < FrameHeight; ++y)
        for (int x = 0; x < FrameWidth; ++x)
            canvas.Put(x, y, y <= HorizonRow ? w.Sky[y * SkyWidth + x] : Fog);
    for (int column = 0; column < FrameWidth; ++column) {
        // side runs from -1 at the left edge to almost 1 at the right. The ray is not normalised,
        // so d measures depth along the heading and flat ground does not bulge toward the edges.
        const double side = (column - Focal) / Focal;
        const double dx = std::cos(heading) - side * std::sin(heading);
        const double dy = std::sin(heading) + side * std::cos(heading);
        int top = FrameHeight;
        // Steps grow by 0.6 percent, fine near the eye and coarse far off, where a cell covers few
        // pixels. The march ends early once the column is filled to row 0.
        for (double d = 0.003; d < 0.95 && top > 0; d *= 1.006) {
            const double px = (camX + dx * d) * 256, py = (camY + dy * d) * 256;
            const double h = Height(w, px, py);
            const int row = static_cast<int>(std::lrint((eye - h) / d * Focal + HorizonRow));
            // Marching goes front to back and top is the highest row painted so far, so ground
            // that projects at or below it is hidden by nearer ground.
            if (row >= top)
                continue;
            const TRgb c = Lerp(Color(w, px, py), Fog, FogAmount(eye, d, h));
            for (int r = std::max(row, 0); r < top; ++r)
                canvas.Put(column, r, c);
            top = std::max(row, 0);
        }
    }
}

void DrawSprites(TCanvas& canvas, const TWorldPictures& w) {
    const std::vector<TRgb>* sprites[] = {&w.Tree, &w.Unit1, &w.Unit2};
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < SpriteSize; ++y)
            for (int x = 0; x < SpriteSize; ++x) {
                const TRgb c = (*sprites[i])[y * SpriteSize + x];
                const TRgb back = y < 96 ? TRgb{150, 168, 190} : TRgb{96, 128, 64};
                // A pixel that packs to 0 in RGB565 counts as transparent and shows the backdrop,
                // sky-like above row 96 and grass-like below.
                canvas.Put(FrameWidth + i * SpriteSize + x, y, PackRgb565(c) ? c : back);
            }
}

// The cursor's colour bitmap, drawn 4 times enlarged on a sky and on a terrain colour.
void DrawCursor(TCanvas& canvas, const TWorldPictures& w) {
    // Skips the 6-byte cursor header, one 16-byte directory entry and the 40-byte bitmap header,
    // so it relies on the file holding a single 32-bit image without a palette.
    const uint8_t* pixels = w.CursorFile.data() + 22 + 40;
    for (int panel = 0; panel < 2; ++panel)
        for (int y = 0; y < 4 * CursorSize; ++y)
            for (int x = 0; x < 4 * CursorSize; ++x) {
                // Bitmap rows are stored bottom-up, hence the flip. Each pixel is blue, green,
                // red, alpha, and any nonzero alpha is drawn as opaque.
                const int cx = x / 4, cy = CursorSize - 1 - y / 4;
                const uint8_t* p = pixels + 4 * (cy * CursorSize + cx);
                const TRgb back = panel == 0 ? TRgb{120, 150, 200} : TRgb{60, 90, 40};
                canvas.Put(FrameWidth + 32 + panel * 160 + x, 160 + y,
                           p[3] ? TRgb{p[2], p[1], p[0]} : back);
            }
}

void DrawMaps(TCanvas& canvas, const TWorldPictures& w) {
    const int top = FrameHeight + SkyHeight;
    const double sunX = 0.53, sunY = -0.74, sunZ = 0.41;
    for (int y = 0; y < 2 * MapSize; ++y)
        for (int x = 0; x < 2 * MapSize; ++x) {
            const int mx = x / 2, my = y / 2;
            canvas.Put(x, top + y, w.Palette[w.ColorMap[my * MapSize + mx]]);
            auto h = [&](int cx, int cy) { return w.HeightMap[(cy & 255) * 256 + (cx & 255)]; };
            // A height step is 1/2048 of the map's width and a cell 1/256, so a step is 1/8 cell.
            // Over the two cells between the neighbours that makes 16: a difference of 16 is a
            // slope of 45 degrees.
            const double gx = (h(mx + 1, my) - h(mx - 1, my)) / 16.0;
            const double gy = (h(mx, my + 1) - h(mx, my - 1)) / 16.0;
            const double n = std::sqrt(gx * gx + gy * gy + 1);
            // The light is the surface normal against the sun direction, over a base of 0.2 that
            // keeps slopes facing away visible. Flat ground gets 0.2 + 0.8 * 0.41 = 0.528, grey
            // level 134.
            const double light = 0.2 + 0.8 * std::max(0.0, (-gx * sunX - gy * sunY + sunZ) / n);
            const uint8_t level = static_cast<uint8_t>(std::clamp(light * 255, 0.0, 255.0));
            TRgb c{level, level, level};
            const int height = h(mx, my);
            // Ground below the haze top is tinted, more strongly the deeper it lies: 46 steps down
            // gives 0.25 + 0.175 = 0.425. The jump to at least 0.25 makes the haze's edge show.
            if (height < HazeTopByte)
                c = Lerp(c, TRgb{150, 120, 170}, 0.25 + 0.35 * (HazeTopByte - height) / 92.0);
            canvas.Put(2 * MapSize + x, top + y, c);
        }
}

} // namespace

std::vector<TRgb> RenderLowView(const TWorldPictures& world) {
    TCanvas canvas;
    // WritePreview passes the same camera; change both together to keep the two views alike.
    DrawView(canvas, world, 0.1, 0.2, 1.5707963);
    std::vector<TRgb> view(FrameWidth * FrameHeight);
    // The canvas has rows of PreviewWidth and the result rows of FrameWidth, so the view is copied
    // row by row.
    for (int y = 0; y < FrameHeight; ++y)
        std::copy_n(&canvas.Pixels[y * PreviewWidth], FrameWidth, &view[y * FrameWidth]);
    return view;
}

void WritePreview(const TWorldPictures& world, const std::filesystem::path& file) {
    TCanvas canvas;
    // Where and how the player starts.
    DrawView(canvas, world, 0.1, 0.2, 1.5707963);
    DrawSprites(canvas, world);
    DrawCursor(canvas, world);
    for (int y = 0; y < SkyHeight; ++y)
        for (int x = 0; x < SkyWidth; ++x)
            canvas.Put(x, FrameHeight + y, world.Sky[y * SkyWidth + x]);
    DrawMaps(canvas, world);

    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, PreviewWidth, PreviewHeight, 0, SDL_PIXELFORMAT_RGB24);
    if (!surface)
        throw EPlatformError(file.string() + ": cannot make the picture: " + SDL_GetError());
    for (int y = 0; y < PreviewHeight; ++y)
        for (int x = 0; x < PreviewWidth; ++x) {
            // Rows are found through pitch, since SDL may pad them beyond 3 bytes a pixel.
            uint8_t* p = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + 3 * x;
            const TRgb c = canvas.Pixels[y * PreviewWidth + x];
            p[0] = c.R, p[1] = c.G, p[2] = c.B;
        }
    // The surface is a plain pointer owned here, so it is freed on failure too before the error
    // goes on to the caller.
    try {
        WriteSurfacePng(surface, file.string());
    } catch (...) {
        SDL_FreeSurface(surface);
        throw;
    }
    SDL_FreeSurface(surface);
}

} // namespace mirt
