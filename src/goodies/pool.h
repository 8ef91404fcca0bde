#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace goodies {

// A last-in first-out store of reusable rules objects (enemies, shop items). Pop hands back the
// most recently pushed item, or a new one from the factory; items come back as they were
// pushed, so the user re-initialises them after Pop.
template <typename T>
class Pool {
  public:
    using Factory = std::function<std::unique_ptr<T>()>;

    explicit Pool(Factory factoryMethod) : factoryMethod_(std::move(factoryMethod)) {}

    std::unique_ptr<T> Pop() {
        if (stack_.empty())
            return factoryMethod_();
        auto item = std::move(stack_.back());
        stack_.pop_back();
        return item;
    }
    void Push(std::unique_ptr<T> item) { stack_.push_back(std::move(item)); }
    std::size_t Count() const { return stack_.size(); }

  private:
    Factory factoryMethod_;
    std::vector<std::unique_ptr<T>> stack_;
};

}  // namespace goodies
