/*
 * Lays out text, turns it into glyph textures and draws them, doing the costly steps only when
 * their inputs change. Setters store a value and mark the layout dirty; the work waits until a
 * measuring call or DrawSelf asks for a layout. LayoutFor compares the wanted Key with the one in
 * a cache slot, and separate slots keep measuring from evicting the drawn layout. DrawSelf then
 * compares the drawn key with textureKey_ to decide whether the textures must be rebuilt. Layout
 * sizes are in pixels and are divided by the scale to get back to local units.
 */
#include "engine/ui/label.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/resources.h"
#include "engine/sprite.h"
#include "engine/text/style_sheet.h"
#include "engine/text/text_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_context.h"

namespace marchbrute::engine::ui {

Label::Label(std::string name, std::string text)
    : Node(std::move(name)), text_(std::move(text)), fontSize_(36) {
    SetSizeDelta({400, 60});
}

Label::~Label() {
    DropTexture();
}

void Label::DropTexture() {
    // The label owns both textures. Clearing the pointers makes a second call harmless, and since
    // textureKey_ is left alone, DrawSelf has to test texture_ for null as well as compare keys.
    if (texture_)
        SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (overlay_.texture)
        SDL_DestroyTexture(overlay_.texture);
    overlay_ = {};
}

void Label::Changed() {
    // No cache is cleared here. The old layouts fall out of use because the next Key differs, so a
    // new setting that affects the layout must also be added to Key and MakeKey.
    MarkLayoutDirty();
}

void Label::SetText(std::string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    Changed();
}

void Label::SetFontSize(float size) {
    if (size == fontSize_)
        return;
    fontSize_ = size;
    Changed();
}

void Label::SetFamily(std::string family) {
    family_ = std::move(family);
    Changed();
}

void Label::SetBold(bool bold) {
    bold_ = bold;
    Changed();
}

void Label::SetItalic(bool italic) {
    italic_ = italic;
    Changed();
}

void Label::SetAlignment(text::TextAlign align) {
    align_ = align;
    Changed();
}

void Label::SetVerticalAlignment(VerticalAlign align) {
    verticalAlign_ = align;
    // Vertical alignment is applied while drawing and is not part of Key, so the layout and
    // textures stay valid.
    MarkDirty();
}

void Label::SetWordWrap(bool wrap) {
    wrap_ = wrap;
    Changed();
}

void Label::SetLineSpacing(float spacing) {
    lineSpacing_ = spacing;
    Changed();
}

void Label::SetAutoSizeMinimum(float minimumSize) {
    autoSizeMinimum_ = minimumSize;
    Changed();
}

void Label::SetWrapWhenShrunk(bool wrap) {
    wrapWhenShrunk_ = wrap;
    Changed();
}

Label::Key Label::MakeKey(float maxWidthUnits, float scale) const {
    // The auto-size fields keep their defaults, so measuring uses the full font size;
    // CurrentLayout fills them in for drawing. A maxWidth of 0 means no wrapping. At scale 1.5,
    // widths of 100.1 and 100.6 both become 150 pixels and share a key.
    Key key;
    key.text = text_;
    // Widths are compared in whole pixels: a sub-pixel layout change never re-wraps.
    key.maxWidth = maxWidthUnits > 0 ? std::floor(maxWidthUnits * scale) : 0;
    key.scale = scale;
    key.fontSize = fontSize_;
    key.family = family_;
    key.bold = bold_;
    key.italic = italic_;
    key.align = align_;
    key.lineSpacing = lineSpacing_;
    return key;
}

const text::TextLayout* Label::LayoutFor(Cached& slot, const Key& key) {
    // The returned pointer refers into the slot, so it holds until that slot is filled again or
    // destroyed.
    if (slot.key == key && slot.key.scale > 0)
        return &slot.layout;
    Canvas* canvas = GetCanvas();
    // The slot is left untouched here, so a later call with a canvas can still fill it. Callers
    // must handle null.
    if (!canvas || !canvas->GetResources())
        return nullptr;
    text::LayoutSettings settings;
    settings.fontSize = key.fontSize * key.scale;
    settings.scale = key.scale;
    settings.maxWidth = key.maxWidth;
    settings.align = key.align;
    settings.family = key.family;
    settings.bold = key.bold;
    settings.italic = key.italic;
    settings.lineSpacing = key.lineSpacing;
    slot.layout = canvas->GetResources()->Layouter().Layout(key.text, settings);
    ++layoutCount_;
    // Auto-size: smaller steps until the text fits its box or the minimum is reached.
    float size = key.fontSize;
    // A fit size of 0 turns off the test for that side. From 36 with a minimum of 32 the sizes
    // tried are 36, 33.12 and 32, since the next step of 30.47 is raised to the minimum. A minimum
    // at or above the font size never enters the loop.
    while (key.minimumSize > 0 && size > key.minimumSize &&
           ((key.fitWidth > 0 && slot.layout.width > key.fitWidth) ||
            (key.fitHeight > 0 && slot.layout.height > key.fitHeight))) {
        size = std::max(key.minimumSize, size * 0.92f);
        settings.fontSize = size * key.scale;
        slot.layout = canvas->GetResources()->Layouter().Layout(key.text, settings);
        ++layoutCount_;
    }
    slot.wrapped = key.maxWidth > 0;
    // Still too wide at the minimum: wrap at the box's width, as large as the height allows.
    if (key.wrapWhenShrunk && key.fitWidth > 0 && slot.layout.width > key.fitWidth) {
        // The search restarts at the full font size, because breaking the text into lines may make
        // room for larger glyphs than one line allowed.
        settings.maxWidth = key.fitWidth;
        size = key.fontSize;
        // Lays out at least once, and stops at the minimum size even if the lines are still too
        // high, so the result can overflow the box.
        while (true) {
            settings.fontSize = size * key.scale;
            slot.layout = canvas->GetResources()->Layouter().Layout(key.text, settings);
            ++layoutCount_;
            if (size <= key.minimumSize || key.fitHeight <= 0 ||
                slot.layout.height <= key.fitHeight)
                break;
            size = std::max(key.minimumSize, size * 0.92f);
        }
        slot.wrapped = true;
    }
    drawnFontSize_ = size;
    // Stores the requested key, with the original font size rather than the shrunk one, so the
    // same request hits the cache next time.
    slot.key = key;
    return &slot.layout;
}

float Label::PreferredWidth() {
    if (Layout().preferredWidth)
        return *Layout().preferredWidth;
    Canvas* canvas = GetCanvas();
    if (!canvas)
        return 0;
    if (!natural_)
        natural_ = std::make_unique<Cached>();
    const float scale = canvas->Scale();
    const auto* layout = LayoutFor(*natural_, MakeKey(0, scale));
    // Rounding up before dividing keeps the text on one line if the label gets exactly this width.
    // At scale 2, 100.2 pixels become 101, or 50.5 units, which MakeKey turns back into 101;
    // unrounded, it would floor to 100 and wrap.
    return layout ? std::ceil(layout->width) / scale : 0;
}

float Label::PreferredHeight(float width) {
    if (Layout().preferredHeight)
        return *Layout().preferredHeight;
    Canvas* canvas = GetCanvas();
    if (!canvas)
        return 0;
    const float scale = canvas->Scale();
    const Key key = MakeKey(wrap_ ? width : 0, scale);
    // Reuses the drawn layout when it answers the same question. With auto-size on, the drawn key
    // has a minimumSize and cannot match, so the height reported is that of the unshrunk text.
    if (drawn_ && drawn_->key == key)
        return std::ceil(drawn_->layout.height) / scale;
    if (!measured_)
        measured_ = std::make_unique<Cached>();
    const auto* layout = LayoutFor(*measured_, key);
    return layout ? std::ceil(layout->height) / scale : 0;
}

const text::TextLayout* Label::CurrentLayout(float scale) {
    Canvas* canvas = GetCanvas();
    if (!canvas)
        return nullptr;
    if (scale <= 0)
        scale = canvas->Scale();
    Key key = MakeKey(wrap_ ? Rect().w : 0, scale);
    if (autoSizeMinimum_ > 0) {
        key.minimumSize = autoSizeMinimum_;
        // Wrapped text is already bounded by maxWidth, so only its height is tested. Unwrapped
        // text is tested on both sides.
        key.fitWidth = wrap_ ? 0 : std::floor(Rect().w * scale);
        key.fitHeight = std::floor(Rect().h * scale);
        key.wrapWhenShrunk = wrapWhenShrunk_ && !wrap_;
    }
    if (!drawn_) {
        // A layout group may already have measured exactly this.
        if (measured_ && measured_->key == key) {
            // The move leaves measured_ null; PreferredHeight then finds the layout in drawn_, or
            // makes a new slot for another key.
            drawn_ = std::move(measured_);
            return &drawn_->layout;
        }
        drawn_ = std::make_unique<Cached>();
    }
    return LayoutFor(*drawn_, key);
}

void Label::DrawSelf(DrawContext& context, const Affine2& toPixels) {
    if (text_.empty())
        return;
    // Glyphs are made at the scale they are drawn at, so text in a scaled container is sharp.
    const float scale = context.RasterScale(toPixels);
    // The sizes below are divided by the scale, and CurrentLayout would take 0 as a request for
    // the canvas's scale.
    if (scale <= 0)
        return;
    // This call must come before drawn_ is read: a non-null result guarantees that drawn_ exists
    // and holds this layout.
    const text::TextLayout* layout = CurrentLayout(scale);
    if (!layout || !context.resources)
        return;
    if (!texture_ || !(textureKey_ == drawn_->key)) {
        if (texture_)
            context.TextureReplaced();
        DropTexture();
        auto makeTexture = [&](const text::TextLayout& glyphs, Texture& made) {
            if (SDL_Surface* surface =
                    text::RenderTextLayout(glyphs, context.resources->Fonts(), &made.padding)) {
                made.texture = SDL_CreateTextureFromSurface(context.renderer, surface);
                made.width = surface->w;
                made.height = surface->h;
                SDL_FreeSurface(surface);
                if (made.texture)
                    SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
            }
        };
        Texture text;
        makeTexture(*layout, text);
        texture_ = text.texture;
        textureWidth_ = text.width;
        textureHeight_ = text.height;
        texturePadding_ = text.padding;
        if (!layout->overlayRuns.empty()) {
            // The full block's width and height are copied so that the overlay can be placed from
            // the same left and top as the main text.
            text::TextLayout overlay;
            overlay.runs = layout->overlayRuns;
            overlay.width = layout->width;
            overlay.height = layout->height;
            makeTexture(overlay, overlay_);
        }
        textureKey_ = drawn_->key;
    }
    const RectF rect = Rect();
    // The block's top left corner in local units: wrapped text fills the width; unwrapped
    // text is placed by the alignment.
    float left = rect.x;
    if (!drawn_->wrapped) {
        // Negative when the text is wider than the rectangle: 120 units in 100 give -20, so
        // centred text starts 10 units to the left and overflows equally on both sides.
        const float spare = rect.w - layout->width / scale;
        left += align_ == text::TextAlign::Center  ? spare * 0.5f
                : align_ == text::TextAlign::Right ? spare
                                                   : 0.0f;
    }
    const float blockHeight = layout->height / scale;
    // The y axis points up, so the block hangs down from top. For a block 40 high in a rectangle
    // 100 high, Middle lowers top by 30 and Bottom by 60.
    float top = rect.y + rect.h;
    if (verticalAlign_ == VerticalAlign::Middle)
        top -= (rect.h - blockHeight) * 0.5f;
    else if (verticalAlign_ == VerticalAlign::Bottom)
        top -= rect.h - blockHeight;
    const Color color = Multiply(GetColor(), StateTint());
    if (texture_) {
        // The padding must fall outside the block. With a texture 50 pixels high, padding 4 and
        // scale 2, the quad starts 23 units below top and is 25 high, so it rises 2 units, the 4
        // padding pixels, above top.
        const RectF quad{left - texturePadding_ / scale,
                         top - (textureHeight_ - texturePadding_) / scale, textureWidth_ / scale,
                         textureHeight_ / scale};
        context.DrawQuad(texture_, toPixels, quad, color);
    }
    for (const auto& sprite : layout->sprites) {
        if (!sprite.sprite)
            continue;
        // Sprite rectangles count y downwards from the block's top, so the bottom edge is y plus
        // height below it: y 10 and height 20 at scale 1 give top - 30.
        const RectF r{left + sprite.rect.x / scale, top - (sprite.rect.y + sprite.rect.h) / scale,
                      sprite.rect.w / scale, sprite.rect.h / scale};
        // Only the alpha of the label's colour is applied, so inline sprites fade with the label
        // without being tinted.
        context.DrawQuad(context.SpriteTexture(*sprite.sprite, r.Size(), toPixels), toPixels, r,
                         Color::White().WithAlpha(color.a));
    }
    // Glyphs over the sprites keep their own ink, as the sprites keep their colours.
    if (overlay_.texture) {
        const RectF quad{left - overlay_.padding / scale,
                         top - (overlay_.height - overlay_.padding) / scale, overlay_.width / scale,
                         overlay_.height / scale};
        context.DrawQuad(overlay_.texture, toPixels, quad, Color::White().WithAlpha(color.a));
    }
}

}  // namespace marchbrute::engine::ui
