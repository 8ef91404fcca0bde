// The lights of the dungeon pictures: each plays only while its picture is shown, with its own
// rhythm, and draws its randomness from the source it is given.
#include "menus/dungeon_light_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/tween.h"
#include "engine/ui/image.h"

namespace marchbrute::menus {
namespace {

using engine::Tweens;
using engine::ui::Image;
using engine::ui::Node;

// A picture with its light and one sequence, inactive until a test shows it; the random source
// answers from a script.
template <typename Sequence>
struct Lit {
    Lit() {
        picture.SetTweens(&tweens);
        picture.SetActive(false);
        light = picture.AddChild<Image>("Light");
        sequence = picture.AddChild<Sequence>(light);
        sequence->SetRandomSource([this](float min, float max) {
            drawn.push_back({min, max});
            const float answer = answers.empty() ? min : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        });
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.01)
            tweens.Update(0.01);
    }

    Tweens tweens;
    Node picture{"Picture"};
    Image* light = nullptr;
    Sequence* sequence = nullptr;
    std::vector<float> answers;
    std::vector<std::pair<float, float>> drawn;
};

TEST(DungeonLightSequenceTest, FirelightFlickersThroughItsTableAndStopsWhenHidden) {
    Lit<FireLightSequence> fire;
    const auto& table = FireLightSequence::FlickerTable();
    EXPECT_NEAR(*std::min_element(table.begin(), table.end()), 0.01f, 1e-6f);
    EXPECT_NEAR(*std::max_element(table.begin(), table.end()), 1.55f, 1e-6f);
    float mean = 0;
    for (float v : table)
        mean += v / static_cast<float>(table.size());
    EXPECT_NEAR(mean, 0.81f, 0.01f);

    EXPECT_FALSE(fire.sequence->LightTween().IsActive()) << "a hidden picture plays nothing";
    fire.answers = {0.4f, 3.0f, 1.0f};
    fire.picture.SetActive(true);
    fire.Run(FireLightSequence::PassTime);
    EXPECT_NEAR(fire.light->Alpha(), 0.4f, 1e-3f) << "the first pass goes to a random opacity";
    fire.Run(FireLightSequence::PassTime);
    EXPECT_NEAR(fire.light->Alpha(), std::min(table[3], 1.0f), 1e-3f)
        << "then to entries of the flicker table";
    fire.Run(FireLightSequence::PassTime);
    EXPECT_NEAR(fire.light->Alpha(), std::min(table[1], 1.0f), 1e-3f);

    fire.picture.SetActive(false);
    EXPECT_FALSE(fire.sequence->LightTween().IsActive()) << "hidden, the light stops";
    const float stopped = fire.light->Alpha();
    fire.Run(1);
    EXPECT_FLOAT_EQ(fire.light->Alpha(), stopped);
}

TEST(DungeonLightSequenceTest, BlightBreathesAtANewPaceEveryHalfBreath) {
    Lit<BlightLightSequence> blight;
    blight.answers = {0.5f, 1.0f};
    blight.picture.SetActive(true);
    EXPECT_FLOAT_EQ(blight.light->Alpha(), 1.0f) << "the light starts white";
    blight.Run(1.0);
    EXPECT_NEAR(blight.light->Alpha(), 0.5f, 1e-3f);
    ASSERT_EQ(blight.drawn.size(), 1u);
    EXPECT_EQ(blight.drawn[0], (std::pair<float, float>{0.3f, 1.0f}));
    // At half pace the way back takes two seconds.
    blight.Run(1.0);
    EXPECT_NEAR(blight.light->Alpha(), 0.75f, 0.02f);
    blight.Run(1.0);
    EXPECT_NEAR(blight.light->Alpha(), 1.0f, 1e-3f);
}

TEST(DungeonLightSequenceTest, ThunderFlashesAndFadesAtARandomPaceEachStrike) {
    Lit<ThunderLightSequence> thunder;
    thunder.answers = {2.0f};
    thunder.picture.SetActive(true);
    thunder.Run(1.0);
    EXPECT_NEAR(thunder.light->Alpha(), 0.5f, 1e-3f) << "halfway through the sine fade";
    thunder.Run(1.0);
    ASSERT_EQ(thunder.drawn.size(), 1u);
    EXPECT_EQ(thunder.drawn[0], (std::pair<float, float>{0.2f, 3.0f}));
    // The next flash restarts at full light and fades twice as fast.
    thunder.Run(0.5);
    EXPECT_NEAR(thunder.light->Alpha(), 0.5f, 0.02f);
}

}  // namespace
}  // namespace marchbrute::menus
