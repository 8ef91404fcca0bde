#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/color.h"

namespace marchbrute::engine::text {

enum class TextAlign { Left, Center, Right };

// One named text style. Every field is optional: a style only changes what it names, so styles
// nest ("<style=H1><style=Gold>" is a gold heading). A style with a gap is a spacer: it stands
// alone, ends the line and leaves a vertical gap of that many ems.
struct TextStyle {
    std::optional<float> sizePercent;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<Color> color;
    std::optional<std::string> family;
    std::optional<Color> outlineColor;
    float outlineWidth = 0;  // in ems
    std::optional<bool> uppercase;
    std::optional<TextAlign> align;
    std::optional<float> gap;  // in ems; makes the style a spacer
};

// The style sheet of rich-text labels, authored in assets/ui/styles.json: the named styles of
// the texts ("H1", "Gold", "Spacer"...), the fonts and their fallback chains (read by
// FontLibrary) and the defaults of a label.
class StyleSheet {
  public:
    StyleSheet();
    explicit StyleSheet(const nlohmann::json& json);
    static StyleSheet Load(const std::filesystem::path& file);

    const TextStyle* Find(std::string_view name) const;
    void Add(std::string name, TextStyle style) { styles_[std::move(name)] = std::move(style); }
    // The whole document, for the parts others read (the fonts); an empty object by default.
    const nlohmann::json& Json() const { return *json_; }
    float DefaultFontSize() const { return defaultFontSize_; }
    Color DefaultColor() const { return defaultColor_; }

  private:
    // Held apart, so the many files that lay out text need not compile the JSON library.
    std::shared_ptr<const nlohmann::json> json_;
    std::map<std::string, TextStyle, std::less<>> styles_;
    float defaultFontSize_ = 36;
    Color defaultColor_ = Color::White();
};

// "#rrggbb" or "#rrggbbaa"; false if the text is not a colour.
bool ParseHexColor(std::string_view text, Color& color);

}  // namespace marchbrute::engine::text
