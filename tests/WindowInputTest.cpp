// The real SDL window (on SDL's display-less dummy driver) with the default world: clicks
// through a scaled and a fullscreen frame, the window's own keys, and a virtual gamepad
// that must drive exactly as the keyboard does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <SDL.h>

#include "TestSupport.h"
#include "app/Form1.h"
#include "app/Recorder.h"
#include "app/StateJson.h"
#include "app/WindowSession.h"
#include "app/WorldFingerprint.h"
#include "game/Picking.h"
#include "platform/KeyCodes.h"
#include "platform/SdlWindow.h"
#include "world/World.h"

namespace mirt {
namespace {

struct TPick {
    int X = -1, Y = -1;
    bool Found() const { return X >= 0; }
};

// A frame pixel where a creature's billboard, big enough to hit, is drawn and a click there
// picks it.
TPick FindPickablePixel() {
    for (int i = 0; i < ActorSlots; ++i) {
        const TActor& actor = Actors[i];
        if (!actor.Active || actor.SpriteIndex < 0 || i == PlayerIndex)
            continue;
        TPick pick;
        if (Sprites[actor.SpriteIndex].ScreenSize >= 8 &&
            BillboardPixel(Sprites[actor.SpriteIndex], pick.X, pick.Y))
            return pick;
    }
    return {};
}

// The active flags of every actor slot, as one string of 0 and 1.
std::string ActiveFlags() {
    std::string flags;
    for (const TActor& actor : Actors)
        flags += actor.Active ? '1' : '0';
    return flags;
}

class WindowInputTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::filesystem::path(MIRT_BINARY_DIR) / "Summer"))
            GTEST_SKIP() << "no default world in " << MIRT_BINARY_DIR;
    }
    void TearDown() override {
        if (Pad)
            SDL_JoystickClose(Pad);
        Session.reset();
        Window.reset();
        ResetWorld();
        std::filesystem::remove_all(Run.Window.ScreenshotDir);
    }

    // The window's session as the program runs it, on the real SDL window.
    void Open(const TWindowMode& mode = {}) {
        Session.reset();
        Window.reset();
        ResetWorld();
        // Set before every start: SDL_Quit, when the window before went, clears all hints.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // SDL's own software renderer: the dummy display has no GPU, and a GL emulation
        // would only slow the test down.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // The dummy display never gives a window the keyboard focus, and SDL drops pad events
        // while no window of the program has it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        Window = std::make_unique<TSdlWindow>();
        Run.Window.Scale = mode.Scale;
        Run.Window.Fullscreen = mode.Fullscreen;
        Run.Window.ScreenshotDir = (std::filesystem::temp_directory_path() /
                                    ("mirt-window-input-" + std::to_string(getpid())))
                                       .string();
        std::filesystem::create_directories(Run.Window.ScreenshotDir);
        Session = std::make_unique<TWindowSession>(*Window, Run);
        Form = &Session->Form();
        ASSERT_TRUE(
            Window->Create(Form->Caption, Form->Left, Form->Top, Form->Width, Form->Height, mode))
            << Window->Error();
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(MIRT_BINARY_DIR);
        Session->Open();
        std::filesystem::current_path(previous);
        ASSERT_FALSE(Form->SetupFailed);
        Pump();
        Form->FormActivate();
        Pump();
    }

    // Every waiting event through the session, as the message loop takes it.
    void Pump() {
        TWindowEvent event;
        while (Window->WaitEvent(event, 0))
            Session->Handle(event);
    }
    void Key(uint16_t vk, bool down) {
        if (down)
            Form->FormKeyDown(vk);
        else
            Form->FormKeyUp(vk);
    }
    void Tick() {
        Pump();
        Session->RunTick();
    }
    // Drives (Right for 5 ticks, Up throughout) until a creature stands on screen.
    TPick DriveToACreature() {
        Key(VkUp, true);
        Key(VkRight, true);
        for (int tick = 0; tick < 400; ++tick) {
            if (tick == 5)
                Key(VkRight, false);
            Tick();
            const TPick pick = FindPickablePixel();
            if (tick >= 100 && pick.Found())
                return pick;
        }
        return {};
    }
    void Push(SDL_Event event) {
        event.key.windowID = Window->WindowId(); // the same place in every window event
        SDL_PushEvent(&event);
    }
    void Click(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = Window->WindowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        Pump();
    }
    // Which actors a click on frame pixel (x, y) removes straight through the handler; the
    // world is put back afterwards.
    std::string RemovedByFrameClick(int x, int y) {
        TActor actors[ActorSlots];
        TSprite sprites[SpriteSlots];
        std::copy(std::begin(Actors), std::end(Actors), actors);
        std::copy(std::begin(Sprites), std::end(Sprites), sprites);
        Form->FormMouseDown(x, y);
        const std::string flags = ActiveFlags();
        std::copy(std::begin(actors), std::end(actors), Actors);
        std::copy(std::begin(sprites), std::end(sprites), Sprites);
        return flags;
    }
    // The world state without the measured frame time.
    static std::string State(const TForm1& form) { return StateWithoutCaption(form); }
    void AttachPad() {
        const int index =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        Pad = SDL_JoystickOpen(index);
        ASSERT_NE(Pad, nullptr) << SDL_GetError();
        // Let the pad settle: SDL takes its first report of each axis as the resting value.
        for (int i = 0; i < 5; ++i) {
            SDL_Delay(10);
            Pump();
        }
    }
    void PadAxis(SDL_GameControllerAxis axis, int16_t value) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(Pad, axis, value), 0) << SDL_GetError();
        Pump();
    }
    void PadButton(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(Pad, button, down ? 1 : 0);
        Pump();
    }

    TWindowedRun Run;
    std::unique_ptr<TSdlWindow> Window;
    std::unique_ptr<TWindowSession> Session;
    TForm1* Form = nullptr;
    SDL_Joystick* Pad = nullptr;
};

TEST_F(WindowInputTest, ClickOnTheDoubledFrameRemovesWhatTheUnscaledClickRemoves) {
    Open(TWindowMode{2, false});
    const TPick pick = DriveToACreature();
    ASSERT_TRUE(pick.Found());
    const std::string before = ActiveFlags();
    const std::string unscaled = RemovedByFrameClick(pick.X, pick.Y);
    ASSERT_NE(unscaled, before) << "the unscaled click removes nothing";

    Click(2 * pick.X + 1, 2 * FrameHeight + 10); // the strip below the frame
    EXPECT_EQ(ActiveFlags(), before);
    Click(2 * pick.X + 1, 2 * pick.Y + 1);
    EXPECT_EQ(ActiveFlags(), unscaled);
}

TEST_F(WindowInputTest, FullscreenCentresTheFrameAndItsBarsPickNothing) {
    Open(TWindowMode{2, false});
    const TPick pick = DriveToACreature();
    ASSERT_TRUE(pick.Found());
    Window->SetFullscreen(true);
    Pump();
    ASSERT_TRUE(Window->IsFullscreen());
    int w = 0, h = 0;
    SDL_GetWindowSize(SDL_GetWindowFromID(Window->WindowId()), &w, &h);
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    ASSERT_EQ(w, desktop.w);
    ASSERT_EQ(h, desktop.h);
    // The same rule as the window's, worked out here: whole scale, centred.
    const int scale = std::max(1, std::min(w / FrameWidth, h / FrameHeight));
    const int left = (w - FrameWidth * scale) / 2, top = (h - FrameHeight * scale) / 2;
    ASSERT_GT(left, 0);

    const std::string before = ActiveFlags();
    const std::string unscaled = RemovedByFrameClick(pick.X, pick.Y);
    Click(left - 1, top + pick.Y * scale); // the bar beside the frame, level with the creature
    Click(left + pick.X * scale, top + FrameHeight * scale); // the bar below it
    EXPECT_EQ(ActiveFlags(), before);
    Click(left + pick.X * scale, top + pick.Y * scale);
    EXPECT_EQ(ActiveFlags(), unscaled);

    // Activation while fullscreen moves and resizes nothing.
    Form->FormActivate();
    Pump();
    SDL_GetWindowSize(SDL_GetWindowFromID(Window->WindowId()), &w, &h);
    EXPECT_EQ(w, desktop.w);
    EXPECT_EQ(h, desktop.h);
}

TEST_F(WindowInputTest, TheWindowsOwnKeysReachNeitherKeyStateNorTheGame) {
    Open();
    struct {
        SDL_Keycode Key;
        uint16_t Mod;
        uint16_t Vk;
    } const keys[] = {
        {SDLK_F11, KMOD_NONE, 122}, {SDLK_F12, KMOD_NONE, 123}, {SDLK_RETURN, KMOD_LALT, 13}};
    int screenshots = 0, toggles = 0;
    for (const auto& k : keys) {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            const bool wasFullscreen = Window->IsFullscreen();
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = k.Key;
            e.key.keysym.mod = k.Mod;
            Push(e);
            TWindowEvent event;
            while (Window->WaitEvent(event, 0)) {
                EXPECT_NE(event.Kind, TWindowAction::KeyDown) << event.Key;
                EXPECT_NE(event.Kind, TWindowAction::KeyUp) << event.Key;
                screenshots += event.Kind == TWindowAction::Screenshot;
                Session->Handle(event);
            }
            toggles += Window->IsFullscreen() != wasFullscreen;
            EXPECT_EQ(KeyState[k.Vk], 0) << k.Vk;
        }
    }
    EXPECT_EQ(screenshots, 1); // F12 down only
    EXPECT_EQ(toggles, 2);     // F11 down, Alt+Enter down

    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    enter.key.keysym.sym = SDLK_RETURN;
    Push(enter);
    Pump();
    EXPECT_EQ(KeyState[VkEnter], 1); // Enter alone is an ordinary key
}

// A detail request (the page's control) arrives in turn with the keys as F9's event, carrying
// the detail it names; F9 itself and a request for 0 step the detail on.
TEST_F(WindowInputTest, ADetailRequestIsF9sEventCarryingItsDetail) {
    Open();
    SDL_Event f9{};
    f9.type = SDL_KEYDOWN;
    f9.key.state = SDL_PRESSED;
    f9.key.keysym.sym = SDLK_F9;
    TSdlWindow::PushDetailRequest(3);
    Push(f9);
    TSdlWindow::PushDetailRequest(0);
    TSdlWindow::PushDetailRequest(2);
    std::vector<int> details;
    TWindowEvent event;
    while (Window->WaitEvent(event, 0)) {
        EXPECT_EQ(event.Kind, TWindowAction::StepDetail);
        details.push_back(event.Detail);
        Session->Handle(event);
    }
    EXPECT_EQ(details, (std::vector<int>{3, 0, 0, 2}));
    EXPECT_EQ(KeyState[VkF9], 0); // F9 is the window's: the game never holds it
}

// The same drive twice, once by keys and once by the pad, must leave the same world.
TEST_F(WindowInputTest, PadDrivesExactlyAsTheArrowKeys) {
    struct TStep {
        int Tick;
        uint16_t Vk;
        bool Down;
        int Axis; // a stick axis, or -1 for a d-pad button
        int Button;
        int16_t Value;
    };
    const TStep steps[] = {
        {0, VkUp, true, SDL_CONTROLLER_AXIS_LEFTY, -1, -32768},
        {0, VkLeft, true, SDL_CONTROLLER_AXIS_LEFTX, -1, -20000},
        {12, VkLeft, false, SDL_CONTROLLER_AXIS_LEFTX, -1, -4000}, // back into the dead zone
        {20, VkRight, true, -1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1},
        {30, VkRight, false, -1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0},
        {45, VkUp, false, SDL_CONTROLLER_AXIS_LEFTY, -1, 0},
    };
    constexpr int Ticks = 60;

    Open();
    AttachPad();
    for (int tick = 0; tick < Ticks; ++tick) {
        for (const TStep& s : steps)
            if (s.Tick == tick) {
                if (s.Axis >= 0)
                    PadAxis(static_cast<SDL_GameControllerAxis>(s.Axis), s.Value);
                else
                    PadButton(static_cast<SDL_GameControllerButton>(s.Button), s.Value != 0);
            }
        Tick();
    }
    const std::string byPad = State(*Form);
    SDL_JoystickClose(Pad);
    Pad = nullptr;
    Open();
    for (int tick = 0; tick < Ticks; ++tick) {
        for (const TStep& s : steps)
            if (s.Tick == tick)
                Key(s.Vk, s.Down);
        Tick();
    }
    const std::string byKeys = State(*Form);
    EXPECT_EQ(byKeys.find("\"CameraHeading\":1.57079637"), std::string::npos); // it turned
    EXPECT_TRUE(byPad == byKeys) << "the pad left another state than the keys";
}

// W, A, S and D drive as the arrows do: the game sees the arrow keys, so the record of a drive
// by letters is the record of the same drive by arrows, line for line, and so is the world.
TEST_F(WindowInputTest, WasdRecordsTheSameGameAsTheArrows) {
    struct TStep {
        int Tick;
        SDL_Keycode Letter, Arrow;
        bool Down;
    };
    const TStep steps[] = {
        {0, SDLK_w, SDLK_UP, true},      {3, SDLK_a, SDLK_LEFT, true},
        {15, SDLK_a, SDLK_LEFT, false},  {20, SDLK_d, SDLK_RIGHT, true},
        {28, SDLK_d, SDLK_RIGHT, false}, {30, SDLK_w, SDLK_UP, false},
        {32, SDLK_s, SDLK_DOWN, true},   {40, SDLK_s, SDLK_DOWN, false},
    };
    constexpr int Ticks = 50;
    // One drive through the window's event queue and its session, which writes every event
    // that reaches the game to a record as the windowed game does; the record's text and the
    // state.
    const auto drive = [&](bool letters) {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("mirt-wasd-" + std::to_string(getpid()) + ".rec"))
                                     .string();
        TRecorder recorder;
        EXPECT_TRUE(recorder.Create(path, true, WorldFingerprint())) << recorder.Error();
        Run.Recorder = &recorder;
        Open();
        for (int tick = 0; tick < Ticks; ++tick) {
            for (const TStep& s : steps)
                if (s.Tick == tick) {
                    SDL_Event e{};
                    e.type = s.Down ? SDL_KEYDOWN : SDL_KEYUP;
                    e.key.state = s.Down ? SDL_PRESSED : SDL_RELEASED;
                    e.key.keysym.sym = letters ? s.Letter : s.Arrow;
                    Push(e);
                }
            Tick();
        }
        Run.Recorder = nullptr;
        EXPECT_TRUE(recorder.Finish(Session->Ticks())) << recorder.Error();
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        std::filesystem::remove(path);
        return std::make_pair(text.str(), State(*Form));
    };
    const auto byArrows = drive(false);
    const auto byLetters = drive(true);
    EXPECT_NE(byArrows.first.find(" down Up"), std::string::npos) << byArrows.first;
    EXPECT_EQ(byLetters.first, byArrows.first);
    EXPECT_TRUE(byLetters.second == byArrows.second) << "the letters left another state";
}

TEST_F(WindowInputTest, PadButtonsClickAtThePointerSetTheViewAndQuit) {
    Open(TWindowMode{2, false});
    AttachPad();
    const TPick pick = DriveToACreature();
    ASSERT_TRUE(pick.Found());
    const std::string unscaled = RemovedByFrameClick(pick.X, pick.Y);
    SDL_WarpMouseInWindow(SDL_GetWindowFromID(Window->WindowId()), 2 * pick.X + 1, 2 * pick.Y + 1);
    PadButton(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(ActiveFlags(), unscaled);
    PadButton(SDL_CONTROLLER_BUTTON_A, false);

    PadButton(SDL_CONTROLLER_BUTTON_B, true); // east: key 3
    EXPECT_EQ(KeyState[VkDigit3], 1);
    PadButton(SDL_CONTROLLER_BUTTON_B, false);
    EXPECT_EQ(KeyState[VkDigit3], 0);
    EXPECT_FALSE(Form->Closed);
    PadButton(SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_TRUE(Form->Closed);
    SDL_JoystickClose(Pad);
    Pad = nullptr;
}

TEST_F(WindowInputTest, RightStickMovesThePointerAtMostAFrameWidthASecond) {
    Open(TWindowMode{2, false});
    AttachPad();
    SDL_Window* window = SDL_GetWindowFromID(Window->WindowId());
    SDL_WarpMouseInWindow(window, 101, 501); // frame pixel (50, 250)
    Pump();
    PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    const uint64_t start = SDL_GetTicks64();
    TWindowEvent event;
    while (SDL_GetTicks64() - start < 300)
        if (Window->WaitEvent(event, 20))
            Session->Handle(event);
    const uint64_t elapsed = SDL_GetTicks64() - start;
    PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    // Window points are frame pixels times 2 here; full travel is 640 frame pixels a second.
    EXPECT_GT(x, 101);
    EXPECT_LE(x - 101, static_cast<int>(2 * 0.64 * static_cast<double>(elapsed)) + 2);
    EXPECT_EQ(y, 501);
}

} // namespace
} // namespace mirt
