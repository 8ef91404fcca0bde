/*
 * Opens fonts on demand and answers which face of a fallback chain has a character and how large
 * text is. The constructor turns the configuration into families, each with four chains of faces,
 * without opening any font. LinkFor picks a link of a chain, and a FontKey with that link goes to
 * Get, Metrics or MeasureWidth. These share one bounded set of open fonts, so a call for one key
 * can close the font of another. Coverage, metrics and widths have caches of their own, which
 * outlast the fonts they came from.
 */
#include "engine/text/font_library.h"

#include <fstream>
#include <iterator>

#include <SDL.h>
#include <SDL_ttf.h>

#include <nlohmann/json.hpp>

#include "goodies/log.h"

namespace marchbrute::engine::text {

namespace {
// The position of a name is its style number, which also indexes a family's chains, so the order
// must not change.
constexpr const char* kStyleNames[4] = {"regular", "bold", "italic", "boldItalic"};
}

FontLibrary::FontLibrary(std::filesystem::path fontsFolder, const nlohmann::json& config)
    : folder_(std::move(fontsFolder)) {
    // SDL_ttf is started only if nothing has started it yet. A failure is logged and construction
    // goes on.
    if (TTF_WasInit() == 0 && TTF_Init() != 0)
        goodies::Log::Error("[FontLibrary] SDL_ttf could not start: {}", TTF_GetError());
    const auto fontsIt = config.find("fonts");
    const nlohmann::json fonts =
        fontsIt != config.end() && fontsIt->is_object() ? *fontsIt : nlohmann::json::object();
    for (const auto& [familyName, styles] : fonts.items()) {
        Family family;
        family.name = familyName;
        for (int style = 0; style < 4; ++style) {
            const auto chainIt = styles.find(kStyleNames[style]);
            if (chainIt == styles.end() || !chainIt->is_array())
                continue;
            for (const auto& entry : *chainIt) {
                Face face;
                if (entry.is_string()) {
                    face.file = folder_ / entry.get<std::string>();
                } else {
                    face.file = folder_ / entry.value("file", std::string());
                    face.index = entry.value("index", 0L);
                    face.cjk = entry.value("cjk", false);
                    const auto synthetic = entry.value("synthetic", std::string());
                    if (synthetic.find("bold") != std::string::npos)
                        face.syntheticStyle |= TTF_STYLE_BOLD;
                    if (synthetic.find("italic") != std::string::npos)
                        face.syntheticStyle |= TTF_STYLE_ITALIC;
                }
                if (!std::filesystem::exists(face.file)) {
                    goodies::Log::Warning("[FontLibrary] Font file missing: {}",
                                          face.file.string());
                    // A missing face keeps its place in the chain, so link numbers match the
                    // configured order; the lookups step over it.
                    face.missing = true;
                } else {
                    hasAnyFont_ = true;
                }
                family.chains[style].push_back(std::move(face));
            }
        }
        // A style without its own chain borrows the regular one, styled synthetically.
        for (int style = 1; style < 4; ++style) {
            if (!family.chains[style].empty())
                continue;
            // The copy keeps synthetic styles the regular faces already had and adds to them. If
            // the regular chain is empty too, this one stays empty.
            family.chains[style] = family.chains[kRegular];
            for (auto& face : family.chains[style]) {
                face.syntheticStyle |= (style & kBold) ? TTF_STYLE_BOLD : 0;
                face.syntheticStyle |= (style & kItalic) ? TTF_STYLE_ITALIC : 0;
            }
        }
        families_.push_back(std::move(family));
    }
    if (const auto faces = config.find("cjkFaces"); faces != config.end() && faces->is_object())
        for (const auto& [language, index] : faces->items())
            cjkFaces_[language] = index.get<long>();
    // There is at least one family, so id 0, the answer for unknown names, can be indexed; Covers
    // does this without a further check.
    if (families_.empty())
        families_.push_back(Family{"none", {}});
}

// Fonts opened from memory still read from the buffers in files_, so they are closed here, before
// the members are destroyed.
FontLibrary::~FontLibrary() {
    for (auto& [key, open] : fonts_)
        TTF_CloseFont(open.font);
    fonts_.clear();
}

std::uint16_t FontLibrary::FamilyId(std::string_view name) const {
    for (std::size_t i = 0; i < families_.size(); ++i)
        if (families_[i].name == name)
            return static_cast<std::uint16_t>(i);
    return 0;
}

// An unlisted language uses face index 0. When the index does change, every font is closed, so
// pointers from earlier calls to Get are no longer valid.
void FontLibrary::SetLanguage(std::string_view language) {
    const auto it = cjkFaces_.find(language);
    const long index = it == cjkFaces_.end() ? 0 : it->second;
    if (index == cjkIndex_)
        return;
    cjkIndex_ = index;
    // Fonts, coverage and measurements of CJK faces change with the face index.
    for (auto& [key, open] : fonts_)
        TTF_CloseFont(open.font);
    fonts_.clear();
    openCount_ = 0;
    coverage_.clear();
    metrics_.clear();
    widths_.clear();
}

// Gives null for a family or link out of range and for a face marked missing. The style is masked
// to 0..3, so it can't run past the four chains.
FontLibrary::Face* FontLibrary::FaceOf(const FontKey& key) {
    if (key.family >= families_.size())
        return nullptr;
    auto& chain = families_[key.family].chains[key.style & 3];
    if (key.link >= chain.size() || chain[key.link].missing)
        return nullptr;
    return &chain[key.link];
}

void FontLibrary::CloseLeastRecent() {
    auto oldest = fonts_.end();
    // Entries with a null font record failed lookups. They hold nothing to close and are not in
    // openCount_, so they are passed over.
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
        if (it->second.font &&
            (oldest == fonts_.end() || it->second.lastUse < oldest->second.lastUse))
            oldest = it;
    if (oldest == fonts_.end())
        return;
    TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
    --openCount_;
}

TTF_Font* FontLibrary::Open(const Face& face, int pixelSize) {
    if (filesInMemory_) {
        // Each file is read once and shared by all its sizes and faces. SDL_RWFromConstMem does
        // not copy, so the bytes must stay unchanged while a font made from them is open.
        auto& bytes = files_[face.file];
        if (bytes.empty()) {
            std::ifstream in(face.file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // A file that can't be read is opened as usual, which says why.
        if (!bytes.empty())
            if (SDL_RWops* source =
                    SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())))
                return TTF_OpenFontIndexRW(source, 1, pixelSize, FaceIndex(face));
    }
    return TTF_OpenFontIndex(face.file.string().c_str(), pixelSize, FaceIndex(face));
}

// The library owns the returned font, and a later call may close it to make room, so use it before
// asking for another. Null means that the face is missing or can't be opened; that answer is
// cached under the key as well.
TTF_Font* FontLibrary::Get(const FontKey& key) {
    const auto packed = key.Packed();
    if (const auto it = fonts_.find(packed); it != fonts_.end()) {
        it->second.lastUse = ++uses_;
        return it->second.font;
    }
    Face* face = FaceOf(key);
    TTF_Font* font = nullptr;
    if (face) {
        // Room is made before opening, so the number of open fonts stays within OpenFonts.
        if (openCount_ >= OpenFonts)
            CloseLeastRecent();
        font = Open(*face, std::max<int>(1, key.pixelSize));
        if (!font) {
            goodies::Log::Warning("[FontLibrary.Get] Can't open {}: {}", face->file.string(),
                                  TTF_GetError());
            // Marking the face makes other sizes fail at once in FaceOf and lets LinkFor move on
            // to the next link.
            face->missing = true;
        } else {
            TTF_SetFontStyle(font, face->syntheticStyle);
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
            TTF_SetFontKerning(font, 1);
            if (key.outline > 0)
                TTF_SetFontOutline(font, key.outline);
        }
    }
    fonts_[packed] = {font, ++uses_};
    if (font)
        ++openCount_;
    return font;
}

bool FontLibrary::Covers(std::uint16_t family, std::uint8_t style, char32_t codepoint) {
    const std::uint8_t link = LinkFor(family, style, codepoint);
    if (link != 0)
        return true;
    // Link 0 is also the answer when no face has it: ask the first face itself.
    const auto& chain = families_[family < families_.size() ? family : 0].chains[style & 3];
    if (chain.empty() || chain[0].missing)
        return false;
    // The probe has the same key as the one in LinkFor for link 0, so both share one open font.
    TTF_Font* probe = Get({family, static_cast<std::uint8_t>(style & 3), 0, 16, 0});
    return probe && TTF_GlyphIsProvided32(probe, codepoint) != 0;
}

// Returns the first link in the chain whose face has the character. When none has it the answer is
// 0, so such text is still given to the first face; Covers tells the two cases apart.
std::uint8_t FontLibrary::LinkFor(std::uint16_t family, std::uint8_t style, char32_t codepoint) {
    if (family >= families_.size())
        return 0;
    const auto& chain = families_[family].chains[style & 3];
    for (std::size_t link = 0; link < chain.size(); ++link) {
        if (chain[link].missing)
            continue;
        // Each part has its own bits: family from 48, style from 40, link from 32, and the
        // character below. Family 1, style 2, link 3 and 'A' (0x41) give 0x0001020300000041.
        const std::uint64_t cacheKey = (std::uint64_t{family} << 48) |
                                       (std::uint64_t{static_cast<std::uint8_t>(style & 3)} << 40) |
                                       (std::uint64_t{link} << 32) | codepoint;
        auto it = coverage_.find(cacheKey);
        if (it == coverage_.end()) {
            // Coverage does not depend on the size, so a small probe font answers for all.
            TTF_Font* probe = Get({family, static_cast<std::uint8_t>(style & 3),
                                   static_cast<std::uint8_t>(link), 16, 0});
            const bool has = probe && TTF_GlyphIsProvided32(probe, codepoint) != 0;
            it = coverage_.emplace(cacheKey, has).first;
        }
        if (it->second)
            return static_cast<std::uint8_t>(link);
    }
    return 0;
}

FontMetrics FontLibrary::Metrics(const FontKey& key) {
    FontKey plain = key;
    // The outline is left out, so outlined text gets the same metrics, and the same cache entry,
    // as its plain form.
    plain.outline = 0;
    const auto packed = plain.Packed();
    if (const auto it = metrics_.find(packed); it != metrics_.end())
        return it->second;
    FontMetrics metrics;
    if (TTF_Font* font = Get(plain)) {
        metrics.ascent = TTF_FontAscent(font);
        // SDL_ttf gives the descent as a negative number below the baseline; here it is kept
        // positive.
        metrics.descent = -TTF_FontDescent(font);
        metrics.lineSkip = TTF_FontLineSkip(font);
    } else {
        // Without a font, layout still gets usable proportions: a pixel size of 16 gives ascent
        // 16, descent 4 and line skip 20.
        metrics.ascent = key.pixelSize;
        metrics.descent = key.pixelSize / 4;
        metrics.lineSkip = key.pixelSize * 5 / 4;
    }
    metrics_[packed] = metrics;
    return metrics;
}

int FontLibrary::MeasureWidth(const FontKey& key, std::string_view utf8) {
    if (utf8.empty())
        return 0;
    FontKey plain = key;
    plain.outline = 0;
    // The packed key is all digits, so the bar marks where it ends, even when the text itself
    // starts with a digit.
    std::string cacheKey = std::to_string(plain.Packed());
    cacheKey += '|';
    cacheKey += utf8;
    if (const auto it = widths_.find(cacheKey); it != widths_.end())
        return it->second;
    int width = 0;
    if (TTF_Font* font = Get(plain)) {
        // SDL_ttf needs a terminated string, which a string_view does not promise.
        const std::string text(utf8);
        int h = 0;
        if (TTF_SizeUTF8(font, text.c_str(), &width, &h) != 0)
            width = 0;
    }
    // The cache is emptied as a whole once it passes 20000 entries, which bounds its memory
    // without tracking use. A width of 0 from a missing font or failed measurement is cached like
    // the others.
    if (widths_.size() > 20000)
        widths_.clear();
    widths_.emplace(std::move(cacheKey), width);
    return width;
}

}  // namespace marchbrute::engine::text
