// mirt_soak: a long headless run of scripted driving, turning, braking and clicking on the
// world in the current folder, with every state value checked after each tick.
//
//     mirt_soak [TICKS]        (default 1000000; run it from the folder that holds Summer/)
//
// The script is a fixed pseudo-random sequence of key patterns; whenever the player has been
// off the map for a while it turns toward the centre and drives, and it must then be back on
// the map within HomeLimit ticks. Computer-controlled actors wander where their steering takes
// them, so for them only the values are checked and the farthest excursion is reported.
// Exit status 0 when every check held, 1 otherwise.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>

#include "app/Form1.h"
#include "app/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "world/FrameSize.h"
#include "world/World.h"

namespace mirt {
namespace {

constexpr int HomingAfter = 200; // ticks off the map before the script heads home
constexpr int HomeLimit = 3000;  // ticks of homing in which the player must be back
constexpr int MaxFailures = 20;

uint32_t Seed = 20261215;
uint32_t Next(uint32_t range) {
    Seed = Seed * 1664525u + 1013904223u;
    return (Seed >> 8) % range;
}

bool OnMap(const TActor& a) {
    return a.X >= 0.0f && a.X <= 1.0f && a.Y >= 0.0f && a.Y <= 1.0f;
}

// How far outside [0, 1] x [0, 1] the actor is, 0 on the map.
double Outside(const TActor& a) {
    const double dx = std::fmax(std::fmax(-a.X, a.X - 1.0), 0.0);
    const double dy = std::fmax(std::fmax(-a.Y, a.Y - 1.0), 0.0);
    return std::fmax(dx, dy);
}

struct TSoak {
    TForm1& Form;
    int64_t Tick = 0;
    int Failures = 0;
    bool Held[256] = {};

    void Fail(const std::string& what) {
        if (++Failures <= MaxFailures)
            std::printf("tick %lld: %s\n", static_cast<long long>(Tick), what.c_str());
    }

    void Set(uint16_t key, bool down) {
        if (Held[key] == down)
            return;
        Held[key] = down;
        uint16_t code = key;
        if (down)
            Form.FormKeyDown(code);
        else
            Form.FormKeyUp(code);
    }

    // One of the everyday patterns: cruise, curve either way, brake and reverse, coast, spin.
    void Pattern(uint32_t kind) {
        const bool up[] = {true, true, true, false, false, false, true};
        const bool down[] = {false, false, false, true, false, false, false};
        const bool left[] = {false, true, false, false, false, true, false};
        const bool right[] = {false, false, true, true, false, false, false};
        Set(VkUp, up[kind]);
        Set(VkDown, down[kind]);
        Set(VkLeft, left[kind]);
        Set(VkRight, right[kind]);
    }

    // Turns toward the map's centre and drives there once roughly facing it. A bounce off a
    // rise too steep to climb sends it round: a turn either way with the throttle held, for
    // a while, as a driver would take to get past a cliff.
    int64_t DetourEnds = 0;
    bool DetourLeft = false;
    void Home(const TActor& player) {
        if (Tick < DetourEnds) {
            Set(VkLeft, DetourLeft);
            Set(VkRight, !DetourLeft);
            Set(VkUp, true);
            Set(VkDown, false);
            return;
        }
        if (player.Speed < 0.0f && Held[VkUp]) {
            DetourLeft = Next(2) == 0;
            DetourEnds = Tick + 10 + Next(40);
        }
        const double bearing = std::atan2(0.5 - player.Y, 0.5 - player.X);
        double turn = std::remainder(bearing - player.Heading, 2 * std::numbers::pi);
        Set(VkLeft, turn > 0.1);
        Set(VkRight, turn < -0.1);
        Set(VkUp, std::fabs(turn) < 1.0);
        Set(VkDown, false);
    }
    void CheckValue(float value, const char* name, int slot) {
        if (!std::isfinite(value))
            Fail("actor " + std::to_string(slot) + ": " + name + " is " + std::to_string(value));
    }

    void CheckActor(const TActor& a, int slot) {
        const float values[] = {a.X,        a.Y,         a.Z,     a.ClimbRate, a.Heading,
                                a.TurnRate, a.TurnInput, a.Speed, a.Thrust};
        const char* names[] = {"X",        "Y",         "Z",     "ClimbRate", "Heading",
                               "TurnRate", "TurnInput", "Speed", "Thrust"};
        for (int i = 0; i < 9; ++i)
            CheckValue(values[i], names[i], slot);
        if (a.Speed > 0.0006f || a.Speed < -0.0004f)
            Fail("actor " + std::to_string(slot) + ": speed " + std::to_string(a.Speed));
        if (std::fabs(a.TurnRate) > 0.2f / 1.4f + 1e-7f)
            Fail("actor " + std::to_string(slot) + ": turn rate " + std::to_string(a.TurnRate));
        if (a.ClimbRate < -0.006f || a.ClimbRate > 0.0f)
            Fail("actor " + std::to_string(slot) + ": climb rate " + std::to_string(a.ClimbRate));
        if (a.Thrust < -0.0003f || a.Thrust > 0.0003f || a.TurnInput != 0.0f)
            Fail("actor " + std::to_string(slot) + ": thrust or turn input left over");
    }

    void CheckWorld() {
        const float camera[] = {CameraX,       CameraY,         CameraZ,
                                CameraHeading, ProjectionScale, FieldOfView};
        for (float value : camera)
            if (!std::isfinite(value))
                Fail("a camera value is not finite");
        if (FrameCount != Tick + 1)
            Fail("FrameCount " + std::to_string(FrameCount));
        for (int i = 0; i < ActorSlots; ++i)
            if (Actors[i].Active)
                CheckActor(Actors[i], i);
        for (int i = 0; i < SpriteSlots; ++i) {
            const TSprite& s = Sprites[i];
            if (s.Active && !(std::isfinite(s.X) && std::isfinite(s.Y) && std::isfinite(s.Z)))
                Fail("sprite " + std::to_string(i) + " is not at a finite place");
        }
    }
};

int RunSoak(int64_t ticks) {
    THeadlessHost host;
    TForm1 form(host);
    form.FormCreate();
    if (form.SetupFailed) {
        std::fprintf(stderr, "mirt_soak: %s\n", host.LastError.c_str());
        return 1;
    }
    form.FormActivate();
    TSoak soak{form};
    int64_t offMap = 0, longestOffMap = 0, homing = 0, excursions = 0, clicks = 0;
    double farthestPlayer = 0, farthestOther = 0;
    int64_t patternEnds = 0;
    const auto start = std::chrono::steady_clock::now();
    for (soak.Tick = 0; soak.Tick < ticks; ++soak.Tick) {
        const TActor& player = Actors[PlayerIndex];
        if (offMap > HomingAfter) {
            soak.Home(player);
        } else if (soak.Tick >= patternEnds) {
            soak.Pattern(Next(7));
            patternEnds = soak.Tick + 20 + Next(400);
        }
        // A digit now and then, held for one tick.
        const uint16_t digit = static_cast<uint16_t>('1' + Next(3));
        const bool press = Next(500) == 0;
        for (uint16_t key = '1'; key <= '3'; ++key)
            soak.Set(key, press && key == digit);
        // Frames are drawn where a click reads them and on every 8th tick besides; the other
        // ticks step the world alone, which leaves the same state (the headless fast-forward).
        const bool click = Next(97) == 0;
        if (click || soak.Tick % 8 == 0)
            form.Timer1Timer();
        else
            form.TickWithoutFrame();
        if (click) {
            form.FormMouseDown(static_cast<int>(Next(FrameWidth)),
                               static_cast<int>(Next(FrameHeight)));
            ++clicks;
        }
        soak.CheckWorld();

        if (OnMap(player)) {
            offMap = 0;
        } else {
            excursions += offMap == 0;
            longestOffMap = std::max(longestOffMap, ++offMap);
            farthestPlayer = std::fmax(farthestPlayer, Outside(player));
            homing += offMap > HomingAfter;
            if (offMap == HomingAfter + HomeLimit)
                soak.Fail("the player has not come back onto the map");
        }
        for (int i = 0; i < ActorSlots; ++i)
            if (Actors[i].Active && i != PlayerIndex)
                farthestOther = std::fmax(farthestOther, Outside(Actors[i]));
        if ((soak.Tick + 1) % 50000 == 0) {
            const double soFar =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%lld ticks, %.0f s: %d failed checks so far\n",
                        static_cast<long long>(soak.Tick + 1), soFar, soak.Failures);
            std::fflush(stdout);
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int left = 0;
    for (int i = 0; i < ActorSlots; ++i)
        left += Actors[i].Active && i != PlayerIndex;
    std::printf("%lld ticks in %.1f s (%.3f ms a tick), %lld clicks, %d creatures left\n",
                static_cast<long long>(ticks), seconds, 1000.0 * seconds / ticks,
                static_cast<long long>(clicks), left);
    std::printf("player: %lld trips off the map, longest %lld ticks (%lld ticks homing), "
                "farthest %.4f outside\n",
                static_cast<long long>(excursions), static_cast<long long>(longestOffMap),
                static_cast<long long>(homing), farthestPlayer);
    std::printf("creatures: farthest %.4f outside the map\n", farthestOther);
    std::printf("%s: %d failed checks\n", soak.Failures ? "FAIL" : "PASS", soak.Failures);
    return soak.Failures ? 1 : 0;
}

} // namespace
} // namespace mirt

int main(int argc, char** argv) {
    const long long ticks = argc > 1 ? std::atoll(argv[1]) : 1000000;
    if (argc > 2 || ticks <= 0) {
        std::fprintf(stderr, "usage: mirt_soak [TICKS]   (from the folder that holds Summer/)\n");
        return 2;
    }
    return mirt::RunSoak(ticks);
}
