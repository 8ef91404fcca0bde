#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/piece_move.h"
#include "core/piece_move_sequence.h"
#include "goodies/vector2.h"

namespace marchbrute::core {

class Board;

// Which game a piece comes from. The card views tint shogi pieces.
enum class GameType : std::int32_t { Chess = 0, Shogi = 1 };

// A chess or shogi piece kind: the data asset behind every card. It owns its move list and
// names the pieces it promotes and demotes to (a piece with `demotesTo` is a promoted piece).
// Pieces are loaded once at start-up, shared by const pointer and never changed by the rules;
// only authoring aids such as GenerateGhostMoves rewrite them.
class Piece {
  public:
    // The id of the ward unit, which every move may hit and no ray stops at.
    static constexpr std::string_view wardId = "EnemyType/Ward";
    static constexpr std::string_view IdPrefix = "Piece/";

    // `assetName` is the name after the kind ("ChessKnight" for "Piece/ChessKnight").
    explicit Piece(std::string_view assetName)
        : id_(std::string(IdPrefix) + std::string(assetName)) {}

    std::string largeSprite;
    std::string smallSprite;
    const Piece* promotesTo = nullptr;
    const Piece* demotesTo = nullptr;
    std::vector<PieceMove> moves;
    // The rich-text sprite tag that draws the piece inside running text.
    std::string InlineSprite;
    GameType gameType = GameType::Chess;

    const std::string& Id() const { return id_; }
    std::string_view AssetName() const { return std::string_view(id_).substr(IdPrefix.size()); }
    // The phrases of keys `Id` and `Id` + "Description" in the current language.
    std::string DisplayName() const;
    std::string Description() const;

    // The squares a hero standing on `start` may play this piece to, generated lazily from the
    // board as it is when the sequence is walked. A square reached by two moves comes out twice.
    PieceMoveSequence PossibleMoves(const Board& board, goodies::Vector2Int start) const {
        return PieceMoveSequence(board, moves, start);
    }

    // Authoring aid: replaces the moves by the 80 move-only single steps that reach every square
    // of a 5 by 5 board from any square, attacking nothing.
    void GenerateGhostMoves();

  private:
    std::string id_;
};

}  // namespace marchbrute::core
