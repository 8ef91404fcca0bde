/*
 * Stores a group's opacity and flags and marks the picture dirty; the alpha and interactable
 * setters return early when nothing changes.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/ui/selectable.h"

namespace marchbrute::engine::ui {

void CanvasGroup::SetGroupAlpha(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha == alpha_)
        return;
    alpha_ = alpha;
    MarkDirty();
}

void CanvasGroup::SetInteractable(bool interactable) {
    if (interactable == interactable_)
        return;
    // Stored before the loop, so controls that ask in OnGroupChanged read the new value.
    interactable_ = interactable;
    // The controls below show their disabled state at once.
    for (Selectable* s : FindAll<Selectable>())
        s->OnGroupChanged();
    MarkDirty();
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore) {
    ignoreParentGroups_ = ignore;
    MarkDirty();
}

}  // namespace marchbrute::engine::ui
