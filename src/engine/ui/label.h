#pragma once

#include <memory>
#include <string>

#include "engine/text/text_layout.h"
#include "engine/ui/node.h"

struct SDL_Texture;

namespace marchbrute::engine::ui {

// A rich-text label (tags and styles: see text::TextLayouter). The text wraps at the
// rectangle's width unless wrapping is off, is aligned horizontally by its alignment (and by
// <align> tags per line) and vertically inside the rectangle, and is tinted by the colour.
//
// The layout and the glyph texture are made at the canvas's pixel scale, so glyphs are sharp
// at any window size, and kept until the text, the width or the scale changes: an unchanged
// label costs one quad per frame. Its preferred size (for layout groups) is the text's natural
// width, and its height at a given width.
//
// A label holds a texture of the application's renderer: destroy the canvas before the
// application.
class Label : public Node {
  public:
    enum class VerticalAlign { Top, Middle, Bottom };

    explicit Label(std::string name = "Label", std::string text = {});
    ~Label() override;

    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size);
    void SetFamily(std::string family);
    void SetBold(bool bold);
    void SetItalic(bool italic);
    text::TextAlign Alignment() const { return align_; }
    void SetAlignment(text::TextAlign align);
    void SetVerticalAlignment(VerticalAlign align);
    bool WordWrap() const { return wrap_; }
    void SetWordWrap(bool wrap);
    void SetLineSpacing(float spacing);
    // Shrinks the text, down to this size, until it fits the rectangle (unwrapped text: its
    // width; wrapped text: its height), for captions whose translations run long. 0 (the
    // default) keeps the size.
    void SetAutoSizeMinimum(float minimumSize);
    // For unwrapped text that shrinks: when even the minimum size is too wide, wrap the text at
    // the rectangle's width instead, shrinking it (down to the same minimum) until its lines
    // fit the height. Captions of buttons whose translations run long do this.
    void SetWrapWhenShrunk(bool wrap);
    // The font size the text was last drawn at (smaller than FontSize when it was shrunk).
    float DrawnFontSize() const { return drawnFontSize_; }

    float PreferredWidth() override;
    float PreferredHeight(float width) override;
    void DrawSelf(DrawContext& context, const Affine2& toPixels) override;

    // The layout at the current width and the given pixel scale (the canvas's by default),
    // made if needed.
    const text::TextLayout* CurrentLayout(float scale = 0);
    // The number of layouts made so far (tests check the cache with it).
    std::uint64_t LayoutCount() const { return layoutCount_; }

  private:
    struct Key {
        std::string text;
        float maxWidth = -1;
        float scale = 0;
        float fontSize = 0;
        std::string family;
        bool bold = false, italic = false;
        text::TextAlign align = text::TextAlign::Left;
        float lineSpacing = 1;
        float fitWidth = 0, fitHeight = 0;  // the box auto-size fits into, in pixels
        float minimumSize = 0;
        bool wrapWhenShrunk = false;
        bool operator==(const Key&) const = default;
    };
    struct Cached {
        Key key;
        text::TextLayout layout;
        bool wrapped = false;  // laid out at a wrapping width (the label's or the fallback)
    };
    Key MakeKey(float maxWidthUnits, float scale) const;
    const text::TextLayout* LayoutFor(Cached& slot, const Key& key);
    void Changed();
    void DropTexture();

    std::string text_;
    float fontSize_;
    std::string family_ = "sans";
    bool bold_ = false;
    bool italic_ = false;
    text::TextAlign align_ = text::TextAlign::Left;
    VerticalAlign verticalAlign_ = VerticalAlign::Top;
    bool wrap_ = true;
    float lineSpacing_ = 1;
    float autoSizeMinimum_ = 0;
    bool wrapWhenShrunk_ = false;
    float drawnFontSize_ = 0;

    std::unique_ptr<Cached> drawn_;     // the layout at the rectangle's width
    std::unique_ptr<Cached> natural_;   // unwrapped, for the preferred width
    std::unique_ptr<Cached> measured_;  // at the width a layout group asked about
    struct Texture {
        SDL_Texture* texture = nullptr;
        int padding = 0;
        int width = 0, height = 0;
    };
    SDL_Texture* texture_ = nullptr;
    Texture overlay_;  // the glyphs written over inline sprites
    Key textureKey_;
    int texturePadding_ = 0;
    int textureWidth_ = 0, textureHeight_ = 0;
    std::uint64_t layoutCount_ = 0;
};

}  // namespace marchbrute::engine::ui
