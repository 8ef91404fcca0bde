#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

typedef struct _TTF_Font TTF_Font;

namespace marchbrute::engine::text {

// Bold and italic, as bits.
enum FontStyle : std::uint8_t { kRegular = 0, kBold = 1, kItalic = 2, kBoldItalic = 3 };

// Which TTF_Font to use: a face of a family's fallback chain at a pixel size, with an outline.
struct FontKey {
    std::uint16_t family = 0;
    std::uint8_t style = kRegular;
    std::uint8_t link = 0;  // position in the style's fallback chain
    std::uint16_t pixelSize = 16;
    std::uint8_t outline = 0;  // outline thickness in pixels, 0 for plain glyphs
    constexpr bool operator==(const FontKey&) const = default;
    constexpr std::uint64_t Packed() const {
        return (std::uint64_t{family} << 48) | (std::uint64_t{style} << 40) |
               (std::uint64_t{link} << 32) | (std::uint64_t{pixelSize} << 8) | outline;
    }
};

// Vertical metrics of a font at a size, in pixels.
struct FontMetrics {
    int ascent = 0;
    int descent = 0;  // positive, below the baseline
    int lineSkip = 0;
};

// The fonts of the game and their fallback chains. No single font covers Latin, Cyrillic,
// Greek and the CJK scripts well, so each family keeps, per style, an ordered chain of faces;
// a glyph is drawn with the first face of the chain that has it (SDL_ttf shapes with HarfBuzz
// but never falls back by itself). Faces without a real bold or italic variant are styled
// synthetically. The CJK faces come from collections whose face index follows the language
// (Japanese, Korean, simplified or traditional Chinese glyph forms).
//
// It owns every opened TTF_Font. Fonts are opened on first use and the last `OpenFonts` used
// stay open: each size of a face is a font of its own, with its own copy of the face's tables,
// and animated or auto-sized text passes through many sizes once. A font given by Get is good
// until the next Get; measurements are kept apart from the fonts, so a closed font is opened
// again only to draw.
class FontLibrary {
  public:
    // Reads the "fonts" and "cjkFaces" sections of a style sheet; font files are looked up in
    // fontsFolder. A missing file is logged once and skipped.
    FontLibrary(std::filesystem::path fontsFolder, const nlohmann::json& config);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The family's id for a name ("sans", "serif"), or 0 (the first family) when unknown.
    std::uint16_t FamilyId(std::string_view name) const;
    // Picks the CJK face for a language name of the phrase tables ("日本語", "简体中文"...).
    void SetLanguage(std::string_view language);

    // The first link of the chain that has the code point, or 0 when none has it.
    std::uint8_t LinkFor(std::uint16_t family, std::uint8_t style, char32_t codepoint);
    // Whether any face of the chain has the code point.
    bool Covers(std::uint16_t family, std::uint8_t style, char32_t codepoint);
    static constexpr std::size_t OpenFonts = 24;
    // Whether fonts are opened from a copy of their file in memory, read once and shared by
    // every size, rather than from the file, which is then read a few bytes at a time as glyphs
    // are loaded: for tests and tools that measure much text at many sizes, at the cost of
    // holding the files (the CJK collections are 20 MB each). Off by default; fonts already
    // open stay as they are.
    void SetFilesInMemory(bool on) { filesInMemory_ = on; }

    TTF_Font* Get(const FontKey& key);
    // Fonts open now.
    std::size_t OpenCount() const { return openCount_; }
    FontMetrics Metrics(const FontKey& key);
    // The advance width of a UTF-8 run drawn in one font (shaped, so kerning is included).
    int MeasureWidth(const FontKey& key, std::string_view utf8);
    bool HasAnyFont() const { return hasAnyFont_; }

  private:
    struct Face {
        std::filesystem::path file;
        long index = 0;
        bool cjk = false;        // face index follows the language
        int syntheticStyle = 0;  // TTF_STYLE_* bits applied to this face
        bool missing = false;
    };
    struct Family {
        std::string name;
        std::vector<Face> chains[4];  // by FontStyle
    };
    Face* FaceOf(const FontKey& key);
    // Opens the face at a size, from the file or from its copy in memory.
    TTF_Font* Open(const Face& face, int pixelSize);
    long FaceIndex(const Face& face) const { return face.cjk ? cjkIndex_ : face.index; }

    std::filesystem::path folder_;
    std::vector<Family> families_;
    std::map<std::string, long, std::less<>> cjkFaces_;
    long cjkIndex_ = 0;
    bool hasAnyFont_ = false;
    bool filesInMemory_ = false;
    // The files read into memory, by path; fonts opened from them read them until they close.
    std::map<std::filesystem::path, std::vector<char>> files_;
    struct OpenFont {
        TTF_Font* font = nullptr;  // null when the face could not be opened
        std::uint64_t lastUse = 0;
    };
    // Closes the font used longest ago.
    void CloseLeastRecent();

    std::unordered_map<std::uint64_t, OpenFont> fonts_;
    std::size_t openCount_ = 0;
    std::uint64_t uses_ = 0;
    std::unordered_map<std::uint64_t, bool> coverage_;  // (face, codepoint) -> has glyph
    std::unordered_map<std::uint64_t, FontMetrics> metrics_;
    std::unordered_map<std::string, int> widths_;
};

}  // namespace marchbrute::engine::text
