#pragma once

#include <filesystem>

struct SDL_Surface;

namespace marchbrute::fakes {

// Keeps a test's picture of the screen as a PNG file for whoever looks into a failure, compressed
// lightly: a window test keeps many of them, and the library's default compression costs more
// than the frames that led up to the picture. False when the file can't be written.
bool SavePicture(SDL_Surface* picture, const std::filesystem::path& file);

}  // namespace marchbrute::fakes
