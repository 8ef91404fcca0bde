#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio/audio_id.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_project.h"

namespace marchbrute::engine {

class AudioSystem;

enum class AudioStopMode { AllowFadeOut, Immediate };

// A long-lived instance of an event (music, a held cue). A cheap copyable reference: once
// released or when its system shuts down, operations do nothing and it reports stopped.
class AudioEventInstance {
  public:
    AudioEventInstance() = default;

    bool IsValid() const;
    // Starting a playing instance starts it over.
    void Start();
    void Stop(AudioStopMode mode = AudioStopMode::AllowFadeOut);
    // Lets the instance go once it has stopped.
    void Release();
    void SetTimelinePosition(int milliseconds);
    int TimelinePosition() const;
    AudioPlaybackState PlaybackState() const;
    bool IsPlaying() const { return PlaybackState() != AudioPlaybackState::Stopped; }
    void SetVolume(float volume);
    float Volume() const;
    AudioId EventId() const;

  private:
    friend class AudioSystem;
    AudioEventInstance(AudioSystem* system, std::uint64_t id, std::uint64_t session)
        : system_(system), id_(id), session_(session) {}
    AudioSystem* system_ = nullptr;
    std::uint64_t id_ = 0;
    std::uint64_t session_ = 0;
};

// A bus of the project: its volume (a linear factor) and stopping everything routed through it.
class AudioBus {
  public:
    AudioBus() = default;
    bool IsValid() const;
    void SetVolume(float volume);
    float Volume() const;
    void StopAllEvents(AudioStopMode mode = AudioStopMode::AllowFadeOut);

  private:
    friend class AudioSystem;
    AudioBus(AudioSystem* system, int index, std::uint64_t session)
        : system_(system), index_(index), session_(session) {}
    AudioSystem* system_ = nullptr;
    int index_ = -1;
    std::uint64_t session_ = 0;
};

// A volume control over one or more buses (the music and effects volumes of the settings).
class AudioVca {
  public:
    AudioVca() = default;
    bool IsValid() const;
    void SetVolume(float volume);
    float Volume() const;

  private:
    friend class AudioSystem;
    AudioVca(AudioSystem* system, int index, std::uint64_t session)
        : system_(system), index_(index), session_(session) {}
    AudioSystem* system_ = nullptr;
    int index_ = -1;
    std::uint64_t session_ = 0;
};

// The game's audio middleware: the authored project, the synthesised sounds (cues rendered on
// first use and kept; music streamed by a background thread, which renders its notes a little
// before they sound and lets them go once played, and forgets a piece silent for
// `ForgetMusicAfter` seconds), the mixer, and the output device through
// SDL_mixer. Every operation is for the frame thread; the device's callback runs on the audio
// thread, and a mutex keeps the two apart. With no audio device it falls back to SDL's dummy driver
// and runs muted; without any device at all, Update moves time on, so that instances, volumes and
// buses behave the same. The game scene owns one system for the whole application; it survives
// scene reloads.
class AudioSystem {
  public:
    static constexpr int kSampleRate = Synth::kSampleRate;
    static constexpr double ForgetMusicAfter = 10;
    // Streamed music renders the notes it plays within this many seconds, and lets go of a
    // note buffer that no strike needs within StreamKeep.
    static constexpr double StreamAhead = 1;
    static constexpr double StreamKeep = 2;
    // A cue that sounds longer than this is rendered by the background render when it is
    // first played, and starts once it is made; a shorter one is rendered on the spot.
    static constexpr double RenderOnTheSpotUpTo = 0.5;

    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Loads the project and, when asked, opens the output. Events are synthesised on first
    // use; with `preloadInBackground` a background thread makes music and long cues, and
    // streams the music, so that nothing of it holds up a frame (without it, everything is
    // rendered whole when first asked for). False when the project can't be used (the system
    // then stays silent, and every call is harmless).
    bool Initialize(const std::string& projectPath, bool openDevice = true,
                    bool preloadInBackground = true);
    bool Initialize(AudioProject project, bool openDevice = true, bool preloadInBackground = true);
    // Closes the output and forgets the project; handles go dead.
    void Shutdown();

    bool IsInitialized() const { return project_ != nullptr; }
    // Nothing can be heard: no device, or only the dummy driver.
    bool IsMuted() const { return muted_; }
    bool HasDevice() const { return deviceOpen_; }

    // Once per frame. Without a device this is what advances the mix.
    void Update(double deltaSeconds);
    // Mixes the next frames into `stereo` (interleaved); for tests and tools, without a device.
    void Render(float* stereo, int frames);

    // A fire-and-forget cue, played at the origin. Text is the braced id; blank text plays
    // nothing, unknown ids are logged once.
    void PlayOneShot(AudioId id);
    void PlayOneShot(std::string_view idText);
    AudioEventInstance CreateInstance(AudioId id);
    AudioEventInstance CreateInstance(std::string_view idText);

    AudioBus GetBus(AudioId id);
    AudioBus GetBus(std::string_view idText);
    AudioVca GetVca(AudioId id);
    AudioVca GetVca(std::string_view idText);

    // Global parameters by name. A set value is reached at the parameter's seek speed unless
    // told to skip it; GetParameter gives the value reached so far.
    void SetParameter(std::string_view name, float value, bool ignoreSeekSpeed = false);
    float GetParameter(std::string_view name) const;

    // Renders every event now instead of on first use, and music whole from then on.
    void Preload();
    // Whether every audio system of the process takes the sounds it renders whole from one
    // store (RenderedEvent::Shared) and so renders each only once however often it starts:
    // for tests that start the game again and again. Off by default: the store holds every
    // sound to the end.
    static void SetSharedRenders(bool on);
    // Keeps the background render from starting until released, so that it does not compete
    // with the first frames (an app holds it before Initialize and releases it once its first
    // frame is on screen). Music and long cues asked for meanwhile wait for the release; a
    // short cue is rendered when it is played. Survives Initialize and Shutdown.
    void HoldBackgroundRender();
    void ReleaseBackgroundRender();
    bool IsBackgroundRenderHeld() const { return backgroundHeld_; }
    const AudioProject* Project() const { return project_.get(); }
    // Instances that are playing or fading out.
    int PlayingCount() const;
    // Events whose sound is rendered and held now.
    int RenderedCount() const;
    // The bytes of sound held now: the rendered cues and the note buffers of the music.
    std::size_t SoundBytes() const;
    // Keeps a piece of music rendered however long it is silent (music the player comes back
    // to again and again, which would otherwise start late each time).
    void KeepRendered(AudioId id);
    // Frames the output device has taken so far (its clock); 0 without a device.
    std::int64_t FramesPlayed() const { return framesPlayed_.load(std::memory_order_relaxed); }

  private:
    friend class AudioEventInstance;
    friend class AudioBus;
    friend class AudioVca;

    static void Callback(void* self, std::uint8_t* stream, int length);
    bool OpenDevice();
    void CloseDevice();
    const RenderedEvent* Rendered(int event);
    bool IsRendered(int event) const;
    // Starts an instance; one whose music was let go waits for it to be rendered again.
    void StartInstance(std::uint64_t id, std::uint64_t session);
    // Asks the background render for an event's sound, or renders it now without one; the
    // instance waits for it. Not under the lock.
    void RequestSound(std::uint64_t instance, int event);
    // Streamed music: renders the note buffers that the music sounding now needs within
    // `ahead` seconds, soonest first, and lets go of those that nothing needs within `keep`.
    // Takes the lock to look and to hand over, and renders outside it.
    void StreamMusic(double ahead, double keep);
    // The buffers a streamed piece starting from its beginning needs first, rendered into it
    // before anyone else sees it.
    void RenderFirstNotes(RenderedEvent& rendered) const;
    // Renders the rest of a streamed piece, which then plays whole.
    void CompleteMusic(int event);
    // Tells the background render to look at the streamed music now.
    void WakeStreaming();
    // Lets go of the music nothing has sounded for a while. Under the lock.
    void ForgetSilentMusic(double deltaSeconds);
    // Gives waiting instances their sound once the background render has made it. Under the
    // lock.
    void AttachPending();
    int FindEvent(AudioId id, std::string_view operation);
    std::optional<AudioId> ParseId(std::string_view text, std::string_view operation);
    bool Live(std::uint64_t session) const { return mixer_ && session != 0 && session == session_; }
    // Runs f on the mixer under the lock if the session is still the current one; otherwise
    // gives the result type's default.
    template <typename F>
    auto Locked(std::uint64_t session, F&& f) const -> decltype(f(std::declval<AudioMixer&>())) {
        using Result = decltype(f(std::declval<AudioMixer&>()));
        std::lock_guard lock(mutex_);
        if (!Live(session)) {
            if constexpr (std::is_void_v<Result>)
                return;
            else
                return Result{};
        }
        return f(*mixer_);
    }

    mutable std::mutex mutex_;
    std::unique_ptr<AudioProject> project_;
    std::unique_ptr<AudioMixer> mixer_;
    std::vector<std::unique_ptr<RenderedEvent>> rendered_;
    // One render per event at a time, whichever thread asks first; the other waits for it.
    std::unique_ptr<std::mutex[]> renderMutex_;
    // Seconds each piece of music has been silent, and the pieces never let go.
    std::vector<double> silentFor_;
    std::vector<bool> kept_;
    // The background render: each piece of music once it is first asked for, its notes as it
    // plays, and the long cues when they are first played.
    std::thread preloader_;
    std::atomic<bool> stopPreloading_{false};
    std::atomic<bool> preloading_{false};
    std::atomic<bool> backgroundHeld_{false};
    // Music is streamed while the background render runs, unless Preload asked for it whole.
    std::atomic<bool> streaming_{false};
    std::atomic<bool> streamWanted_{false};
    std::mutex workMutex_;
    std::condition_variable workReady_;
    std::vector<int> work_;
    std::atomic<std::int64_t> framesPlayed_{0};
    // Set once an event's render is done; the frame thread may then read its slot.
    std::unique_ptr<std::atomic<bool>[]> ready_;
    // Instances waiting for their music, with their event.
    std::vector<std::pair<std::uint64_t, int>> pending_;
    std::unordered_map<AudioId, int> eventIndex_;
    std::set<AudioId> reported_;
    std::vector<float> scratch_;
    double pendingFrames_ = 0;
    std::uint64_t session_ = 0;
    bool deviceOpen_ = false;
    bool initializedSdlAudio_ = false;
    bool muted_ = true;
};

}  // namespace marchbrute::engine
