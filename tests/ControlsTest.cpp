// The controls' list against what the window and the pad really map: every key the window
// keeps for itself and every key the game reads is listed, with the pad control that presses
// it, and nothing is listed that no key or pad control does.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Controls.h"
#include "app/GameEvents.h"
#include "app/InputScript.h"
#include "platform/KeyCodes.h"
#include "platform/PadMapping.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowKeys.h"
#include "world/World.h"

namespace mirt {
namespace {

// The names of a list such as "Up, Down or W, S".
std::vector<std::string> NamesOf(const std::string& list) {
    std::vector<std::string> names;
    std::string rest = list;
    for (size_t at; (at = rest.find(" or ")) != std::string::npos;)
        rest.replace(at, 4, ", ");
    for (size_t from = 0; from < rest.size();) {
        size_t to = rest.find(", ", from);
        if (to == std::string::npos)
            to = rest.size();
        names.push_back(rest.substr(from, to - from));
        from = to + 2;
    }
    return names;
}

struct TPress {
    uint16_t Vk = 0;
    bool Alt = false;
    bool operator<(const TPress& other) const {
        return Vk != other.Vk ? Vk < other.Vk : Alt < other.Alt;
    }
};

bool IsMouse(const std::string& name) {
    return name == "click" || name == "mouse";
}

// A key's name as the list spells it: --keys' names, Enter and F1 to F24.
std::string ListName(uint16_t vk) {
    if (vk == VkEnter)
        return "Enter";
    if (vk >= VkF1 && vk <= VkF1 + 23) {
        // Appended, not "F" + a temporary: GCC 12 warns falsely on that (-Wrestrict).
        std::string name = "F";
        return name.append(std::to_string(vk - VkF1 + 1));
    }
    return KeyName(vk);
}

// The key a name of the list stands for; false for a name that is no key.
bool PressOf(const std::string& name, TPress& press) {
    if (name.rfind("Alt+", 0) == 0) {
        press.Alt = true;
        return PressOf(name.substr(4), press);
    }
    if (name == "Enter") {
        press.Vk = VkEnter;
        return true;
    }
    if (name.size() >= 2 && name[0] == 'F' &&
        name.find_first_not_of("0123456789", 1) == name.npos) {
        const int n = std::stoi(name.substr(1));
        press.Vk = static_cast<uint16_t>(VkF1 - 1 + n);
        return n >= 1 && n <= 24;
    }
    // Only names here: a code in decimal is what --keys takes, not what a player reads.
    const bool named = name.size() == 1 || name.find_first_not_of("0123456789") != name.npos;
    return named && ParseKeyName(name, press.Vk) && press.Vk < KeyCodes;
}

TWindowAction RouteOf(const TPress& press) {
    bool enterTaken = false;
    return RouteKey(press.Vk, true, false, press.Alt, enterTaken);
}

// The keys the game reads: whatever the pad can press (it can do nothing a keyboard cannot)
// and the keys that start the game anew.
bool GameReads(uint16_t vk) {
    if (PressStartsRestart(TGameEvent{0, TEventKind::KeyDown, vk}))
        return true;
    TPadMapper pad;
    for (TPadButton button :
         {TPadButton::South, TPadButton::East, TPadButton::West, TPadButton::North,
          TPadButton::Back, TPadButton::Start, TPadButton::DpadUp, TPadButton::DpadDown,
          TPadButton::DpadLeft, TPadButton::DpadRight}) {
        const TPadActions actions = pad.Button(button, true);
        for (int i = 0; i < actions.Count; ++i)
            if (actions.Items[i].Kind == TPadAction::TKind::KeyDown && actions.Items[i].Key == vk)
                return true;
    }
    return false;
}

// What a pad control of the list does: the keys it presses, and whether it clicks or moves the
// pointer. False for a name that is no pad control.
bool PadDoes(const std::string& name, std::set<std::string>& does) {
    auto pressed = [&](const TPadActions& actions) {
        for (int i = 0; i < actions.Count; ++i) {
            const TPadAction& action = actions.Items[i];
            if (action.Kind == TPadAction::TKind::Click)
                does.insert("click");
            else if (action.Kind == TPadAction::TKind::KeyDown)
                does.insert(ListName(action.Key));
        }
    };
    TPadMapper pad;
    const struct {
        const char* Name;
        TPadButton Button;
    } buttons[] = {{"A", TPadButton::South},   {"B", TPadButton::East},
                   {"X", TPadButton::West},    {"Y", TPadButton::North},
                   {"Back", TPadButton::Back}, {"Start", TPadButton::Start}};
    for (const auto& button : buttons)
        if (name == button.Name) {
            pressed(pad.Button(button.Button, true));
            return true;
        }
    if (name == "d-pad") {
        for (TPadButton button : {TPadButton::DpadUp, TPadButton::DpadDown, TPadButton::DpadLeft,
                                  TPadButton::DpadRight})
            pressed(pad.Button(button, true));
        return true;
    }
    if (name == "left stick") {
        for (TPadAxis axis : {TPadAxis::LeftX, TPadAxis::LeftY})
            for (int value : {-32767, 32767}) {
                pressed(pad.Axis(axis, value));
                pad.Axis(axis, 0);
            }
        return true;
    }
    if (name == "right stick") {
        pad.Axis(TPadAxis::RightX, 32767);
        if (pad.PointerMoving())
            does.insert("mouse");
        return true;
    }
    return false;
}

class ControlsList : public testing::Test {
protected:
    void SetUp() override { ResetWorld(); } // no key held
};

std::string Listed(const TControl& control) {
    return std::string(control.Keys) + " (" + control.Pad + ")";
}

TEST_F(ControlsList, EveryListedKeyIsOneTheWindowOrTheGameActsOn) {
    for (const TControl& control : Controls()) {
        int windowKeys = 0, gameKeys = 0;
        for (const std::string& name : NamesOf(control.Keys)) {
            TPress press;
            if (IsMouse(name))
                continue;
            ASSERT_TRUE(PressOf(name, press)) << name << " is no key, in " << Listed(control);
            const TWindowAction route = RouteOf(press);
            if (route == TWindowAction::KeyDown) {
                EXPECT_TRUE(GameReads(DrivingKeyOf(press.Vk)))
                    << name << " goes to the game, which does nothing with it";
                ++gameKeys;
            } else {
                EXPECT_NE(route, TWindowAction::None) << name << " goes nowhere";
                ++windowKeys;
            }
        }
        EXPECT_TRUE(windowKeys == 0 || gameKeys == 0)
            << Listed(control) << " mixes the window's keys with the game's";
    }
}

TEST_F(ControlsList, EveryKeyTheWindowKeepsAndEveryKeyTheGameReadsIsListed) {
    std::set<TPress> listed;
    for (const TControl& control : Controls())
        for (const std::string& name : NamesOf(control.Keys)) {
            TPress press;
            if (PressOf(name, press))
                listed.insert(press);
        }
    for (int vk = 1; vk < KeyCodes; ++vk)
        for (bool alt : {false, true}) {
            const TPress press{static_cast<uint16_t>(vk), alt};
            const TWindowAction route = RouteOf(press);
            if (route == TWindowAction::None ||
                (route == TWindowAction::KeyDown && (alt || !GameReads(DrivingKeyOf(press.Vk)))))
                continue;
            // A key that acts with Alt held as without it is listed once, without.
            const bool named = listed.count(press) != 0 || listed.count(TPress{press.Vk}) != 0;
            EXPECT_TRUE(named) << ListName(press.Vk) << (alt ? " with Alt" : "")
                               << (route == TWindowAction::KeyDown ? ", a key the game reads,"
                                                                   : ", a window key,")
                               << " is not listed";
        }
}

TEST_F(ControlsList, EachPadControlDoesWhatTheKeysOfItsRowDo) {
    for (const TControl& control : Controls()) {
        const std::vector<std::string> keys = NamesOf(control.Keys);
        if (*control.Pad == '\0')
            continue;
        for (const std::string& name : NamesOf(control.Pad)) {
            std::set<std::string> does;
            ASSERT_TRUE(PadDoes(name, does)) << name << " is no pad control";
            bool shared = false;
            for (const std::string& key : keys)
                shared = shared || does.count(key) != 0;
            EXPECT_TRUE(shared) << "the pad's " << name << " does none of " << control.Keys;
        }
    }
}

TEST_F(ControlsList, TheHelpListsEachRowOnALineOfItsOwn) {
    const std::string help = ControlsHelpText();
    for (const TControl& control : Controls()) {
        const std::string line = std::string("\n  ") + control.Keys;
        const size_t at = help.find(line);
        ASSERT_NE(at, std::string::npos) << control.Keys;
        const size_t end = help.find('\n', at + 1);
        EXPECT_NE(help.substr(at, end - at).find(control.Action), std::string::npos);
        EXPECT_LE(end - at - 1, 80u) << control.Keys << ": the line is too long for a terminal";
    }
}

} // namespace
} // namespace mirt
