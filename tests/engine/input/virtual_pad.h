#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

// A game controller that exists only in SDL: attached and unplugged like a real one, its
// buttons and sticks set from the test. SDL's game-controller support must be running.
namespace marchbrute::engine {

class VirtualPad {
  public:
    struct Model {
        std::uint16_t vendor;
        std::uint16_t product;
        const char* name;
    };
    static constexpr Model Xbox{0x045e, 0x028e, "Virtual Xbox 360 pad"};
    static constexpr Model PlayStation{0x054c, 0x05c4, "Virtual PS4 pad"};
    static constexpr Model Nintendo{0x057e, 0x2009, "Virtual Switch Pro pad"};
    static constexpr Model Unknown{0x1234, 0x0001, "Virtual pad"};

    explicit VirtualPad(const Model& model = Xbox) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        // Every control in SDL's own order, so button i is SDL's controller button i.
        desc.button_mask = (1u << desc.nbuttons) - 1;
        desc.axis_mask = (1u << desc.naxes) - 1;
        desc.vendor_id = model.vendor;
        desc.product_id = model.product;
        desc.name = model.name;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0)
            return;
        // SDL's database knows some of these pads by maker and model, with the layout of the
        // real ones; this one's buttons and axes come in SDL's own order instead.
        char guid[33] = {};
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
        SDL_GameControllerAddMapping(
            (std::string(guid) + "," + model.name +
             ",a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,rightstick:b8,"
             "leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,"
             "leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,")
                .c_str());
        joystick_ = SDL_JoystickOpen(index);
        if (joystick_ == nullptr)
            return;
        id_ = SDL_JoystickInstanceID(joystick_);
        // Triggers rest at their lowest value, not half-way.
        SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -1.0f);
        SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -1.0f);
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool IsPlugged() const { return joystick_ != nullptr; }
    // The pad's instance id, as the game-controller events name it.
    int Id() const { return id_; }

    void SetButton(SDL_GameControllerButton button, bool down) {
        if (joystick_ != nullptr)
            SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }
    // -1 to 1; for the sticks, +1 is right and down, as SDL reports them.
    void SetAxis(SDL_GameControllerAxis axis, float value) {
        if (joystick_ != nullptr)
            SDL_JoystickSetVirtualAxis(
                joystick_, axis, static_cast<Sint16>(value < 0 ? value * 32768 : value * 32767));
    }

    void Unplug() {
        if (joystick_ == nullptr)
            return;
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id_) {
                SDL_JoystickDetachVirtual(index);
                break;
            }
        }
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
    }

  private:
    SDL_Joystick* joystick_ = nullptr;
    int id_ = -1;
};

}  // namespace marchbrute::engine
