/*
 * Turns sprite names into Sprite records and keeps each record for the life of the library.
 * Construction reads the metadata and then the atlases, whose entries are resolved through Find;
 * later calls to Find answer from the map or look on disk. Atlases hold plain pointers to sprites
 * that the library owns, so they must not be used after it is gone. Sizes come from a small scan
 * of the root tag rather than from a full SVG parse.
 */
#include "engine/sprite_library.h"

#include <SDL_image.h>

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/text/style_sheet.h"
#include "goodies/log.h"

namespace marchbrute::engine {

namespace {

// A file that can't be opened gives an empty string, not an error; for an SVG that then shows up
// as a missing size.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of attribute `name` in the root <svg ...> tag.
std::string_view Attribute(std::string_view tag, std::string_view name) {
    std::size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        // The name must start the tag text or follow white space. In `stroke-width="2" width="64"`
        // the first hit for width comes after a hyphen and is passed over, and the search goes on
        // to find 64.
        const bool starts = at == 0 || tag[at - 1] == ' ' || tag[at - 1] == '\n' ||
                            tag[at - 1] == '\t' || tag[at - 1] == '\r';
        std::size_t eq = at + name.size();
        while (eq < tag.size() && tag[eq] == ' ')
            ++eq;
        if (starts && eq < tag.size() && tag[eq] == '=') {
            std::size_t open = eq + 1;
            while (open < tag.size() && tag[open] == ' ')
                ++open;
            if (open < tag.size() && (tag[open] == '"' || tag[open] == '\'')) {
                // The value ends at the same kind of quote that opened it, so the other kind may
                // appear inside.
                const std::size_t close = tag.find(tag[open], open + 1);
                if (close != std::string_view::npos)
                    return tag.substr(open + 1, close - open - 1);
            }
        }
        at += name.size();
    }
    // An absent attribute looks the same as an empty one; the number parsing in ReadSvgSize fails
    // on both.
    return {};
}

// from_chars does not skip leading blanks, so they are removed here. It stops at the first
// character that is not part of the number, so "64px" reads as 64.
bool ParseNumber(std::string_view text, float& value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == ','))
        text.remove_prefix(1);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc{};
}

}  // namespace

// Writes `size` only on success, so a caller's default survives a failure: Find and AddGenerated
// count on this to keep 100 x 100.
bool ReadSvgSize(std::string_view svg, Vec2& size) {
    const std::size_t start = svg.find("<svg");
    if (start == std::string_view::npos)
        return false;
    const std::size_t end = svg.find('>', start);
    const std::string_view tag =
        svg.substr(start, end == std::string_view::npos ? svg.size() : end - start);
    float w = 0, h = 0;
    const auto width = Attribute(tag, "width");
    const auto height = Attribute(tag, "height");
    // Both attributes must be positive numbers; if either one fails, the pair is dropped and the
    // viewBox decides.
    if (ParseNumber(width, w) && ParseNumber(height, h) && w > 0 && h > 0) {
        size = {w, h};
        return true;
    }
    auto box = Attribute(tag, "viewBox");
    float values[4]{};
    // The four numbers are split by blanks or commas, and each pass cuts off what it has read. The
    // last two are the width and height: "0 0 24 48" gives 24 x 48.
    for (float& v : values) {
        while (!box.empty() && (box.front() == ' ' || box.front() == ','))
            box.remove_prefix(1);
        const auto result = std::from_chars(box.data(), box.data() + box.size(), v);
        if (result.ec != std::errc{})
            return false;
        box.remove_prefix(static_cast<std::size_t>(result.ptr - box.data()));
    }
    if (values[2] <= 0 || values[3] <= 0)
        return false;
    size = {values[2], values[3]};
    return true;
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
    const auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

const InlineGlyph* SpriteAtlas::Glyph(std::string_view name) const {
    const auto it = glyphs_.find(name);
    return it == glyphs_.end() ? nullptr : &it->second;
}

SpriteLibrary::SpriteLibrary(std::filesystem::path spritesFolder)
    : folder_(std::move(spritesFolder)) {
    // The metadata must come first: loading the atlases calls Find, which copies border and raster
    // scale into a sprite just once, when it is first loaded.
    LoadMetadata();
    LoadAtlases();
}

SpriteLibrary::~SpriteLibrary() = default;

void SpriteLibrary::LoadMetadata() {
    const auto path = folder_ / "sprites.json";
    if (!std::filesystem::exists(path))
        return;
    try {
        const auto json = nlohmann::json::parse(ReadText(path));
        for (const auto& [name, entry] : json.items()) {
            if (entry.contains("border")) {
                const auto& b = entry["border"];
                // The file's order is left, right, bottom, top, following the fields of
                // SpriteBorder. A shorter array makes at() throw, which ends the loading of the
                // metadata.
                borders_[name] = {b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(),
                                  b.at(3).get<float>()};
            }
            if (entry.contains("rasterScale")) {
                const float scale = entry["rasterScale"].get<float>();
                if (scale > 0 && scale <= 1)
                    rasterScales_[name] = scale;
                else
                    goodies::Log::Warning(
                        "[SpriteLibrary.LoadMetadata] {}: {}'s rasterScale {} is not in (0, 1]; "
                        "it is rasterised at full size",
                        path.string(), name, scale);
            }
        }
    } catch (const std::exception& e) {
        // Borders and scales read before the failure stay in use; the entries after it are not
        // read.
        goodies::Log::Error("[SpriteLibrary.LoadMetadata] {}: {}", path.string(), e.what());
    }
}

void SpriteLibrary::LoadAtlases() {
    const auto path = folder_ / "atlases.json";
    if (!std::filesystem::exists(path))
        return;
    try {
        const auto json = nlohmann::json::parse(ReadText(path));
        for (const auto& [atlasName, entries] : json.items()) {
            auto atlas = std::make_unique<SpriteAtlas>(atlasName);
            // An entry is a sprite's name, or {"sprite", "glyph", "ink"} for a sprite with a
            // character written over it.
            for (const auto& [spriteName, entry] : entries.items()) {
                const bool withGlyph = entry.is_object();
                if (const Sprite* sprite = Find(withGlyph ? entry.at("sprite").get<std::string>()
                                                          : entry.get<std::string>()))
                    atlas->Add(spriteName, sprite);
                // The glyph is stored even when its sprite was not found, so Glyph can answer for
                // a name for which the atlas's Find gives null.
                if (withGlyph && entry.contains("glyph")) {
                    InlineGlyph glyph{entry.at("glyph").get<std::string>(), Color::Black()};
                    text::ParseHexColor(entry.value("ink", std::string("#000000")), glyph.ink);
                    atlas->AddGlyph(spriteName, std::move(glyph));
                }
            }
            // An atlas is published only once all its entries are read. An exception halfway drops
            // the current atlas and those not yet reached, while the earlier ones stay.
            atlases_[atlasName] = std::move(atlas);
        }
    } catch (const std::exception& e) {
        goodies::Log::Error("[SpriteLibrary.LoadAtlases] {}: {}", path.string(), e.what());
    }
}

// The returned pointer stays valid as long as the library, since the sprites live on the heap and
// are not removed. A miss is not cached: the disk is checked again next time, and only the warning
// is held back. An SVG wins over a PNG of the same name.
const Sprite* SpriteLibrary::Find(std::string_view name) {
    if (const auto it = sprites_.find(name); it != sprites_.end())
        return it->second.get();
    auto sprite = std::make_unique<Sprite>();
    sprite->name = std::string(name);
    const auto svg = folder_ / (std::string(name) + ".svg");
    const auto png = folder_ / (std::string(name) + ".png");
    if (std::filesystem::exists(svg)) {
        sprite->file = svg;
        sprite->isSvg = true;
        sprite->svgText = ReadText(svg);
        if (!ReadSvgSize(sprite->svgText, sprite->nativeSize))
            goodies::Log::Warning("[SpriteLibrary.Find] {} has no size; using 100 x 100",
                                  svg.string());
    } else if (std::filesystem::exists(png)) {
        sprite->file = png;
        // The picture is decoded only to learn its size, and the surface is freed at once. If
        // decoding fails, the sprite is still kept, with the default 100 x 100.
        if (SDL_Surface* surface = IMG_Load(png.string().c_str())) {
            sprite->nativeSize = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
            SDL_FreeSurface(surface);
        }
    } else {
        if (reported_.insert(std::string(name)).second)
            goodies::Log::Warning("[SpriteLibrary.Find] No sprite {} in {}", name,
                                  folder_.string());
        return nullptr;
    }
    if (const auto it = borders_.find(name); it != borders_.end())
        sprite->border = it->second;
    // A PNG is not rasterised from source, so a scale given for one is ignored.
    if (const auto it = rasterScales_.find(name); it != rasterScales_.end() && sprite->isSvg)
        sprite->rasterScale = it->second;
    // The pointer is taken before the move empties `sprite`; moving the owner does not move the
    // Sprite itself.
    const Sprite* result = sprite.get();
    sprites_.emplace(std::string(name), std::move(sprite));
    return result;
}

// A name already loaded, from disk or generated, wins and the new text is discarded. A generated
// sprite has no file, and the borders and raster scales of the metadata are not applied to it.
const Sprite* SpriteLibrary::AddGenerated(std::string_view name, std::string svgText) {
    if (const auto it = sprites_.find(name); it != sprites_.end())
        return it->second.get();
    auto sprite = std::make_unique<Sprite>();
    sprite->name = std::string(name);
    sprite->isSvg = true;
    sprite->svgText = std::move(svgText);
    if (!ReadSvgSize(sprite->svgText, sprite->nativeSize))
        goodies::Log::Warning("[SpriteLibrary.AddGenerated] {} has no size; using 100 x 100", name);
    const Sprite* result = sprite.get();
    sprites_.emplace(std::string(name), std::move(sprite));
    return result;
}

const SpriteAtlas* SpriteLibrary::Atlas(std::string_view name) const {
    const auto it = atlases_.find(name);
    return it == atlases_.end() ? nullptr : it->second.get();
}

}  // namespace marchbrute::engine
