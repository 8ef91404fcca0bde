// Makes the desktop icon from the hero's icon: the helmet on a dark rounded tile, so that it
// reads on light and dark panels alike. Writes the tile as SVG and as PNG at each size given.
//   render_app_icon HERO.svg OUT_DIR SIZE...
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Returns 2 for missing arguments and 1 when a step fails. Sizes may be left out, in which case
// only the SVG is written.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s HERO.svg OUT_DIR SIZE...\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    const std::string hero = read.str();
    const auto open = hero.find("<svg");
    // Stays npos if the opening tag is missing or never ends, so one check below covers both.
    const auto openEnd = open == std::string::npos ? open : hero.find('>', open);
    const auto close = hero.rfind("</svg>");
    if (openEnd == std::string::npos || close == std::string::npos || close < openEnd) {
        std::fprintf(stderr, "%s is not an SVG picture\n", argv[1]);
        return 1;
    }
    // Keeps what lies between the outer tags: in `<svg>ab</svg>` the tag ends at 4 and the closing
    // one starts at 7, which leaves 7 - 4 - 1 = 2 characters. The hero's own size and viewBox are
    // dropped with its tag, so the transform below must fit its coordinates: a drawing 512 units
    // wide would span 88 to about 426.
    const std::string inner = hero.substr(openEnd + 1, close - openEnd - 1);
    const std::string tile =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" "
        "viewBox=\"0 0 512 512\"><rect x=\"16\" y=\"16\" width=\"480\" height=\"480\" rx=\"96\" "
        "fill=\"#2b2030\" stroke=\"#e8962a\" stroke-width=\"12\"/>"
        "<g transform=\"translate(88 80) scale(0.66)\">" +
        inner + "</g></svg>";

    const std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);
    std::ofstream(out / "marchbrute.svg", std::ios::binary) << tile;
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // Reads straight from `tile`, which therefore has to outlive `rw`.
        SDL_RWops* rw = SDL_RWFromConstMem(tile.data(), static_cast<int>(tile.size()));
        SDL_Surface* picture = IMG_LoadSizedSVG_RW(rw, size, size);
        // Closed before the null check, so both outcomes release it.
        SDL_RWclose(rw);
        if (picture == nullptr) {
            std::fprintf(stderr, "Can't rasterise the icon at %d: %s\n", size, IMG_GetError());
            return 1;
        }
        const auto file = out / ("marchbrute-" + std::to_string(size) + ".png");
        const int saved = IMG_SavePNG(picture, file.c_str());
        // Freed before the result is checked, for the same reason.
        SDL_FreeSurface(picture);
        if (saved != 0) {
            std::fprintf(stderr, "Can't write %s: %s\n", file.c_str(), IMG_GetError());
            return 1;
        }
    }
    return 0;
}
