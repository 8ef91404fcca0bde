/*
 * Loads the shared assets and ties their lifetime to one owner. The members are built in the order
 * of their needs: the font library reads the style sheet's JSON, and the layouter takes the fonts,
 * styles and sprites, so it comes last.
 */
#include "engine/resources.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/particles/particle_system.h"
#include "engine/sprite_library.h"
#include "engine/text/font_library.h"
#include "engine/text/style_sheet.h"
#include "engine/text/text_layout.h"
#include "engine/texture_cache.h"

namespace marchbrute::engine {

Resources::Resources(SDL_Renderer* renderer, const std::filesystem::path& assets)
    : renderer_(renderer), assets_(assets) {
    IMG_Init(IMG_INIT_PNG);
    // Without a renderer this stays null, so Textures() gives null too.
    if (renderer_)
        textures_ = std::make_unique<TextureCache>(renderer_);
    sprites_ = std::make_unique<SpriteLibrary>(assets_ / "sprites");
    styles_ =
        std::make_unique<text::StyleSheet>(text::StyleSheet::Load(assets_ / "ui" / "styles.json"));
    fonts_ = std::make_unique<text::FontLibrary>(assets_ / "fonts", styles_->Json());
    layouter_ = std::make_unique<text::TextLayouter>(*fonts_, *styles_, sprites_.get());
}

Resources::~Resources() {
    // The dot is a raw pointer, so it is destroyed by hand, and this must happen while its
    // renderer still exists.
    if (softDot_)
        SDL_DestroyTexture(softDot_);
}

SDL_Texture* Resources::SoftDot() {
    if (!softDot_ && renderer_)
        softDot_ = ParticleSystem::CreateSoftDotTexture(renderer_);
    return softDot_;
}

}  // namespace marchbrute::engine
