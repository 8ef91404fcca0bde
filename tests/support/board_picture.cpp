/*
 * Turns five-line text pictures into a live board and draws a board back as text. The constructor
 * and Marked read pictures through the same two helpers, one checking the shape and one flipping
 * the rows so that y grows upward. Place and Remove keep the tile's unit and the owning list
 * units_ in step. Draw reads the board rather than the picture it came from, so later changes
 * show.
 */
#include "support/board_picture.h"

#include <algorithm>
#include <stdexcept>

#include "core/tile.h"

namespace marchbrute::fakes {

namespace {

// The rows of a picture without spaces, checked to be 5 by 5.
std::vector<std::string> Squares(const std::vector<std::string_view>& rows) {
    if (rows.size() != BoardPicture::Size)
        throw std::invalid_argument("A board picture has 5 rows");
    std::vector<std::string> squares;
    for (const auto row : rows) {
        std::string line;
        for (const char c : row) {
            if (c != ' ')
                line += c;
        }
        if (line.size() != BoardPicture::Size)
            throw std::invalid_argument("A board picture row has 5 squares: \"" + std::string(row) +
                                        "\"");
        squares.push_back(line);
    }
    return squares;
}

// Row 0 of a picture is the top of the board.
char SymbolAt(const std::vector<std::string>& squares, int x, int y) {
    // With Size 5, y = 4 reads row 0 and y = 0 reads row 4.
    return squares[static_cast<std::size_t>(BoardPicture::Size - 1 - y)]
                  [static_cast<std::size_t>(x)];
}

}  // namespace

BoardPicture::BoardPicture(const std::vector<std::string_view>& rows)
    : game_(clock_), board_(std::make_unique<core::Board>(game_, Size, Size)) {
    const auto squares = Squares(rows);
    for (int x = 0; x < Size; ++x) {
        for (int y = 0; y < Size; ++y) {
            const char symbol = SymbolAt(squares, x, y);
            // A '*' places nothing, so one picture can both set up the board and list the expected
            // squares for Marked.
            if (symbol == '.' || symbol == '*')
                continue;
            Place({x, y}, symbol);
            // Recorded only here: a later Place or Remove does not change what Hero() returns.
            if (symbol == 'H')
                hero_ = {x, y};
        }
    }
}

BoardPicture::~BoardPicture() = default;

PictureUnit& BoardPicture::Place(goodies::Vector2Int square, char symbol) {
    std::string id;
    bool isVulnerable = true;
    switch (symbol) {
        case 'H':
            id = "PlayerType/Marchbrute";
            break;
        case 'E':
        case 'e':
            id = "EnemyType/Rat";
            isVulnerable = symbol == 'E';
            break;
        case 'W':
        case 'w':
            id = "EnemyType/Ward";
            isVulnerable = symbol == 'W';
            break;
        case 'S':
        case 's':
            // The id stays empty, which is how Draw recognises a shop item.
            isVulnerable = symbol == 'S';
            break;
        default:
            throw std::invalid_argument(std::string("Unknown board picture symbol '") + symbol +
                                        "'");
    }
    // An unknown symbol has thrown by now, so a bad call leaves the square's old unit in place.
    Remove(square);
    units_.push_back(std::make_unique<PictureUnit>(game_, id, isVulnerable));
    units_.back()->Place((*board_)[square]);
    // The list holds pointers, so this reference survives further growth of units_, but not the
    // removal of this unit.
    return *units_.back();
}

void BoardPicture::Remove(goodies::Vector2Int square) {
    auto& tile = (*board_)[square];
    if (core::Unit* unit = tile.GetUnit()) {
        // The unit leaves its tile before the erase destroys it; otherwise the tile would be left
        // with a dangling pointer.
        tile.GetExited(*unit);
        std::erase_if(units_, [unit](const auto& owned) { return owned.get() == unit; });
    }
}

std::vector<goodies::Vector2Int> BoardPicture::Marked(const std::vector<std::string_view>& rows,
                                                      std::string_view symbols) {
    const auto squares = Squares(rows);
    std::vector<goodies::Vector2Int> marked;
    for (int x = 0; x < Size; ++x) {
        for (int y = 0; y < Size; ++y) {
            // The given symbols replace the default '*' instead of adding to it: "E" skips '*'
            // squares, "*E" takes both.
            if (symbols.find(SymbolAt(squares, x, y)) != std::string_view::npos)
                marked.push_back({x, y});
        }
    }
    return marked;
}

std::string BoardPicture::Draw(const std::vector<goodies::Vector2Int>& marked) const {
    std::string text;
    for (int y = Size - 1; y >= 0; --y) {
        for (int x = 0; x < Size; ++x) {
            const bool isMarked =
                std::find(marked.begin(), marked.end(), goodies::Vector2Int{x, y}) != marked.end();
            const core::Unit* unit = (*board_)[goodies::Vector2Int{x, y}].GetUnit();
            char symbol = '.';
            if (unit != nullptr) {
                const auto id = unit->Id();
                if (id.starts_with("PlayerType/"))
                    symbol = 'H';
                else if (id == "EnemyType/Ward")
                    symbol = 'W';
                else if (id.empty())
                    symbol = 'S';
                else
                    symbol = 'E';
                if (!unit->IsVulnerable)
                    symbol = static_cast<char>(symbol - 'A' + 'a');
            }
            // A mark hides which unit stands there, and Place rejects '#', so such a drawing
            // cannot be read back as a board.
            text += isMarked ? (unit != nullptr ? '#' : '*') : symbol;
        }
        text += '\n';
    }
    return text;
}

}  // namespace marchbrute::fakes
