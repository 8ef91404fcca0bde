#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "game/data/asset_reader.h"

namespace marchbrute {

// How one kind of authored asset is read. Later kinds (characters, enemy types, traits,
// patterns, movement rules, dungeons) register in the same way as pieces.
template <typename T>
struct AssetKind {
    // The part of every id before the slash ("Piece" for "Piece/ChessKnight").
    std::string name;
    // Where the kind's files live under the data folder: "pieces" reads pieces/**/*.json and
    // pieces.json.
    std::string folder;
    // Builds the asset from its JSON object; fields naming other assets go through
    // AssetReader::Reference and are filled in after every file has been read.
    std::function<std::unique_ptr<T>(std::string_view assetName, AssetReader& reader)> parse;
    // Optional: checks that need the whole data set (links between assets), after every
    // reference is resolved. `reader` is at the asset's own object, for fault pointers.
    std::function<void(const T& asset, AssetReader& reader)> validate;
    // Optional: the phrase keys the asset's texts need ("Piece/ChessKnightDescription").
    std::function<std::vector<std::string>(const T& asset)> phrases;
    // Phrase keys the kind needs once, whatever its assets ("Piece/Promotes").
    std::vector<std::string> sharedPhrases;
    // Ids the code names and so must exist ("Piece/ChessKnight").
    std::vector<std::string> requiredIds;
};

// One authored JSON file: its path relative to the data folder ("pieces/chess.json") and text.
struct AssetDocument {
    std::string path;
    std::string text;
};

namespace detail {

// A registered kind with its assets, whatever their type.
class AssetKindStore {
  public:
    AssetKindStore(std::string name, std::string folder, std::type_index type)
        : name_(std::move(name)), folder_(std::move(folder)), type_(type) {}
    virtual ~AssetKindStore() = default;

    const std::string& Name() const { return name_; }
    const std::string& Folder() const { return folder_; }
    std::type_index Type() const { return type_; }

    // Stores the parsed asset and returns it, or null when the parser gave up on it.
    virtual const void* Parse(std::string_view assetName, AssetReader& reader) = 0;
    virtual void Validate(const void* asset, AssetReader& reader) const = 0;
    virtual std::vector<std::string> Phrases(const void* asset) const = 0;
    virtual const std::vector<std::string>& SharedPhrases() const = 0;
    virtual const std::vector<std::string>& RequiredIds() const = 0;
    virtual void Clear() = 0;

  private:
    std::string name_;
    std::string folder_;
    std::type_index type_;
};

template <typename T>
class TypedAssetKindStore final : public AssetKindStore {
  public:
    explicit TypedAssetKindStore(AssetKind<T> kind)
        : AssetKindStore(kind.name, kind.folder, std::type_index(typeid(T))),
          kind_(std::move(kind)) {}

    const void* Parse(std::string_view assetName, AssetReader& reader) override {
        auto asset = kind_.parse(assetName, reader);
        if (!asset)
            return nullptr;
        all_.push_back(asset.get());
        owned_.push_back(std::move(asset));
        return all_.back();
    }
    void Validate(const void* asset, AssetReader& reader) const override {
        if (kind_.validate)
            kind_.validate(*static_cast<const T*>(asset), reader);
    }
    std::vector<std::string> Phrases(const void* asset) const override {
        return kind_.phrases ? kind_.phrases(*static_cast<const T*>(asset))
                             : std::vector<std::string>{};
    }
    const std::vector<std::string>& SharedPhrases() const override { return kind_.sharedPhrases; }
    const std::vector<std::string>& RequiredIds() const override { return kind_.requiredIds; }
    void Clear() override {
        all_.clear();
        owned_.clear();
    }

    std::span<const T* const> All() const { return all_; }

  private:
    AssetKind<T> kind_;
    std::vector<std::unique_ptr<T>> owned_;
    std::vector<const T*> all_;
};

}  // namespace detail

// Every authored asset of the game, loaded once at start-up from the JSON files under the data
// folder and keyed by id ("Piece/ChessKnight"). Each file of a kind's folder is an object whose
// members are assets of that kind, named by the member's key. Loading checks everything: the
// shape of every field, unknown fields, duplicate keys and ids, references to other assets,
// the kinds' own rules and, when a phrase check is given, the phrases the texts need. It stops
// with an AssetLoadError naming the file, the place in it and each fault, and then holds no
// assets at all.
//
// The database owns the assets; they never change after loading and are shared by const
// pointer for as long as the database lives. Assets of a kind come out in a fixed order: files
// by path, then members in file order.
class AssetDatabase {
  public:
    using PhraseCheck = std::function<bool(std::string_view key)>;

    AssetDatabase() = default;
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;
    AssetDatabase(AssetDatabase&&) = default;
    AssetDatabase& operator=(AssetDatabase&&) = default;

    // Each kind once, before loading; the name and folder must be new.
    template <typename T>
    void RegisterKind(AssetKind<T> kind);

    // Reads every *.json file under `folder` (other files are ignored). Throws AssetLoadError.
    void LoadFolder(const std::filesystem::path& folder, const PhraseCheck& hasPhrase = {});
    // The same from documents in memory; `path` is relative to a data folder.
    void LoadDocuments(std::vector<AssetDocument> documents, const PhraseCheck& hasPhrase = {});

    // Null when no asset has the id or it is of another kind.
    template <typename T>
    const T* Find(std::string_view id) const;
    // Throws std::out_of_range naming the id when Find would give null.
    template <typename T>
    const T& Get(std::string_view id) const;
    template <typename T>
    std::span<const T* const> All() const;

    std::size_t Count() const { return entries_.size(); }

  private:
    struct Entry {
        detail::AssetKindStore* kind;
        const void* asset;
        std::size_t document;
        std::string pointer;
    };

    void AddKind(std::unique_ptr<detail::AssetKindStore> kind);
    const void* FindUntyped(std::string_view id, std::type_index type) const;
    template <typename T>
    const detail::TypedAssetKindStore<T>* KindOf() const;
    void Clear();

    std::vector<std::unique_ptr<detail::AssetKindStore>> kinds_;
    std::map<std::string, Entry, std::less<>> entries_;
};

template <typename T>
void AssetDatabase::RegisterKind(AssetKind<T> kind) {
    AddKind(std::make_unique<detail::TypedAssetKindStore<T>>(std::move(kind)));
}

template <typename T>
const T* AssetDatabase::Find(std::string_view id) const {
    return static_cast<const T*>(FindUntyped(id, std::type_index(typeid(T))));
}

template <typename T>
const T& AssetDatabase::Get(std::string_view id) const {
    if (const T* asset = Find<T>(id))
        return *asset;
    throw std::out_of_range("No asset \"" + std::string(id) + "\" of the requested kind");
}

template <typename T>
const detail::TypedAssetKindStore<T>* AssetDatabase::KindOf() const {
    for (const auto& kind : kinds_) {
        if (kind->Type() == std::type_index(typeid(T)))
            return static_cast<const detail::TypedAssetKindStore<T>*>(kind.get());
    }
    return nullptr;
}

template <typename T>
std::span<const T* const> AssetDatabase::All() const {
    const auto* kind = KindOf<T>();
    return kind ? kind->All() : std::span<const T* const>{};
}

}  // namespace marchbrute
