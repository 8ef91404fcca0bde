/*
 * Fades a light image's opacity with one tween per sequence, started when the node is enabled and
 * killed when it is disabled or destroyed. All three moods share the base class's tween field, and
 * each kills what it holds before starting a new one, so two tweens never compete for the same
 * alpha. Fire chains short one-way passes, each started by the completion of the last, while
 * blight and thunder loop a single tween and redraw its speed after every step.
 */
#include "menus/dungeon_light_sequence.h"

#include <algorithm>

#include "engine/easing.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "goodies/random_extensions.h"

namespace marchbrute::menus {

using engine::Tweens;
using engine::ui::NodeTweens;

DungeonLightSequence::DungeonLightSequence(engine::ui::Image* lightImage, std::string name)
    : Node(std::move(name)), light(lightImage) {}

DungeonLightSequence::~DungeonLightSequence() {
    // The tween's callbacks capture this, so it must be stopped before the object goes.
    tween.KillActive();
}

void DungeonLightSequence::OnEnable() {
    // The StartLight overrides use the image without a check of their own, so this test is what
    // lets a sequence exist without one.
    if (light != nullptr)
        StartLight();
}

void DungeonLightSequence::OnDisable() {
    tween.KillActive();
}

float DungeonLightSequence::Random(float min, float max) const {
    return random ? random(min, max) : goodies::RandomExtensions::GeneralRange(min, max);
}

FireLightSequence::FireLightSequence(engine::ui::Image* lightImage)
    : DungeonLightSequence(lightImage, "FireLightSequence") {}

const std::array<float, 100>& FireLightSequence::FlickerTable() {
    // Mostly steady firelight with dips and flares: 0.01 to 1.55, mean 0.81.
    static constexpr std::array<float, 100> table{
        1.16f, 0.81f, 1.55f, 0.51f, 0.88f, 1.12f, 0.89f, 0.70f, 1.22f, 1.01f, 1.09f, 0.57f, 0.75f,
        1.04f, 1.33f, 0.94f, 1.03f, 1.49f, 0.47f, 0.66f, 0.43f, 0.32f, 1.14f, 0.93f, 0.80f, 0.67f,
        0.77f, 0.67f, 0.51f, 0.33f, 0.86f, 0.05f, 1.04f, 1.15f, 1.19f, 0.85f, 0.34f, 1.19f, 0.94f,
        1.20f, 1.33f, 0.92f, 0.91f, 1.34f, 0.71f, 0.67f, 1.16f, 0.85f, 0.67f, 0.44f, 0.46f, 0.01f,
        0.47f, 0.92f, 1.05f, 1.13f, 0.71f, 1.00f, 1.07f, 0.93f, 1.13f, 1.20f, 0.95f, 1.24f, 0.51f,
        0.78f, 0.18f, 0.82f, 0.14f, 0.84f, 1.00f, 0.37f, 1.21f, 0.99f, 0.78f, 0.42f, 0.59f, 0.80f,
        0.79f, 0.87f, 0.80f, 0.64f, 0.55f, 0.25f, 0.39f, 0.37f, 0.71f, 0.35f, 0.86f, 1.03f, 0.81f,
        0.94f, 1.28f, 0.75f, 0.62f, 0.69f, 0.83f, 1.07f, 0.50f, 0.77f};
    return table;
}

void FireLightSequence::StartLight() {
    // The first target is drawn evenly from 0 to 1; the table only supplies the passes after it.
    Pass(Random(0, 1));
}

// Fades from the current opacity to the target, then picks the next target and calls itself again,
// which keeps the flicker going. Targets above 1 are capped, so 1.55 becomes a pass to full
// opacity.
void FireLightSequence::Pass(float target) {
    tween.KillActive();
    tween = Tweens::Global()
                .Fade(light, NodeTweens::Alpha(light), std::min(target, 1.0f), PassTime)
                .SetAmbient()
                .OnComplete([this] {
                    // A pass that ended in the frame the picture was hidden starts no other.
                    if (!IsActiveInHierarchy())
                        return;
                    const auto& table = FlickerTable();
                    // Truncation turns a draw from 0 to 100 into an index from 0 to 99: 2.7 picks
                    // entry 2, which is 1.55. The clamp keeps the index in range even if a
                    // replaced random source returns exactly 100.
                    const auto index = static_cast<std::size_t>(
                        std::clamp(Random(0, static_cast<float>(table.size())), 0.0f,
                                   static_cast<float>(table.size() - 1)));
                    Pass(table[index]);
                });
}

BlightLightSequence::BlightLightSequence(engine::ui::Image* lightImage)
    : DungeonLightSequence(lightImage, "BlightLightSequence") {}

void BlightLightSequence::StartLight() {
    tween.KillActive();
    // The fade starts from the current colour, so this reset makes full opacity the upper end of
    // every breath.
    light->SetColor(engine::Color::White());
    tween = Tweens::Global()
                .Fade(light, NodeTweens::Alpha(light), 0.5f, 1.0f)
                .SetEase(engine::Ease::InOutSine)
                .SetLoops(-1, engine::LoopType::Yoyo);
    // The first half breath runs at normal speed; after that a speed of 0.5, for example,
    // stretches the one second to two.
    tween.OnStepComplete([this] { tween.SetSpeed(Random(0.3f, 1.0f)); });
}

ThunderLightSequence::ThunderLightSequence(engine::ui::Image* lightImage)
    : DungeonLightSequence(lightImage, "ThunderLightSequence") {}

void ThunderLightSequence::StartLight() {
    tween.KillActive();
    light->SetColor(engine::Color::White());
    tween = Tweens::Global()
                .Fade(light, NodeTweens::Alpha(light), 0.0f, 2.0f)
                .SetEase(engine::Ease::InOutSine)
                .SetLoops(-1, engine::LoopType::Restart);
    // Restart jumps back to full opacity at each step, which is the flash. The new speed then
    // makes the 2 s fade last between about 0.67 s (speed 3) and 10 s (speed 0.2).
    tween.OnStepComplete([this] { tween.SetSpeed(Random(0.2f, 3.0f)); });
}

}  // namespace marchbrute::menus
