// The window session's real loop and event path, on a scripted window without a display: its
// clock is the test's, its events the test's, and the game behind it the default world's.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/GameEvents.h"
#include "app/Recorder.h"
#include "app/WindowSession.h"
#include "app/WorldFingerprint.h"
#include "game/Picking.h"
#include "render/ShapedFrame.h"
#include "world/World.h"

namespace mirt {
namespace {

// A window whose events come from a script and whose clock moves only as the loop waits.
class TScriptedWindow final : public TWindowHost {
public:
    // Events due at `At` ms; once none is left the window is closed.
    struct TTimed {
        uint64_t At;
        TWindowEvent Event;
    };
    std::deque<TTimed> Script;
    uint64_t Now = 0;
    int FramesDrawn = 0, Refreshes = 0;
    bool Fill = false, Fullscreen = false, StatusHidden = false;
    int MarkX = -1, MarkY = -1;
    std::string StatusLine;

    bool WaitEvent(TWindowEvent& event, int timeoutMs) override {
        if (Script.empty()) {
            event = TWindowEvent{TWindowAction::Close};
            return true;
        }
        const uint64_t next = Script.front().At;
        Now = std::max(Now, timeoutMs < 0 ? next : std::min(next, Now + timeoutMs));
        if (next > Now)
            return false;
        event = Script.front().Event;
        Script.pop_front();
        return true;
    }
    uint64_t Milliseconds() const override { return Now; }
    void Show() override {}
    void DrawableSize(int& width, int& height) const override {
        width = FrameWidth;
        height = 480;
    }
    void SetFill(bool on) override { Fill = on; }
    void SetFullscreen(bool on) override { Fullscreen = on; }
    bool IsFullscreen() const override { return Fullscreen; }
    bool ShowsFrame() const override { return FramesDrawn > 0; }
    bool PresentsWithVsync() const override { return false; }
    int RefreshRate() const override { return 0; }
    void SetStatus(const char* first, const char*) override { StatusLine = first; }
    void MarkClick(int frameX, int frameY) override {
        MarkX = frameX;
        MarkY = frameY;
    }
    void HideStatus() override { StatusHidden = true; }
    void Refresh() override { ++Refreshes; }
    // As the SDL window: a close event next.
    void CloseWindow() override { Script.push_front({Now, TWindowEvent{TWindowAction::Close}}); }
    void PlaceWindow(int, int, int, int) override {}
    void CaptionChanged(const char*) override {}
    void DrawFrame(const TBitmap&) override { ++FramesDrawn; }
    bool LoadCursorFile(const char*) override { return true; }
    void ShowError(const char* message) override { ADD_FAILURE() << message; }
};

TWindowEvent Key(TWindowAction kind, uint16_t vk) {
    return TWindowEvent{kind, vk};
}

class WindowSessionTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::filesystem::path(MIRT_BINARY_DIR) / "Summer"))
            GTEST_SKIP() << "no default world in " << MIRT_BINARY_DIR;
        ResetWorld();
    }
    void TearDown() override {
        Session.reset();
        ResetWorld();
    }

    // The session opened on the scripted window, the window activated as SDL does at once.
    void Open() {
        Session = std::make_unique<TWindowSession>(Window, Run);
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(MIRT_BINARY_DIR);
        Session->Open();
        std::filesystem::current_path(previous);
        ASSERT_FALSE(Session->Form().SetupFailed);
        Send(TWindowEvent{TWindowAction::Activate});
    }
    // The event now, through the loop, as the window hands it over.
    void Send(const TWindowEvent& event) {
        Window.Script.push_back({Window.Now, event});
        ASSERT_TRUE(Session->Step());
    }
    // The loop until `ticks` ticks have run, with nothing else in the script.
    void RunUntil(int32_t ticks) {
        Window.Script.push_back({std::numeric_limits<uint64_t>::max(), {}});
        while (Session->Ticks() < ticks)
            ASSERT_TRUE(Session->Step());
        Window.Script.pop_back();
    }
    static int CreaturesLeft() {
        int count = 0;
        for (int i = 0; i < ActorSlots; ++i)
            count += Actors[i].Active && i != PlayerIndex;
        return count;
    }

    TScriptedWindow Window;
    TWindowedRun Run;
    std::unique_ptr<TWindowSession> Session;
};

// The ticks come from the window's clock at the form's interval, each frame drawn once.
TEST_F(WindowSessionTest, TicksRunAtTheTimersPaceOnTheWindowsClock) {
    Open();
    const uint64_t start = Window.Now;
    const int framesBefore = Window.FramesDrawn;
    RunUntil(10);
    EXPECT_EQ(Window.Now - start, 10u * Session->Form().Timer1.Interval);
    EXPECT_EQ(Window.FramesDrawn - framesBefore, 10);
    Send(TWindowEvent{TWindowAction::Deactivate});
    Window.Script.push_back({Window.Now + 1000, TWindowEvent{TWindowAction::Close}});
    while (Session->Step()) {
    }
    EXPECT_EQ(Session->Ticks(), 10); // no tick without the focus
    EXPECT_EQ(Session->Finish(), 0);
}

// A key, a click, F9, F8 and a restart, as the player's window gives them: each reaches the
// game, the record, the status and the window's settings as it does in play.
TEST_F(WindowSessionTest, KeysClicksDetailAndRestartTakeThePlayersPath) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("mirt-session-" + std::to_string(getpid()) + ".rec"))
                                 .string();
    TRecorder recorder;
    ASSERT_TRUE(recorder.Create(path, true, WorldFingerprint())) << recorder.Error();
    Run.Recorder = &recorder;
    Open();
    const double startX = CameraX, startY = CameraY;
    const int creatures = CreaturesLeft();

    Send(Key(TWindowAction::KeyDown, VkUp));
    EXPECT_EQ(KeyState[VkUp], 1);
    int x = -1, y = -1;
    for (int32_t tick = 20; tick <= 400 && !FindCreaturePixel(x, y, TPickOrder::Largest);
         tick += 20)
        RunUntil(tick);
    ASSERT_GE(x, 0) << "no creature came into sight";
    EXPECT_NE(CameraX * 1000 + CameraY, startX * 1000 + startY);

    Send(TWindowEvent{TWindowAction::Click, 0, x, y});
    EXPECT_EQ(CreaturesLeft(), creatures - 1);
    EXPECT_EQ(Window.MarkX, x);
    EXPECT_EQ(Window.MarkY, y);
    EXPECT_NE(Window.StatusLine.find("left " + std::to_string(creatures - 1)), std::string::npos)
        << Window.StatusLine;

    Send(TWindowEvent{TWindowAction::StepDetail}); // F9
    EXPECT_EQ(Session->Settings().Frame.Detail, 2);
    EXPECT_EQ(DrawnFrameShape().Detail, 2);
    Send(TWindowEvent{TWindowAction::StepDetail, 0, 0, 0, 4}); // the page's control
    EXPECT_EQ(DrawnFrameShape().Detail, 4);
    Send(TWindowEvent{TWindowAction::ToggleFill}); // F8
    EXPECT_TRUE(Session->Settings().Frame.Fill);
    EXPECT_TRUE(Window.Fill);
    Send(TWindowEvent{TWindowAction::ToggleFullscreen}); // F11
    EXPECT_TRUE(Session->Settings().Fullscreen);
    EXPECT_TRUE(Window.Fullscreen);

    Send(Key(TWindowAction::KeyDown, VkR)); // a fresh press: the game starts anew
    EXPECT_EQ(CreaturesLeft(), creatures);
    EXPECT_EQ(CameraX, startX);
    EXPECT_EQ(CameraY, startY);
    EXPECT_EQ(KeyState[VkUp], 1); // the held keys stay
    Window.Script.push_back({Window.Now, TWindowEvent{TWindowAction::Close}});
    EXPECT_FALSE(Session->Step());
    EXPECT_EQ(Session->Finish(), 0);
    Run.Recorder = nullptr;

    std::stringstream record;
    record << std::ifstream(path).rdbuf();
    std::filesystem::remove(path);
    for (const char* line : {" down Up", " click ", " down R", " restart"})
        EXPECT_NE(record.str().find(line), std::string::npos) << line << "\n" << record.str();
    EXPECT_EQ(record.str().find("F9"), std::string::npos) << "the window's keys stay out";
}

// While a schedule plays, the player's keys and clicks stay out of the game but for Esc and
// Close, and the window's own keys still act.
TEST_F(WindowSessionTest, AScheduleTakesOnlyEscAndCloseFromThePlayer) {
    TEventSchedule schedule;
    schedule.Events.push_back({0, TEventKind::Activate});
    schedule.EndTick = 1000;
    Run.Schedule = &schedule;
    Open();
    RunUntil(5);
    Send(Key(TWindowAction::KeyDown, VkUp));
    Send(Key(TWindowAction::KeyDown, VkR));
    EXPECT_EQ(KeyState[VkUp], 0);
    EXPECT_EQ(KeyState[VkR], 0);
    Send(TWindowEvent{TWindowAction::StepDetail});
    EXPECT_EQ(DrawnFrameShape().Detail, 2);
    EXPECT_FALSE(Session->Form().Closed);
    Window.Script.push_back({Window.Now, Key(TWindowAction::KeyDown, VkEscape)});
    Window.Script.push_back({Window.Now + 1000, Key(TWindowAction::KeyDown, VkUp)});
    while (Session->Step()) {
    }
    ASSERT_FALSE(Window.Script.empty()) << "not closed by Esc";
    EXPECT_EQ(Window.Script.back().Event.Key, VkUp);
    EXPECT_EQ(Session->Ticks(), 5);
}

} // namespace
} // namespace mirt
