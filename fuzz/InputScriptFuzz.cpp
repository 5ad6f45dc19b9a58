// Fuzz target: the command-line value parsers. The input's lines are a --keys script, a
// --click entry and a --ticks value; each is taken or refused with std::invalid_argument (or
// the refusal text of the ticks check), and what is taken is in range.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/InputScript.h"
#include "app/OptionChecks.h"

namespace {

std::string Line(const std::string& text, size_t& start) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    start = end + (end < text.size());
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    const std::string keys = Line(text, start), click = Line(text, start);
    std::string ticks = Line(text, start);
    try {
        for (const mirt::TScriptedKey& key : mirt::ParseKeyScript(keys))
            if (key.From < 0 || key.To <= key.From || key.To > 1000000000)
                __builtin_trap();
    } catch (const std::invalid_argument&) {
    }
    try {
        const mirt::TScriptedClick c = mirt::ParseClick(click);
        if (c.Tick < 0 || c.X < -100000 || c.X > 100000 || c.Y < -100000 || c.Y > 100000)
            __builtin_trap();
    } catch (const std::invalid_argument&) {
    }
    if (mirt::DecimalTicks()(ticks).empty()) {
        const unsigned long value = std::stoul(ticks); // only digits are left
        if (value > 1000000000 || std::to_string(value) != ticks)
            __builtin_trap();
    }
    return 0;
}
