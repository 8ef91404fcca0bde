/*
 * Pairs a getter and a setter for one value of a node or canvas group, in the form the tween code
 * takes. The lambdas run when they are called, so a value is read from the node at that moment and
 * not when the property is built. They hold a bare pointer and don't keep the node alive, so a
 * property must not be used after its node is gone.
 */
#pragma once

#include "engine/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/node.h"

namespace marchbrute::engine::ui {

// Tween properties of nodes, so views can write
//   node->GetTweens().Move(node, NodeTweens::LocalPosition(node), target, 0.3f);
// Tweens started on a node (target = the node) are killed when the node is deleted.
struct NodeTweens {
    static TweenProperty<goodies::Vector2> AnchoredPosition(Node* node) {
        return {[node] { return goodies::Vector2(node->AnchoredPosition()); },
                [node](goodies::Vector2 v) { node->SetAnchoredPosition(v); }};
    }
    static TweenProperty<goodies::Vector2> LocalPosition(Node* node) {
        return {[node] { return goodies::Vector2(node->LocalPosition()); },
                [node](goodies::Vector2 v) { node->SetLocalPosition(v); }};
    }
    static TweenProperty<goodies::Vector2> Position(Node* node) {
        return {[node] { return goodies::Vector2(node->Position()); },
                [node](goodies::Vector2 v) { node->SetPosition(v); }};
    }
    static TweenProperty<goodies::Vector2> Scale(Node* node) {
        return {[node] { return goodies::Vector2(node->Scale()); },
                [node](goodies::Vector2 v) { node->SetScale(Vec2(v)); }};
    }
    static TweenProperty<float> Rotation(Node* node) {
        return {[node] { return node->Rotation(); }, [node](float r) { node->SetRotation(r); }};
    }
    static TweenProperty<Color> Tint(Node* node) {
        return {[node] { return node->GetColor(); }, [node](Color c) { node->SetColor(c); }};
    }
    static TweenProperty<float> Alpha(Node* node) {
        return {[node] { return node->Alpha(); }, [node](float a) { node->SetAlpha(a); }};
    }
    // The pointer held here is the group's. A tween of this property ends with the group only if
    // the group itself is the tween's target.
    static TweenProperty<float> GroupAlpha(CanvasGroup* group) {
        return {[group] { return group->GroupAlpha(); },
                [group](float a) { group->SetGroupAlpha(a); }};
    }
};

}  // namespace marchbrute::engine::ui
