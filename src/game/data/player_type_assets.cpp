/*
 * Reads authored character data into PlayerType objects, checks it, and puts the loaded characters
 * in the game's order. PlayerTypeAssetKind hands the parse and validate steps to the asset
 * database. Parsing fills the plain fields at once, but the card lists are filled by callbacks as
 * pieces are resolved, so validation has to come after those callbacks. Bad values are reported as
 * faults on the reader and reading goes on, so one pass can report several.
 */
#include "game/data/player_type_assets.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "core/card.h"
#include "core/piece.h"
#include "core/player_type.h"
#include "game/game.h"

namespace marchbrute {

namespace {

using core::Card;
using core::Piece;
using core::PlayerRule;
using core::PlayerType;
using core::Upgrade;

// The cards of one authored list, collected while their pieces are resolved. A card needs its
// piece to exist, so the list is built once the last piece has come in; a list with an unknown
// piece is never built, and the load fails on that piece anyway.
struct PendingCards {
    // Points at a member of the PlayerType being parsed, so that object has to live until the last
    // callback has run. Moving the unique_ptr that owns it does not change its address.
    std::vector<Card>* list = nullptr;
    std::vector<const Piece*> pieces;
    std::vector<std::vector<Upgrade>> upgrades;
    std::size_t missing = 0;

    // Has to be called once for each index, in any order: a second call for the same index would
    // end the count while another piece is still null. With three cards resolved in the order 2,
    // 0, 1, the count goes 3, 2, 1, 0 and the third call builds cards 0, 1, 2 in authored order.
    void Resolved(std::size_t index, const Piece& piece) {
        pieces[index] = &piece;
        if (--missing > 0)
            return;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            list->emplace_back(*pieces[i], upgrades[i]);
    }
};

// A bad entry is faulted and skipped while the rest are still read: "Shield", "Shield", "Cantrip"
// gives Shield and Cantrip with one fault.
std::vector<Upgrade> ReadUpgrades(AssetReader& reader, std::string_view key) {
    std::vector<Upgrade> upgrades;
    for (auto& entry : reader.OptionalArray(key)) {
        const std::string name = entry.AsString();
        const auto upgrade = core::UpgradeFromName(name);
        if (!upgrade) {
            if (!name.empty()) {
                entry.Fault(
                    fmt::format("\"{}\" is not an upgrade: expected one of \"Cantrip\", "
                                "\"Shield\", \"DiagonalSplash\", \"OrthogonalSplash\", "
                                "\"Purify\"",
                                name));
            }
            continue;
        }
        if (std::find(upgrades.begin(), upgrades.end(), *upgrade) != upgrades.end()) {
            entry.Fault(fmt::format("\"{}\" is listed twice", name));
            continue;
        }
        upgrades.push_back(*upgrade);
    }
    return upgrades;
}

// A card is a piece id ("Piece/ChessKnight"), or an object naming the piece and the upgrades
// the card starts with.
void ReadCards(AssetReader& reader, std::string_view key, std::vector<Card>& list) {
    auto entries = reader.Array(key);
    // Shared by the callbacks, which can outlive this call; the last one destroyed frees it. An
    // empty array makes no callbacks, so the list then stays as it was.
    auto pending = std::make_shared<PendingCards>();
    pending->list = &list;
    pending->pieces.resize(entries.size(), nullptr);
    pending->upgrades.resize(entries.size());
    pending->missing = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto resolved = std::function<void(const Piece&)>(
            [pending, i](const Piece& piece) { pending->Resolved(i, piece); });
        if (entries[i].IsObject()) {
            // The upgrades are stored after the piece is asked for, so the callback must not run
            // inside this call: for the last missing piece it would build the card without its
            // upgrades.
            entries[i].Reference<Piece>("piece", std::move(resolved), true);
            pending->upgrades[i] = ReadUpgrades(entries[i], "upgrades");
        } else {
            entries[i].AsReference<Piece>(std::move(resolved));
        }
    }
}

PlayerRule ReadRules(AssetReader& reader) {
    PlayerRule rules = PlayerRule::None;
    for (auto& entry : reader.OptionalArray("rules")) {
        const std::string name = entry.AsString();
        const auto rule = core::PlayerRuleFromName(name);
        if (!rule) {
            if (!name.empty()) {
                std::string known;
                for (const auto& [ruleName, value] : core::PlayerRuleNames)
                    known += fmt::format("{}\"{}\"", known.empty() ? "" : ", ", ruleName);
                entry.Fault(
                    fmt::format("\"{}\" is not a character rule: expected one of {}", name, known));
            }
            continue;
        }
        const auto bits = static_cast<std::uint32_t>(*rule);
        // The test finds repeats by their bits, so it relies on no two rules sharing one. No
        // continue is needed after the fault, as adding the same bits again changes nothing.
        if ((static_cast<std::uint32_t>(rules) & bits) != 0)
            entry.Fault(fmt::format("\"{}\" is listed twice", name));
        rules |= *rule;
    }
    return rules;
}

// An audio id in braced text form: {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}, hexadecimal digits.
bool IsAudioId(std::string_view text) {
    // A dot stands for one hexadecimal digit in either case; the other characters must match
    // exactly, 38 in all.
    constexpr std::string_view shape = "{........-....-....-....-............}";
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        // isxdigit is undefined for most negative values, which a plain char can hold for
        // non-ASCII text, hence the cast.
        const bool ok = shape[i] == '.' ? std::isxdigit(static_cast<unsigned char>(text[i])) != 0
                                        : text[i] == shape[i];
        if (!ok)
            return false;
    }
    return true;
}

// An empty id, the default for a missing key, skips the shape check. A malformed one is faulted
// but still returned.
std::string ReadAudioId(AssetReader& reader, std::string_view key) {
    std::string id = reader.String(key, "");
    if (!id.empty() && !IsAudioId(id)) {
        reader.Fault(key, fmt::format("\"{}\" is not an audio id such as "
                                      "\"{{9766a596-b301-4f94-8248-ecb9ca62aa05}}\"",
                                      id));
    }
    return id;
}

std::unique_ptr<PlayerType> ParsePlayerType(std::string_view name, AssetReader& reader) {
    auto type = std::make_unique<PlayerType>(name);
    type->rules = ReadRules(reader);
    type->ViewTemplate = reader.String("viewTemplate");
    type->deadSprite = reader.String("deadSprite");
    type->deadEyesSprite = reader.String("deadEyesSprite");
    ReadCards(reader, "decklist", type->Decklist);
    type->UpgradePool = ReadUpgrades(reader, "upgradePool");
    ReadCards(reader, "shoppingHand", type->ShoppingHand);
    type->Lives = reader.Int("lives", 1, 99);
    type->HandSize = reader.Int("handSize", 1, MaxHandSize);
    type->Moves = reader.Int("moves", 1, 9);
    type->SfxIntro = ReadAudioId(reader, "sfxIntro");
    type->SfxDamage = ReadAudioId(reader, "sfxDamage");
    return type;
}

// Holds the rules that span two fields. With a hand size of 5, a deck list of 4 cards is faulted
// and one of 5 passes.
void ValidatePlayerType(const PlayerType& type, AssetReader& reader) {
    // The draw pile and the discard pile together hold the deck list minus the hand, and a
    // hand is drawn whole: a shorter deck list would run dry.
    if (type.Decklist.size() < static_cast<std::size_t>(type.HandSize)) {
        reader.Fault("decklist", fmt::format("{} cards are fewer than the hand size of {}",
                                             type.Decklist.size(), type.HandSize));
    }
    // The berserker's charges give and take every cantrip of the hand, bought ones too.
    if (type.HasRule(PlayerRule::BerserkerCharges) && type.UpgradePoolContains(Upgrade::Cantrip)) {
        reader.Fault(
            "upgradePool",
            "a character with \"BerserkerCharges\" cannot be sold \"Cantrip\": its charges "
            "would take bought cantrips away");
    }
}

}  // namespace

std::vector<const PlayerType*> PlayerTypesInGameOrder(const AssetDatabase& database) {
    std::vector<const PlayerType*> ordered;
    // Skips null and characters already listed, so the three passes below may overlap. If the
    // database holds C, A and the default, and A is unlockable, the result is the default, A, C.
    const auto add = [&](const PlayerType* type) {
        if (type != nullptr && std::find(ordered.begin(), ordered.end(), type) == ordered.end())
            ordered.push_back(type);
    };
    add(database.Find<PlayerType>(Game::DefaultPlayerTypeId));
    for (const auto id : Game::UnlockableCharacterIds)
        add(database.Find<PlayerType>(id));
    for (const PlayerType* type : database.All<PlayerType>())
        add(type);
    return ordered;
}

AssetKind<PlayerType> PlayerTypeAssetKind() {
    AssetKind<PlayerType> kind;
    kind.name = "PlayerType";
    kind.folder = "characters";
    kind.parse = ParsePlayerType;
    kind.validate = ValidatePlayerType;
    // An id X gives the phrases X, XFlavor and XRules.
    kind.phrases = [](const PlayerType& type) {
        return std::vector<std::string>{type.Id(), type.Id() + "Flavor", type.Id() + "Rules"};
    };
    kind.requiredIds = {"PlayerType/Marchbrute"};
    return kind;
}

}  // namespace marchbrute
