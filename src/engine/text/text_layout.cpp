/*
 * Lays out rich text as positioned glyph runs, sprites and line boxes. Parser turns the tagged
 * text into a flat list of items that point by index into a table of distinct formats. Builder
 * groups the items into words and measures them. Layout then fills lines greedily, places the
 * pieces on their baselines and last shifts the lines for alignment. The format table belongs to
 * the Parser and is read by reference throughout, so the Parser must outlive the other helpers.
 * Line breaking measures merged runs just as they are drawn later, so both merge rules must agree.
 */
#include "engine/text/text_layout.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "engine/sprite.h"
#include "engine/sprite_library.h"
#include "engine/text/utf8.h"
#include "goodies/log.h"

namespace marchbrute::engine::text {

// A line may break on either side of these characters without a space. Hangul syllables are not in
// the ranges, so Korean text breaks at its spaces.
bool IsCjkBreakable(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x2FDF) ||  // CJK radicals
           (cp >= 0x3000 && cp <= 0x303F) ||  // CJK symbols and punctuation
           (cp >= 0x3040 && cp <= 0x30FF) ||  // hiragana, katakana
           (cp >= 0x31F0 && cp <= 0x31FF) ||  // katakana extensions
           (cp >= 0x3400 && cp <= 0x4DBF) ||  // CJK extension A
           (cp >= 0x4E00 && cp <= 0x9FFF) ||  // CJK unified ideographs
           (cp >= 0xF900 && cp <= 0xFAFF) ||  // compatibility ideographs
           (cp >= 0xFF00 && cp <= 0xFFEF) ||  // full-width forms
           (cp >= 0x20000 && cp <= 0x3FFFF);  // supplementary ideographs
}

// Closing punctuation, small kana and repeat marks stay with the character before them. Tokenise
// asks this only where two characters touch; after a space, or when an overlong word is split by
// glyph, the rule does not apply.
bool IsNoLineStart(char32_t cp) {
    static constexpr std::u32string_view kNoStart =
        U")]}>,.!?:;%'"
        U"\"、。，．・：；？！ー～…‥）〕］｝〉》」』】〙〗’”ゝゞヽヾ々〻ぁぃぅぇぉっゃゅょゎゕゖァ"
        U"ィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ％";
    return kNoStart.find(cp) != std::u32string_view::npos;
}

// The counterpart of IsNoLineStart: opening brackets and the listed currency signs stay with what
// follows them.
bool IsNoLineEnd(char32_t cp) {
    static constexpr std::u32string_view kNoEnd = U"([{<（〔［｛〈《「『【〘〖‘“＄￥";
    return kNoEnd.find(cp) != std::u32string_view::npos;
}

namespace {

// The resolved look of an item. FormatIndex shares equal formats through operator==, so a new
// field takes part in that comparison by itself. The fractional size drives gaps, outlines and
// sprite boxes, while the rounded pixelSize selects the font.
struct Format {
    std::uint16_t family = 0;
    std::uint8_t style = kRegular;
    std::uint16_t pixelSize = 16;
    float size = 16;
    Color color = Color::White();
    Color outlineColor = Color::Black();
    int outlinePixels = 0;
    bool uppercase = false;
    bool nobr = false;
    TextAlign align = TextAlign::Left;
    bool operator==(const Format&) const = default;
};

enum class ItemKind { Char, Sprite, Break, Gap, Zwsp };

struct Item {
    Item(ItemKind k, char32_t c, int f) : kind(k), cp(c), format(f) {}
    ItemKind kind = ItemKind::Char;
    char32_t cp = 0;
    int format = 0;
    // Null when the sprite was not found; the item still takes up a square box in the line.
    const Sprite* sprite = nullptr;
    std::string name;
    const InlineGlyph* glyph = nullptr;
    float gap = 0;
};

// The attributes the tags change; styles save and restore the ones they may touch.
struct State {
    float size = 16;
    std::optional<Color> color;
    std::uint16_t family = 0;
    std::optional<Color> outlineColor;
    float outlineEm = 0;
    // Nesting depths rather than flags, so in "<b>a<b>b</b>c</b>" the "c" is still bold.
    int bold = 0;
    int italic = 0;
    int nobr = 0;
    int upper = 0;
    // When set, these win over the depths above: inside a style with bold set to false, a <b> tag
    // has no visible effect.
    std::optional<bool> styleBold;
    std::optional<bool> styleItalic;
    std::optional<bool> styleUpper;
    TextAlign align = TextAlign::Left;
};

struct Tag {
    bool closing = false;
    std::string name;
    std::string value;
    std::map<std::string, std::string, std::less<>> attributes;
};

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through untouched.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Reads a value that may be quoted; advances `at` past it.
std::string ReadValue(std::string_view content, std::size_t& at) {
    if (at < content.size() && (content[at] == '"' || content[at] == '\'')) {
        const char quote = content[at];
        const std::size_t close = content.find(quote, at + 1);
        // A value without its closing quote runs to the end of the tag.
        const std::size_t end = close == std::string_view::npos ? content.size() : close;
        std::string value(content.substr(at + 1, end - at - 1));
        at = close == std::string_view::npos ? content.size() : close + 1;
        return value;
    }
    const std::size_t start = at;
    while (at < content.size() && content[at] != ' ')
        ++at;
    return std::string(content.substr(start, at - start));
}

// Splits the text between the angle brackets: "sprite=icons name=coin" gives the name "sprite",
// the value "icons" and the attribute name = "coin". Names and keys are lowered, but values keep
// their case, so style and sprite names are case-sensitive.
std::optional<Tag> ParseTag(std::string_view content) {
    Tag tag;
    std::size_t at = 0;
    if (!content.empty() && content[0] == '/') {
        tag.closing = true;
        at = 1;
    }
    const std::size_t nameStart = at;
    while (at < content.size() && content[at] != '=' && content[at] != ' ')
        ++at;
    tag.name = Lower(content.substr(nameStart, at - nameStart));
    // Covers "<>" and a "<" followed by a space, which are then shown as ordinary text.
    if (tag.name.empty())
        return std::nullopt;
    if (at < content.size() && content[at] == '=') {
        ++at;
        tag.value = ReadValue(content, at);
    }
    // Each pass consumes at least one character, a stray "=" included, so the loop ends on
    // malformed input too. An empty key is dropped, and a repeated key keeps its last value.
    while (at < content.size()) {
        while (at < content.size() && content[at] == ' ')
            ++at;
        const std::size_t keyStart = at;
        while (at < content.size() && content[at] != '=' && content[at] != ' ')
            ++at;
        std::string key = Lower(content.substr(keyStart, at - keyStart));
        std::string value;
        if (at < content.size() && content[at] == '=') {
            ++at;
            value = ReadValue(content, at);
        }
        if (!key.empty())
            tag.attributes[std::move(key)] = std::move(value);
    }
    return tag;
}

// Accepts a number followed by other text, so "12px" reads as 12. from_chars does not take a
// leading "+", which is why the size tag strips it first.
bool ParseFloat(std::string_view text, float& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc{} && result.ptr != text.data();
}

class Parser {
  public:
    Parser(FontLibrary& fonts, const StyleSheet& styles, SpriteLibrary* sprites,
           const LayoutSettings& settings)
        : fonts_(fonts), styles_(styles), sprites_(sprites), settings_(settings) {
        state_.size = settings.fontSize;
        state_.family = fonts.FamilyId(settings.family);
        state_.bold = settings.bold ? 1 : 0;
        state_.italic = settings.italic ? 1 : 0;
        state_.align = settings.align;
        // Seeding the table also means index 0, the default of items and lines, is valid from the
        // start.
        FormatIndex();  // format 0 is the label's own
    }

    void Parse(std::string_view text) {
        std::size_t at = 0;
        while (at < text.size()) {
            if (text[at] == '<') {
                // The tag ends at the first ">", even one inside quotes.
                const std::size_t close = text.find('>', at + 1);
                if (close != std::string_view::npos) {
                    const auto tag = ParseTag(text.substr(at + 1, close - at - 1));
                    // If the tag is refused, only the "<" is taken as text and scanning goes on
                    // right after it. In "a < b <b>c</b>" the first "<" finds the ">" of "<b>", is
                    // refused for its empty name, and "<b>" is still recognised when the scan
                    // reaches it.
                    if (tag && Apply(*tag)) {
                        at = close + 1;
                        continue;
                    }
                }
            }
            const char32_t cp = DecodeUtf8(text, at);
            // Carriage returns are dropped, so "\r\n" makes one break.
            if (cp == '\r')
                continue;
            if (cp == '\n') {
                Push(Item(ItemKind::Break, 0, FormatIndex()));
            } else if (cp == 0x200B) {
                Push(Item(ItemKind::Zwsp, 0, FormatIndex()));
            } else {
                Push(Item(ItemKind::Char, cp == '\t' ? char32_t{' '} : cp, FormatIndex()));
            }
        }
    }

    std::vector<Item> items;
    std::vector<Format> formats;

  private:
    void Push(Item item) { items.push_back(std::move(item)); }

    // Resolves the current state to a format and returns its index, adding it if no equal one
    // exists. The table only grows and is never reordered, so indexes already stored in items stay
    // valid.
    int FormatIndex() {
        Format f;
        f.family = state_.family;
        const bool bold = state_.styleBold.value_or(state_.bold > 0);
        const bool italic = state_.styleItalic.value_or(state_.italic > 0);
        f.style = static_cast<std::uint8_t>((bold ? kBold : 0) | (italic ? kItalic : 0));
        f.size = std::max(1.0f, state_.size);
        // The upper bound keeps the value well within 16 bits whatever the size tags ask for.
        f.pixelSize = static_cast<std::uint16_t>(std::clamp(std::lround(f.size), 1L, 2000L));
        f.color = state_.color.value_or(Color::White());
        if (state_.outlineColor) {
            f.outlineColor = *state_.outlineColor;
            // The outline scales with the text but is at least one pixel: 0.06 em at size 36 is
            // 2.16 and gives 2, while at size 8 it is 0.48, which rounds to 0 and is raised to 1.
            f.outlinePixels = std::max(1, static_cast<int>(std::lround(state_.outlineEm * f.size)));
        }
        f.uppercase = state_.styleUpper.value_or(state_.upper > 0);
        f.nobr = state_.nobr > 0;
        f.align = state_.align;
        for (std::size_t i = 0; i < formats.size(); ++i)
            if (formats[i] == f)
                return static_cast<int>(i);
        formats.push_back(f);
        return static_cast<int>(formats.size() - 1);
    }

    // Applies a tag; false when the tag is not ours (it is then shown as text).
    bool Apply(const Tag& tag) {
        const std::string& n = tag.name;
        if (n == "b") {
            // The floor at zero keeps a stray closing tag from cancelling a later opening one.
            state_.bold = std::max(0, state_.bold + (tag.closing ? -1 : 1));
        } else if (n == "i") {
            state_.italic = std::max(0, state_.italic + (tag.closing ? -1 : 1));
        } else if (n == "nobr") {
            state_.nobr = std::max(0, state_.nobr + (tag.closing ? -1 : 1));
        } else if (n == "uppercase" || n == "allcaps") {
            state_.upper = std::max(0, state_.upper + (tag.closing ? -1 : 1));
        } else if (n == "size") {
            // Each opening tag pushed the size it replaced, so closing restores that value rather
            // than undoing arithmetic. An unmatched closing tag does nothing and stays hidden.
            if (tag.closing) {
                if (!sizes_.empty()) {
                    state_.size = sizes_.back();
                    sizes_.pop_back();
                }
                return true;
            }
            std::string_view value = tag.value;
            float number = 0;
            // A percentage applies to the current size, so nested tags multiply: 36 with 150%
            // gives 54, and 50% inside that gives 27. The number is parsed before anything is
            // pushed, so a refused tag leaves the state unchanged.
            if (!value.empty() && value.back() == '%') {
                if (!ParseFloat(value.substr(0, value.size() - 1), number))
                    return false;
                sizes_.push_back(state_.size);
                state_.size = state_.size * number / 100.0f;
            } else {
                // A sign makes the number an offset from the current size. Only the "+" is
                // stripped; the "-" stays and makes the number negative. With a scale of 2, "+4"
                // adds 8, "-4" takes off 8 and plain "4" sets the size to 8.
                const bool relative = !value.empty() && (value[0] == '+' || value[0] == '-');
                if (!ParseFloat(relative && value[0] == '+' ? value.substr(1) : value, number))
                    return false;
                sizes_.push_back(state_.size);
                state_.size =
                    relative ? state_.size + number * settings_.scale : number * settings_.scale;
            }
        } else if (n == "color") {
            if (tag.closing) {
                if (!colors_.empty()) {
                    state_.color = colors_.back();
                    colors_.pop_back();
                }
                return true;
            }
            Color color;
            if (!ParseHexColor(tag.value, color))
                return false;
            // The optional itself is saved, so closing the outermost tag goes back to having no
            // colour set, which FormatIndex turns into white.
            colors_.push_back(state_.color);
            state_.color = color;
        } else if (n == "align") {
            if (tag.closing) {
                if (!aligns_.empty()) {
                    state_.align = aligns_.back();
                    aligns_.pop_back();
                }
                return true;
            }
            const std::string value = Lower(tag.value);
            // The alignment belongs to the line as a whole: Layout takes it from the format of the
            // line's first word, so a tag in mid-line first shows on the next line.
            aligns_.push_back(state_.align);
            state_.align = value == "center"  ? TextAlign::Center
                           : value == "right" ? TextAlign::Right
                                              : TextAlign::Left;
        } else if (n == "style") {
            if (tag.closing) {
                if (!styleSaves_.empty()) {
                    // Only what a style can set is restored. The depths of <b>, <i>, <nobr> and
                    // <uppercase> are left as they are, so such a tag opened inside the style
                    // lasts until its own closing tag.
                    const State& saved = styleSaves_.back();
                    state_.size = saved.size;
                    state_.color = saved.color;
                    state_.family = saved.family;
                    state_.outlineColor = saved.outlineColor;
                    state_.outlineEm = saved.outlineEm;
                    state_.styleBold = saved.styleBold;
                    state_.styleItalic = saved.styleItalic;
                    state_.styleUpper = saved.styleUpper;
                    state_.align = saved.align;
                    styleSaves_.pop_back();
                }
                return true;
            }
            const TextStyle* style = styles_.Find(tag.value);
            if (!style) {
                // An unknown style changes nothing; the tag itself never shows.
                return true;
            }
            // A spacer returns before the save below, so it has no closing tag to balance and its
            // other fields are ignored.
            if (style->gap) {
                Item gap(ItemKind::Gap, 0, FormatIndex());
                gap.gap = *style->gap;
                Push(std::move(gap));
                return true;
            }
            // The state must be saved before the first field is changed, or closing would restore
            // the style's own values.
            styleSaves_.push_back(state_);
            if (style->sizePercent)
                state_.size = state_.size * *style->sizePercent / 100.0f;
            if (style->bold)
                state_.styleBold = style->bold;
            if (style->italic)
                state_.styleItalic = style->italic;
            if (style->color)
                state_.color = style->color;
            if (style->family)
                state_.family = fonts_.FamilyId(*style->family);
            // Colour and width go together: without a colour, the outline already in force is
            // kept.
            if (style->outlineColor) {
                state_.outlineColor = style->outlineColor;
                state_.outlineEm = style->outlineWidth;
            }
            if (style->uppercase)
                state_.styleUpper = style->uppercase;
            if (style->align)
                state_.align = *style->align;
        } else if (n == "sprite" && !tag.closing) {
            const auto nameIt = tag.attributes.find("name");
            const std::string name =
                nameIt == tag.attributes.end() ? std::string() : nameIt->second;
            const Sprite* sprite = nullptr;
            const InlineGlyph* glyph = nullptr;
            if (sprites_) {
                if (const SpriteAtlas* atlas =
                        sprites_->Atlas(tag.value.empty() ? "upgrades" : tag.value)) {
                    sprite = atlas->Find(name);
                    glyph = atlas->Glyph(name);
                }
            }
            if (!sprite)
                goodies::Log::Warning("[TextLayouter] No sprite \"{}\" in atlas \"{}\"", name,
                                      tag.value);
            // The item is pushed even when the sprite, its atlas or the whole library is absent,
            // so the text keeps a gap where the picture would be.
            Item item(ItemKind::Sprite, 0, FormatIndex());
            item.sprite = sprite;
            item.name = name;
            item.glyph = sprite ? glyph : nullptr;
            Push(std::move(item));
        } else if (n == "zwsp" && !tag.closing) {
            Push(Item(ItemKind::Zwsp, 0, FormatIndex()));
        } else if (n == "br" && !tag.closing) {
            Push(Item(ItemKind::Break, 0, FormatIndex()));
        } else {
            return false;
        }
        return true;
    }

    FontLibrary& fonts_;
    const StyleSheet& styles_;
    SpriteLibrary* sprites_;
    const LayoutSettings& settings_;
    State state_;
    // Size, colour and alignment each have a stack of their own, so these tags may overlap without
    // strict nesting, as in "<size=20><color=#ff0000>a</size>b</color>".
    std::vector<float> sizes_;
    std::vector<std::optional<Color>> colors_;
    std::vector<TextAlign> aligns_;
    std::vector<State> styleSaves_;
};

// A stretch of text in one format and one font, or a single sprite. Measure fills in the width.
struct Piece {
    bool isSprite = false;
    std::string text;
    FontKey key;
    int format = 0;
    float width = 0;
    const Sprite* sprite = nullptr;
    std::string name;
    const InlineGlyph* glyph = nullptr;
};

// The unit of line breaking: content that stays together, followed by the spaces after it. The two
// widths are kept apart because spaces at the end of a line neither count towards the fit nor get
// drawn.
struct Word {
    std::vector<Piece> content;
    std::vector<Piece> trailing;
    float width = 0;
    float trailingWidth = 0;
    bool nobr = false;
    int format = 0;
    // Code points and sprites in the content; a count of 1 tells Layout that the word cannot be
    // split further.
    int glyphCount = 0;
};

enum class TokenKind { Word, Break, Gap };
struct Token {
    TokenKind kind = TokenKind::Word;
    Word word;
    int format = 0;
    float gap = 0;
};

struct LineWork {
    std::vector<Word> words;
    int format = 0;
    float gapBefore = 0;
};

// Other spaces, such as the no-break space U+00A0, are treated as ordinary characters and stay
// inside a word.
bool IsBreakingSpace(char32_t cp) {
    return cp == ' ' || cp == 0x3000 || cp == 0x2002 || cp == 0x2003 || cp == 0x2009;
}

class Builder {
  public:
    Builder(FontLibrary& fonts, const std::vector<Format>& formats)
        : fonts_(fonts), formats_(formats) {}

    // Collects characters into the current word's content until a space arrives, then collects
    // spaces into its trailing part; the next character or sprite after that starts a new word. "a
    // b" becomes "a" with two trailing spaces, then "b". Spaces at the start of the text form a
    // word with empty content.
    std::vector<Token> Tokenise(const std::vector<Item>& items) {
        std::vector<Token> tokens;
        Word word;
        bool inTrailing = false;
        char32_t previous = 0;  // the last content character of the word, 0 after a sprite
        auto flush = [&] {
            if (!word.content.empty() || !word.trailing.empty()) {
                // Measuring waits until the word is complete, because a piece is shaped as a whole
                // and its width is not the sum of its characters.
                Measure(word);
                tokens.push_back({TokenKind::Word, std::move(word)});
            }
            word = Word{};
            inTrailing = false;
            previous = 0;
        };
        for (const Item& item : items) {
            const Format& format = formats_[static_cast<std::size_t>(item.format)];
            switch (item.kind) {
                case ItemKind::Break:
                    flush();
                    // The format travels with the break, since an empty line has no words to give
                    // it a height or an alignment.
                    tokens.push_back({TokenKind::Break, {}, item.format});
                    break;
                case ItemKind::Gap:
                    flush();
                    tokens.push_back({TokenKind::Gap, {}, item.format, item.gap});
                    break;
                case ItemKind::Zwsp:
                    // A zero-width space ends the word without adding anything to it, except
                    // inside <nobr>.
                    if (!format.nobr)
                        flush();
                    break;
                case ItemKind::Sprite: {
                    // Without spaces in between, a sprite joins the text before it and they never
                    // part at a line break, unless the word is wider than a whole line.
                    if (inTrailing)
                        flush();
                    Start(word, item.format);
                    Piece piece;
                    piece.isSprite = true;
                    piece.sprite = item.sprite;
                    piece.name = item.name;
                    piece.glyph = item.glyph;
                    piece.format = item.format;
                    word.content.push_back(std::move(piece));
                    ++word.glyphCount;
                    // Zero also stops a CJK character right after the sprite from starting a new
                    // word.
                    previous = 0;
                    break;
                }
                case ItemKind::Char: {
                    char32_t cp = item.cp;
                    if (format.uppercase)
                        cp = static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp)));
                    // In <nobr> a space falls through to the content, where it counts in the
                    // word's width.
                    if (IsBreakingSpace(cp) && !format.nobr) {
                        if (word.content.empty() && word.trailing.empty())
                            Start(word, item.format);
                        AddChar(word.trailing, cp, item.format);
                        inTrailing = true;
                        break;
                    }
                    if (inTrailing) {
                        flush();
                    } else if (previous != 0 && !word.content.empty() &&
                               (IsCjkBreakable(previous) || IsCjkBreakable(cp)) &&
                               !IsNoLineStart(cp) && !IsNoLineEnd(previous) &&
                               !(format.nobr &&
                                 formats_[static_cast<std::size_t>(word.format)].nobr)) {
                        // Breaks between touching characters when either is CJK and the
                        // punctuation rules allow it: "中文。" gives "中" and "文。", because the full
                        // stop may not start a line. Inside <nobr> the break is held back only if
                        // the word began there as well.
                        flush();
                    }
                    Start(word, item.format);
                    AddChar(word.content, cp, item.format);
                    ++word.glyphCount;
                    previous = cp;
                    break;
                }
            }
        }
        flush();
        return tokens;
    }

    // Breaks a word into one word per glyph, for a word wider than a whole line.
    std::vector<Word> SplitGlyphs(const Word& word) {
        std::vector<Word> parts;
        // The parts follow the order of the content, and each is measured anew because a glyph
        // alone can have another width than within a shaped run.
        for (const Piece& piece : word.content) {
            if (piece.isSprite) {
                Word part;
                part.format = piece.format;
                part.content.push_back(piece);
                part.glyphCount = 1;
                Measure(part);
                parts.push_back(std::move(part));
                continue;
            }
            std::size_t at = 0;
            while (at < piece.text.size()) {
                const std::size_t start = at;
                // Decoding is done only to move `at`, so the bytes from start to `at` are one
                // whole code point.
                DecodeUtf8(piece.text, at);
                Word part;
                part.format = piece.format;
                // The copy carries over the font and format, so splitting does not change the
                // look.
                Piece glyph = piece;
                glyph.text = piece.text.substr(start, at - start);
                part.content.push_back(std::move(glyph));
                part.glyphCount = 1;
                Measure(part);
                parts.push_back(std::move(part));
            }
        }
        if (!parts.empty()) {
            // The spaces go to the last part, so the next word keeps its distance when it lands on
            // the same line.
            parts.back().trailing = word.trailing;
            parts.back().trailingWidth = word.trailingWidth;
        }
        return parts;
    }

    FontMetrics MetricsOf(const FontKey& key) { return fonts_.Metrics(key); }
    float MeasureText(const FontKey& key, const std::string& text) {
        return static_cast<float>(fonts_.MeasureWidth(key, text));
    }

    // The glyph of an inline sprite, centred on the sprite's box, in bold.
    GlyphRun OverlayRun(const InlineGlyph& glyph, int format, const RectF& box, int line) {
        // The first code point picks the font for the whole text. With an ascent of 30 and a
        // descent of 10 the baseline falls 10 below the middle of the box, so the em box reaches
        // 20 above and 20 below it.
        const Format& f = formats_[static_cast<std::size_t>(format)];
        std::size_t at = 0;
        const char32_t first = DecodeUtf8(glyph.text, at);
        const auto size = static_cast<std::uint16_t>(
            std::max(1L, std::lround(box.h * TextLayouter::kSpriteGlyphSize)));
        const FontKey key{f.family, kBold, fonts_.LinkFor(f.family, kBold, first), size, 0};
        const FontMetrics metrics = fonts_.Metrics(key);
        GlyphRun run;
        run.text = glyph.text;
        run.font = key;
        run.width = static_cast<float>(fonts_.MeasureWidth(key, glyph.text));
        run.x = box.x + (box.w - run.width) * 0.5f;
        run.ascent = metrics.ascent;
        // Ideographs fill the em box: centre the em box (ascent plus descent) on the tile.
        run.baseline =
            box.y + box.h * 0.5f + static_cast<float>(metrics.ascent - metrics.descent) * 0.5f;
        run.color = glyph.ink;
        run.line = line;
        return run;
    }
    // The font for places where no character picks one, namely sprites and lines without content:
    // the first face of the style's chain.
    FontKey PrimaryKey(int format) const {
        const Format& f = formats_[static_cast<std::size_t>(format)];
        return {f.family, f.style, 0, f.pixelSize, 0};
    }

  private:
    void Start(Word& word, int format) {
        // Only the first item of a word decides its format and its nobr flag; later calls change
        // nothing.
        if (word.content.empty() && word.trailing.empty()) {
            word.format = format;
            word.nobr = formats_[static_cast<std::size_t>(format)].nobr;
        }
    }

    void AddChar(std::vector<Piece>& pieces, char32_t cp, int format) {
        const Format& f = formats_[static_cast<std::size_t>(format)];
        // The outline is left at 0 here and travels in the format instead, so outlined and plain
        // text measure alike.
        FontKey key{f.family, f.style, fonts_.LinkFor(f.family, f.style, cp), f.pixelSize, 0};
        // A change of format or of fallback face starts a new piece, since a string can be shaped
        // in only one font. A word mixing scripts can therefore hold several pieces.
        if (pieces.empty() || pieces.back().isSprite || pieces.back().format != format ||
            !(pieces.back().key == key)) {
            Piece piece;
            piece.key = key;
            piece.format = format;
            pieces.push_back(std::move(piece));
        }
        AppendUtf8(pieces.back().text, cp);
    }

    void Measure(Word& word) {
        word.width = 0;
        for (Piece& piece : word.content) {
            piece.width = MeasurePiece(piece);
            word.width += piece.width;
        }
        word.trailingWidth = 0;
        for (Piece& piece : word.trailing) {
            piece.width = MeasurePiece(piece);
            word.trailingWidth += piece.width;
        }
    }

    float MeasurePiece(const Piece& piece) {
        const Format& f = formats_[static_cast<std::size_t>(piece.format)];
        if (piece.isSprite) {
            const float height = f.size * TextLayouter::kSpriteHeight;
            // An absent sprite counts as square. The padding is added on both sides, and Layout
            // subtracts the same amount to get the drawn box back, so the two formulas must change
            // together.
            const float aspect = piece.sprite ? piece.sprite->Aspect() : 1.0f;
            return height * aspect + 2 * f.size * TextLayouter::kSpritePadding;
        }
        return static_cast<float>(fonts_.MeasureWidth(piece.key, piece.text));
    }

    FontLibrary& fonts_;
    const std::vector<Format>& formats_;
};

// The width of a line as it will be drawn: neighbouring pieces in the same font and colour are
// drawn as one shaped string, which can be a little wider than its pieces measured one by one.
class LineMeasure {
  public:
    LineMeasure(Builder& builder, const std::vector<Format>& formats)
        : builder_(&builder), formats_(&formats) {}

    void Add(const std::vector<Piece>& pieces) {
        for (const Piece& piece : pieces)
            AddPiece(closed_, open_, piece);
    }
    // The width once these pieces were added, leaving the line as it is.
    float WidthWith(const std::vector<Piece>& first, const std::vector<Piece>& second) const {
        // Works on copies, so a word can be tried and refused without undoing anything.
        float closed = closed_;
        Run open = open_;
        for (const auto* pieces : {&first, &second})
            for (const Piece& piece : *pieces)
                AddPiece(closed, open, piece);
        return closed + OpenWidth(open);
    }

  private:
    // The last run is still open: its text is measured again as a whole whenever a width is asked
    // for, while finished runs are summed up in closed_.
    struct Run {
        bool active = false;
        FontKey key;
        int format = 0;
        std::string text;
    };
    // Compares only what drawing depends on, so pieces that differ just in alignment or <nobr>
    // still merge. Keep this in step with the merge test in Layout, or lines will be broken for
    // other widths than are drawn.
    bool SameLook(int a, int b) const {
        const Format& x = (*formats_)[static_cast<std::size_t>(a)];
        const Format& y = (*formats_)[static_cast<std::size_t>(b)];
        return x.color == y.color && x.outlinePixels == y.outlinePixels &&
               x.outlineColor == y.outlineColor;
    }
    float OpenWidth(const Run& open) const {
        return open.active ? builder_->MeasureText(open.key, open.text) : 0.0f;
    }
    void AddPiece(float& closed, Run& open, const Piece& piece) const {
        if (open.active && !piece.isSprite && open.key == piece.key &&
            SameLook(open.format, piece.format)) {
            open.text += piece.text;
            return;
        }
        // The run's width is fixed here, once nothing more can join it. A sprite ends the run as
        // well and adds its padded width.
        closed += OpenWidth(open);
        open = Run{};
        if (piece.isSprite) {
            closed += piece.width;
            return;
        }
        open = {true, piece.key, piece.format, piece.text};
    }

    // Pointers rather than references keep the class assignable, which Layout needs to reset the
    // measure for each line.
    Builder* builder_;
    const std::vector<Format>* formats_;
    float closed_ = 0;
    Run open_;
};

}  // namespace

// Rebuilds the line in reading order by x, with each sprite as its name in braces, as in "Cost
// {coin} 5". The glyphs drawn over sprites are left out, and so are spaces at the end.
std::string TextLayout::LineText(int line) const {
    struct Part {
        float x;
        std::string text;
    };
    std::vector<Part> parts;
    for (const auto& run : runs)
        if (run.line == line)
            parts.push_back({run.x, run.text});
    for (const auto& sprite : sprites)
        if (sprite.line == line)
            parts.push_back({sprite.rect.x, "{" + sprite.name + "}"});
    std::stable_sort(parts.begin(), parts.end(),
                     [](const Part& a, const Part& b) { return a.x < b.x; });
    std::string text;
    for (const auto& part : parts)
        text += part.text;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::vector<std::string> TextLayout::LineTexts() const {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < lines.size(); ++i)
        texts.push_back(LineText(static_cast<int>(i)));
    return texts;
}

TextLayout TextLayouter::Layout(std::string_view richText, const LayoutSettings& settings) const {
    Parser parser(fonts_, styles_, sprites_, settings);
    parser.Parse(richText);
    const auto& formats = parser.formats;
    Builder builder(fonts_, formats);
    std::vector<Token> tokens = builder.Tokenise(parser.items);

    // With no limit the width is infinite, so the comparisons below never break or split a line.
    const float maxWidth =
        settings.maxWidth > 0 ? settings.maxWidth : std::numeric_limits<float>::infinity();
    std::vector<LineWork> lines;
    LineWork line;
    // The line's width as it will be drawn, its last word's trailing spaces left out.
    LineMeasure measure(builder, formats);
    float pendingGap = 0;
    bool lineOpen = false;  // a break started a line that must exist even if empty
    // Closes the current line and resets everything kept per line. It also clears lineOpen and the
    // line's format, so a caller that wants to set them must do so afterwards.
    auto commit = [&] {
        line.gapBefore = pendingGap;
        pendingGap = 0;
        lines.push_back(std::move(line));
        line = LineWork{};
        measure = LineMeasure(builder, formats);
        lineOpen = false;
    };
    auto place = [&](Word&& word) {
        if (line.words.empty())
            line.format = word.format;
        // The previous word's trailing spaces count only now that another word follows them.
        if (!line.words.empty())
            measure.Add(line.words.back().trailing);
        measure.Add(word.content);
        line.words.push_back(std::move(word));
    };

    std::vector<Word> pending;
    for (Token& token : tokens) {
        switch (token.kind) {
            case TokenKind::Break:
                // A line without words takes its format, and through it its height and alignment,
                // from the break that ends it.
                if (line.words.empty())
                    line.format = token.format;
                commit();
                line.format = token.format;
                // This gives "a\n" a second, empty line, committed after the loop.
                lineOpen = true;
                break;
            case TokenKind::Gap:
                // An empty line opened by a break just before the spacer is not committed, so the
                // gap takes its place. Gaps in a row add up: 0.5 em at size 36 adds 18 pixels.
                if (!line.words.empty())
                    commit();
                pendingGap += token.gap * formats[static_cast<std::size_t>(token.format)].size;
                lineOpen = false;
                break;
            case TokenKind::Word: {
                pending.clear();
                pending.push_back(std::move(token.word));
                // Goes by index because the list can grow while it is walked, which would
                // invalidate iterators.
                for (std::size_t i = 0; i < pending.size(); ++i) {
                    Word word = std::move(pending[i]);
                    // A word that does not fit goes to a new line first; only if it is too wide
                    // even there is it split below.
                    if (!line.words.empty() &&
                        measure.WidthWith(line.words.back().trailing, word.content) > maxWidth)
                        commit();
                    // A <nobr> word or a single glyph that is too wide is placed anyway and
                    // overflows. The parts of a split word have a glyph count of 1, so they are
                    // never split again.
                    if (line.words.empty() && word.width > maxWidth && !word.nobr &&
                        word.glyphCount > 1) {
                        auto parts = builder.SplitGlyphs(word);
                        // The parts go right after the current position, so they are placed next,
                        // in order, and fill lines by the same test as whole words.
                        pending.insert(pending.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                       std::make_move_iterator(parts.begin()),
                                       std::make_move_iterator(parts.end()));
                        continue;
                    }
                    place(std::move(word));
                }
                break;
            }
        }
    }
    if (!line.words.empty() || lineOpen)
        commit();

    TextLayout layout;
    // Where each line's runs, sprites and overlays begin.
    struct LineRange {
        std::size_t runs, sprites, overlays;
    };
    std::vector<LineRange> ranges;
    float y = 0;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const LineWork& l = lines[li];
        float ascent = 0, descent = 0, lineSkip = 0;
        auto include = [&](const FontMetrics& m) {
            ascent = std::max(ascent, static_cast<float>(m.ascent));
            descent = std::max(descent, static_cast<float>(m.descent));
            lineSkip = std::max(lineSkip, static_cast<float>(m.lineSkip));
        };
        // Stays false for a line that is empty or holds only spaces, which then takes its height
        // from its format.
        bool any = false;
        for (const Word& word : l.words) {
            for (const Piece& piece : word.content) {
                const Format& f = formats[static_cast<std::size_t>(piece.format)];
                if (piece.isSprite) {
                    include(builder.MetricsOf(builder.PrimaryKey(piece.format)));
                    // The box hangs kSpriteDrop below the baseline with the rest above it, so a
                    // tall sprite raises the line and pushes the text down with it.
                    ascent = std::max(ascent, f.size * (kSpriteHeight - kSpriteDrop));
                    descent = std::max(descent, f.size * kSpriteDrop);
                } else {
                    include(builder.MetricsOf(piece.key));
                }
                any = true;
            }
        }
        if (!any)
            include(builder.MetricsOf(builder.PrimaryKey(l.format)));
        const float natural = std::max(lineSkip, ascent + descent);
        const float height = natural * settings.lineSpacing;
        LineBox box;
        box.top = y + l.gapBefore;
        box.height = height;
        // Spare height is shared equally above and below. An ascent of 30, a descent of 10 and a
        // height of 44 leave 4, so the baseline is 32 below the top. A line spacing below 1 can
        // make the spare height negative and let lines overlap.
        box.baseline = box.top + ascent + (height - (ascent + descent)) * 0.5f;
        box.left = 0;  // placed by the alignment once every line's drawn width is known
        // Noted before the line adds anything, so a line's range ends where the next one begins.
        ranges.push_back({layout.runs.size(), layout.sprites.size(), layout.overlayRuns.size()});

        // Counted from the line's own left edge; alignment moves everything afterwards.
        float x = 0;
        const int lineIndex = static_cast<int>(li);
        // A run is drawn as one shaped string, which can come out wider than the sum of its
        // pieces measured one by one (each is rounded to whole pixels). Whatever follows a run
        // starts where the run as drawn ends, so a space before a bold word keeps its width
        // and neighbouring runs never overlap.
        bool lastMerged = false;
        auto settle = [&] {
            // A run of one piece was already measured as a whole. For a merged run with pieces of
            // 20 and 5 that draws 26 wide, x moves on by 1. This has to run before anything else
            // is placed and before the line's width is taken.
            if (!lastMerged)
                return;
            lastMerged = false;
            GlyphRun& last = layout.runs.back();
            const float drawn = builder.MeasureText(last.font, last.text);
            x += drawn - last.width;
            last.width = drawn;
        };
        for (std::size_t wi = 0; wi < l.words.size(); ++wi) {
            const Word& word = l.words[wi];
            auto emit = [&](const Piece& piece) {
                const Format& f = formats[static_cast<std::size_t>(piece.format)];
                if (piece.isSprite) {
                    settle();
                    const float h = f.size * kSpriteHeight;
                    const float w = piece.width - 2 * f.size * kSpritePadding;
                    const RectF spriteBox{x + f.size * kSpritePadding,
                                          box.baseline + f.size * kSpriteDrop - h, w, h};
                    layout.sprites.push_back({piece.sprite, piece.name, spriteBox, lineIndex});
                    if (piece.glyph)
                        layout.overlayRuns.push_back(
                            builder.OverlayRun(*piece.glyph, piece.format, spriteBox, lineIndex));
                } else {
                    GlyphRun run;
                    run.text = piece.text;
                    run.font = piece.key;
                    // A first guess for the merge test; it is set again after settle, which may
                    // move x.
                    run.x = x;
                    run.baseline = box.baseline;
                    run.width = piece.width;
                    run.ascent = builder.MetricsOf(piece.key).ascent;
                    run.color = f.color;
                    run.outlineColor = f.outlineColor;
                    run.outlinePixels = f.outlinePixels;
                    run.line = lineIndex;
                    // Widths are measured without the outline, so the ink can reach past them by
                    // this many pixels; the largest outline in the text is kept.
                    layout.inkPadding = std::max(layout.inkPadding, f.outlinePixels);
                    // Neighbours in the same font and colour are drawn as one string.
                    if (!layout.runs.empty()) {
                        GlyphRun& last = layout.runs.back();
                        // The line test keeps a run from joining the end of the line above, and
                        // the position test keeps apart the texts on either side of a sprite. The
                        // tolerance absorbs floating-point rounding.
                        if (last.line == run.line && last.font == run.font &&
                            last.color == run.color && last.outlinePixels == run.outlinePixels &&
                            last.outlineColor == run.outlineColor &&
                            std::abs(last.x + last.width - run.x) < 0.01f) {
                            last.text += run.text;
                            last.width += run.width;
                            // The summed widths stand until settle replaces them, which keeps the
                            // position test true for the next piece.
                            x += piece.width;
                            lastMerged = true;
                            return;
                        }
                    }
                    settle();
                    run.x = x;
                    layout.runs.push_back(std::move(run));
                }
                x += piece.width;
            };
            for (const Piece& piece : word.content)
                emit(piece);
            // The last word's spaces are not drawn, so they do not push centred or right-aligned
            // text to the left.
            if (wi + 1 < l.words.size())
                for (const Piece& piece : word.trailing)
                    emit(piece);
        }
        settle();
        box.width = x;
        layout.lines.push_back(box);
        y = box.top + box.height;
    }
    // A gap after the last line has no line to precede and is added to the height.
    layout.height = y + pendingGap;

    // Alignment, with the lines' drawn widths.
    layout.width = 0;
    for (const LineBox& box : layout.lines)
        layout.width = std::max(layout.width, box.width);
    // Without a limit, lines are aligned within the widest one.
    const float alignWidth = settings.maxWidth > 0 ? settings.maxWidth : layout.width;
    for (std::size_t li = 0; li < layout.lines.size(); ++li) {
        LineBox& box = layout.lines[li];
        const TextAlign align = formats[static_cast<std::size_t>(lines[li].format)].align;
        box.left = align == TextAlign::Center  ? (alignWidth - box.width) * 0.5f
                   : align == TextAlign::Right ? alignWidth - box.width
                                               : 0.0f;
        if (!std::isfinite(box.left) || box.left == 0)
            continue;
        const LineRange& from = ranges[li];
        // The last line has no successor, so its range ends at the ends of the lists.
        const LineRange to =
            li + 1 < ranges.size()
                ? ranges[li + 1]
                : LineRange{layout.runs.size(), layout.sprites.size(), layout.overlayRuns.size()};
        // Runs, sprites and overlays must move by the same amount, or the glyphs would leave their
        // sprites and LineText would sort the parts wrongly.
        for (std::size_t i = from.runs; i < to.runs; ++i)
            layout.runs[i].x += box.left;
        for (std::size_t i = from.sprites; i < to.sprites; ++i)
            layout.sprites[i].rect.x += box.left;
        for (std::size_t i = from.overlays; i < to.overlays; ++i)
            layout.overlayRuns[i].x += box.left;
    }
    return layout;
}

}  // namespace marchbrute::engine::text
