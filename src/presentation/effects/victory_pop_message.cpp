/*
 * Plays the floor victory message: it springs up, rests, then rises and fades, and ends hidden at
 * its starting place. Scale and position are animated on the node, while opacity belongs to the
 * content group, so tweens must be killed on both. Place the node before calling Start, which
 * stores the position that Pop and Reset return to.
 */
#include "presentation/effects/victory_pop_message.h"

#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "presentation/colors.h"

namespace marchbrute::presentation {

using engine::Tweens;
using engine::ui::NodeTweens;

namespace {
constexpr float flyOff = 80;  // how far the message rises as it leaves
}  // namespace

VictoryPopMessage::VictoryPopMessage(engine::SpriteLibrary& sprites, std::string message)
    : PopMessage("FloorVictory") {
    SetSizeDelta({900, 200});
    // The glow and the text fade together.
    content = AddChild<engine::ui::CanvasGroup>("Content");
    content->Stretch();
    glow = content->AddChild<engine::ui::Image>("Glow", sprites.Find("ui/glow"));
    // Negative insets let the glow spill out beyond the text's box.
    glow->Stretch(-120, -120, -60, -60);
    glow->SetColor(Colors::Gold.WithAlpha(0.35f));
    text = content->AddChild<engine::ui::Label>("Text");
    text->Stretch();
    text->SetFontSize(96);
    text->SetWordWrap(false);
    // Long translations shrink to stay over the board, and take two lines at the last.
    text->SetAutoSizeMinimum(56);
    text->SetWrapWhenShrunk(true);
    text->SetAlignment(engine::text::TextAlign::Center);
    text->SetVerticalAlignment(engine::ui::Label::VerticalAlign::Middle);
    // Needs the label made above, since SetText writes straight to it.
    SetText(std::move(message));
    // Over the board, never in the way of a click, also while it rests shrunk to nothing.
    Visit([](Node& node) { node.SetRaycastTarget(false); });
}

// The running sequence calls back into this object and its tweens write to both nodes, so they
// must end first.
VictoryPopMessage::~VictoryPopMessage() {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    tweens.KillTweensOf(content);
}

void VictoryPopMessage::SetText(std::string message) {
    // Callers pass the bare message; the outline and gold styles are put round it anew on each
    // call.
    text->SetText("<style=\"H1-outline\"><style=\"Gold\">" + message + "</style></style>");
}

void VictoryPopMessage::Start() {
    baseLocalPosition = LocalPosition();
    Reset();
}

// Does not stop running tweens, which would overwrite these values; Pop therefore kills them
// before calling it.
void VictoryPopMessage::Reset() {
    SetScale(0);
    SetLocalPosition(baseLocalPosition);
    content->SetGroupAlpha(0);
}

void VictoryPopMessage::Pop() {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    tweens.KillTweensOf(content);
    Reset();
    const goodies::Vector2 away{baseLocalPosition.x, baseLocalPosition.y + flyOff};
    // The appended steps run: wait to 0.75 s, grow to 1.25, rest to 2.0, rise to 2.5, then reset.
    // The inserted fades use absolute times, so 0.75 matches the growth and 2.0 the rise. A change
    // to an earlier interval or duration must be carried over to them.
    tweens.CreateSequence(this)
        .AppendInterval(0.75f)
        .Append(
            tweens.Scale(this, NodeTweens::Scale(this), 1.0f, 0.5f).SetEase(engine::Ease::OutBack))
        .AppendInterval(0.75f)
        .Append(tweens.Move(this, NodeTweens::LocalPosition(this), away, 0.5f)
                    .SetEase(engine::Ease::InBack))
        .AppendCallback([this] { Reset(); })
        .Insert(0.75f, tweens.Fade(content, NodeTweens::GroupAlpha(content), 1.0f, 0.5f))
        .Insert(2.0f, tweens.Fade(content, NodeTweens::GroupAlpha(content), 0.0f, 0.5f));
}

}  // namespace marchbrute::presentation
