/*
 * Reads chess and shogi pieces from JSON: their sprites, their moves and the links that promote
 * one piece to another and back. Each file is checked on its own while it is parsed. The links are
 * only filled in later, so validation follows them afterwards and checks that they pair up and
 * come to an end. Faults are reported through the reader and never stop the parse, so a piece
 * comes back even from a bad file.
 */
#include "game/data/piece_assets.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "core/piece.h"

namespace marchbrute {

namespace {

using core::GameType;
using core::Piece;
using core::PieceMove;

// The name has to be free of the characters that delimit a sprite tag: "chess-knight" passes,
// "<chess-knight>" does not.
bool IsPieceSpriteName(std::string_view name) {
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '<' || c == '>';
    });
}

// One rich-text sprite tag and nothing else, so the piece can stand inside any sentence.
bool IsInlineSpriteTag(std::string_view tag) {
    // The counts close the gap the two end checks leave: "<sprite=1> and <sprite=2>" starts and
    // ends correctly but has two opening brackets, so it is refused.
    return tag.starts_with("<sprite") && tag.ends_with(">") &&
           std::count(tag.begin(), tag.end(), '<') == 1 &&
           std::count(tag.begin(), tag.end(), '>') == 1;
}

// A move is returned even after a fault, with whatever could be read, so that the remaining moves
// of the piece are still checked.
PieceMove ReadMove(AssetReader& reader) {
    PieceMove move;
    move.isAttack = reader.Bool("isAttack", true);
    move.isMove = reader.Bool("isMove", true);
    move.isRepeatable = reader.Bool("isRepeatable", false);
    if (!move.isAttack && !move.isMove)
        reader.Fault("a move with neither \"isAttack\" nor \"isMove\" can never be played");
    const auto direction = reader.GridPosition("direction");
    // GridPosition has already reported the missing or malformed pair. Going on would judge a
    // direction nobody wrote and add a misleading second fault.
    if (!direction)
        return move;
    move.direction = *direction;
    // The limit holds for each axis separately, so a diagonal step may use the full MaxPieceStep
    // on both. Zero is tested first because it would pass the range test.
    if (move.direction == goodies::Vector2Int::Zero()) {
        reader.Fault("direction", "a move must leave the hero's square; [0, 0] goes nowhere");
    } else if (std::abs(move.direction.x) > MaxPieceStep ||
               std::abs(move.direction.y) > MaxPieceStep) {
        reader.Fault("direction",
                     fmt::format("[{}, {}] never lands on the board: each step is at most {} "
                                 "squares along each axis",
                                 move.direction.x, move.direction.y, MaxPieceStep));
    }
    return move;
}

std::unique_ptr<Piece> ParsePiece(std::string_view name, AssetReader& reader) {
    auto piece = std::make_unique<Piece>(name);
    piece->gameType =
        reader.Enum<GameType>("gameType", {{"Chess", GameType::Chess}, {"Shogi", GameType::Shogi}});

    // The pairs hold pointers to the piece's own strings, so one loop body both fills and checks
    // the two sprites.
    for (const auto& [key, sprite] : {std::pair{"largeSprite", &piece->largeSprite},
                                      std::pair{"smallSprite", &piece->smallSprite}}) {
        *sprite = reader.String(key);
        // A missing field has been reported by String already; the check is only for a name that
        // was actually given.
        if (reader.Has(key) && !IsPieceSpriteName(*sprite))
            reader.Fault(key, fmt::format("\"{}\" is not a sprite name", *sprite));
    }
    piece->InlineSprite = reader.String("inlineSprite");
    if (reader.Has("inlineSprite") && !IsInlineSpriteTag(piece->InlineSprite)) {
        reader.Fault("inlineSprite",
                     "expected one sprite tag such as <sprite=\"pieces\" name=\"chess-knight\">");
    }

    reader.Reference<Piece>("promotesTo", piece->promotesTo, false);
    reader.Reference<Piece>("demotesTo", piece->demotesTo, false);

    for (auto& entry : reader.Array("moves")) {
        if (!entry.IsObject()) {
            entry.Fault("expected a move such as {\"direction\": [1, 2]}");
            continue;
        }
        const auto move = ReadMove(entry);
        // The new move is compared with those already stored, so the fault lands on the later
        // entry. The repeated move is still added to the list.
        if (std::find(piece->moves.begin(), piece->moves.end(), move) != piece->moves.end()) {
            entry.Fault(fmt::format("the same move [{}, {}] is listed twice", move.direction.x,
                                    move.direction.y));
        }
        piece->moves.push_back(move);
    }
    return piece;
}

// A promotion lasts until the card is played, when it demotes back: so every promotion link
// must be answered by a demotion link, and promoting must come to an end.
void ValidatePiece(const Piece& piece, AssetReader& reader) {
    // Self-links get their own message and are left out of the pairing checks below, so one
    // mistake is not reported again as a missing partner.
    if (piece.promotesTo == &piece)
        reader.Fault("promotesTo", "a piece cannot promote to itself");
    if (piece.demotesTo == &piece)
        reader.Fault("demotesTo", "a piece cannot demote to itself");
    // If A promotes to B and B has no "demotesTo", the fault is reported on A with "not set". The
    // mirrored check below catches the link that exists only on B's side.
    if (piece.promotesTo != nullptr && piece.promotesTo != &piece &&
        piece.promotesTo->demotesTo != &piece) {
        reader.Fault("promotesTo",
                     fmt::format("{} must demote back to {} (its \"demotesTo\" is {})",
                                 piece.promotesTo->Id(), piece.Id(),
                                 piece.promotesTo->demotesTo ? piece.promotesTo->demotesTo->Id()
                                                             : std::string("not set")));
    }
    if (piece.demotesTo != nullptr && piece.demotesTo != &piece &&
        piece.demotesTo->promotesTo != &piece) {
        reader.Fault("demotesTo",
                     fmt::format("{} must promote to {} (its \"promotesTo\" is {})",
                                 piece.demotesTo->Id(), piece.Id(),
                                 piece.demotesTo->promotesTo ? piece.demotesTo->promotesTo->Id()
                                                             : std::string("not set")));
    }
    // A chain that comes back to a piece it passed would promote a card forever.
    std::vector<const Piece*> chain{&piece};
    // The walk ends because each round either stops or adds a piece not seen before. With A to B
    // to C to B, validating A meets B again and stops silently, as A is not on the loop;
    // validating B and C reports it on each of them.
    for (const Piece* next = piece.promotesTo; next != nullptr; next = next->promotesTo) {
        if (std::find(chain.begin(), chain.end(), next) != chain.end()) {
            // A direct self-promotion also arrives here, in the first round, but has been reported
            // above.
            if (next == &piece && piece.promotesTo != &piece)
                reader.Fault("promotesTo", "the promotion chain comes back to this piece");
            break;
        }
        chain.push_back(next);
    }
}

}  // namespace

// Parsing and validation share no state of their own here, so plain functions are enough.
// Validation reads the promotion links of neighbouring pieces too, so it must run after the
// references of all pieces are resolved.
AssetKind<Piece> PieceAssetKind() {
    AssetKind<Piece> kind;
    kind.name = "Piece";
    kind.folder = "pieces";
    kind.parse = ParsePiece;
    kind.validate = ValidatePiece;
    kind.phrases = [](const Piece& piece) {
        return std::vector<std::string>{piece.Id(), piece.Id() + "Description"};
    };
    kind.sharedPhrases = {"Piece/Promotes", "Piece/Demotes"};
    kind.requiredIds = {"Piece/ChessKnight"};
    return kind;
}

}  // namespace marchbrute
