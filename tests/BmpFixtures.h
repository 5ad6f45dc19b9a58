// Small BMP files written byte by byte for the loader tests, and a scratch folder per test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

namespace mirt::testing {

struct TRgb {
    uint8_t Red, Green, Blue;
};

// A picture as the tests think of it: rows from the top, each row's pixel bytes unpadded
// (palette indices for 8 bits, blue-green-red triples for 24 bits).
struct TPicture {
    int Width = 0;
    int Height = 0;
    int Bits = 8;
    std::vector<std::vector<uint8_t>> Rows;
    std::vector<TRgb> ColorTable;
    bool TopDown = false;
};

inline void PutLittle(std::vector<uint8_t>& out, uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The file's bytes: BITMAPFILEHEADER, BITMAPINFOHEADER, colour table, rows padded to 4 bytes,
// stored bottom-up unless TopDown (then the height is negative).
inline std::vector<uint8_t> EncodeBmp(const TPicture& picture) {
    const uint32_t stride = (picture.Width * picture.Bits + 31) / 32 * 4;
    const uint32_t tableBytes = static_cast<uint32_t>(4 * picture.ColorTable.size());
    const uint32_t offset = 14 + 40 + tableBytes;
    const uint32_t size = offset + stride * picture.Height;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLittle(out, size, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, offset, 4);
    PutLittle(out, 40, 4);
    PutLittle(out, static_cast<uint32_t>(picture.Width), 4);
    PutLittle(out, static_cast<uint32_t>(picture.TopDown ? -picture.Height : picture.Height), 4);
    PutLittle(out, 1, 2);
    PutLittle(out, static_cast<uint32_t>(picture.Bits), 2);
    PutLittle(out, 0, 4); // uncompressed
    PutLittle(out, stride * picture.Height, 4);
    PutLittle(out, 2835, 4);
    PutLittle(out, 2835, 4);
    PutLittle(out, static_cast<uint32_t>(picture.ColorTable.size()), 4);
    PutLittle(out, 0, 4);
    for (const TRgb& color : picture.ColorTable) {
        out.push_back(color.Blue);
        out.push_back(color.Green);
        out.push_back(color.Red);
        out.push_back(0);
    }
    for (int i = 0; i < picture.Height; ++i) {
        const std::vector<uint8_t>& row =
            picture.Rows[picture.TopDown ? i : picture.Height - 1 - i];
        std::vector<uint8_t> padded(row);
        padded.resize(stride, 0);
        out.insert(out.end(), padded.begin(), padded.end());
    }
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// An 8-bit picture whose pixel at (column c, row r from the top) is index(c, r).
template <typename F>
TPicture Indexed(int width, int height, int tableSize, F index) {
    TPicture picture{width, height, 8, {}, {}, false};
    for (int i = 0; i < tableSize; ++i)
        picture.ColorTable.push_back({static_cast<uint8_t>(2 * i), static_cast<uint8_t>(255 - i),
                                      static_cast<uint8_t>(i / 2)});
    for (int r = 0; r < height; ++r) {
        std::vector<uint8_t> row;
        for (int c = 0; c < width; ++c)
            row.push_back(static_cast<uint8_t>(index(c, r)));
        picture.Rows.push_back(row);
    }
    return picture;
}

// A 24-bit picture whose pixel at (column c, row r from the top) is color(c, r).
template <typename F>
TPicture TrueColor(int width, int height, F color) {
    TPicture picture{width, height, 24, {}, {}, false};
    for (int r = 0; r < height; ++r) {
        std::vector<uint8_t> row;
        for (int c = 0; c < width; ++c) {
            const TRgb rgb = color(c, r);
            row.insert(row.end(), {rgb.Blue, rgb.Green, rgb.Red});
        }
        picture.Rows.push_back(row);
    }
    return picture;
}

// RGB565 with the top bits of each channel kept.
constexpr uint16_t Pack565(int red, int green, int blue) {
    return static_cast<uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
}

// A fresh, empty folder under the system's temporary folder, removed after the test.
class TScratchFolder {
public:
    TScratchFolder() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("mirt_") + info->test_suite_name() + "_" + info->name() +
                           "_" + std::to_string(getpid());
        for (char& c : name)
            if (c == '/')
                c = '_';
        Path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
    }
    ~TScratchFolder() { std::filesystem::remove_all(Path); }
    std::filesystem::path Path;

    // A file name inside the folder, written with a backslash as the asset paths are.
    std::string Stored(const std::string& name) const { return Path.string() + "\\" + name; }
    std::filesystem::path Host(const std::string& name) const { return Path / name; }
};

} // namespace mirt::testing
