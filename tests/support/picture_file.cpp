/*
 * Writes an SDL surface out as a PNG file. The pixels are converted to RGBA, copied row by row,
 * compressed with zlib and wrapped in chunks behind the PNG signature. The whole file is built in
 * memory first, so a failure before the final write leaves the disk untouched.
 */
#include "support/picture_file.h"

#include <SDL.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace marchbrute::fakes {

namespace {

// Highest byte first, as PNG wants its numbers: 640 becomes 00 00 02 80.
void PutBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

// A chunk: its length, its type, its data and the CRC of type and data.
void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // An offset rather than a pointer, since the appends below may move the string's buffer. The
    // checksum starts here, leaving out the length.
    const std::size_t typeAt = out.size();
    out.append(type, 4);
    out += data;
    const auto* crcFrom = reinterpret_cast<const Bytef*>(out.data() + typeAt);
    PutBigEndian(out,
                 static_cast<std::uint32_t>(crc32(0, crcFrom, static_cast<uInt>(4 + data.size()))));
}

}  // namespace

bool SavePicture(SDL_Surface* picture, const std::filesystem::path& file) {
    if (picture == nullptr)
        return false;
    // RGBA bytes in memory, whatever the surface's own format.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr)
        return false;
    const auto width = static_cast<std::size_t>(rgba->w);
    const auto height = static_cast<std::size_t>(rgba->h);
    // Every row unfiltered (filter byte 0), then deflated at the fastest level.
    std::vector<Bytef> rows;
    // One filter byte and four bytes per pixel in each row: 2 by 3 pixels take 3 * (1 + 8) = 27
    // bytes.
    rows.reserve(height * (1 + 4 * width));
    for (std::size_t y = 0; y < height; ++y) {
        rows.push_back(0);
        // Rows lie pitch bytes apart, which may be more than 4 * width, so the step uses the pitch
        // and the copy leaves out any padding.
        const auto* row =
            static_cast<const Bytef*>(rgba->pixels) + y * static_cast<std::size_t>(rgba->pitch);
        rows.insert(rows.end(), row, row + 4 * width);
    }
    SDL_FreeSurface(rgba);
    // Room for the worst case; compress2 then sets packedSize to the size really used, and the
    // string is cut to it.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, rows.data(),
                  static_cast<uLong>(rows.size()), Z_BEST_SPEED) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // 8 bits a channel, RGBA, deflate, no interlacing.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    std::ofstream out(file, std::ios::binary);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    // False after a failed open too, because the stream stays in its failed state.
    return static_cast<bool>(out);
}

}  // namespace marchbrute::fakes
