#pragma once

#include <memory>
#include <string>

#include "goodies/event.h"
#include "goodies/sequence.h"

namespace marchbrute::engine {
class Application;
class SpriteLibrary;
namespace ui {
class Canvas;
class Label;
class Node;
class Button;
class ParticleNode;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::engine::gallery {

// A hidden screen (`marchbrute --gallery`) that shows what the platform layer offers: every
// widget of the toolkit, each text style (Japanese, Chinese and other scripts and inline
// sprites among them), the icons, a board of selectable squares to navigate with the keyboard
// or a gamepad, and tweens and particles driven by the frame loop. It owns its canvas and the
// scheduler of its timed sequences and plugs both into the application while it lives.
class GalleryScene {
  public:
    struct Options {
        bool animate = true;  // tweens and timed sequences (off for pixel-exact screenshots)
    };
    GalleryScene(Application& app, Options options);
    explicit GalleryScene(Application& app) : GalleryScene(app, Options{}) {}
    ~GalleryScene();

    ui::Canvas& Canvas() { return *canvas_; }

  private:
    void BuildBackground();
    void BuildTitle();
    void BuildControls();
    void BuildBoard();
    void BuildText();
    void StartAnimations();
    void ShowStatus(const std::string& text);
    goodies::Sequence CycleTurns();

    Application& app_;
    Options options_;
    SpriteLibrary& sprites_;
    std::unique_ptr<ui::Canvas> canvas_;
    std::unique_ptr<goodies::Scheduler> scheduler_;
    goodies::Subscriptions subscriptions_;
    ui::Node* content_ = nullptr;
    ui::ParticleNode* blightMist_ = nullptr;
    ui::Label* status_ = nullptr;
    ui::Label* turn_ = nullptr;
    ui::Node* hero_ = nullptr;
    ui::Node* glow_ = nullptr;
    ui::Node* shrinkingCard_ = nullptr;
    ui::Node* telegraph_ = nullptr;
    int clicks_ = 0;
    bool notation_ = true;
};

}  // namespace marchbrute::engine::gallery
