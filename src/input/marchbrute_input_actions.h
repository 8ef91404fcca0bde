#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_action_asset.h"
#include "goodies/event.h"
#include "input/rebindable_input_action.h"
#include "platform/input_actions.h"

namespace marchbrute::engine {
class InputSystem;
}

namespace marchbrute::input {

// The actions of the "Main" map, in the asset's order.
enum class MainAction : std::size_t {
    Move,
    Submit,
    ExitScreen,
    DeselectCard,
    SelectCard1,
    SelectCard2,
    SelectCard3,
    EndTurn,
    HeroAction,
    Point,
    Click,
    DeselectEverything,
    SelectEndTurn,
    SelectHeroAction,
    OpenMenu,
    SelectNextCard,
    SelectPreviousCard,
    SelectNextOrPreviousCard,
};

inline constexpr std::array<std::string_view, 18> MainActionNames{"Move",
                                                                  "Submit",
                                                                  "ExitScreen",
                                                                  "DeselectCard",
                                                                  "SelectCard1",
                                                                  "SelectCard2",
                                                                  "SelectCard3",
                                                                  "EndTurn",
                                                                  "HeroAction",
                                                                  "Point",
                                                                  "Click",
                                                                  "DeselectEverything",
                                                                  "SelectEndTurn",
                                                                  "SelectHeroAction",
                                                                  "OpenMenu",
                                                                  "SelectNextCard",
                                                                  "SelectPreviousCard",
                                                                  "SelectNextOrPreviousCard"};
static_assert(static_cast<std::size_t>(MainAction::SelectNextOrPreviousCard) + 1 ==
              MainActionNames.size());

// Handlers for every action of the "Main" map, each called for the started, performed and
// cancelled phases of its action (see MarchbruteInputActions::MainActions::SetCallbacks).
class IMainActions {
  public:
    using Context = engine::InputActionContext;
    virtual ~IMainActions() = default;
    virtual void OnMove(const Context& context) = 0;
    virtual void OnSubmit(const Context& context) = 0;
    virtual void OnExitScreen(const Context& context) = 0;
    virtual void OnDeselectCard(const Context& context) = 0;
    virtual void OnSelectCard1(const Context& context) = 0;
    virtual void OnSelectCard2(const Context& context) = 0;
    virtual void OnSelectCard3(const Context& context) = 0;
    virtual void OnEndTurn(const Context& context) = 0;
    virtual void OnHeroAction(const Context& context) = 0;
    virtual void OnPoint(const Context& context) = 0;
    virtual void OnClick(const Context& context) = 0;
    virtual void OnDeselectEverything(const Context& context) = 0;
    virtual void OnSelectEndTurn(const Context& context) = 0;
    virtual void OnSelectHeroAction(const Context& context) = 0;
    virtual void OnOpenMenu(const Context& context) = 0;
    virtual void OnSelectNextCard(const Context& context) = 0;
    virtual void OnSelectPreviousCard(const Context& context) = 0;
    virtual void OnSelectNextOrPreviousCard(const Context& context) = 0;
};

// The game's input actions: the "MarchbruteInputActions" asset with its one map, "Main", and
// its control scheme, made anew at every scene load and owned by that scene's game. It owns the
// asset, adds it to the input system so its enabled actions hear input, and keeps a pointer to
// each of the map's actions, looked up by name when it is made: an asset that lacks one of them
// (or the control scheme) fails right there, not when the action is first used.
//
// It is also what the rules side sees as `InputActions`: the five rebindable actions, each with
// a `RebindableAction` of its own, and enabling and disabling. `Dispose` (or destruction)
// destroys the asset; afterwards every operation is a harmless no-op, reads are empty and the
// rebindable actions refuse overrides.
class MarchbruteInputActions final : public InputActions {
  public:
    static constexpr std::string_view ControlSchemeName = "ControlScheme";

    // `system` may be null (nothing feeds the actions: tests of the wrapper itself). Throws
    // engine::InputAssetError when the text is not a valid asset and std::out_of_range when an
    // action of "Main" or the control scheme is missing.
    MarchbruteInputActions(std::string_view assetText, engine::InputSystem* system,
                           std::string_view sourceName = "input/actions.json");
    ~MarchbruteInputActions() override;
    MarchbruteInputActions(const MarchbruteInputActions&) = delete;
    MarchbruteInputActions& operator=(const MarchbruteInputActions&) = delete;

    // The wrapper behind a game's input actions, or null when they are something else (a fake).
    static MarchbruteInputActions* From(InputActions* actions);

    // The asset itself, for the views and menus that subscribe to actions; null once disposed.
    engine::InputActionAsset* Asset() const { return asset_.get(); }

    // A typed view of the "Main" map. Cheap to copy; valid while its wrapper is not disposed.
    class MainActions {
      public:
        explicit MainActions(MarchbruteInputActions& wrapper) : wrapper_(&wrapper) {}

        engine::InputAction& Move() const { return Get(MainAction::Move); }
        engine::InputAction& Submit() const { return Get(MainAction::Submit); }
        engine::InputAction& ExitScreen() const { return Get(MainAction::ExitScreen); }
        engine::InputAction& DeselectCard() const { return Get(MainAction::DeselectCard); }
        engine::InputAction& SelectCard1() const { return Get(MainAction::SelectCard1); }
        engine::InputAction& SelectCard2() const { return Get(MainAction::SelectCard2); }
        engine::InputAction& SelectCard3() const { return Get(MainAction::SelectCard3); }
        engine::InputAction& EndTurn() const { return Get(MainAction::EndTurn); }
        engine::InputAction& HeroAction() const { return Get(MainAction::HeroAction); }
        engine::InputAction& Point() const { return Get(MainAction::Point); }
        engine::InputAction& Click() const { return Get(MainAction::Click); }
        engine::InputAction& DeselectEverything() const {
            return Get(MainAction::DeselectEverything);
        }
        engine::InputAction& SelectEndTurn() const { return Get(MainAction::SelectEndTurn); }
        engine::InputAction& SelectHeroAction() const { return Get(MainAction::SelectHeroAction); }
        engine::InputAction& OpenMenu() const { return Get(MainAction::OpenMenu); }
        engine::InputAction& SelectNextCard() const { return Get(MainAction::SelectNextCard); }
        engine::InputAction& SelectPreviousCard() const {
            return Get(MainAction::SelectPreviousCard);
        }
        engine::InputAction& SelectNextOrPreviousCard() const {
            return Get(MainAction::SelectNextOrPreviousCard);
        }
        // The action by its place in the map.
        engine::InputAction& Get(MainAction action) const;

        // The map itself.
        engine::InputActionMap& Map() const;
        void Enable() const;
        void Disable() const;
        bool Enabled() const;
        // Subscribes every handler of `callbacks` to the started, performed and cancelled phases
        // of its action, after unsubscribing the previous object's handlers; null only
        // unsubscribes. The object must outlive the subscription (or be replaced first).
        void SetCallbacks(IMainActions* callbacks) const;

      private:
        MarchbruteInputActions* wrapper_;
    };
    MainActions Main() { return MainActions(*this); }

    // The asset's collection operations.
    const std::optional<std::string>& BindingMask() const;
    void SetBindingMask(std::optional<std::string> group);
    const std::optional<std::vector<engine::DeviceLayout>>& Devices() const;
    void SetDevices(std::optional<std::vector<engine::DeviceLayout>> devices);
    const std::vector<engine::InputControlScheme>& ControlSchemes() const;
    bool Contains(const engine::InputAction& action) const;
    // Every action of the asset, in asset order.
    std::vector<engine::InputAction*> Actions() const;
    std::vector<const engine::InputBinding*> Bindings() const;
    engine::InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;
    int FindBinding(const engine::InputActionAsset::BindingMask& mask,
                    engine::InputAction** action) const;
    void Enable();
    void Disable();
    bool IsEnabled() const;
    // Destroys the asset: its actions hear nothing more and every pointer to them is void.
    void Dispose();
    bool IsDisposed() const { return asset_ == nullptr; }
    // The scheme named "ControlScheme".
    const engine::InputControlScheme& ControlSchemeScheme() const;

    // InputActions.
    RebindableAction* FindRebindableAction(std::string_view name) override;
    void EnableAll() override { Enable(); }
    void DisableAll() override { Disable(); }
    void Enable(std::string_view actionName) override;

  private:
    std::unique_ptr<engine::InputActionAsset> asset_;
    std::array<engine::InputAction*, MainActionNames.size()> main_{};
    engine::InputActionMap* mainMap_ = nullptr;
    std::vector<std::unique_ptr<RebindableInputAction>> rebindable_;
    int controlSchemeIndex_ = -1;
    goodies::Subscriptions callbackSubscriptions_;
};

}  // namespace marchbrute::input
