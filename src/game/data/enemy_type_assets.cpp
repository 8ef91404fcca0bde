/*
 * Turns one enemy JSON document into an EnemyType and checks the result. Parsing reads the plain
 * fields at once, while fields that name other assets are filled by callbacks once their ids are
 * resolved. Checks that need the resolved objects wait for validation. A map of late faults,
 * shared by the parse and validate callbacks, carries what the trigger lists find in between.
 * Faults go to the reader instead of being thrown, so parsing carries on and returns a type even
 * for a bad file.
 */
#include "game/data/enemy_type_assets.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "core/enemy_type.h"
#include "core/movement_rule.h"
#include "core/target_pattern.h"
#include "core/traits/continuous_trait.h"
#include "core/traits/nimble.h"
#include "core/traits/spawn.h"
#include "core/traits/trait.h"
#include "core/traits/trigger_spark.h"
#include "core/traits/trigger_trait.h"
#include "core/traits/webweaver.h"

namespace marchbrute {

namespace {

using core::EnemyAffinity;
using core::EnemyType;
using core::SplashType;
using core::Trait;
using core::TriggerTrait;

// More steps than this would cross the board and back in one turn.
constexpr int MaxMovementSteps = 8;
constexpr float MaxManaCost = 1000.0f;

// Faults that can only be seen once references are resolved (a trait of the wrong class in a
// trigger list), kept per type until the type is validated.
struct LateFault {
    // An owned copy, because the fault outlives the call that was given the field name as a view.
    std::string key;
    std::string message;
};
using LateFaults = std::map<const EnemyType*, std::vector<LateFault>>;

// Whitespace, quotes and angle brackets are refused: "goblin-king" passes, "goblin king" and the
// empty name do not. The cast to unsigned char is needed because std::isspace is undefined for
// negative char values, which bytes of non-ASCII text can have.
bool IsSpriteName(std::string_view name) {
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '<' || c == '>';
    });
}

// True for the empty text as well, since all_of holds for an empty range. The death sound relies
// on this to accept an empty id as silence.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

// A sound event id in braced text form: {8-4-4-4-12 hexadecimal digits}.
bool IsBracedGuid(std::string_view text) {
    // Each x stands for one hexadecimal digit in either case; braces and hyphens must match
    // exactly. The whole shape is 38 characters long.
    constexpr std::string_view shape = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
    // This must come before the loop, which indexes the text by positions of the shape.
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool ok = shape[i] == 'x' ? std::isxdigit(static_cast<unsigned char>(text[i])) != 0
                                        : text[i] == shape[i];
        if (!ok)
            return false;
    }
    return true;
}

// A flag set authored as a list of names: ["Blood", "Sparks"].
template <typename E>
E ReadFlags(AssetReader& reader, std::string_view key, E fallback,
            std::initializer_list<std::pair<std::string_view, E>> names) {
    // An absent field and an empty list differ: without "splash" an enemy gets the fallback Blood,
    // while "splash": [] reaches the loop, adds no bits and yields a value of 0.
    if (!reader.Has(key))
        return fallback;
    std::int32_t bits = 0;
    for (auto& element : reader.OptionalArray(key)) {
        const std::string name = element.AsString();
        const auto it = std::find_if(names.begin(), names.end(),
                                     [&](const auto& entry) { return entry.first == name; });
        if (it == names.end()) {
            std::string choices;
            for (const auto& entry : names)
                choices += fmt::format("{}\"{}\"", choices.empty() ? "" : ", ", entry.first);
            // The fault goes to the element, so its pointer names the exact entry. Reading goes
            // on, so several wrong names in one list are all reported and the known ones still
            // count.
            element.Fault(fmt::format("expected one of {}, found \"{}\"", choices, name));
            continue;
        }
        bits |= static_cast<std::int32_t>(it->second);
    }
    return static_cast<E>(bits);
}

// A list of trigger traits: each id must name a trait that fires.
void ReadTriggerList(AssetReader& reader, std::string_view key, EnemyType& type,
                     std::vector<const TriggerTrait*>& list, LateFaults& lateFaults) {
    // The list gets its full size now, with null entries, because the callbacks run later and
    // write by index. Authored order is kept whatever order the ids are resolved in, and an entry
    // that does not resolve to a trigger trait stays null.
    auto elements = reader.OptionalArray(key);
    list.assign(elements.size(), nullptr);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // The id is asked for as a Trait, the type traits are referenced by elsewhere, and
        // narrowed afterwards: Reference casts an untyped pointer straight back to the type asked
        // for, so only the dynamic_cast can tell whether the trait fires. The callback holds
        // references to the type, the list and the fault map, and all three must still be in place
        // when it runs. The index and the key are copied, as they end with this call.
        elements[i].AsReference<Trait>(
            [&type, &list, &lateFaults, i, key = std::string(key)](const Trait& trait) {
                list[i] = dynamic_cast<const TriggerTrait*>(&trait);
                if (list[i] == nullptr) {
                    lateFaults[&type].push_back(
                        {key, fmt::format("entry {}: {} never fires, so it cannot be in a list of "
                                          "traits that are fired; put it in \"immunityTraits\" or "
                                          "\"otherTraits\"",
                                          i, trait.Id())});
                }
            });
    }
}

// The returned type is incomplete: its references stay unset until the ids are resolved. The
// callbacks registered here hold addresses of its members, so the object must stay where it was
// allocated; handing on the unique_ptr does not move it.
std::unique_ptr<EnemyType> ParseEnemyType(std::string_view name, AssetReader& reader,
                                          LateFaults& lateFaults) {
    auto type = std::make_unique<EnemyType>(name);
    // Faults are kept by address, and a new type may be allocated where a destroyed one stood.
    // Without this, leftovers of a type that was never validated would be reported against this
    // one.
    lateFaults.erase(type.get());

    // String already reports a missing sprite, so the name is only checked when the field is
    // there. Otherwise the empty fallback would give a second fault for the same mistake.
    type->Sprite = reader.String("sprite");
    if (reader.Has("sprite") && !IsSpriteName(type->Sprite))
        reader.Fault("sprite", fmt::format("\"{}\" is not a sprite name", type->Sprite));

    reader.Reference<core::TargetPattern>("attackPattern", type->AttackPattern, false);
    reader.Reference<core::TargetPattern>("movementPattern", type->MovementPattern, false);
    reader.ReferenceList<core::UnitMovementRule>("movementRules", type->MovementRules, false);
    type->MovementSteps = reader.Int("movementSteps", 0, 0, MaxMovementSteps);

    ReadTriggerList(reader, "onMovingTraits", *type, type->OnMovingTraits, lateFaults);
    ReadTriggerList(reader, "onAttackedTraits", *type, type->OnAttackedTraits, lateFaults);
    ReadTriggerList(reader, "onKilledTraits", *type, type->OnKilledTraits, lateFaults);
    ReadTriggerList(reader, "onCantripTraits", *type, type->OnCantripTraits, lateFaults);
    // These two lists take any trait, so the plain ReferenceList is enough. What immunity traits
    // must be able to do is checked in ValidateEnemyType.
    reader.ReferenceList<Trait>("immunityTraits", type->ImmunityTraits, false);
    reader.ReferenceList<Trait>("otherTraits", type->OtherTraits, false);

    type->AttackFx = reader.String("attackFx", "");
    type->IsYeetable = reader.Bool("isYeetable", true);
    type->Splash =
        ReadFlags<SplashType>(reader, "splash", SplashType::Blood,
                              {{"Blood", SplashType::Blood}, {"Sparks", SplashType::Sparks}});
    // Leaving the field out gives the default sound; only an explicitly blank value makes the
    // death silent.
    type->sfxSplat = reader.String("sfxSplat", EnemyType::DefaultSfxSplat);
    if (!IsBlank(type->sfxSplat) && !IsBracedGuid(type->sfxSplat)) {
        reader.Fault("sfxSplat",
                     fmt::format("\"{}\" is not a sound event id such as \"{}\" (leave it empty "
                                 "for a silent death)",
                                 type->sfxSplat, EnemyType::DefaultSfxSplat));
    }
    type->isBoss = reader.Bool("isBoss", false);
    type->isObstacle = reader.Bool("isObstacle", false);
    type->isSplashResistant = reader.Bool("isSplashResistant", false);
    type->affinity = ReadFlags<EnemyAffinity>(reader, "affinity", EnemyAffinity::None,
                                              {{"Beast", EnemyAffinity::Beast},
                                               {"Goblin", EnemyAffinity::Goblin},
                                               {"Blight", EnemyAffinity::Blight},
                                               {"Golem", EnemyAffinity::Golem},
                                               {"Void", EnemyAffinity::Void}});
    // Herd members are enemy types themselves, so the one named here may not have been read yet.
    // The pointer is set on resolution and must not be followed during parsing.
    reader.Reference<EnemyType>("herdMember", type->herdMember, false);
    // A missing cost reads as 0, which is allowed here. The dungeon's validation rejects it only
    // for types that can be drawn to spend a floor's mana.
    type->manaCost = reader.Float("manaCost", 0.0f, 0.0f, MaxManaCost);

    // References are resolved later: whether a pattern is named is all there is to see now.
    const bool hasMovementPattern = reader.Has("movementPattern");
    // Without a pattern, 0 steps is fine and describes an enemy that stays put; 1 to 8 steps would
    // have nothing to follow.
    if (!hasMovementPattern && type->MovementSteps > 0) {
        reader.Fault("movementSteps", fmt::format("{} steps, but no \"movementPattern\" to take "
                                                  "them with",
                                                  type->MovementSteps));
    }
    if (!hasMovementPattern && reader.Has("movementRules"))
        reader.Fault("movementRules", "movement rules without a \"movementPattern\" never apply");
    return type;
}

// Null entries are skipped because an id that failed to resolve, or a trait that never fires,
// leaves one behind. The list type is a template parameter so that lists of TriggerTrait and of
// Trait can both be searched with a predicate on Trait.
template <typename List>
bool Holds(const List& list, const auto& predicate) {
    return std::any_of(list.begin(), list.end(),
                       [&](const auto* trait) { return trait != nullptr && predicate(*trait); });
}

// What the rules require of the placement of traits (see docs/enemies.md).
void ValidateEnemyType(const EnemyType& type, AssetReader& reader, LateFaults& lateFaults) {
    // Resolution has run by now, so the faults noted by ReadTriggerList can be reported through a
    // live reader. The entry is then erased, so no key is left pointing at a type that may later
    // be destroyed.
    if (const auto it = lateFaults.find(&type); it != lateFaults.end()) {
        for (const auto& fault : it->second)
            reader.Fault(fault.key, fault.message);
        lateFaults.erase(it);
    }
    // The dynamic_cast also matches classes derived from these two, so a new subclass falls under
    // the rule without being listed here.
    const auto movesOrDestroysItself = [](const Trait& trait) {
        return dynamic_cast<const core::Nimble*>(&trait) != nullptr ||
               dynamic_cast<const core::Webweaver*>(&trait) != nullptr;
    };
    if (Holds(type.OnKilledTraits, movesOrDestroysItself)) {
        reader.Fault("onKilledTraits",
                     "a trait that moves or destroys its own enemy (Nimble, WeakNimble, "
                     "Webweaver) does nothing for an enemy that is already dying");
    }
    const auto spawnsUnderItself = [](const Trait& trait) {
        return dynamic_cast<const core::SpawnSingleBlightsack*>(&trait) != nullptr;
    };
    // The killed list is left out on purpose, as it is the one place where this trait works. A
    // list added to this loop also needs its own branch in the selection below, or it would be
    // checked as the cantrip list.
    for (const char* key : {"onMovingTraits", "onAttackedTraits", "onCantripTraits"}) {
        const auto& list = std::string_view(key) == "onMovingTraits"     ? type.OnMovingTraits
                           : std::string_view(key) == "onAttackedTraits" ? type.OnAttackedTraits
                                                                         : type.OnCantripTraits;
        if (Holds(list, spawnsUnderItself)) {
            reader.Fault(key,
                         "SpawnSingleBlightsack spawns on the enemy's own square, which is only "
                         "free while it dies: it belongs in \"onKilledTraits\"");
        }
    }
    // Only the cantrip list is checked for sparks; the other trigger lists may hold them.
    if (Holds(type.OnCantripTraits, [](const Trait& trait) {
            return dynamic_cast<const core::TriggerSpark*>(&trait) != nullptr;
        })) {
        reader.Fault("onCantripTraits",
                     "a spark among the on-cantrip traits would set off the spark reaction it is "
                     "part of, for ever");
    }
    // The test is inverted: it looks for a trait that is not continuous, so a single wrong entry
    // among good ones is enough for the fault.
    if (Holds(type.ImmunityTraits, [](const Trait& trait) {
            return dynamic_cast<const core::IContinuousTrait*>(&trait) == nullptr;
        })) {
        reader.Fault("immunityTraits",
                     "only traits that switch themselves on and off (Brawler, Vigilant, "
                     "Champion, OnCantripImmune) may grant immunity: any other would make the "
                     "enemy immune for good");
    }
}

}  // namespace

// Both callbacks capture the same shared pointer by value, so the map lives as long as either of
// them, even after the kind is copied. Each call makes a fresh map, so parse and validate must
// come from the same kind object or its copies; otherwise the late faults would be lost.
AssetKind<EnemyType> EnemyTypeAssetKind() {
    auto lateFaults = std::make_shared<LateFaults>();
    AssetKind<EnemyType> kind;
    kind.name = "EnemyType";
    kind.folder = "enemies";
    kind.parse = [lateFaults](std::string_view name, AssetReader& reader) {
        return ParseEnemyType(name, reader, *lateFaults);
    };
    kind.validate = [lateFaults](const EnemyType& type, AssetReader& reader) {
        ValidateEnemyType(type, reader, *lateFaults);
    };
    kind.phrases = [](const EnemyType& type) {
        return std::vector<std::string>{type.Id(), type.Id() + "Flavor"};
    };
    return kind;
}

}  // namespace marchbrute
