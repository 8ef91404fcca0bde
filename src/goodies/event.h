#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace goodies {

class Subscription;
// Defined only by the tests' support, which raises an owner's event to drive one view or rule
// alone.
struct OwnedEventTestAccess;

namespace detail {
// What a subscription needs to reach its event: a way to drop one subscriber by id.
class EventCore {
  public:
    virtual ~EventCore() = default;
    virtual void Unsubscribe(std::uint64_t id) = 0;
};
}  // namespace detail

// An owned subscription. Dropping it (or calling Reset) unsubscribes; it is safe to drop it
// after the event itself is gone, and during a raise of that event.
class Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCore> core, std::uint64_t id)
        : core_(std::move(core)), id_(id) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept
        : core_(std::move(other.core_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            core_ = std::move(other.core_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    void Reset() {
        if (id_ == 0)
            return;
        if (auto core = core_.lock())
            core->Unsubscribe(id_);
        core_.reset();
        id_ = 0;
    }
    bool IsActive() const { return id_ != 0 && !core_.expired(); }

  private:
    std::weak_ptr<detail::EventCore> core_;
    std::uint64_t id_ = 0;
};

// A bag of subscriptions dropped together, for views and traits that bind and unbind.
class Subscriptions {
  public:
    void Add(Subscription subscription) { items_.push_back(std::move(subscription)); }
    Subscriptions& operator+=(Subscription subscription) {
        Add(std::move(subscription));
        return *this;
    }
    void Clear() { items_.clear(); }
    std::size_t Count() const { return items_.size(); }

  private:
    std::vector<Subscription> items_;
};

// An observer list, and the subscribe-only side of an event: what everyone but the object that
// raises it gets to see. Subscribers are called synchronously in subscription order. A
// subscriber added during a raise is first called by the next raise; one removed during a raise
// is not called again, even later in that raise.
template <typename... Args>
class EventSink {
  public:
    using Handler = std::function<void(Args...)>;

    EventSink(const EventSink&) = delete;
    EventSink& operator=(const EventSink&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        // Most events of a board, a hero or an enemy are never subscribed to: the list is made
        // by the first subscriber, so an event costs nothing until then.
        if (!core_)
            core_ = std::make_shared<Core>();
        const auto id = ++core_->nextId;
        core_->entries.push_back(std::make_unique<Entry>(Entry{id, std::move(handler)}));
        return Subscription(core_, id);
    }

    std::size_t SubscriberCount() const {
        std::size_t n = 0;
        if (core_) {
            for (const auto& e : core_->entries)
                n += e->id != 0;
        }
        return n;
    }

  protected:
    EventSink() = default;
    ~EventSink() = default;

    // Forgets every subscriber, as if the event were destroyed and made anew: their
    // subscriptions become inactive, and dropping them later is safe. Not during a raise.
    void DisconnectAll() { core_.reset(); }

    // Most raises find nobody subscribed: that look is inline, the calls are not.
    void Raise(Args... args) {
        if (core_ && !core_->entries.empty())
            RaiseToSubscribers(args...);
    }

  private:
    [[gnu::noinline]] void RaiseToSubscribers(Args... args) {
        // Keep the core alive even if a subscriber destroys the owner of this event.
        auto core = core_;
        ++core->raising;
        const std::size_t count = core->entries.size();
        for (std::size_t i = 0; i < count && i < core->entries.size(); ++i) {
            Entry& entry = *core->entries[i];
            if (entry.id == 0)
                continue;
            // Entries are only erased when no raise is running, and each lives on its own, so
            // the handler stays where it is while subscribers are added during its call.
            entry.handler(args...);
        }
        if (--core->raising == 0)
            core->Compact();
    }

    struct Entry {
        std::uint64_t id;
        Handler handler;
    };
    struct Core final : detail::EventCore {
        std::vector<std::unique_ptr<Entry>> entries;
        std::uint64_t nextId = 0;
        int raising = 0;
        bool dirty = false;
        void Unsubscribe(std::uint64_t id) override {
            for (auto& e : entries) {
                if (e->id != id)
                    continue;
                e->id = 0;
                if (raising > 0) {
                    dirty = true;
                } else {
                    Compact();
                }
                return;
            }
        }
        void Compact() {
            std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return e->id == 0; });
            dirty = false;
        }
    };
    std::shared_ptr<Core> core_;
};

// An event that only its owner raises: a public member of `Owner`, which everyone may subscribe
// to and only `Owner` may raise. Outside code that needs an owner to raise one on request calls
// one of the owner's operations (`Invoke` + event), never the event itself.
template <typename Owner, typename... Args>
class OwnedEvent final : public EventSink<Args...> {
  public:
    OwnedEvent() = default;

  private:
    friend Owner;
    friend OwnedEventTestAccess;
    using EventSink<Args...>::Raise;
    using EventSink<Args...>::DisconnectAll;
};

// An event whose holder raises it freely: for events that are private members or locals, and
// for helpers whose owner hands out only the sink.
template <typename... Args>
class Event final : public EventSink<Args...> {
  public:
    Event() = default;
    using EventSink<Args...>::Raise;
    using EventSink<Args...>::DisconnectAll;
};

}  // namespace goodies
