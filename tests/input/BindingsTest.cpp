/*
 * Checks how keys and pad controls are tied to driving actions, and how an input frame turns them
 * into steering, pedals and presses. The first test works on a bare set of bindings and needs no
 * input state. The others feed named keys and pad controls into an input object, then read the
 * driving values or ask about an action. Driving values change when the update is called, while a
 * press is judged against the state at the last frame start, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/input/Input.h"

namespace sc {
namespace {

TEST(Bindings, EachKeyAndControlDoesOneActionAtMost) {
    struct Case {
        const char* what;
        Action action;
        int slot;
        std::string name;
        bool taken;
        Action clash;
    };
    const Case cases[] = {
        {"a free key", Action::Throttle, 0, "K", true, {}},
        {"the key the slot holds", Action::Throttle, 0, "W", true, {}},
        {"the action's own other slot", Action::Throttle, 0, "Up", false, Action::Throttle},
        {"another action's key", Action::Brake, 0, "W", false, Action::Throttle},
        {"another action's second key", Action::Boost, 0, "Escape", false, Action::Pause},
        {"another action's pad control", Action::Throttle, 2, "B", false, Action::Handbrake},
        {"a key name in the pad slot", Action::Throttle, 2, "K", false, {}},
        {"a pad control in a key slot", Action::Throttle, 0, "Right Trigger", false, {}},
        {"the full-screen key", Action::Pause, 0, "F11", false, {}},
        {"a name no key has", Action::Pause, 0, "Hyper", false, {}},
        {"nothing: the slot is cleared", Action::Handbrake, 0, "", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bindings b;
        // Starts at an action that no row names, so a refusal that forgets to report the clashing
        // action fails the comparison below.
        Action clash = Action::ResetCar;  // a value no case expects
        EXPECT_EQ(b.Bind(c.action, c.slot, c.name, &clash), c.taken);
        if (c.taken) {
            EXPECT_EQ(b.Get(c.action, c.slot), c.name);
        } else {
            // A refused bind must change nothing, neither the slot asked for nor the slot that
            // already holds the name.
            EXPECT_EQ(b, Bindings::Defaults());
            Action holder;
            // Refusals come in two sorts. "W" for the brake is held by the throttle, so the clash
            // is compared; "K" in the pad slot is held by nobody, so there is no clashing action
            // to compare.
            if (b.Holder(c.name, c.slot == Bindings::kPadSlot, &holder, nullptr)) {
                EXPECT_EQ(clash, c.clash);
            }
        }
    }
}

TEST(Bindings, TheInputDrivesByTheBindingsAndTheAids) {
    Input in;
    ASSERT_TRUE(in.bindings.Bind(Action::Throttle, 0, "K"));
    // K has replaced W in slot 0. W stays down through both updates, so the throttle of 1 further
    // on can come from K alone.
    in.SetKey("W", true);
    in.UpdateDrivingFromKeys(0, 0, 0, false, false);
    EXPECT_EQ(in.driving.throttle, 0) << "W no longer throttles";
    in.SetKey("K", true);
    in.UpdateDrivingFromKeys(0, 0, 0, false, false);
    EXPECT_EQ(in.driving.throttle, 1);
    in.SetKey("K", false);
    in.SetKey("W", false);

    // Pad controls come through their names, as far as they are pushed.
    in.SetPad("Left Trigger", 0.4f);
    in.SetPad("Left Stick Left", 0.8f);
    in.UpdateDrivingFromKeys(0, 0, 0, false, false);
    EXPECT_FLOAT_EQ(in.driving.brake, 0.4f);
    EXPECT_FLOAT_EQ(in.driving.steer, -0.8f);

    // Sensitivity scales the steering up to full lock; auto throttle holds the throttle unless
    // the brake is down.
    in.steeringSensitivity = 0.5f;
    in.autoThrottle = true;
    in.UpdateDrivingFromKeys(0, 0, 0, false, false);
    // The stick is still at 0.8 to the left: 0.8 * 0.5 gives 0.4, negative for left. The trigger
    // is still at 0.4 too, which is why auto throttle gives nothing here.
    EXPECT_FLOAT_EQ(in.driving.steer, -0.4f);
    EXPECT_EQ(in.driving.throttle, 0) << "braking";
    in.SetPad("Left Trigger", 0);
    in.steeringSensitivity = 1.5f;
    in.UpdateDrivingFromKeys(0, 0, 0, false, false);
    EXPECT_EQ(in.driving.throttle, 1);
    // 0.8 * 1.5 would be 1.2, so the result is held at full lock.
    EXPECT_FLOAT_EQ(in.driving.steer, -1.0f);
}

TEST(Bindings, AnActionIsPressedOnTheFrameItsKeyOrControlGoesDown) {
    Input in;
    in.BeginFrame();
    in.SetPad("Y", 1);
    EXPECT_TRUE(in.GetActionDown(Action::CameraView));
    EXPECT_EQ(in.AnyPadDown(), "Y");
    in.BeginFrame();
    in.SetPad("Y", 1);  // still held: no new press
    EXPECT_FALSE(in.GetActionDown(Action::CameraView));
    EXPECT_TRUE(in.GetAction(Action::CameraView));
    // Let go to 0.3 before the frame starts, so the frame begins with the control up and 0.6
    // counts as a new press.
    in.SetPad("Y", 0.3f);
    in.BeginFrame();
    in.SetPad("Y", 0.6f);  // past half way again
    EXPECT_TRUE(in.GetActionDown(Action::CameraView));

    in.BeginFrame();
    in.SetKey("R", true);
    in.SetKey("P", true);
    EXPECT_TRUE(in.GetActionDown(Action::ResetCar));
    EXPECT_TRUE(in.GetActionDown(Action::Pause));
    EXPECT_EQ(in.AnyKeyDown(), "R") << "the first key of the frame";
    // R is still newly down in this frame; clearing the slot alone ends the press, because
    // bindings are looked up when the action is asked for.
    ASSERT_TRUE(in.bindings.Bind(Action::ResetCar, 0, ""));
    EXPECT_FALSE(in.GetActionDown(Action::ResetCar)) << "an empty slot does nothing";
}

}  // namespace
}  // namespace sc
