/*
 * Converts the run, progress and history records to JSON and back. The writers build ordered
 * objects, while the readers start from a default record and overwrite the keys they find. Plain
 * fields go through the two ReadField overloads, which throw on a wrong type; informational
 * strings go through ReadInformation, which skips it. The shape of an object or array is checked
 * before its contents are used, so a damaged file ends in an nlohmann::json::exception and not in
 * a half-filled record.
 */
#include "game/run_save_data.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace marchbrute {

namespace {

// Serves the fields that are not std::int32_t: a missing key leaves the default in place, and
// get_to throws when the JSON type does not convert. An std::int32_t field takes the overload
// below, because a non-template function wins over a template on an equal match.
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
    // A double holds both bounds exactly. A 64-bit integer may be rounded when compared with them,
    // but only beyond 2^53, far outside the range, so the result is still right.
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    bool fits = false;
    // The parser stores non-negative literals as unsigned, and is_number_integer is true for both
    // kinds. They get a branch of their own because a value above the signed 64-bit maximum would
    // wrap if read as signed, and could then look small enough. 2147483647 passes here and
    // 2147483648 does not.
    if (it->is_number_integer() && it->is_number_unsigned()) {
        fits = it->get<std::uint64_t>() <= static_cast<std::uint64_t>(highest);
    } else if (it->is_number_integer()) {
        const auto value = it->get<std::int64_t>();
        fits = value >= lowest && value <= highest;
    } else if (it->is_number_float()) {
        const double value = it->get<double>();
        // Exponent notation is parsed as a float even when the value is whole: 1e3 passes as 1000
        // and 3.0 as 3, while 2.5 differs from its truncated value and fails.
        fits = value >= lowest && value <= highest && std::trunc(value) == value;
    }
    // A string, boolean, null, array or object matched no branch above, so it is refused here
    // together with the numbers out of range.
    if (!fits)
        throw nlohmann::json::type_error::create(
            302, std::string(key) + " must be a 32-bit integer, not " + it->dump(), &*it);
    // A double represents each 32-bit integer exactly, so one conversion serves the signed,
    // unsigned and float forms.
    field = static_cast<std::int32_t>(it->get<double>());
}

// Fields written for information only (the version, a card's piece id): no one reads them, so a
// wrong type there must not cost the player the whole file.
void ReadInformation(const nlohmann::json& json, const char* key, std::string& field) {
    // The type is tested before the read, so a number or null leaves the field as it was instead
    // of throwing.
    if (auto it = json.find(key); it != json.end() && it->is_string())
        field = it->get<std::string>();
}

// Calling find on a value that is not an object returns end() without an error. Without this check
// a file holding just a number or an array would read as a record full of defaults.
void RequireObject(const nlohmann::json& json, const char* what) {
    if (!json.is_object())
        throw nlohmann::json::type_error::create(302, std::string(what) + " must be an object",
                                                 &json);
}

// Returns its argument so that the check can stand inside a range-for. Without it, iterating an
// object would visit its values, a lone number would be visited as one element, and null would
// pass for an empty list.
const nlohmann::json& RequireArray(const nlohmann::json& json, const char* what) {
    if (!json.is_array())
        throw nlohmann::json::type_error::create(302, std::string(what) + " must be an array",
                                                 &json);
    return json;
}

}  // namespace

// ordered_json keeps insertion order, so the order of the assignments below is the layout of the
// file. A plain nlohmann::json would sort the keys.
nlohmann::ordered_json ToJson(const RunSaveData& data) {
    // Created as an array from the start: a default value is null, and an empty deck written as
    // null would be refused by RequireArray on the next load.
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
    // A run without a seed keeps the layout of the files written before seeds (and the reader
    // takes no draws or day without a seed, so what is read is what is written again).
    if (!data.runSeed.empty()) {
        json["runSeed"] = data.runSeed;
        json["seedDraws"] = data.seedDraws;
        if (!data.daily.empty())
            json["daily"] = data.daily;
    }
    return json;
}

// Fills a local record and returns it once all the fields are accepted. A throw midway discards
// it, so the caller gets a whole run or an exception.
RunSaveData RunSaveDataFromJson(const nlohmann::json& json) {
    RequireObject(json, "A run record");
    RunSaveData data;
    ReadInformation(json, "version", data.version);
    ReadField(json, "randomSeed", data.randomSeed);
    ReadField(json, "playerTypeId", data.playerTypeId);
    // Cards keep their order in the file. A missing decklist is accepted, but one that is present
    // must be an array, so an explicit null is an error.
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
    // The seed must be read before the block below, which depends on it.
    ReadField(json, "runSeed", data.runSeed);
    // Only a run with a seed has draws and a day; written only with the seed, read only with it.
    if (!data.runSeed.empty()) {
        ReadField(json, "seedDraws", data.seedDraws);
        ReadField(json, "daily", data.daily);
    }
    return data;
}

// Nests the dungeons inside their character, both in the order they are held. A character without
// victories is still written, with an empty array, because its record alone marks it as unlocked.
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

// Each level checks its shape before its keys are looked up, and one malformed dungeon rejects the
// whole file. A missing id stays empty and a missing chain stays 0. Entries are appended as read,
// so the order of unlocking and of first victories survives.
ProgressSaveData ProgressSaveDataFromJson(const nlohmann::json& json) {
    RequireObject(json, "A progress record");
    ProgressSaveData data;
    ReadInformation(json, "version", data.version);
    if (auto it = json.find("characters"); it != json.end()) {
        for (const auto& entry : RequireArray(*it, "characters")) {
            RequireObject(entry, "A character record");
            CharacterProgress character;
            ReadField(entry, "id", character.id);
            // A character without this key is still added, as unlocked but without victories.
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

// Leaves out gauntlet when it is 0 and daily when it is empty. The reader falls back to the same
// defaults, so such a run comes back unchanged.
nlohmann::ordered_json ToJson(const RunHistoryData& data) {
    nlohmann::ordered_json runs = nlohmann::ordered_json::array();
    for (const RunRecord& run : data.runs) {
        nlohmann::ordered_json record;
        record["playerTypeId"] = run.playerTypeId;
        record["dungeonId"] = run.dungeonId;
        record["chain"] = run.chain;
        record["seed"] = run.seed;
        record["floor"] = run.floor;
        record["floorCount"] = run.floorCount;
        if (run.gauntlet != 0)
            record["gauntlet"] = run.gauntlet;
        record["turns"] = run.turns;
        record["kills"] = run.kills;
        record["damage"] = run.damage;
        record["result"] = run.result;
        record["date"] = run.date;
        if (!run.daily.empty())
            record["daily"] = run.daily;
        runs.push_back(std::move(record));
    }
    nlohmann::ordered_json json;
    json["version"] = data.version;
    json["runs"] = std::move(runs);
    return json;
}

RunHistoryData RunHistoryDataFromJson(const nlohmann::json& json) {
    RequireObject(json, "A run history");
    RunHistoryData data;
    ReadInformation(json, "version", data.version);
    if (auto it = json.find("runs"); it != json.end()) {
        // Runs past the cap are still parsed before they are dropped, so a malformed one there
        // rejects the file like any other.
        for (const auto& entry : RequireArray(*it, "runs")) {
            RequireObject(entry, "A run record");
            RunRecord run;
            ReadField(entry, "playerTypeId", run.playerTypeId);
            ReadField(entry, "dungeonId", run.dungeonId);
            ReadField(entry, "chain", run.chain);
            ReadField(entry, "seed", run.seed);
            ReadField(entry, "floor", run.floor);
            ReadField(entry, "floorCount", run.floorCount);
            ReadField(entry, "gauntlet", run.gauntlet);
            ReadField(entry, "turns", run.turns);
            ReadField(entry, "kills", run.kills);
            ReadField(entry, "damage", run.damage);
            ReadField(entry, "result", run.result);
            ReadField(entry, "date", run.date);
            ReadField(entry, "daily", run.daily);
            // A hand-made file longer than the cap keeps its newest runs.
            if (data.runs.size() < RunHistoryData::MaxRuns)
                data.runs.push_back(std::move(run));
        }
    }
    return data;
}

}  // namespace marchbrute
