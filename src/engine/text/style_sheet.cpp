/*
 * Turns a JSON style sheet into named text styles and label defaults, and finds the styles by
 * name. Load reads the file and hands the parsed document to the constructor, which keeps a copy
 * of the whole for other readers and then picks out its own parts. Errors thrown on the way are
 * caught in Load, so a bad file yields a sheet with the built-in defaults.
 */
#include "engine/text/style_sheet.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "goodies/log.h"

namespace marchbrute::engine::text {

// Two hex digits make one channel, and alpha stays 255 when only six are given: "#ff8000" gives
// 255, 128, 0, 255, since 80 is 8 * 16 + 0. The result is assigned only at the end, so a failed
// parse leaves the caller's colour alone.
bool ParseHexColor(std::string_view text, Color& color) {
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8)
        return false;
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = text[i * 2 + k];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return false;
            value = value * 16 + digit;
        }
        bytes[i] = static_cast<std::uint8_t>(value);
    }
    color = Color::FromRgba8(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

namespace {
std::optional<Color> ReadColor(const nlohmann::json& json, const char* key) {
    if (!json.contains(key))
        return std::nullopt;
    Color color;
    // A malformed colour counts as absent, while a value that is not a string throws out of get.
    if (ParseHexColor(json[key].get<std::string>(), color))
        return color;
    return std::nullopt;
}
}  // namespace

StyleSheet::StyleSheet()
    : json_(std::make_shared<const nlohmann::json>(nlohmann::json::object())) {}

StyleSheet::StyleSheet(const nlohmann::json& json)
    : json_(std::make_shared<const nlohmann::json>(json)) {
    const auto label = json.value("label", nlohmann::json::object());
    defaultFontSize_ = label.value("size", defaultFontSize_);
    if (auto color = ReadColor(label, "color"))
        defaultColor_ = *color;
    const auto stylesIt = json.find("styles");
    if (stylesIt == json.end() || !stylesIt->is_object())
        return;
    for (const auto& [name, entry] : stylesIt->items()) {
        TextStyle style;
        if (entry.contains("size"))
            style.sizePercent = entry["size"].get<float>();
        if (entry.contains("bold"))
            style.bold = entry["bold"].get<bool>();
        if (entry.contains("italic"))
            style.italic = entry["italic"].get<bool>();
        style.color = ReadColor(entry, "color");
        if (entry.contains("family"))
            style.family = entry["family"].get<std::string>();
        if (entry.contains("outline")) {
            // The width is stored even without a usable colour, but the layout applies an outline
            // only when there is a colour.
            style.outlineColor = ReadColor(entry["outline"], "color");
            style.outlineWidth = entry["outline"].value("width", 0.06f);
        }
        if (entry.contains("uppercase"))
            style.uppercase = entry["uppercase"].get<bool>();
        if (entry.contains("align")) {
            const auto align = entry["align"].get<std::string>();
            // Other words mean left, and still override the surrounding alignment.
            style.align = align == "center"  ? TextAlign::Center
                          : align == "right" ? TextAlign::Right
                                             : TextAlign::Left;
        }
        if (entry.contains("gap"))
            style.gap = entry["gap"].get<float>();
        styles_[name] = std::move(style);
    }
}

StyleSheet StyleSheet::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        goodies::Log::Error("[StyleSheet.Load] No style sheet at {}", file.string());
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        // The constructor must run inside the try: a field of the wrong type throws from it, and
        // the default sheet then replaces the whole document.
        return StyleSheet(nlohmann::json::parse(text.str()));
    } catch (const std::exception& e) {
        goodies::Log::Error("[StyleSheet.Load] {} is not valid: {}", file.string(), e.what());
        return {};
    }
}

const TextStyle* StyleSheet::Find(std::string_view name) const {
    const auto it = styles_.find(name);
    return it == styles_.end() ? nullptr : &it->second;
}

}  // namespace marchbrute::engine::text
