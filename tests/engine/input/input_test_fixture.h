#pragma once

#include "engine/input/input_action_asset.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_events.h"
#include "goodies/log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace marchbrute::engine {

// The game's own action asset on an input system fed with synthetic events, with a record of
// every phase event of every action ("EndTurn started", ...) and of the warnings logged.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        asset_ = InputActionAsset::LoadFile(MARCHBRUTE_SOURCE_ASSETS "/input/actions.json");
        system_.AddAsset(*asset_);
        for (auto* action : asset_->Actions()) {
            const auto record = [this, action](const char* phase) {
                return [this, action, phase](const InputActionContext&) {
                    phases_.push_back(action->Name() + " " + phase);
                };
            };
            subscriptions_ += action->Started.Subscribe(record("started"));
            subscriptions_ += action->Performed.Subscribe(record("performed"));
            subscriptions_ += action->Cancelled.Subscribe(record("cancelled"));
        }
        goodies::Log::SetQuiet(true);
        previousListener_ =
            goodies::Log::SetListener([this](goodies::LogLevel level, std::string_view line) {
                if (level != goodies::LogLevel::Information)
                    warnings_.emplace_back(line);
            });
    }
    void TearDown() override {
        goodies::Log::SetListener(std::move(previousListener_));
        goodies::Log::SetQuiet(false);
    }

    InputAction& Action(const char* name) { return *asset_->FindAction(name, true); }
    // Hands the events to the system and runs one frame.
    void Frame(std::initializer_list<SDL_Event> events = {}) {
        for (const auto& event : events)
            system_.HandleEvent(event);
        system_.Update();
    }
    std::vector<std::string> TakePhases() { return std::exchange(phases_, {}); }

    InputSystem system_;
    std::unique_ptr<InputActionAsset> asset_;
    goodies::Subscriptions subscriptions_;
    std::vector<std::string> phases_;
    std::vector<std::string> warnings_;
    goodies::Log::Listener previousListener_;
};

using Phases = std::vector<std::string>;

}  // namespace marchbrute::engine
