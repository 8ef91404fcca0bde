#pragma once

#include <array>
#include <list>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/geometry.h"
#include "engine/ui/node.h"
#include "goodies/event.h"
#include "goodies/sequence.h"
#include "presentation/template_pool.h"

namespace marchbrute {
class Game;
}

namespace marchbrute::core {
class Player;
}

namespace marchbrute::engine {
struct Sprite;
class SpriteLibrary;
namespace ui {
class HorizontalLayoutGroup;
class Image;
class ParticleNode;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::presentation {

// One pooled icon of the status bar (a heart, a shield, a move). It pops in from nothing to
// the scale it was made with and pops out again before it goes back to its pool.
class StatView : public engine::ui::Node {
  public:
    StatView(std::string name, const engine::Sprite* sprite, float size);
    ~StatView() override;

    engine::ui::Image* Icon() const { return icon; }
    // Activates the view; the icon grows from 0 to its base scale with a little overshoot.
    void PopIn();
    // The icon shrinks away; then the view is deactivated and returned to its pool.
    void PopOut();

    TemplatePool<StatView>* Pool = nullptr;

  protected:
    engine::ui::Image* icon = nullptr;
    engine::Vec2 baseScale{1, 1};
};

// A heart of the status bar: filled (red) for a life the hero has, empty (dark) for a missing
// one. From the moment it is first shown it beats now and then, faster the fewer lives the hero
// has left, and it bursts into sparkles when it is filled.
class LifeView : public StatView {
  public:
    // The pause before each beat is one of these plus the hero's lives minus one, in seconds.
    static constexpr std::array<float, 20> beatDelays{1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f,
                                                      1.7f, 1.8f, 1.9f, 2.0f, 2.1f, 2.2f, 2.3f,
                                                      2.4f, 2.5f, 2.6f, 2.7f, 2.8f, 2.9f};

    LifeView(const engine::Sprite* sprite, float size);
    ~LifeView() override;

    // Sets the player and starts the endless heartbeat on the game's scheduler.
    void StartBeating(Game& game, core::Player& player);
    bool IsFilled() const { return isFilled; }
    // Tints the heart red (filled) or dark (empty), at once or over 0.2 s.
    void SetFilled(bool filled, bool animate);
    void EmitGather(int count);
    // The pause before the next beat with the given pick from `beatDelays`.
    float BeatDelay(std::size_t pick) const;
    // How many beats have punched the icon so far.
    int BeatCount() const { return beats_; }

  private:
    goodies::Sequence Heartbeat(std::shared_ptr<bool> alive);

    engine::ui::ParticleNode* gatherEffect = nullptr;
    bool isFilled = false;
    core::Player* player = nullptr;
    int beats_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The hero's lives as beating hearts (the filled ones first, then the empty ones), the shields
// and the remaining moves: three rows of icons that grow and shrink with the hero's events.
//
// It owns the icon pools; the hearts live as long as the game. Invariants: every shown heart is
// in exactly one of `fullLifeIcons` (the last filled on top) and `emptyLifeIcons` (the one next
// to the filled hearts first), and hearts keep their order in the row, filled before empty.
class StatBarView : public engine::ui::Node {
  public:
    static constexpr std::string_view sfxHeal = "{669d2e25-2d7c-4216-9a76-05d1cb2f3efc}";
    static constexpr std::string_view sfxShield = "{53924718-4c2f-45d7-920e-cb5554428228}";

    explicit StatBarView(engine::SpriteLibrary& sprites);
    ~StatBarView() override;

    void Bind(Game& game);

    // The icons as they stand, for the views around and tests.
    const std::vector<LifeView*>& FullLifeIcons() const { return fullLifeIcons; }
    const std::list<LifeView*>& EmptyLifeIcons() const { return emptyLifeIcons; }
    const std::vector<StatView*>& ActiveShieldIcons() const { return activeShieldIcons; }
    const std::vector<StatView*>& ActiveMoveIcons() const { return activeMoveIcons; }
    engine::ui::HorizontalLayoutGroup* LivesRow() const { return livesRow_; }

  private:
    LifeView* TakeHeart();
    void OnGainedEmptyMaxLife();
    void OnGainedMaxLife();
    void OnGainedLife();
    void OnLostLife();
    void OnGainedShield(bool withSound);
    void OnLostShield();
    void OnGainedMove();
    void OnLostMove();

    TemplatePool<LifeView> lifeViewPool;
    TemplatePool<StatView> shieldViewPool;
    TemplatePool<StatView> moveViewPool;
    std::vector<LifeView*> fullLifeIcons;
    std::list<LifeView*> emptyLifeIcons;
    std::vector<StatView*> activeShieldIcons;
    std::vector<StatView*> activeMoveIcons;
    engine::ui::HorizontalLayoutGroup* livesRow_ = nullptr;
    engine::ui::HorizontalLayoutGroup* shieldsRow_ = nullptr;
    engine::ui::HorizontalLayoutGroup* movesRow_ = nullptr;
    Game* game = nullptr;
    core::Player* player = nullptr;
    goodies::Subscriptions subscriptions_;
};

}  // namespace marchbrute::presentation
