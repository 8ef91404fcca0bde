#pragma once

#include <array>
#include <functional>

#include "engine/tween.h"
#include "engine/ui/node.h"

namespace marchbrute::engine::ui {
class Image;
}

namespace marchbrute::menus {

// The light of a dungeon's picture: an image over the picture whose opacity plays one of the
// dungeon's moods for as long as the picture is shown. It starts whenever the node becomes
// active in the tree and its tween stops when it becomes inactive, so a hidden dungeon
// selection costs nothing. Its randomness is the general generator's, never the gameplay one.
class DungeonLightSequence : public engine::ui::Node {
  public:
    explicit DungeonLightSequence(engine::ui::Image* light, std::string name);
    ~DungeonLightSequence() override;

    engine::ui::Image* Light() const { return light; }
    // The running tween of the light (inactive while the node is).
    const engine::Tween& LightTween() const { return tween; }

    // Draws the random numbers of the sequences; the general generator unless replaced (tests
    // give a fixed source). Returns a value in [min, max).
    using RandomSource = std::function<float(float min, float max)>;
    void SetRandomSource(RandomSource source) { random = std::move(source); }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    // Starts the sequence's tween; called whenever the node is enabled.
    virtual void StartLight() = 0;
    float Random(float min, float max) const;

    engine::ui::Image* light = nullptr;
    engine::Tween tween;

  private:
    RandomSource random;
};

// Firelight: the opacity flickers to a new value every 0.3 s, taken from a table of flicker
// values (opacities above 1 hold the light full for the pass).
class FireLightSequence final : public DungeonLightSequence {
  public:
    explicit FireLightSequence(engine::ui::Image* light);
    static const std::array<float, 100>& FlickerTable();
    static constexpr float PassTime = 0.3f;

  protected:
    void StartLight() override;

  private:
    void Pass(float target);
};

// Blight: the light breathes between full and half opacity, a second each way, at a new
// random pace (0.3 to 1 times) after every half breath.
class BlightLightSequence final : public DungeonLightSequence {
  public:
    explicit BlightLightSequence(engine::ui::Image* light);

  protected:
    void StartLight() override;
};

// Thunder: a flash that fades out over 2 s and strikes again at once, each pass at a new
// random pace (0.2 to 3 times), so the storm is never regular.
class ThunderLightSequence final : public DungeonLightSequence {
  public:
    explicit ThunderLightSequence(engine::ui::Image* light);

  protected:
    void StartLight() override;
};

}  // namespace marchbrute::menus
