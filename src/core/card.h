#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/upgrade.h"
#include "goodies/event.h"
#include "goodies/vector2.h"

namespace marchbrute::core {

class Piece;

// A card of the hero's deck: a piece plus the upgrades the card has gained, in gained order and
// without duplicates. Its piece moves along the promotion chain and back, its upgrades grow and
// shrink through the operations below, and nothing else changes it. The card keeps its inline
// picture string (rebuilt on every change) and caches its tooltip until a change marks it dirty.
// The piece is a shared, immutable asset that outlives every card.
//
// Cards are not movable: views subscribe to their events and keep them by address. The rules
// make the hero's cards by copying authored cards, and a copy starts without subscribers.
class Card {
  public:
    // The record written into the run file. `pieceId` is for information only: a restored
    // card starts from the piece of the authored card at the same deck position.
    struct SaveData {
        std::string pieceId;
        std::vector<std::string> upgrades;

        bool operator==(const SaveData&) const = default;
    };

    // An authored card (character decks and shop hands); duplicate upgrades are dropped.
    explicit Card(const Piece& piece, const std::vector<Upgrade>& upgrades = {});
    // A copy with the same piece and upgrades, a dirty tooltip and no subscribers.
    Card(const Card& other);
    Card& operator=(const Card&) = delete;

    const Piece& GetPiece() const { return *piece_; }
    // In the order they were gained.
    const std::vector<Upgrade>& Upgrades() const { return upgrades_; }
    // The card's upgrades in the fixed order every text lists them in.
    std::vector<Upgrade> UpgradesInDisplayOrder() const;
    int UpgradeCount() const { return static_cast<int>(upgrades_.size()); }
    // Asked at every play and by the bots for every card they weigh: inline.
    bool HasUpgrade(Upgrade upgrade) const {
        for (const Upgrade held : upgrades_) {
            if (held == upgrade)
                return true;
        }
        return false;
    }
    bool HasAnyUpgrades() const { return !upgrades_.empty(); }
    // The directions a play of this card splashes its neighbours in, in the board's clockwise
    // order: the diagonals, the orthogonals, both, or none, by its splash upgrades. The lists
    // are the board's own, made once.
    const std::vector<goodies::Vector2Int>& SplashDirections() const;

    // Replaces the piece by the one it promotes to. Callers only promote promotable cards; a
    // card whose piece has no promotion is left as it is and the fault is logged.
    void Promote();
    // Replaces the piece by the one it demotes to, if any. Returns whether it did.
    bool TryDemote();
    // Both do nothing (and raise nothing) when the card already has or lacks the upgrade.
    void GainUpgrade(Upgrade upgrade);
    void LoseUpgrade(Upgrade upgrade);
    // One LostUpgrade per upgrade held, in declaration order (Cantrip first).
    void LoseAllUpgrades();

    // Raised for the card views by the deck operations and the tile views.
    void InvokeDrawn() { Drawn.Raise(); }
    void InvokeDiscarded() { Discarded.Raise(); }
    void InvokeReshuffled() { Reshuffled.Raise(); }

    // The tooltip: the piece's name and description, its promotion or demotion, and every
    // upgrade with its description. Built in the shared outer text builder; stored in the cache.
    std::string BuildTooltip();
    // The cached tooltip, rebuilt first while the cache is dirty.
    const std::string& TooltipText();
    bool IsTooltipDirty() const { return isTooltipDirty; }
    // For changes the card cannot see, such as a new language.

    // The card inside running text: the piece's inline sprite followed by its upgrade icons.
    // Made when it is first read after a change: a card changes far more often in a game
    // without a screen than its text is read.
    const std::string& InlineRepresentation() const {
        if (isInlineRepresentationDirty_) {
            inlineRepresentation_ = MakeInlineRepresentation(false);
            isInlineRepresentationDirty_ = false;
        }
        return inlineRepresentation_;
    }
    // Rebuilds `InlineRepresentation`; with `tinyUpgrades` the icons are drawn smaller.
    void BuildInlineRepresentationString(bool tinyUpgrades);
    // The same text without storing it, for cards that must stay untouched (authored cards).
    std::string MakeInlineRepresentation(bool tinyUpgrades) const;

    SaveData ToSaveData() const;
    // Gains the saved upgrades in their saved order; names that name no upgrade are skipped.
    void RestoreUpgrades(const SaveData& saved);
    // Restores a freshly copied deck from a saved deck list, entry i onto card i. Works on any
    // range of cards or of pointers to cards; extra entries on either side are left alone.
    template <typename Deck>
    static void RestoreDeckByPosition(Deck& deck, const std::vector<SaveData>& saved);

    goodies::OwnedEvent<Card> Drawn;
    goodies::OwnedEvent<Card> Discarded;
    goodies::OwnedEvent<Card> Reshuffled;
    goodies::OwnedEvent<Card> Promoted;
    goodies::OwnedEvent<Card> Demoted;
    goodies::OwnedEvent<Card, Upgrade> GainedUpgrade;
    goodies::OwnedEvent<Card, Upgrade> LostUpgrade;

  private:
    // Every change ends here: the inline picture is made again at normal size when next read,
    // and the tooltip is dirty.
    void Changed();
    static void WarnDeckSizeMismatch(std::size_t deckSize, std::size_t savedSize);
    static Card& Deref(Card& card) { return card; }
    template <typename Pointer>
    static Card& Deref(Pointer& pointer) {
        return *pointer;
    }

    const Piece* piece_;
    std::vector<Upgrade> upgrades_;
    bool isTooltipDirty = true;
    std::string tooltipText;
    mutable std::string inlineRepresentation_;
    mutable bool isInlineRepresentationDirty_ = true;
};

template <typename Deck>
void Card::RestoreDeckByPosition(Deck& deck, const std::vector<SaveData>& saved) {
    std::size_t count = 0;
    for (auto& entry : deck) {
        if (count < saved.size())
            Deref(entry).RestoreUpgrades(saved[count]);
        ++count;
    }
    if (count != saved.size())
        WarnDeckSizeMismatch(count, saved.size());
}

}  // namespace marchbrute::core
