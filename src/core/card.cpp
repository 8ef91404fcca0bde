/*
 * Applies changes to a card and turns its state into tooltip text, an inline picture string and a
 * save record. A change edits the piece or the upgrade list, passes through `Changed`, which only
 * sets two dirty flags, and then raises its event. The texts are rebuilt later, when they are next
 * read, so several changes in a row cost one rebuild. Restoring a save uses the same path as
 * gaining upgrades in play.
 */
#include "core/card.h"

#include <algorithm>

#include "core/board.h"
#include "core/piece.h"
#include "core/strings.h"
#include "goodies/localization.h"
#include "goodies/log.h"
#include "goodies/math_extensions.h"

namespace marchbrute::core {

// `HasUpgrade` looks at the list built so far, so the first occurrence keeps its place: A, B, A
// becomes A, B.
Card::Card(const Piece& piece, const std::vector<Upgrade>& upgrades) : piece_(&piece) {
    for (const auto upgrade : upgrades) {
        if (!HasUpgrade(upgrade))
            upgrades_.push_back(upgrade);
    }
}

// Only these two members are copied; the events and both caches start from their defaults. A new
// field that a copy should carry has to be named here.
Card::Card(const Card& other) : piece_(other.piece_), upgrades_(other.upgrades_) {}

// Filters the fixed order by what the card holds, so a held upgrade absent from
// `UpgradeDisplayOrder` would appear in no text.
std::vector<Upgrade> Card::UpgradesInDisplayOrder() const {
    std::vector<Upgrade> ordered;
    for (const auto upgrade : UpgradeDisplayOrder) {
        if (HasUpgrade(upgrade))
            ordered.push_back(upgrade);
    }
    return ordered;
}

const std::vector<goodies::Vector2Int>& Card::SplashDirections() const {
    // Static because the caller receives a reference, which must outlive this call.
    static const std::vector<goodies::Vector2Int> none;
    const bool diagonal = HasUpgrade(Upgrade::DiagonalSplash);
    const bool orthogonal = HasUpgrade(Upgrade::OrthogonalSplash);
    // Tested first: either single test below would also match a card with both upgrades and lose
    // half its directions.
    if (diagonal && orthogonal)
        return Board::Neighbors();
    if (diagonal)
        return Board::Diagonals();
    if (orthogonal)
        return Board::Orthogonals();
    return none;
}

// Each change updates the card before it raises its event, so that listeners already see the
// new piece, upgrades and inline picture.
void Card::Promote() {
    if (piece_->promotesTo == nullptr) {
        goodies::Log::Error("[Card.Promote] {} has no piece to promote to", piece_->Id());
        return;
    }
    piece_ = piece_->promotesTo;
    Changed();
    Promoted.Raise();
}

// Unlike in `Promote`, a missing target is an ordinary answer here and is not logged.
bool Card::TryDemote() {
    if (piece_->demotesTo == nullptr)
        return false;
    piece_ = piece_->demotesTo;
    Changed();
    Demoted.Raise();
    return true;
}

void Card::GainUpgrade(Upgrade upgrade) {
    if (HasUpgrade(upgrade))
        return;
    upgrades_.push_back(upgrade);
    Changed();
    GainedUpgrade.Raise(upgrade);
}

void Card::LoseUpgrade(Upgrade upgrade) {
    const auto it = std::find(upgrades_.begin(), upgrades_.end(), upgrade);
    if (it == upgrades_.end())
        return;
    // Erasing keeps the gained order of the rest: A, B, C without B is A, C.
    upgrades_.erase(it);
    Changed();
    LostUpgrade.Raise(upgrade);
}

void Card::LoseAllUpgrades() {
    // Walks the enum rather than `upgrades_`, because `LoseUpgrade` erases from that list and
    // would invalidate a loop over it.
    for (const auto upgrade : goodies::Utilities::EnumValues<Upgrade>())
        LoseUpgrade(upgrade);
}

void Card::Changed() {
    isInlineRepresentationDirty_ = true;
    isTooltipDirty = true;
}

std::string Card::BuildTooltip() {
    auto& localization = goodies::Localization::Instance();
    TextBuilder builder;
    builder << Strings::StyleH1 << piece_->DisplayName() << Strings::StyleEnd << '\n';
    builder << piece_->Description();

    // Promotion wins when a piece has both links, so a piece in the middle of a chain mentions
    // only its promotion. The text key below repeats this test to match.
    const Piece* other = piece_->promotesTo ? piece_->promotesTo : piece_->demotesTo;
    if (other != nullptr) {
        builder << Strings::Spacer;
        std::string token(Strings::ZeroWidthSpace);
        token += other->InlineSprite;
        token += Strings::SpaceIfApplicable();
        token += other->DisplayName();
        builder << localization.Get(piece_->promotesTo ? "Piece/Promotes" : "Piece/Demotes",
                                    {{"PIECE", token}});
    }

    for (const auto upgrade : UpgradesInDisplayOrder()) {
        const std::string key = "Upgrade/" + std::string(UpgradeName(upgrade));
        builder << Strings::Spacer << Strings::StyleH2 << Strings::InlineIconByUpgrade(upgrade)
                << Strings::SpaceIfApplicable() << localization.Get(key) << Strings::StyleEnd
                << '\n';
        builder << localization.Get(key + "Description");
    }

    tooltipText = builder.ToString();
    isTooltipDirty = false;
    return tooltipText;
}

const std::string& Card::TooltipText() {
    if (isTooltipDirty)
        BuildTooltip();
    return tooltipText;
}

void Card::BuildInlineRepresentationString(bool tinyUpgrades) {
    inlineRepresentation_ = MakeInlineRepresentation(tinyUpgrades);
    // Clearing the flag keeps the next read from replacing a tiny version; the next change brings
    // back normal size.
    isInlineRepresentationDirty_ = false;
}

std::string Card::MakeInlineRepresentation(bool tinyUpgrades) const {
    TextBuilder builder;
    builder << piece_->InlineSprite;
    const auto ordered = UpgradesInDisplayOrder();
    // Without upgrades there is nothing to shrink, so no empty size tags are written.
    const bool shrink = tinyUpgrades && !ordered.empty();
    if (shrink)
        builder << "<size=66%>";
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        if (i > 0)
            builder << ' ';
        builder << Strings::InlineIconByUpgrade(ordered[i]);
    }
    if (shrink)
        builder << "</size>";
    return builder.ToString();
}

Card::SaveData Card::ToSaveData() const {
    SaveData data{piece_->Id(), {}};
    // Saved in gained order, not display order, so that restoring repeats it.
    for (const auto upgrade : upgrades_)
        data.upgrades.emplace_back(UpgradeName(upgrade));
    return data;
}

void Card::RestoreUpgrades(const SaveData& saved) {
    for (const auto& name : saved.upgrades) {
        if (const auto upgrade = UpgradeFromName(name)) {
            // Adds to what the card already holds: an upgrade it has is skipped, a new one raises
            // `GainedUpgrade`.
            GainUpgrade(*upgrade);
        } else {
            goodies::Log::Warning("[Card.RestoreUpgrades] Skipped the unknown upgrade \"{}\"",
                                  name);
        }
    }
}

// Called after the loop, when the matching pairs are already restored: with 10 cards and 8
// entries, cards 0 to 7 are done.
void Card::WarnDeckSizeMismatch(std::size_t deckSize, std::size_t savedSize) {
    goodies::Log::Warning(
        "[Card.RestoreDeckByPosition] The saved deck list has {} cards and the deck {}; the "
        "cards without a counterpart keep their upgrades",
        savedSize, deckSize);
}

}  // namespace marchbrute::core
