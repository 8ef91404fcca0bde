/*
 * Loads authored JSON into an index from ids to assets, in three passes: build the assets of each
 * file, resolve the references between them, then check what needs the finished set. Faults are
 * gathered in a load context and thrown together at the end of a pass, so an author sees many at
 * once and a later pass never works on the leftovers of a failed one. Kinds must be added before
 * loading, because a file's folder picks the kind that parses it.
 */
#include "game/data/asset_database.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "game/data/asset_load_context.h"

namespace marchbrute {

namespace {

constexpr std::string_view CommentField = "$comment";

bool IsAssetName(std::string_view name) {
    // The casts matter: the cctype functions are undefined for negative values, which a char of
    // non-ASCII text can be. Names such as "rook_2" pass, while "2rook" and "a/b" are refused, so
    // the name part of an id holds no slash.
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name.front())))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// The folder a data file belongs to: its first path component, or the stem of a file that lies
// directly in the data folder ("pieces/chess.json" and "pieces.json" both give "pieces").
std::string FolderOf(std::string_view path) {
    const auto slash = path.find('/');
    if (slash != std::string_view::npos)
        return std::string(path.substr(0, slash));
    const auto dot = path.rfind('.');
    return std::string(path.substr(0, dot));
}

// Follows the parser through a document so that duplicate keys and syntax errors can be
// reported with the JSON pointer of the place they are in.
class JsonPathTracker {
  public:
    explicit JsonPathTracker(std::vector<std::string>& duplicates) : duplicates_(duplicates) {}

    bool operator()(int /*depth*/, nlohmann::ordered_json::parse_event_t event,
                    nlohmann::ordered_json& parsed) {
        using Event = nlohmann::ordered_json::parse_event_t;
        switch (event) {
            case Event::object_start:
                // A container is itself a value of its parent, so the parent's index moves on
                // before the new frame is pushed.
                EnterValue();
                frames_.push_back({false, -1, false, {}, {}});
                break;
            case Event::array_start:
                EnterValue();
                frames_.push_back({true, -1, false, {}, {}});
                break;
            case Event::object_end:
            case Event::array_end:
                if (!frames_.empty())
                    frames_.pop_back();
                break;
            case Event::key: {
                auto& frame = frames_.back();
                frame.key = parsed.get<std::string>();
                frame.hasKey = true;
                // The key is stored before this test, so the pointer reported for a duplicate ends
                // in the duplicate itself.
                if (!frame.keys.insert(frame.key).second)
                    duplicates_.push_back(Pointer());
                break;
            }
            case Event::value:
                EnterValue();
                break;
        }
        // True tells the parser to keep the value; the tracker only watches.
        return true;
    }

    // Where the parser is now.
    std::string Pointer() const {
        std::string pointer;
        for (const auto& frame : frames_) {
            if (frame.isArray) {
                // An index of -1 means no element has begun, so an error there points to the array
                // itself.
                if (frame.index >= 0)
                    pointer += fmt::format("/{}", frame.index);
            } else if (frame.hasKey) {
                pointer += "/" + JsonPointerToken(frame.key);
            }
        }
        return pointer;
    }

  private:
    // One open object or array. The index serves arrays; the key and the set of keys seen so far
    // serve objects.
    struct Frame {
        bool isArray;
        int index;
        bool hasKey;
        std::string key;
        std::set<std::string> keys;
    };

    // Only arrays count their values, as an object's place is given by its key. In {"a": [1, 2]}
    // the index goes from -1 to 0 and then 1, so the pointer at the 2 is "/a/1".
    void EnterValue() {
        if (!frames_.empty() && frames_.back().isArray)
            ++frames_.back().index;
    }

    std::vector<Frame> frames_;
    std::vector<std::string>& duplicates_;
};

// nlohmann's messages start with an exception tag that means nothing to an author.
std::string WithoutExceptionTag(std::string message) {
    // Turns "[json.exception.parse_error.101] parse error" into "parse error"; a message of
    // another form is returned unchanged.
    if (message.starts_with("[json.exception.")) {
        const auto end = message.find("] ");
        if (end != std::string::npos)
            message.erase(0, end + 2);
    }
    return message;
}

}  // namespace

void AssetDatabase::AddKind(std::unique_ptr<detail::AssetKindStore> kind) {
    for (const auto& existing : kinds_) {
        // Each of the three must be unique: ids begin with the name, files are matched by folder,
        // and lookups and references are matched by type.
        if (existing->Name() == kind->Name() || existing->Folder() == kind->Folder() ||
            existing->Type() == kind->Type()) {
            throw std::logic_error("Asset kind \"" + kind->Name() + "\" is registered twice");
        }
    }
    kinds_.push_back(std::move(kind));
}

const void* AssetDatabase::FindUntyped(std::string_view id, std::type_index type) const {
    const auto it = entries_.find(id);
    // The asset comes back as a void pointer, so a wrong type must give null here, before a caller
    // casts it.
    if (it == entries_.end() || it->second.kind->Type() != type)
        return nullptr;
    return it->second.asset;
}

// The entries hold bare pointers to what the kinds' Parse returned, so the index and the stores
// are emptied together.
void AssetDatabase::Clear() {
    entries_.clear();
    for (auto& kind : kinds_)
        kind->Clear();
}

// Gathers the unreadable files and throws before LoadDocuments is reached, so assets loaded
// earlier stay in place when the folder or a file can't be read.
void AssetDatabase::LoadFolder(const std::filesystem::path& folder, const PhraseCheck& hasPhrase) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        throw AssetLoadError(
            {{folder.generic_string(), "", "the data folder does not exist or is not a folder"}});
    }
    std::vector<AssetDocument> documents;
    std::vector<AssetFault> faults;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (!item.is_regular_file() || item.path().extension() != ".json")
            continue;
        // The generic form has forward slashes on every platform, which FolderOf needs to find the
        // first component.
        const auto relative = item.path().lexically_relative(folder).generic_string();
        std::ifstream stream(item.path(), std::ios::binary);
        std::ostringstream text;
        text << stream.rdbuf();
        if (!stream) {
            faults.push_back({relative, "", "the file cannot be read"});
            continue;
        }
        documents.push_back({relative, text.str()});
    }
    if (!faults.empty())
        throw AssetLoadError(std::move(faults));
    LoadDocuments(std::move(documents), hasPhrase);
}

void AssetDatabase::LoadDocuments(std::vector<AssetDocument> documents,
                                  const PhraseCheck& hasPhrase) {
    Clear();
    // Directory iteration has no fixed order. Sorting makes the faults come out in the same order
    // each time, and settles which of two equal ids counts as the first. It must come before the
    // loop below, as entries refer to documents by index.
    std::sort(documents.begin(), documents.end(),
              [](const AssetDocument& a, const AssetDocument& b) { return a.path < b.path; });

    AssetLoadContext context;
    // Kept in step with the documents and alive to the end, because pass 3 reads the JSON again.
    std::vector<nlohmann::ordered_json> roots(documents.size());
    const auto stopIfFaulty = [&] {
        if (context.faults.empty())
            return;
        // Emptied before throwing, so a failed load leaves no half-built set behind.
        Clear();
        throw AssetLoadError(std::move(context.faults));
    };

    // Pass 1: read every file and build its assets.
    for (std::size_t d = 0; d < documents.size(); ++d) {
        const auto& document = documents[d];
        // The context holds a pointer to this path, so the documents must not be moved or resized
        // from here on.
        context.currentFile = &document.path;
        if (!document.path.ends_with(".json")) {
            context.AddFault(document.path, "", "data files must be JSON files ending in .json");
            continue;
        }
        const auto folder = FolderOf(document.path);
        const auto kindIt = std::find_if(kinds_.begin(), kinds_.end(), [&](const auto& kind) {
            return kind->Folder() == folder;
        });
        if (kindIt == kinds_.end()) {
            context.AddFault(document.path, "",
                             fmt::format("no kind of asset is stored under \"{}\"", folder));
            continue;
        }
        detail::AssetKindStore& kind = **kindIt;

        std::vector<std::string> duplicates;
        JsonPathTracker tracker(duplicates);
        try {
            // The parser takes its callback by value; the reference wrapper makes it use this
            // tracker, whose position is still there for the handler below when parsing throws.
            roots[d] = nlohmann::ordered_json::parse(document.text, std::ref(tracker));
        } catch (const nlohmann::ordered_json::exception& e) {
            context.AddFault(document.path, tracker.Pointer(), WithoutExceptionTag(e.what()));
            continue;
        }
        // Duplicate keys don't skip the file, so faults in its assets are reported in the same
        // run.
        for (const auto& pointer : duplicates)
            context.AddFault(document.path, pointer, "the key appears twice in its object");
        if (!roots[d].is_object()) {
            context.AddFault(document.path, "",
                             "expected an object whose members are the file's assets");
            continue;
        }

        for (const auto& [name, value] : roots[d].items()) {
            if (name == CommentField)
                continue;
            const auto pointer = "/" + JsonPointerToken(name);
            if (!IsAssetName(name)) {
                context.AddFault(document.path, pointer,
                                 fmt::format("\"{}\" is not an asset name: use letters, digits and "
                                             "underscores, starting with a letter",
                                             name));
                continue;
            }
            const auto id = kind.Name() + "/" + name;
            // The first definition stays in the index, and the fault names its file and pointer so
            // the author can find both.
            if (const auto existing = entries_.find(id); existing != entries_.end()) {
                context.AddFault(document.path, pointer,
                                 fmt::format("\"{}\" is already defined in {} at {}", id,
                                             documents[existing->second.document].path,
                                             existing->second.pointer));
                continue;
            }
            if (!value.is_object()) {
                context.AddFault(document.path, pointer,
                                 fmt::format("expected the asset's fields as an object"));
                continue;
            }
            AssetReader reader(context, value, pointer);
            // A null asset gets no entry, so its id stays unknown.
            if (const void* asset = kind.Parse(name, reader))
                entries_.emplace(id, Entry{&kind, asset, d, pointer});
            // Must follow Parse, which is what reads the fields.
            context.ReportUnreadFields();
        }
    }
    stopIfFaulty();

    // Pass 2: resolve the references between assets.
    for (const auto& reference : context.references) {
        const auto it = entries_.find(reference.id);
        if (it == entries_.end()) {
            // Catches an id written without its kind: "rook" gets the hint "piece/rook" if that
            // entry exists and its kind has the type the reference wants.
            std::string hint;
            for (const auto& kind : kinds_) {
                if (kind->Type() == reference.type &&
                    entries_.contains(kind->Name() + "/" + reference.id)) {
                    hint = fmt::format(" (ids name their kind: \"{}/{}\")", kind->Name(),
                                       reference.id);
                }
            }
            context.AddFault(*reference.file, reference.pointer,
                             fmt::format("unknown asset id \"{}\"{}", reference.id, hint));
            continue;
        }
        if (it->second.kind->Type() != reference.type) {
            std::string expected = "another kind";
            for (const auto& kind : kinds_) {
                if (kind->Type() == reference.type)
                    expected = kind->Name();
            }
            context.AddFault(*reference.file, reference.pointer,
                             fmt::format("\"{}\" is a {}, not a {}", reference.id,
                                         it->second.kind->Name(), expected));
            continue;
        }
        // Reached only when the types match, so the receiver can rely on the type behind the void
        // pointer.
        reference.resolved(it->second.asset);
    }
    stopIfFaulty();

    // Pass 3: what each kind checks across assets, the ids the code needs, and the phrases.
    for (const auto& kind : kinds_) {
        for (const auto& id : kind->RequiredIds()) {
            if (FindUntyped(id, kind->Type()) == nullptr) {
                context.AddFault(kind->Folder(), "",
                                 fmt::format("the game needs \"{}\", which is not defined", id));
            }
        }
        // With an empty phrase check the phrases are skipped here and below, while the other
        // checks still run.
        if (hasPhrase) {
            for (const auto& key : kind->SharedPhrases()) {
                if (!hasPhrase(key)) {
                    context.AddFault(kind->Folder(), "",
                                     fmt::format("the phrase \"{}\" is missing", key));
                }
            }
        }
    }
    for (const auto& [id, entry] : entries_) {
        const auto& document = documents[entry.document];
        context.currentFile = &document.path;
        // Cuts the kind and the slash off the id: for "piece/rook" it drops 5 + 1 characters and
        // leaves "rook", the member's key in its file.
        const auto name = id.substr(entry.kind->Name().size() + 1);
        // A fresh reader over the same JSON gives faults found by Validate the asset's own file
        // and pointer.
        AssetReader reader(context, roots[entry.document].at(name), entry.pointer);
        entry.kind->Validate(entry.asset, reader);
        if (hasPhrase) {
            for (const auto& key : entry.kind->Phrases(entry.asset)) {
                if (!hasPhrase(key)) {
                    context.AddFault(document.path, entry.pointer,
                                     fmt::format("the phrase \"{}\" is missing", key));
                }
            }
        }
    }
    stopIfFaulty();
}

}  // namespace marchbrute
