#pragma once

#include "engine/ui/node.h"

namespace marchbrute::engine::ui {

// Controls a whole subtree at once: its opacity (multiplied into everything below), whether
// its controls are interactable, and whether it can be hit at all. A group that ignores its
// parent groups starts afresh: the groups above do not dim, disable or hide it.
class CanvasGroup : public Node {
  public:
    explicit CanvasGroup(std::string name = "Group") : Node(std::move(name)) {}

    // The group's own opacity, multiplied into everything below it.
    float GroupAlpha() const { return alpha_; }
    void SetGroupAlpha(float alpha);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool ignore);

  protected:
    float EffectiveAlpha(float parentAlpha) const override {
        return ignoreParentGroups_ ? alpha_ : parentAlpha * alpha_;
    }
    bool BlocksRaycastsSelf() const override { return blocksRaycasts_; }

  private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace marchbrute::engine::ui
