#pragma once

#include <functional>
#include <vector>

#include "engine/ui/node.h"

namespace marchbrute::presentation {

// A pool of views made from a view template: each view is a node built by the template
// function under the pool's container, and views given back stay in the tree, inactive, until
// they are taken again. `Pop` hands back the most recently returned view first, so a view that
// just left comes back with its textures still warm.
//
// The canvas owns the views (they are nodes of its tree); the pool only keeps pointers to the
// idle ones. A view must not be destroyed while it is in the pool.
template <typename View>
class TemplatePool {
  public:
    using Template = std::function<View*(engine::ui::Node& container)>;

    TemplatePool() = default;
    TemplatePool(engine::ui::Node* container, Template make)
        : container_(container), make_(std::move(make)) {}

    engine::ui::Node* Container() const { return container_; }

    // A view from the pool (active, under the container), or a new one from the template.
    View* Pop() {
        View* view = nullptr;
        if (!idle_.empty()) {
            view = idle_.back();
            idle_.pop_back();
        } else {
            view = make_(*container_);
            ++created_;
        }
        if (view->Parent() != container_)
            view->SetParent(container_, false).release();
        view->SetActive(true);
        return view;
    }

    // Deactivates the view and keeps it for the next Pop.
    void Push(View* view) {
        view->SetActive(false);
        idle_.push_back(view);
    }

    std::size_t IdleCount() const { return idle_.size(); }
    // How many views the template has made so far.
    std::size_t CreatedCount() const { return created_; }

  private:
    engine::ui::Node* container_ = nullptr;
    Template make_;
    std::vector<View*> idle_;
    std::size_t created_ = 0;
};

}  // namespace marchbrute::presentation
