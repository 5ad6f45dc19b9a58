// What several test files share: reading a file whole, a state without its measured caption,
// and a game on the default world that the build writes beside mirt.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/Form1.h"
#include "app/HeadlessHost.h"
#include "app/StateJson.h"
#include "world/World.h"

namespace mirt {

// The bytes of the file, empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A state as --state writes it (WorldStateJson) without its "Caption", whose measured frame time
// differs from run to run; the shell tests' strip_caption (tests/state.bash) does the same.
inline std::string WithoutCaption(std::string state) {
    const size_t start = state.find("\"Caption\":");
    if (start != std::string::npos)
        state.erase(start, state.find(',', start) + 1 - start);
    return state;
}

// The form's world state without its caption.
inline std::string StateWithoutCaption(const TForm1& form) {
    return WithoutCaption(WorldStateJson(form));
}

// Whether the build has written the default world (the tests that play it skip without).
inline bool HaveDefaultWorld() {
    return std::filesystem::exists(std::filesystem::path(MIRT_BINARY_DIR) / "Summer");
}

// A game set up on the default world from the build's folder, the working folder made that
// folder meanwhile; the world and the working folder are put back when it goes.
class TDefaultWorldGame {
public:
    TDefaultWorldGame() : Previous(std::filesystem::current_path()) {
        ResetWorld();
        std::filesystem::current_path(MIRT_BINARY_DIR);
        Form.FormCreate();
    }
    ~TDefaultWorldGame() {
        std::filesystem::current_path(Previous);
        ResetWorld();
    }
    TDefaultWorldGame(const TDefaultWorldGame&) = delete;
    TDefaultWorldGame& operator=(const TDefaultWorldGame&) = delete;

    THeadlessHost Host;
    TForm1 Form{Host};

private:
    std::filesystem::path Previous;
};

} // namespace mirt
