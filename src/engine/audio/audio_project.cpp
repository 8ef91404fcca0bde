/*
 * Turns the JSON text of an audio project into lists of buses, VCAs, parameters and events, and
 * looks entries up in them. Load reads the file into text and logs what Parse reports. Parse works
 * in a fixed order, because later parts name earlier ones: VCAs and events name buses, and the
 * curves of music tracks name parameters. Faults in buses, VCAs or parameters are collected and
 * end the parse without a project. Events are then read one at a time through Reader, which throws
 * a Fault at the first thing wrong, so a bad event is reported and left out while the others still
 * load.
 */
#include "engine/audio/audio_project.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "goodies/log.h"

namespace marchbrute::engine {

using nlohmann::json;

// Straight lines between the points, held flat before the first and after the last; no points
// means a gain of 1. With points (0, 0) and (10, 1), a value of 4 gives 0 + 1 * 4 / 10 = 0.4. The
// search takes the first point at or above the value, so the points must be in rising order.
float ParameterCurve::Evaluate(float value) const {
    if (points.empty())
        return 1;
    if (value <= points.front().first)
        return points.front().second;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto [x1, y1] = points[i];
        if (value <= x1) {
            const auto [x0, y0] = points[i - 1];
            // The value is already above x0 here, so with points in order the divisor is positive.
            // Two points at the same value make a step: the earlier gain holds at that value, the
            // later one just above it.
            return x1 > x0 ? y0 + (y1 - y0) * (value - x0) / (x1 - x0) : y1;
        }
    }
    return points.back().second;
}

// A curve of straight lines peaks at an end of the range or at a point inside it, so only those
// are compared. The range may be given either way round. With points (0, 0), (5, 1), (10, 0),
// going from 8 to 2 gives 0.4 at both ends, but the point at 5 raises the result to 1.
float ParameterCurve::Highest(float from, float to) const {
    const float low = std::min(from, to);
    const float high = std::max(from, to);
    float highest = std::max(Evaluate(low), Evaluate(high));
    for (const auto& [x, y] : points)
        if (x > low && x < high)
            highest = std::max(highest, y);
    return highest;
}

namespace {

// A fault found while reading one part of the file; it names the place in the file.
struct Fault {
    // A path such as "events[2] (name).sound.layers[0].freq"; each nested read adds its own part,
    // and Parse puts the file name in front.
    std::string where;
    std::string what;
};

// Reads the parts of one event, throwing a Fault where the file is wrong. It holds only
// references, so the project and the instruments must outlive it, and the project's parameters
// must be filled in before a music track with a mix is read.
class Reader {
  public:
    Reader(const AudioProject& project, const json& instruments)
        : project_(project), instruments_(instruments) {}

    // The fallback stands in only for a missing key. A key that is there with another type, null
    // included, is a fault, so a mistyped value isn't quietly replaced by the default.
    float Number(const json& object, const char* key, float fallback, const std::string& where) {
        const auto found = object.find(key);
        if (found == object.end())
            return fallback;
        if (!found->is_number())
            throw Fault{where + "." + key, "expected a number"};
        return found->get<float>();
    }

    // A frequency: hertz, or a note name such as "A4".
    float Frequency(const json& object, const char* key, float fallback, const std::string& where) {
        const auto found = object.find(key);
        if (found == object.end())
            return fallback;
        if (found->is_string()) {
            const auto note = Synth::NoteFrequency(found->get<std::string>());
            if (!note)
                throw Fault{where + "." + key, "unknown note '" + found->get<std::string>() + "'"};
            return *note;
        }
        if (!found->is_number())
            throw Fault{where + "." + key, "expected hertz or a note name"};
        return found->get<float>();
    }

    // Checks the type as well as the keys, so it runs before anything else is read from an object.
    // Without it a misspelt key would go unnoticed and its default would be used.
    void OnlyKeys(const json& object, std::initializer_list<const char*> keys,
                  const std::string& where) {
        if (!object.is_object())
            throw Fault{where, "expected an object"};
        for (const auto& [key, value] : object.items()) {
            // The key is a std::string, so this compares text and not pointers.
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; }))
                throw Fault{where + "." + key, "unknown key"};
        }
    }

    Layer ReadLayer(const json& object, const std::string& where, bool inInstrument) {
        OnlyKeys(object, {"wave",        "start",        "length",      "freq",         "freqEnd",
                          "sweep",       "sweepTime",    "ratio",       "duty",         "gain",
                          "attack",      "decay",        "sustain",     "release",      "filter",
                          "vibratoRate", "vibratoDepth", "tremoloRate", "tremoloDepth", "fmRatio",
                          "fmIndex",     "fmIndexEnd",   "noiseRate",   "drive"},
                 where);
        Layer layer;
        // A wave that isn't a string makes value() throw a json exception rather than a Fault;
        // Parse catches that too, but can then name only the event.
        const std::string wave = object.value("wave", std::string("sine"));
        static const std::map<std::string, Waveform> kWaves{{"sine", Waveform::Sine},
                                                            {"square", Waveform::Square},
                                                            {"saw", Waveform::Saw},
                                                            {"triangle", Waveform::Triangle},
                                                            {"noise", Waveform::Noise}};
        const auto waveFound = kWaves.find(wave);
        if (waveFound == kWaves.end())
            throw Fault{where + ".wave", "unknown wave '" + wave + "'"};
        layer.wave = waveFound->second;
        layer.start = Number(object, "start", 0, where);
        // The default is the one thing that depends on where the layer is used: 0 in an
        // instrument, a tenth of a second in a sound of its own.
        layer.length = Number(object, "length", inInstrument ? 0.0f : 0.1f, where);
        layer.freq = Frequency(object, "freq", 440, where);
        layer.freqEnd = Frequency(object, "freqEnd", 0, where);
        layer.sweep = Number(object, "sweep", 0, where);
        layer.sweepTime = Number(object, "sweepTime", 0, where);
        layer.ratio = Number(object, "ratio", 1, where);
        layer.duty = Number(object, "duty", 0.5f, where);
        layer.gain = Number(object, "gain", 1, where);
        layer.envelope.attack = Number(object, "attack", 0.005f, where);
        layer.envelope.decay = Number(object, "decay", 0.1f, where);
        layer.envelope.sustain = Number(object, "sustain", 0, where);
        layer.envelope.release = Number(object, "release", 0.05f, where);
        layer.vibratoRate = Number(object, "vibratoRate", 0, where);
        layer.vibratoDepth = Number(object, "vibratoDepth", 0, where);
        layer.tremoloRate = Number(object, "tremoloRate", 0, where);
        layer.tremoloDepth = Number(object, "tremoloDepth", 0, where);
        layer.fmRatio = Number(object, "fmRatio", 0, where);
        layer.fmIndex = Number(object, "fmIndex", 0, where);
        // Absent is -1 rather than 0, so it can be told apart from an index of 0 written in the
        // file.
        layer.fmIndexEnd = Number(object, "fmIndexEnd", -1, where);
        layer.noiseRate = Number(object, "noiseRate", 0, where);
        layer.drive = Number(object, "drive", 0, where);
        // Checked once all are read, so the fault names the layer and not the key. Zero is allowed
        // for each of these.
        if (layer.length < 0 || layer.start < 0 || layer.envelope.attack < 0 ||
            layer.envelope.decay < 0 || layer.envelope.release < 0)
            throw Fault{where, "times can't be negative"};
        // Tested after note names have become hertz, so both ways of writing a frequency meet the
        // same limits.
        if (layer.freq < 0 || layer.freq > 20000)
            throw Fault{where + ".freq", "outside 0 to 20000 Hz"};
        // Without this key the layer keeps the filter its type starts with. An empty object does
        // count as a filter: low-pass, cutoff 1000 and q 0.7.
        if (const auto filter = object.find("filter"); filter != object.end()) {
            const std::string at = where + ".filter";
            OnlyKeys(*filter, {"type", "cutoff", "cutoffEnd", "q"}, at);
            static const std::map<std::string, FilterKind> kKinds{
                {"lowpass", FilterKind::LowPass},
                {"highpass", FilterKind::HighPass},
                {"bandpass", FilterKind::BandPass}};
            const std::string type = filter->value("type", std::string("lowpass"));
            const auto kind = kKinds.find(type);
            if (kind == kKinds.end())
                throw Fault{at + ".type", "unknown filter '" + type + "'"};
            layer.filter.kind = kind->second;
            layer.filter.cutoff = Frequency(*filter, "cutoff", 1000, at);
            layer.filter.cutoffEnd = Frequency(*filter, "cutoffEnd", 0, at);
            layer.filter.resonance = Number(*filter, "q", 0.7f, at);
        }
        return layer;
    }

    // Serves both an event's own sound and the instrument of a music track; `inInstrument` is only
    // passed on to the layers.
    SoundRecipe ReadSound(const json& object, const std::string& where, bool inInstrument) {
        OnlyKeys(object, {"layers", "gain", "peak", "length", "loop", "echo"}, where);
        SoundRecipe recipe;
        const auto layers = object.find("layers");
        if (layers == object.end() || !layers->is_array() || layers->empty())
            throw Fault{where + ".layers", "expected a list of layers"};
        for (std::size_t i = 0; i < layers->size(); ++i)
            recipe.layers.push_back(
                ReadLayer((*layers)[i], fmt::format("{}.layers[{}]", where, i), inInstrument));
        recipe.gain = Number(object, "gain", 1, where);
        recipe.peak = Number(object, "peak", 0, where);
        recipe.length = Number(object, "length", 0, where);
        recipe.loop = object.value("loop", false);
        // The length defaults to 0, so a looping sound has to state one; it isn't worked out from
        // the layers.
        if (recipe.loop && recipe.length <= 0)
            throw Fault{where + ".loop", "a loop needs a length"};
        if (recipe.peak > 1)
            throw Fault{where + ".peak", "a peak above 1 would clip"};
        if (const auto echo = object.find("echo"); echo != object.end()) {
            const std::string at = where + ".echo";
            OnlyKeys(*echo, {"time", "feedback", "mix"}, at);
            recipe.echo.time = Number(*echo, "time", 0, at);
            recipe.echo.feedback = Number(*echo, "feedback", 0, at);
            recipe.echo.mix = Number(*echo, "mix", 0, at);
        }
        return recipe;
    }

    // A pattern: one token per step. "." rests, "-" holds the previous note one step more,
    // "x"/"X" strike a drum (soft/accented), and notes ("C4", chords "C4+E4+G4") may end in
    // "!" (accent) or "?" (ghost). "|" separates bars for the reader and counts for nothing.
    void ReadPattern(const json& value, MusicTrack& track, const std::string& where) {
        std::string text;
        if (value.is_string()) {
            text = value.get<std::string>();
        } else if (value.is_array()) {
            for (const auto& bar : value) {
                if (!bar.is_string())
                    throw Fault{where, "expected pattern text"};
                // The space keeps the last token of a bar apart from the first of the next: bars
                // ending in "C4" and starting with "E4" would otherwise join into "C4E4". The bars
                // become one run of steps, so a "-" that opens a bar holds a note from the bar
                // before.
                text += bar.get<std::string>() + " ";
            }
        } else {
            throw Fault{where, "expected pattern text or a list of bars"};
        }
        std::istringstream tokens(text);
        std::string token;
        int step = 0;
        // The notes struck by the latest step, which a "-" lengthens. They are kept as indexes
        // because track.notes may move its contents as it grows.
        std::vector<std::size_t> sounding;
        // As an example, "C4+E4 - . x" gives two notes at step 0 that last 2 steps, a rest at step
        // 2 and a drum strike at step 3, so the pattern is 4 steps long.
        while (tokens >> token) {
            if (token == "|")
                continue;
            if (token == "-") {
                if (sounding.empty())
                    throw Fault{where, fmt::format("step {}: nothing to hold", step)};
                // Every note of a chord is held, not just the last one pushed.
                for (auto index : sounding)
                    ++track.notes[index].steps;
                ++step;
                continue;
            }
            // Cleared before the test for a rest, so a rest ends the notes as well, and a "-"
            // straight after it is a fault.
            sounding.clear();
            if (token == ".") {
                ++step;
                continue;
            }
            // A plain note has velocity 0.75, an accented one 1 and a ghost 0.4. The mark is taken
            // off the token first, so what remains is a bare "x", "X", note or chord.
            float velocity = 0.75f;
            if (token.back() == '!' || token.back() == '?') {
                velocity = token.back() == '!' ? 1.0f : 0.4f;
                token.pop_back();
            }
            if (token == "x" || token == "X") {
                sounding.push_back(track.notes.size());
                // A drum strike has frequency 0, which no note name is looked up for. A capital X
                // is at full velocity whatever mark follows it, while "x?" gives 0.4 and "x!"
                // gives 1.
                track.notes.push_back({step, 1, 0, token == "X" ? 1.0f : velocity});
                ++step;
                continue;
            }
            std::size_t from = 0;
            // Cuts a chord at each "+": for "C4+E4" the first pass takes "C4" and moves `from` to
            // 3, the second finds no further "+", takes "E4" and stops. Allowing `from` to equal
            // the size means a "+" at the end leads to a lookup of an empty name instead of being
            // ignored.
            while (from <= token.size()) {
                const auto plus = token.find('+', from);
                const auto name =
                    token.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                const auto frequency = Synth::NoteFrequency(name);
                if (!frequency)
                    throw Fault{where, fmt::format("step {}: unknown note '{}'", step, name)};
                sounding.push_back(track.notes.size());
                // All notes of a chord share the step; `step` moves on once, after the loop.
                track.notes.push_back({step, 1, *frequency, velocity});
                if (plus == std::string::npos)
                    break;
                from = plus + 1;
            }
            ++step;
        }
        // Catches text with no steps, such as bar lines alone or an empty list. ReadMusic divides
        // by the pattern's length, so it must not be 0.
        if (step == 0)
            throw Fault{where, "an empty pattern"};
        track.patternSteps = step;
    }

    // Builds a track's gain curve over one parameter, either from labels or from explicit points.
    // The curve stores the parameter's index, not its name, so the order of the project's
    // parameters must not change afterwards.
    ParameterCurve ReadCurve(const std::string& name, const json& value, const std::string& where) {
        const int parameter = project_.ParameterIndex(name);
        if (parameter < 0)
            throw Fault{where, "unknown parameter '" + name + "'"};
        ParameterCurve curve{parameter, {}};
        const auto& labels = project_.parameters[static_cast<std::size_t>(parameter)].labels;
        if (value.is_object()) {
            // By label: every label gets its gain, 1 where none is given.
            for (std::size_t i = 0; i < labels.size(); ++i)
                curve.points.emplace_back(static_cast<float>(i), 1.0f);
            for (const auto& [label, gain] : value.items()) {
                const auto found = std::find(labels.begin(), labels.end(), label);
                if (found == labels.end())
                    throw Fault{where + "." + label, "unknown label of " + name};
                if (!gain.is_number())
                    throw Fault{where + "." + label, "expected a gain"};
                // A label's position in the list is its value on the curve. With labels "calm" and
                // "fight", giving only "fight" a gain of 0.5 makes the points (0, 1) and (1, 0.5),
                // and a parameter halfway between them evaluates to 0.75.
                curve.points[static_cast<std::size_t>(found - labels.begin())].second =
                    gain.get<float>();
            }
        } else if (value.is_array()) {
            for (const auto& point : value) {
                if (!point.is_array() || point.size() != 2 || !point[0].is_number() ||
                    !point[1].is_number())
                    throw Fault{where, "expected [value, gain] points"};
                curve.points.emplace_back(point[0].get<float>(), point[1].get<float>());
            }
            // Evaluate relies on this order. Pairs compare by value and then by gain, so two
            // points at one value pass only with the lower gain first. An empty list passes too
            // and evaluates to 1.
            if (!std::is_sorted(curve.points.begin(), curve.points.end()))
                throw Fault{where, "points must go up in value"};
        } else {
            throw Fault{where, "expected gains by label or [value, gain] points"};
        }
        return curve;
    }

    // Reads the tracks before the piece's length, since that defaults to the longest pattern among
    // them.
    MusicRecipe ReadMusic(const json& object, const std::string& where) {
        OnlyKeys(object, {"bpm", "stepsPerBeat", "steps", "glide", "tracks"}, where);
        MusicRecipe music;
        music.bpm = Number(object, "bpm", 120, where);
        // The cast drops any fraction, so 4.9 counts as 4, and anything below 1 is refused by the
        // check that follows.
        music.stepsPerBeat = static_cast<int>(Number(object, "stepsPerBeat", 4, where));
        music.glide = Number(object, "glide", 1, where);
        if (music.bpm < 20 || music.bpm > 400 || music.stepsPerBeat < 1)
            throw Fault{where + ".bpm", "tempo outside 20 to 400 beats per minute"};
        const auto tracks = object.find("tracks");
        if (tracks == object.end() || !tracks->is_array() || tracks->empty())
            throw Fault{where + ".tracks", "expected a list of tracks"};
        int longest = 0;
        for (std::size_t i = 0; i < tracks->size(); ++i) {
            const auto& t = (*tracks)[i];
            const std::string at = fmt::format("{}.tracks[{}]", where, i);
            OnlyKeys(t, {"name", "instrument", "pattern", "gain", "pan", "mix"}, at);
            MusicTrack track;
            track.name = t.value("name", fmt::format("track {}", i));
            const auto instrument = t.find("instrument");
            if (instrument == t.end())
                throw Fault{at + ".instrument", "missing"};
            if (instrument->is_string()) {
                const auto name = instrument->get<std::string>();
                const auto shared = instruments_.find(name);
                if (shared == instruments_.end())
                    throw Fault{at + ".instrument", "unknown instrument '" + name + "'"};
                // A shared instrument is read anew for each track that names it, so each track
                // owns its copy. A fault in it is reported under "instruments", where it has to be
                // mended, once for each event that runs into it; an instrument no track names is
                // not checked at all.
                track.instrument = ReadSound(*shared, "instruments." + name, true);
            } else {
                track.instrument = ReadSound(*instrument, at + ".instrument", true);
            }
            if (!t.contains("pattern"))
                throw Fault{at + ".pattern", "missing"};
            ReadPattern(t["pattern"], track, at + ".pattern");
            track.gain = Number(t, "gain", 1, at);
            // A pan out of range is pulled to the nearest side instead of being refused.
            track.pan = std::clamp(Number(t, "pan", 0, at), -1.0f, 1.0f);
            if (const auto mix = t.find("mix"); mix != t.end()) {
                if (!mix->is_object())
                    throw Fault{at + ".mix", "expected curves by parameter name"};
                for (const auto& [name, curve] : mix->items())
                    track.mix.push_back(ReadCurve(name, curve, at + ".mix." + name));
            }
            longest = std::max(longest, track.patternSteps);
            music.tracks.push_back(std::move(track));
        }
        music.steps = static_cast<int>(Number(object, "steps", static_cast<float>(longest), where));
        // Every pattern must fit a whole number of times into the piece, so that all tracks come
        // round together. Patterns of 16 and 24 steps fail with the default length of 24, as 24 %
        // 16 leaves 8, but pass with "steps" set to 48.
        for (std::size_t i = 0; i < music.tracks.size(); ++i) {
            if (music.steps % music.tracks[i].patternSteps != 0)
                throw Fault{fmt::format("{}.tracks[{}].pattern", where, i),
                            fmt::format("{} steps don't divide the piece's {}",
                                        music.tracks[i].patternSteps, music.steps)};
        }
        return music;
    }

  private:
    const AudioProject& project_;
    const json& instruments_;
};

// Adds to `errors` when the text doesn't parse or is the none id. In the second case the result
// still holds a value, so whether an id is usable shows in the errors and not in the result alone.
std::optional<AudioId> ReadId(const json& object, const std::string& where,
                              std::vector<std::string>& errors) {
    const auto text = object.value("id", std::string());
    const auto id = AudioId::Parse(text);
    if (!id || id->IsNone())
        errors.push_back(fmt::format("{}.id: '{}' is not an audio id", where, text));
    return id;
}

}  // namespace

// A returned project doesn't mean a clean file: events with faults are missing from it and
// described in `errors`, so callers should look at both. New messages are added after those
// already in `errors`.
std::optional<AudioProject> AudioProject::Parse(std::string_view text, std::string_view fileName,
                                                std::vector<std::string>& errors) {
    auto fail = [&](const std::string& where, const std::string& what) {
        errors.push_back(fmt::format("{}: {}: {}", fileName, where, what));
    };
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        fail("(file)", std::string("can't parse json; likely corrupted. ") + e.what());
        return std::nullopt;
    }
    if (!root.is_object()) {
        fail("(file)", "expected an object");
        return std::nullopt;
    }

    AudioProject project;
    // Faults in buses, VCAs and parameters gather here without stopping the loops, so one run
    // reports them together.
    std::vector<std::string> local;
    auto flush = [&] {
        for (auto& line : local)
            errors.push_back(fmt::format("{}: {}", fileName, line));
        local.clear();
    };

    // Buses: the first is the master bus; every other names an earlier bus as its parent.
    const json buses = root.value("buses", json::array());
    for (std::size_t i = 0; i < buses.size(); ++i) {
        const std::string where = fmt::format("buses[{}]", i);
        AudioBusDescription bus;
        if (const auto id = ReadId(buses[i], where, local))
            bus.id = *id;
        bus.name = buses[i].value("name", std::string());
        if (i > 0) {
            const auto parent = buses[i].value("parent", std::string());
            // The current bus isn't in the list yet, so only earlier buses can match. A parent's
            // index is therefore always lower than its child's, which rules out cycles and lets
            // the tree be walked up to the master bus.
            const auto found =
                std::find_if(project.buses.begin(), project.buses.end(),
                             [&](const AudioBusDescription& b) { return b.name == parent; });
            if (found == project.buses.end())
                local.push_back(where + ".parent: '" + parent + "' is not an earlier bus");
            else
                bus.parent = static_cast<int>(found - project.buses.begin());
        }
        // Added even when faulty, so that later buses and VCAs naming it don't raise faults of
        // their own; the project is dropped in the end anyway.
        project.buses.push_back(bus);
    }
    // Events fall back to the first bus, so the list may not be empty by the time they are read.
    if (project.buses.empty())
        local.push_back("buses: a project needs its master bus");

    const json vcas = root.value("vcas", json::array());
    for (std::size_t i = 0; i < vcas.size(); ++i) {
        const std::string where = fmt::format("vcas[{}]", i);
        AudioVcaDescription vca;
        if (const auto id = ReadId(vcas[i], where, local))
            vca.id = *id;
        vca.name = vcas[i].value("name", std::string());
        for (const auto& name : vcas[i].value("buses", json::array())) {
            const auto found = std::find_if(
                project.buses.begin(), project.buses.end(),
                [&](const AudioBusDescription& b) { return name.is_string() && b.name == name; });
            // An entry that isn't a string matches no bus and ends up here; dump() can print it
            // whatever its type.
            if (found == project.buses.end())
                local.push_back(where + ".buses: unknown bus " + name.dump());
            else
                vca.buses.push_back(static_cast<int>(found - project.buses.begin()));
        }
        project.vcas.push_back(vca);
    }

    const json parameters = root.value("parameters", json::array());
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const auto& p = parameters[i];
        AudioParameterDescription parameter;
        parameter.name = p.value("name", std::string());
        parameter.min = p.value("min", 0.0f);
        parameter.max = p.value("max", 1.0f);
        // The initial value defaults to the minimum. std::clamp needs a lower bound no greater
        // than the upper, and a maximum below the minimum is only reported further down, hence the
        // inner std::max.
        parameter.initial = std::clamp(p.value("initial", parameter.min), parameter.min,
                                       std::max(parameter.min, parameter.max));
        parameter.seekSpeed = p.value("seekSpeed", 0.0f);
        parameter.labels = p.value("labels", std::vector<std::string>{});
        if (parameter.name.empty() || parameter.max < parameter.min)
            local.push_back(fmt::format("parameters[{}]: needs a name and min <= max", i));
        project.parameters.push_back(parameter);
    }

    // One set for buses, VCAs and events, so an id is unique across all three kinds and not just
    // within its own.
    std::set<AudioId> ids;
    for (const auto& bus : project.buses)
        if (!ids.insert(bus.id).second)
            local.push_back("buses: id " + bus.id.ToString() + " is used twice");
    for (const auto& vca : project.vcas)
        if (!ids.insert(vca.id).second)
            local.push_back("vcas: id " + vca.id.ToString() + " is used twice");
    // Events hold indexes into the buses and parameters, so none is read while those lists have
    // faults.
    if (!local.empty()) {
        flush();
        return std::nullopt;
    }

    // Kept as json and only read when a track asks for an instrument. The reader refers to this
    // object, so it must stay alive through the event loop.
    const json instruments = root.value("instruments", json::object());
    Reader reader(project, instruments);
    const json events = root.value("events", json::array());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& e = events[i];
        AudioEventDescription event;
        // value() throws on anything but an object, and this runs outside the try because the
        // handlers below need the name for their messages. OnlyKeys then reports the wrong type.
        event.name = e.is_object() ? e.value("name", std::string()) : std::string();
        const std::string where = fmt::format("events[{}] ({})", i, event.name);
        try {
            reader.OnlyKeys(e,
                            {"id", "name", "description", "bus", "volume", "fadeOut",
                             "maxInstances", "sound", "music"},
                            where);
            std::vector<std::string> idErrors;
            const auto id = ReadId(e, where, idErrors);
            // ReadId's own message is dropped for a Fault, so the event is abandoned like any
            // other faulty one. With no errors the id is known to hold a value, which the next
            // line relies on.
            if (!idErrors.empty())
                throw Fault{where + ".id", "not an audio id"};
            event.id = *id;
            // The id is taken before the rest of the event is read, so it stays taken if the event
            // fails later, and another event using it is reported as well.
            if (!ids.insert(event.id).second)
                throw Fault{where + ".id", event.id.ToString() + " is used twice"};
            const auto busName = e.value("bus", project.buses.front().name);
            const auto bus =
                std::find_if(project.buses.begin(), project.buses.end(),
                             [&](const AudioBusDescription& b) { return b.name == busName; });
            if (bus == project.buses.end())
                throw Fault{where + ".bus", "unknown bus '" + busName + "'"};
            event.bus = static_cast<int>(bus - project.buses.begin());
            event.volume = reader.Number(e, "volume", 1, where);
            // A negative fade becomes none at all.
            event.fadeOut = std::max(0.0f, reader.Number(e, "fadeOut", 0.1f, where));
            // The fraction is dropped and at least one instance is always allowed: 2.9 gives 2,
            // and 0 gives 1.
            event.maxInstances =
                std::max(1, static_cast<int>(reader.Number(e, "maxInstances", 8, where)));
            // The two are equal when both are there or both are missing; either way it is a fault.
            if (e.contains("sound") == e.contains("music"))
                throw Fault{where, "needs either a sound or a music recipe"};
            if (e.contains("sound"))
                event.sound = reader.ReadSound(e["sound"], where + ".sound", false);
            else
                event.music = reader.ReadMusic(e["music"], where + ".music");
            // Reached only when the whole event was read without a fault. Skipped events leave no
            // gap, so an event's index here can be lower than its position in the file.
            project.events.push_back(std::move(event));
        } catch (const Fault& fault) {
            fail(fault.where, fault.what);
        } catch (const json::exception& ex) {
            // Exceptions from the json library don't know the path within the project, so the
            // event stands for it.
            fail(where, ex.what());
        }
    }
    return project;
}

// Gives nothing when the file can't be opened or Parse gives up. Faults in single events are only
// logged, and the project comes back without those events.
std::optional<AudioProject> AudioProject::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        goodies::Log::Error("[AudioProject.Load] Can't read {}", path);
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file leaves the text empty, which Parse then reports as json it can't read.
    text << file.rdbuf();
    std::vector<std::string> errors;
    auto project = Parse(text.str(), path, errors);
    for (const auto& error : errors)
        goodies::Log::Error("[AudioProject.Load] {}", error);
    return project;
}

// Searches from the start and returns the position in `events`, or -1 for an unknown id, so the
// result must be checked before it is used as an index. The lookups below follow the same rule.
int AudioProject::EventIndex(AudioId id) const {
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].id == id)
            return static_cast<int>(i);
    return -1;
}

int AudioProject::BusIndex(AudioId id) const {
    for (std::size_t i = 0; i < buses.size(); ++i)
        if (buses[i].id == id)
            return static_cast<int>(i);
    return -1;
}

int AudioProject::VcaIndex(AudioId id) const {
    for (std::size_t i = 0; i < vcas.size(); ++i)
        if (vcas[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// Names are matched exactly, including case. Where two parameters have the same name, the first is
// the one found.
int AudioProject::ParameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name)
            return static_cast<int>(i);
    return -1;
}

}  // namespace marchbrute::engine
