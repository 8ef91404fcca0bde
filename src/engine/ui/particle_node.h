#pragma once

#include "engine/particles/particle_system.h"
#include "engine/ui/node.h"

namespace marchbrute::engine {
struct Sprite;
}

namespace marchbrute::engine::ui {

// A particle emitter placed in the node tree, so effects are drawn between the nodes around
// them (over the board, under the hand). The emitter sits at the node's pivot and points
// along its up axis; the live particles are in canvas space, so moving the node moves where
// new particles are born, not the ones in flight. While it emits or has live particles it
// ticks with the frame (in game time) and keeps the canvas redrawing (a looping emitter that
// plays, at the ambient pace); then it costs nothing.
class ParticleNode : public Node {
  public:
    explicit ParticleNode(std::string name = "Particles", ParticleSettings settings = {});

    ParticleSystem& System() { return system_; }
    // The picture of each particle (an SVG is rasterised at the particles' size); without one
    // the particles are soft round dots.
    void SetSprite(const Sprite* sprite) { sprite_ = sprite; }

    void Play();
    void Stop(bool clear = false);
    void Emit(int count);

    // Every particle node runs at this multiple of the frame's game time (the animation speed).
    static void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
    static double TimeScale() { return timeScale_; }

    bool Tick(double delta) override;
    void DrawSelf(DrawContext& context, const Affine2& toPixels) override;
    void OnDisable() override;

  private:
    void SyncEmitter();
    void Wake();

    ParticleSystem system_;
    const Sprite* sprite_ = nullptr;
    static inline double timeScale_ = 1;
};

}  // namespace marchbrute::engine::ui
