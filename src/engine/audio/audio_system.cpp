/*
 * Plays the events of an audio project: renders their samples on demand and mixes the playing
 * instances, through SDL_mixer or, without a device, in step with Update. Calls and handles change
 * one AudioMixer under mutex_, and the device callback pulls its output under the same lock. An
 * optional background thread renders queued events and the coming notes of streamed music;
 * workMutex_ guards its queue, and a lock per event guards rendering into that event's slot. An
 * instance whose sound is not made yet waits in pending_ until Update or Render attaches it.
 * Initialize comes first, and Shutdown ends the session and with it the handles made in it.
 */
#include "engine/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#ifdef __linux__
#include <sys/resource.h>
#endif

#include "goodies/log.h"

namespace marchbrute::engine {

namespace {
// Handles remember the session they were made in, so that they go dead when the system shuts
// down or loads another project.
std::atomic<std::uint64_t> gLastSession{0};

// In frames, not bytes: 1024 stereo float frames are 8192 bytes for the callback to fill. A larger
// chunk delays sounds more, a smaller one leaves less time to mix it.
constexpr int kDeviceChunkFrames = 1024;

// Whether whole renders come from the process's shared store (SetSharedRenders).
std::atomic<bool> sharingRenders{false};

// How often the background render looks at the streamed music when nothing wakes it: well
// within StreamAhead, so a note is rendered long before it sounds.
constexpr std::chrono::milliseconds streamPeriod{100};

// Counts frames, not the floats of both channels, and cuts off any fraction.
std::int64_t Samples(double seconds) {
    return static_cast<std::int64_t>(seconds * AudioSystem::kSampleRate);
}

// The background render gives way to the frame thread and the renderer's threads: what it makes
// is wanted within a second, not within a frame.
void LowerThisThreadsPriority() {
#ifdef __linux__
    // On Linux the nice value belongs to the calling thread.
    setpriority(PRIO_PROCESS, 0, 10);
#endif
}
}  // namespace

AudioSystem::AudioSystem() = default;

// The background thread and the device callback both hold this pointer, so both must end before
// the members go.
AudioSystem::~AudioSystem() {
    Shutdown();
}

// A file that can't be used also ends the session that was running, so nothing of the earlier
// project plays on after a failed load.
bool AudioSystem::Initialize(const std::string& projectPath, bool openDevice,
                             bool preloadInBackground) {
    auto project = AudioProject::Load(projectPath);
    if (!project) {
        goodies::Log::Error("[AudioSystem.Initialize] No usable audio project; the game is silent");
        Shutdown();
        return false;
    }
    return Initialize(std::move(*project), openDevice, preloadInBackground);
}

// Returns true even when no device opens, since Update then moves the mixer on. The state is built
// first, then the device is opened and the thread started, because both use that state from the
// moment they run.
bool AudioSystem::Initialize(AudioProject project, bool openDevice, bool preloadInBackground) {
    Shutdown();
    {
        std::lock_guard lock(mutex_);
        project_ = std::make_unique<AudioProject>(std::move(project));
        // The argument has been moved from by now, so the mixer must be built from the stored
        // project.
        mixer_ = std::make_unique<AudioMixer>(*project_, kSampleRate);
        rendered_.clear();
        rendered_.resize(project_->events.size());
        renderMutex_ = std::make_unique<std::mutex[]>(project_->events.size());
        silentFor_.assign(project_->events.size(), 0.0);
        kept_.assign(project_->events.size(), false);
        // Value-initialised, so every flag starts false and no slot is read before Rendered fills
        // it.
        ready_ = std::make_unique<std::atomic<bool>[]>(project_->events.size());
        pending_.clear();
        eventIndex_.clear();
        for (std::size_t i = 0; i < project_->events.size(); ++i)
            eventIndex_.emplace(project_->events[i].id, static_cast<int>(i));
        reported_.clear();
        pendingFrames_ = 0;
        // Counting starts at 1, so the 0 that Shutdown leaves is never the number of a loaded
        // project.
        session_ = ++gLastSession;
        muted_ = true;
    }
    framesPlayed_ = 0;
    if (openDevice)
        OpenDevice();
    if (preloadInBackground) {
        // Shutdown above left this true; the new thread would end at once if it were not reset
        // before the start.
        stopPreloading_ = false;
        preloading_ = true;
        streaming_ = true;
        work_.clear();
        preloader_ = std::thread([this] {
            LowerThisThreadsPriority();
            {
                std::unique_lock lock(workMutex_);
                // The hold is tested here once, before any work. Shutdown also ends this wait, so
                // a held thread can still be joined.
                workReady_.wait(lock, [this] { return stopPreloading_ || !backgroundHeld_; });
            }
            // Takes the oldest queued event, or returns -1 when there is none. The lock is gone
            // before the rendering starts, so a request from the game does not wait for a render.
            auto wanted = [this] {
                std::lock_guard lock(workMutex_);
                if (work_.empty())
                    return -1;
                const int event = work_.front();
                work_.erase(work_.begin());
                return event;
            };
            while (!stopPreloading_) {
                // Requested events come before streamed notes. The stop flag is looked at between
                // events, so Shutdown waits for the render in progress but not for the rest of the
                // queue.
                for (int event = wanted(); event >= 0 && !stopPreloading_; event = wanted())
                    Rendered(event);
                if (streaming_)
                    StreamMusic(StreamAhead, StreamKeep);
                std::unique_lock lock(workMutex_);
                workReady_.wait_for(lock, streamPeriod, [this] {
                    return stopPreloading_ || !work_.empty() || streamWanted_;
                });
                // Cleared before the next pass, which then serves the request that set it.
                streamWanted_ = false;
            }
        });
    }
    return true;
}

// Tries the usual driver, then the dummy one. On false deviceOpen_ stays false, and Update and
// Render do the mixing.
bool AudioSystem::OpenDevice() {
    auto open = [this] {
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
                return false;
            // Remembers that the subsystem is ours to quit; one that was already running is left
            // to whoever started it.
            initializedSdlAudio_ = true;
        }
        // Allowing no changes makes SDL convert to whatever the hardware wants, so Callback can
        // count on stereo floats at kSampleRate.
        return Mix_OpenAudioDevice(kSampleRate, AUDIO_F32SYS, 2, kDeviceChunkFrames, nullptr, 0) ==
               0;
    };
    bool fellBack = false;
    if (!open()) {
        goodies::Log::Warning(
            "[AudioSystem.Initialize] Can't open audio ({}); running muted on the dummy driver",
            SDL_GetError());
        fellBack = true;
        // The override priority lets this win over a driver chosen in the environment, which has
        // just failed.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
            // Somebody's subsystem: switch its driver rather than its reference count.
            SDL_AudioQuit();
            SDL_AudioInit("dummy");
        }
        if (!open()) {
            goodies::Log::Warning(
                "[AudioSystem.Initialize] The dummy audio driver failed too ({}); mixing "
                "without a device",
                SDL_GetError());
            if (initializedSdlAudio_) {
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                initializedSdlAudio_ = false;
            }
            return false;
        }
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    {
        std::lock_guard lock(mutex_);
        deviceOpen_ = true;
        // The driver's name is asked for after either attempt, so a dummy driver picked from
        // outside counts as muted too.
        muted_ = driver && std::string_view(driver) == "dummy";
    }
    if (muted_ && !fellBack)
        goodies::Log::Info("[AudioSystem.Initialize] The audio driver is the dummy; running muted");
    // Hooked after deviceOpen_ is set: from here the callback moves the mixer on, and Update must
    // no longer do so as well, or time would pass twice.
    Mix_HookMusic(&AudioSystem::Callback, this);
    return true;
}

void AudioSystem::CloseDevice() {
    if (!deviceOpen_)
        return;
    // Not under our lock: the callback holds the device's lock while it waits for ours.
    Mix_HookMusic(nullptr, nullptr);
    // The hook is removed first, so no callback reaches into this object while the device closes.
    // The device in turn closes before its subsystem is quit.
    Mix_CloseAudio();
    if (initializedSdlAudio_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initializedSdlAudio_ = false;
    }
    std::lock_guard lock(mutex_);
    deviceOpen_ = false;
}

// Ends the thread, then the device, then drops the state they use. A repeated call finds nothing
// left to stop, so Initialize can begin with it every time.
void AudioSystem::Shutdown() {
    {
        // Set under the lock so that the thread can't test the flag, miss the notification and
        // then go to sleep.
        std::lock_guard lock(workMutex_);
        stopPreloading_ = true;
    }
    workReady_.notify_all();
    // Joined without holding mutex_, which the thread may need to finish its pass. It must be over
    // before the slots and the project go, because Rendered reads them without mutex_.
    if (preloader_.joinable())
        preloader_.join();
    preloading_ = false;
    streaming_ = false;
    CloseDevice();
    std::lock_guard lock(mutex_);
    // The mixer goes before the rendered events, since its instances point into them.
    mixer_.reset();
    pending_.clear();
    rendered_.clear();
    renderMutex_.reset();
    silentFor_.clear();
    kept_.clear();
    ready_.reset();
    eventIndex_.clear();
    project_.reset();
    session_ = 0;
    muted_ = true;
}

// Runs on the audio thread. The length is in bytes and a stereo float frame takes 8, so 8192 bytes
// are 1024 frames. Whoever holds mutex_ for long delays the sound.
void AudioSystem::Callback(void* self, std::uint8_t* stream, int length) {
    auto& system = *static_cast<AudioSystem*>(self);
    const int frames = length / static_cast<int>(2 * sizeof(float));
    auto* out = reinterpret_cast<float*>(stream);
    std::lock_guard lock(system.mutex_);
    // Frames count as played even when there is no mixer. Relaxed order is enough, as no other
    // data is published through this counter.
    system.framesPlayed_.fetch_add(frames, std::memory_order_relaxed);
    if (system.mixer_)
        system.mixer_->Render(out, frames);
    else
        std::fill(out, out + 2 * frames, 0.0f);
}

// Wants calling every frame: with a device open, this is where finished sounds reach the instances
// waiting for them.
void AudioSystem::Update(double deltaSeconds) {
    std::lock_guard lock(mutex_);
    if (!mixer_)
        return;
    AttachPending();
    if (deltaSeconds > 0)
        ForgetSilentMusic(deltaSeconds);
    // With a device the callback moves time on. The negated comparison also turns away a delta
    // that is not a number.
    if (deviceOpen_ || !(deltaSeconds > 0))
        return;
    // Without a device, time still passes for the instances; a long hitch counts as half a
    // second at most.
    pendingFrames_ = std::min(pendingFrames_ + deltaSeconds * kSampleRate, 0.5 * kSampleRate);
    const int frames = static_cast<int>(pendingFrames_);
    // The fraction is carried over: if 800.4 frames are due, 800 are mixed now and 0.4 count
    // towards the next call, so the timelines don't drift.
    pendingFrames_ -= frames;
    scratch_.resize(2 * static_cast<std::size_t>(frames));
    // The output is thrown away; what counts is that the instances move on and end.
    mixer_->Render(scratch_.data(), frames);
}

// Hands the mix to the caller instead of a device and writes two floats per frame. The buffer is
// filled with silence when there is no mixer or when the device's callback is already drawing from
// it.
void AudioSystem::Render(float* stereo, int frames) {
    {
        std::lock_guard lock(mutex_);
        if (!mixer_ || deviceOpen_) {
            std::fill(stereo, stereo + 2 * static_cast<std::size_t>(std::max(0, frames)), 0.0f);
            return;
        }
        // What is rendered here is listened to: the sound it waits for is made now, and so
        // are the notes that streamed music plays meanwhile.
        for (const auto& waiting : pending_)
            Rendered(waiting.second);
        AttachPending();
    }
    // In pieces of whole mixing blocks, each after the notes it plays: the background render
    // lets go only of notes that are not wanted for longer than that.
    constexpr int pieceFrames = 96 * 256;
    // With 60000 frames the pieces are 24576, 24576 and 10848.
    for (int done = 0; done < frames; done += pieceFrames) {
        const int count = std::min(pieceFrames, frames - done);
        if (streaming_) {
            // The piece's own length is added to both limits, so the notes that start during it
            // are made before it is mixed and none of them is let go.
            const double seconds = static_cast<double>(count) / kSampleRate;
            StreamMusic(seconds + StreamAhead, seconds + StreamKeep);
        }
        std::lock_guard lock(mutex_);
        // Checked again because the lock was released since the last look.
        if (mixer_)
            mixer_->Render(stereo + 2 * static_cast<std::size_t>(done), count);
    }
}

// Makes the missing notes that are needed within ahead seconds and drops made ones not needed for
// keep seconds. With 2 and 5, say, a missing note due in 1 second is rendered, a made one due in 3
// stays, and a made one due in 6 goes. keep must not be below ahead, or notes would be dropped and
// made again. The choice and the handover run under mutex_, the slow rendering between them does
// not.
void AudioSystem::StreamMusic(double ahead, double keep) {
    // Carries copies of what the render needs, because the event may be let go while the lock is
    // open. The rendered pointer is compared later, never followed.
    struct Job {
        int event = 0;
        const RenderedEvent* rendered = nullptr;
        std::size_t track = 0;
        std::size_t buffer = 0;
        std::int64_t until = 0;
        SoundRecipe instrument;
        RenderedEvent::NoteSource source;
        std::int64_t loopSamples = 0;
    };
    std::vector<Job> jobs;
    // Collects dropped buffers so that their memory is freed after the lock is released and the
    // callback does not wait for it.
    std::vector<std::vector<std::int16_t>> played;
    {
        std::lock_guard lock(mutex_);
        if (!mixer_)
            return;
        for (std::size_t event = 0; event < rendered_.size(); ++event) {
            if (!IsRendered(static_cast<int>(event)) || !rendered_[event]->streamed)
                continue;
            RenderedEvent& rendered = *rendered_[event];
            const std::vector<AudioMixer::Sounding> sounding = mixer_->SoundingAt(&rendered);
            for (std::size_t t = 0; t < rendered.tracks.size(); ++t) {
                auto& track = rendered.tracks[t];
                // A track nothing lets be heard needs no notes (the game state mutes it).
                std::vector<std::int64_t> until(track.sources.size(),
                                                std::numeric_limits<std::int64_t>::max());
                // The same array goes through all soundings. A buffer that none of them claims
                // stays at the maximum, so it is not rendered, and is dropped if it was made.
                for (const auto& at : sounding)
                    if (at.tracks[t])
                        rendered.UntilNeeded(track, at.position, until);
                for (std::size_t b = 0; b < until.size(); ++b) {
                    if (!track.made[b] && until[b] < Samples(ahead)) {
                        jobs.push_back({static_cast<int>(event), &rendered, t, b, until[b],
                                        track.instrument, track.sources[b], rendered.loopSamples});
                    } else if (track.made[b] && until[b] >= Samples(keep)) {
                        played.push_back(track.Take(b));
                    }
                }
            }
        }
    }
    played.clear();
    // The most urgent notes come first, whichever event or track they belong to.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const Job& a, const Job& b) { return a.until < b.until; });
    for (const Job& job : jobs) {
        if (stopPreloading_)
            return;
        auto samples =
            RenderedEvent::RenderNote(job.instrument, job.source, job.loopSamples, kSampleRate);
        // Taken anew for each note, so the callback waits for one handover at most and not for a
        // render.
        std::lock_guard lock(mutex_);
        // The piece may have been let go meanwhile; the slot then holds another or none.
        const auto slot = static_cast<std::size_t>(job.event);
        if (!IsRendered(job.event) || rendered_[slot].get() != job.rendered)
            continue;
        auto& track = rendered_[slot]->tracks[job.track];
        // Render and the background thread can both stream, so the other may have delivered this
        // note first.
        if (!track.made[job.buffer])
            track.Give(job.buffer, std::move(samples));
    }
}

// Makes the notes needed within StreamAhead of the start, so that a piece can begin at once while
// StreamMusic sees to the rest. Rendered calls it before the event is published, which is why no
// lock is taken.
void AudioSystem::RenderFirstNotes(RenderedEvent& rendered) const {
    for (auto& track : rendered.tracks) {
        std::vector<std::int64_t> until(track.sources.size(),
                                        std::numeric_limits<std::int64_t>::max());
        rendered.UntilNeeded(track, 0, until);
        for (std::size_t b = 0; b < until.size(); ++b)
            if (until[b] < Samples(StreamAhead))
                track.Give(b, RenderedEvent::RenderNote(track.instrument, track.sources[b],
                                                        rendered.loopSamples, kSampleRate));
    }
}

// Fills in a streamed event one missing note at a time, rendering each with mutex_ open. Events
// that are not streamed return at once.
void AudioSystem::CompleteMusic(int event) {
    const auto slot = static_cast<std::size_t>(event);
    for (;;) {
        const RenderedEvent* rendered = nullptr;
        std::size_t track = 0;
        std::size_t buffer = 0;
        SoundRecipe instrument;
        RenderedEvent::NoteSource source;
        {
            std::lock_guard lock(mutex_);
            if (!IsRendered(event) || !rendered_[slot]->streamed)
                return;
            rendered = rendered_[slot].get();
            // Leaves track and buffer at the first gap. With made as true, true, false the buffer
            // is 2; with all true it equals the size and the search moves to the next track.
            auto missing = [&] {
                for (track = 0; track < rendered->tracks.size(); ++track) {
                    const auto& made = rendered->tracks[track].made;
                    buffer = static_cast<std::size_t>(std::find(made.begin(), made.end(), false) -
                                                      made.begin());
                    if (buffer < made.size())
                        return true;
                }
                return false;
            };
            if (!missing()) {
                // From here StreamMusic passes the event by, so its notes are no longer dropped.
                rendered_[slot]->streamed = false;
                return;
            }
            instrument = rendered->tracks[track].instrument;
            source = rendered->tracks[track].sources[buffer];
        }
        auto samples =
            RenderedEvent::RenderNote(instrument, source, rendered->loopSamples, kSampleRate);
        std::lock_guard lock(mutex_);
        if (!IsRendered(event) || rendered_[slot].get() != rendered)
            return;
        auto& into = rendered_[slot]->tracks[track];
        if (!into.made[buffer])
            into.Give(buffer, std::move(samples));
    }
}

// Cuts short the background thread's sleep after a change that may call for other notes. Does
// nothing when music is not streamed.
void AudioSystem::WakeStreaming() {
    if (!streaming_)
        return;
    streamWanted_ = true;
    workReady_.notify_one();
}

// The caller holds mutex_ and has checked mixer_. Entries leave the list when their instance is
// gone or has got its sound; the others wait for a later call.
void AudioSystem::AttachPending() {
    std::erase_if(pending_, [this](const std::pair<std::uint64_t, int>& waiting) {
        if (!mixer_->Exists(waiting.first))
            return true;
        if (!IsRendered(waiting.second))
            return false;
        mixer_->Attach(waiting.first, rendered_[static_cast<std::size_t>(waiting.second)].get());
        WakeStreaming();
        return true;
    });
}

// The acquire pairs with the release in Rendered: whoever sees true also sees the finished slot.
// The event must be a valid index, but after Shutdown the answer is simply false.
bool AudioSystem::IsRendered(int event) const {
    return ready_ && ready_[static_cast<std::size_t>(event)].load(std::memory_order_acquire);
}

std::optional<AudioId> AudioSystem::ParseId(std::string_view text, std::string_view operation) {
    const auto id = AudioId::Parse(text);
    if (!id)
        goodies::Log::Warning("[AudioSystem.{}] '{}' is not an audio id", operation, text);
    return id;
}

// Returns -1 for an unknown id and when no project is loaded. An unknown id is logged once, as it
// may be asked for every frame; the list of reported ids is shared with GetBus and GetVca.
int AudioSystem::FindEvent(AudioId id, std::string_view operation) {
    if (!project_)
        return -1;
    const auto found = eventIndex_.find(id);
    if (found != eventIndex_.end())
        return found->second;
    if (reported_.insert(id).second)
        goodies::Log::Warning("[AudioSystem.{}] No event {} in the audio project", operation,
                              id.ToString());
    return -1;
}

// Returns the finished event, rendering it on the calling thread if need be. A second thread
// asking for the same event waits for the first and finds it ready. Nothing under the render lock
// may take mutex_, because Render and ForgetSilentMusic take the render lock while holding mutex_.
const RenderedEvent* AudioSystem::Rendered(int event) {
    // The audio thread never looks at these slots, only at the finished events that
    // instances point to, so they need no lock.
    const auto index = static_cast<std::size_t>(event);
    std::lock_guard render(renderMutex_[index]);
    if (!ready_[index].load(std::memory_order_acquire)) {
        const auto& description = project_->events[index];
        // Derived from the id, so an event gets the same seed each time it is rendered. Both
        // halves count: a low part of 0x0000000100000002 gives 1 xor 2, which is 3.
        const auto seed =
            static_cast<std::uint32_t>(description.id.low ^ (description.id.low >> 32));
        // Streamed music is only prepared here and gets its notes bit by bit. Sounds, and music
        // while streaming is off, are rendered whole.
        const bool prepared = streaming_ && description.music;
        auto rendered = std::make_unique<RenderedEvent>(
            prepared         ? RenderedEvent::Prepare(description, kSampleRate, seed)
            : sharingRenders ? *RenderedEvent::Shared(description, kSampleRate, seed)
                             : RenderedEvent::Render(description, kSampleRate, seed));
        if (rendered->streamed)
            RenderFirstNotes(*rendered);
        rendered_[index] = std::move(rendered);
        // Stored last: it publishes the slot to threads that read it without the render lock.
        ready_[index].store(true, std::memory_order_release);
    }
    return rendered_[index].get();
}

// Frees music that has been silent for ForgetMusicAfter seconds in a row; sounds stay, and so do
// events marked by KeepRendered. The caller holds mutex_. A piece asked for again is rendered
// anew.
void AudioSystem::ForgetSilentMusic(double deltaSeconds) {
    for (std::size_t event = 0; event < silentFor_.size(); ++event) {
        if (!project_->events[event].music || kept_[event] || !IsRendered(static_cast<int>(event)))
            continue;
        const RenderedEvent* rendered = rendered_[event].get();
        const bool waitedFor = std::any_of(
            pending_.begin(), pending_.end(),
            [event](const auto& waiting) { return waiting.second == static_cast<int>(event); });
        // Being heard or waited for starts the count afresh, so short silences don't add up.
        if (waitedFor || mixer_->IsSounding(rendered)) {
            silentFor_[event] = 0;
            continue;
        }
        silentFor_[event] += deltaSeconds;
        if (silentFor_[event] < ForgetMusicAfter)
            continue;
        // The background render takes this slot's lock only for an event not rendered yet.
        std::lock_guard render(renderMutex_[event]);
        // Stopped instances may still point to the event, so they are detached before it is freed.
        // The flag falls before the slot is emptied, so a slot marked ready is never empty.
        mixer_->Detach(rendered);
        ready_[event].store(false, std::memory_order_release);
        rendered_[event].reset();
        silentFor_[event] = 0;
    }
}

// Gets an instance its sound, at once or through the background thread. The caller must not hold
// mutex_, which is taken here.
void AudioSystem::RequestSound(std::uint64_t instance, int event) {
    if (!preloading_) {
        const auto* rendered = Rendered(event);
        std::lock_guard lock(mutex_);
        mixer_->Attach(instance, rendered);
        return;
    }
    {
        // An event is queued once however many instances want it: two instances of one event make
        // one queue entry and two in pending_.
        std::lock_guard work(workMutex_);
        if (std::find(work_.begin(), work_.end(), event) == work_.end())
            work_.push_back(event);
    }
    workReady_.notify_one();
    std::lock_guard lock(mutex_);
    // It does no harm if the render is finished before this line, since attaching is left to the
    // next AttachPending.
    pending_.emplace_back(instance, event);
}

// Also covers an instance that lost its sound when silent music was forgotten: it is started, and
// its sound is requested again.
void AudioSystem::StartInstance(std::uint64_t id, std::uint64_t session) {
    int event = -1;
    {
        std::lock_guard lock(mutex_);
        if (!Live(session))
            return;
        mixer_->Start(id);
        const bool waiting = std::any_of(pending_.begin(), pending_.end(),
                                         [id](const auto& entry) { return entry.first == id; });
        if (!mixer_->HasSound(id) && !waiting)
            event = mixer_->EventOf(id);
    }
    // Done after the lock is released, because RequestSound takes it again.
    if (event >= 0)
        RequestSound(id, event);
    WakeStreaming();
}

void AudioSystem::PlayOneShot(AudioId id) {
    const int event = FindEvent(id, "PlayOneShot");
    if (event < 0)
        return;
    // Cues are rendered when first played. A long one would hold up the frame: it is left to
    // the background render, and starts once it is made.
    const auto& description = project_->events[static_cast<std::size_t>(event)];
    // RenderedLength counts samples, so the limit in seconds is scaled to match: at 48000 a
    // second, a limit of 0.25 would be 12000 samples.
    if (preloading_ && !IsRendered(event) && description.sound &&
        static_cast<double>(Synth::RenderedLength(*description.sound, kSampleRate)) >
            RenderOnTheSpotUpTo * kSampleRate) {
        std::uint64_t instance = 0;
        {
            std::lock_guard lock(mutex_);
            instance = mixer_->Create(event, nullptr);
            mixer_->Start(instance);
            // Released at once, since no handle goes out through which it could be done later.
            mixer_->Release(instance);
        }
        RequestSound(instance, event);
        return;
    }
    // Rendered before mutex_ is taken, or the audio callback would wait for the whole render.
    const auto* rendered = Rendered(event);
    std::lock_guard lock(mutex_);
    const auto instance = mixer_->Create(event, rendered);
    mixer_->Start(instance);
    mixer_->Release(instance);
}

// Blank text means that no sound is wanted and passes without a warning; other text that is not an
// id is logged.
void AudioSystem::PlayOneShot(std::string_view idText) {
    if (idText.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return;
    if (const auto id = ParseId(idText, "PlayOneShot"))
        PlayOneShot(*id);
}

// Returns an empty handle for an unknown id. Otherwise the instance exists but is not started, and
// the caller has to release it.
AudioEventInstance AudioSystem::CreateInstance(AudioId id) {
    const int event = FindEvent(id, "CreateInstance");
    if (event < 0)
        return {};
    // A piece of music takes a while to render: while the background render is at work, the
    // instance waits for it (silent, its timeline still) rather than hold up the frame.
    if (preloading_ && project_->events[static_cast<std::size_t>(event)].music &&
        !IsRendered(event)) {
        std::uint64_t instance = 0;
        {
            std::lock_guard lock(mutex_);
            instance = mixer_->Create(event, nullptr);
        }
        RequestSound(instance, event);
        return AudioEventInstance(this, instance, session_);
    }
    const auto* rendered = Rendered(event);
    std::lock_guard lock(mutex_);
    return AudioEventInstance(this, mixer_->Create(event, rendered), session_);
}

AudioEventInstance AudioSystem::CreateInstance(std::string_view idText) {
    const auto id = ParseId(idText, "CreateInstance");
    return id ? CreateInstance(*id) : AudioEventInstance{};
}

// An unknown id gives an empty handle, whose calls do nothing. The index counts within this
// project alone, so the handle carries the session along.
AudioBus AudioSystem::GetBus(AudioId id) {
    const int bus = project_ ? project_->BusIndex(id) : -1;
    if (bus < 0) {
        if (project_ && reported_.insert(id).second)
            goodies::Log::Warning("[AudioSystem.GetBus] No bus {}", id.ToString());
        return {};
    }
    return AudioBus(this, bus, session_);
}

AudioBus AudioSystem::GetBus(std::string_view idText) {
    const auto id = ParseId(idText, "GetBus");
    return id ? GetBus(*id) : AudioBus{};
}

AudioVca AudioSystem::GetVca(AudioId id) {
    const int vca = project_ ? project_->VcaIndex(id) : -1;
    if (vca < 0) {
        if (project_ && reported_.insert(id).second)
            goodies::Log::Warning("[AudioSystem.GetVca] No VCA {}", id.ToString());
        return {};
    }
    return AudioVca(this, vca, session_);
}

AudioVca AudioSystem::GetVca(std::string_view idText) {
    const auto id = ParseId(idText, "GetVca");
    return id ? GetVca(*id) : AudioVca{};
}

// An unknown name is logged on every call, unlike an unknown id.
void AudioSystem::SetParameter(std::string_view name, float value, bool ignoreSeekSpeed) {
    const int parameter = project_ ? project_->ParameterIndex(name) : -1;
    if (parameter < 0) {
        if (project_)
            goodies::Log::Warning("[AudioSystem.SetParameter] No parameter '{}'", name);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // No check is needed: the mixer is made and dropped together with the project.
        mixer_->SetParameter(parameter, value, ignoreSeekSpeed);
    }
    // Tracks may come in.
    WakeStreaming();
}

// An unknown name gives 0, which can't be told from a parameter that stands at 0.
float AudioSystem::GetParameter(std::string_view name) const {
    const int parameter = project_ ? project_->ParameterIndex(name) : -1;
    if (parameter < 0)
        return 0;
    std::lock_guard lock(mutex_);
    return mixer_->Parameter(parameter);
}

// Applies to the whole process and to events rendered from now on; filled slots stay as they are,
// and streamed music does not use the store.
void AudioSystem::SetSharedRenders(bool on) {
    sharingRenders = on;
}

// Renders every event on the calling thread. Streaming goes off first, so that music not yet
// rendered is made whole; CompleteMusic then fills the pieces that were only prepared. Streaming
// stays off until the next Initialize.
void AudioSystem::Preload() {
    if (!project_)
        return;
    streaming_ = false;
    for (std::size_t i = 0; i < project_->events.size(); ++i) {
        Rendered(static_cast<int>(i));
        CompleteMusic(static_cast<int>(i));
    }
}

// The thread looks at the hold only before its first work, so this has to come before Initialize.
// Until the release, queued events pile up and their instances stay silent.
void AudioSystem::HoldBackgroundRender() {
    std::lock_guard lock(workMutex_);
    backgroundHeld_ = true;
}

void AudioSystem::ReleaseBackgroundRender() {
    {
        std::lock_guard lock(workMutex_);
        if (!backgroundHeld_)
            return;
        backgroundHeld_ = false;
    }
    workReady_.notify_all();
}

// Only keeps the music from being forgotten and renders nothing itself. The mark lasts until
// Shutdown or the next Initialize, and an unknown id is ignored.
void AudioSystem::KeepRendered(AudioId id) {
    std::lock_guard lock(mutex_);
    if (const auto found = eventIndex_.find(id); found != eventIndex_.end())
        kept_[static_cast<std::size_t>(found->second)] = true;
}

int AudioSystem::RenderedCount() const {
    int count = 0;
    for (std::size_t event = 0; project_ && event < project_->events.size(); ++event)
        count += IsRendered(static_cast<int>(event)) ? 1 : 0;
    return count;
}

std::size_t AudioSystem::SoundBytes() const {
    // Keeps ForgetSilentMusic from freeing an event while its bytes are counted.
    std::lock_guard lock(mutex_);
    std::size_t bytes = 0;
    for (std::size_t event = 0; event < rendered_.size(); ++event)
        if (IsRendered(static_cast<int>(event)))
            bytes += rendered_[event]->SampleBytes();
    return bytes;
}

int AudioSystem::PlayingCount() const {
    std::lock_guard lock(mutex_);
    return mixer_ ? mixer_->PlayingCount() : 0;
}

// Handles. Each goes through the system's lock and does nothing once its session is over.

bool AudioEventInstance::IsValid() const {
    return system_ && system_->Locked(session_, [&](AudioMixer& m) { return m.Exists(id_); });
}

void AudioEventInstance::Start() {
    // Goes through StartInstance rather than straight to the mixer, because the sound may have to
    // be requested first.
    if (system_)
        system_->StartInstance(id_, session_);
}

void AudioEventInstance::Stop(AudioStopMode mode) {
    if (system_)
        system_->Locked(session_,
                        [&](AudioMixer& m) { m.Stop(id_, mode == AudioStopMode::AllowFadeOut); });
}

void AudioEventInstance::Release() {
    if (system_)
        system_->Locked(session_, [&](AudioMixer& m) { m.Release(id_); });
}

void AudioEventInstance::SetTimelinePosition(int milliseconds) {
    if (!system_)
        return;
    system_->Locked(session_, [&](AudioMixer& m) { m.SetTimelinePosition(id_, milliseconds); });
    // The new position may need notes that are not made yet, so the background thread should not
    // sleep out its period.
    system_->WakeStreaming();
}

int AudioEventInstance::TimelinePosition() const {
    return system_
               ? system_->Locked(session_, [&](AudioMixer& m) { return m.TimelinePosition(id_); })
               : 0;
}

AudioPlaybackState AudioEventInstance::PlaybackState() const {
    return system_ ? system_->Locked(session_, [&](AudioMixer& m) { return m.State(id_); })
                   : AudioPlaybackState::Stopped;
}

void AudioEventInstance::SetVolume(float volume) {
    if (system_)
        system_->Locked(session_, [&](AudioMixer& m) { m.SetVolume(id_, volume); });
}

float AudioEventInstance::Volume() const {
    return system_ ? system_->Locked(session_, [&](AudioMixer& m) { return m.Volume(id_); }) : 0;
}

// Gives an empty id for an empty handle and for an instance the mixer no longer knows. The project
// is read inside the locked call, while the session is known to be live.
AudioId AudioEventInstance::EventId() const {
    if (!system_)
        return {};
    return system_->Locked(session_, [&](AudioMixer& m) {
        const int event = m.EventOf(id_);
        return event < 0 ? AudioId{}
                         : system_->project_->events[static_cast<std::size_t>(event)].id;
    });
}

bool AudioBus::IsValid() const {
    // Buses last as long as their project, so a live session is all there is to check.
    return system_ && system_->Locked(session_, [](AudioMixer&) { return true; });
}

void AudioBus::SetVolume(float volume) {
    if (system_)
        system_->Locked(session_, [&](AudioMixer& m) { m.SetBusVolume(index_, volume); });
}

float AudioBus::Volume() const {
    return system_ ? system_->Locked(session_, [&](AudioMixer& m) { return m.BusVolume(index_); })
                   : 0;
}

void AudioBus::StopAllEvents(AudioStopMode mode) {
    if (system_)
        system_->Locked(session_, [&](AudioMixer& m) {
            m.StopBus(index_, mode == AudioStopMode::AllowFadeOut);
        });
}

bool AudioVca::IsValid() const {
    // As with buses, a VCA is valid for as long as its session.
    return system_ && system_->Locked(session_, [](AudioMixer&) { return true; });
}

void AudioVca::SetVolume(float volume) {
    if (system_)
        system_->Locked(session_, [&](AudioMixer& m) { m.SetVcaVolume(index_, volume); });
}

float AudioVca::Volume() const {
    return system_ ? system_->Locked(session_, [&](AudioMixer& m) { return m.VcaVolume(index_); })
                   : 0;
}

}  // namespace marchbrute::engine
