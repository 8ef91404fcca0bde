#include "game/run_save_data.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace marchbrute {

namespace {

template <typename T>
void ReadField(const nlohmann::json& json, const char* key, T& field) {
    if (auto it = json.find(key); it != json.end())
        it->get_to(field);
}

// Numbers are checked before they are narrowed: a hand-edited 1e12 or 2.5 must make the file
// corrupt rather than wrap round or truncate into a plausible value.
void ReadField(const nlohmann::json& json, const char* key, std::int32_t& field) {
    const auto it = json.find(key);
    if (it == json.end())
        return;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    bool fits = false;
    if (it->is_number_integer() && it->is_number_unsigned()) {
        fits = it->get<std::uint64_t>() <= static_cast<std::uint64_t>(highest);
    } else if (it->is_number_integer()) {
        const auto value = it->get<std::int64_t>();
        fits = value >= lowest && value <= highest;
    } else if (it->is_number_float()) {
        const double value = it->get<double>();
        fits = value >= lowest && value <= highest && std::trunc(value) == value;
    }
    if (!fits)
        throw nlohmann::json::type_error::create(
            302, std::string(key) + " must be a 32-bit integer, not " + it->dump(), &*it);
    field = static_cast<std::int32_t>(it->get<double>());
}

// Fields written for information only (the version, a card's piece id): no one reads them, so a
// wrong type there must not cost the player the whole file.
void ReadInformation(const nlohmann::json& json, const char* key, std::string& field) {
    if (auto it = json.find(key); it != json.end() && it->is_string())
        field = it->get<std::string>();
}

void RequireObject(const nlohmann::json& json, const char* what) {
    if (!json.is_object())
        throw nlohmann::json::type_error::create(302, std::string(what) + " must be an object",
                                                 &json);
}

const nlohmann::json& RequireArray(const nlohmann::json& json, const char* what) {
    if (!json.is_array())
        throw nlohmann::json::type_error::create(302, std::string(what) + " must be an array",
                                                 &json);
    return json;
}

}  // namespace

nlohmann::ordered_json ToJson(const RunSaveData& data) {
    nlohmann::ordered_json decklist = nlohmann::ordered_json::array();
    for (const auto& card : data.decklist) {
        nlohmann::ordered_json record;
        record["pieceId"] = card.pieceId;
        record["upgrades"] = card.upgrades;
        decklist.push_back(std::move(record));
    }
    nlohmann::ordered_json json;
    json["version"] = data.version;
    json["randomSeed"] = data.randomSeed;
    json["playerTypeId"] = data.playerTypeId;
    json["decklist"] = std::move(decklist);
    json["lives"] = data.lives;
    json["maxLives"] = data.maxLives;
    json["gold"] = data.gold;
    json["dungeonId"] = data.dungeonId;
    json["floor"] = data.floor;
    json["floorCount"] = data.floorCount;
    json["gameState"] = data.gameState;
    json["chain"] = data.chain;
    json["kingSpawns"] = data.kingSpawns;
    json["totalTurns"] = data.totalTurns;
    json["totalKills"] = data.totalKills;
    json["totalDamageTaken"] = data.totalDamageTaken;
    json["totalDamageShielded"] = data.totalDamageShielded;
    json["lifeCost"] = data.lifeCost;
    return json;
}

RunSaveData RunSaveDataFromJson(const nlohmann::json& json) {
    RequireObject(json, "A run record");
    RunSaveData data;
    ReadInformation(json, "version", data.version);
    ReadField(json, "randomSeed", data.randomSeed);
    ReadField(json, "playerTypeId", data.playerTypeId);
    if (auto it = json.find("decklist"); it != json.end()) {
        for (const auto& entry : RequireArray(*it, "decklist")) {
            RequireObject(entry, "A card record");
            core::Card::SaveData card;
            ReadInformation(entry, "pieceId", card.pieceId);
            ReadField(entry, "upgrades", card.upgrades);
            data.decklist.push_back(std::move(card));
        }
    }
    ReadField(json, "lives", data.lives);
    ReadField(json, "maxLives", data.maxLives);
    ReadField(json, "gold", data.gold);
    ReadField(json, "dungeonId", data.dungeonId);
    ReadField(json, "floor", data.floor);
    ReadField(json, "floorCount", data.floorCount);
    ReadField(json, "gameState", data.gameState);
    ReadField(json, "chain", data.chain);
    ReadField(json, "kingSpawns", data.kingSpawns);
    ReadField(json, "totalTurns", data.totalTurns);
    ReadField(json, "totalKills", data.totalKills);
    ReadField(json, "totalDamageTaken", data.totalDamageTaken);
    ReadField(json, "totalDamageShielded", data.totalDamageShielded);
    ReadField(json, "lifeCost", data.lifeCost);
    return data;
}

nlohmann::ordered_json ToJson(const ProgressSaveData& data) {
    nlohmann::ordered_json characters = nlohmann::ordered_json::array();
    for (const auto& character : data.characters) {
        nlohmann::ordered_json dungeons = nlohmann::ordered_json::array();
        for (const auto& dungeon : character.dungeons) {
            nlohmann::ordered_json record;
            record["id"] = dungeon.id;
            record["chain"] = dungeon.chain;
            dungeons.push_back(std::move(record));
        }
        nlohmann::ordered_json record;
        record["id"] = character.id;
        record["dungeons"] = std::move(dungeons);
        characters.push_back(std::move(record));
    }
    nlohmann::ordered_json json;
    json["version"] = data.version;
    json["characters"] = std::move(characters);
    return json;
}

ProgressSaveData ProgressSaveDataFromJson(const nlohmann::json& json) {
    RequireObject(json, "A progress record");
    ProgressSaveData data;
    ReadInformation(json, "version", data.version);
    if (auto it = json.find("characters"); it != json.end()) {
        for (const auto& entry : RequireArray(*it, "characters")) {
            RequireObject(entry, "A character record");
            CharacterProgress character;
            ReadField(entry, "id", character.id);
            if (auto dungeons = entry.find("dungeons"); dungeons != entry.end()) {
                for (const auto& dungeonEntry : RequireArray(*dungeons, "dungeons")) {
                    RequireObject(dungeonEntry, "A dungeon record");
                    DungeonProgress dungeon;
                    ReadField(dungeonEntry, "id", dungeon.id);
                    ReadField(dungeonEntry, "chain", dungeon.chain);
                    character.dungeons.push_back(std::move(dungeon));
                }
            }
            data.characters.push_back(std::move(character));
        }
    }
    return data;
}

}  // namespace marchbrute
