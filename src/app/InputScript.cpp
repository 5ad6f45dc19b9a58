// Parsing of the headless key script and click entries.
#include "app/InputScript.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "app/Form1.h"
#include "platform/KeyCodes.h"

namespace mirt {

namespace {

// Reads the text form of scripted keys and clicks, and writes key codes back as names.
// ParseKeyScript cuts the script at its commas and ParseKeyEntry splits each piece at the '@' into
// a key and its ticks. Key names go through ParseKeyName, and KeyName is its inverse, both using
// the same table of names. Bad entries end in std::invalid_argument, so callers get either a
// complete result or none. ApplyScriptedKeys then plays the parsed entries through the form's
// handlers, one tick at a time.
struct TNamedKey {
    const char* Name;
    uint16_t Code;
};

// Matched with exact case, and searched before single characters and numeric codes.
constexpr TNamedKey NamedKeys[] = {
    {"Up", VkUp}, {"Down", VkDown}, {"Left", VkLeft}, {"Right", VkRight}, {"Esc", VkEscape},
};

// Succeeds only if the whole text is one number: "12a" stops early and fails, as do "+5" and " 5".
// A minus sign is accepted, so callers check the range themselves.
bool ParseNumber(const std::string& text, long& value) {
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

} // namespace

bool ParseKeyName(const std::string& name, uint16_t& key) {
    for (const TNamedKey& named : NamedKeys) {
        if (name == named.Name) {
            key = named.Code;
            return true;
        }
    }
    // One digit means the key of that digit, not a code: "5" gives the character code 53, while
    // "05" falls through to the number below and gives code 5.
    if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0]))) {
        key = static_cast<uint16_t>(name[0]);
        return true;
    }
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
        // Both cases give the capital's code, so "a" and "A" are 65. The cast to unsigned char is
        // needed because these functions are undefined for negative values.
        key = static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(name[0])));
        return true;
    }
    long code = 0;
    if (ParseNumber(name, code) && code >= 0 && code <= 65535) {
        key = static_cast<uint16_t>(code);
        return true;
    }
    return false;
}

std::string KeyName(uint16_t key) {
    // Named keys come before the numeric form, so the code of the left arrow comes back as "Left".
    for (const TNamedKey& named : NamedKeys)
        if (key == named.Code)
            return named.Name;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, static_cast<char>(key));
    // A code of one digit would read as that digit's key.
    char code[8];
    std::snprintf(code, sizeof code, key < 10 ? "%02u" : "%u", static_cast<unsigned>(key));
    return code;
}

namespace {

TScriptedKey ParseKeyEntry(const std::string& entry) {
    // Builds the exception and leaves the throw to the caller, so each refusal below names the
    // entry in the same way.
    const auto bad = [&entry](const char* why) {
        return std::invalid_argument("bad key entry '" + entry + "': " + why);
    };
    const size_t at = entry.find('@');
    if (at == std::string::npos)
        throw bad("expected KEY@FROM-TO or KEY@T");
    TScriptedKey key{};
    // Tested before the key names, as "restart" is not one of them. Key stays 0 for such an entry.
    key.Restart = entry.compare(0, at, "restart") == 0 && at == 7;
    if (!key.Restart && !ParseKeyName(entry.substr(0, at), key.Key))
        throw bad("unknown key (Up, Down, Left, Right, Esc, a digit, a letter or a code 0-65535)");
    const std::string ticks = entry.substr(at + 1);
    const size_t dash = ticks.find('-');
    long from = 0, to = 0;
    if (dash == std::string::npos) {
        if (!ParseNumber(ticks, from) || from < 0 || from >= 1000000000)
            throw bad("the tick must be a number from 0");
        // A single tick is a range of length one: KEY@12 holds from 12 up to 13. The stricter
        // limit on from keeps To within the same maximum as the range form.
        to = from + 1;
    } else if (!ParseNumber(ticks.substr(0, dash), from) ||
               !ParseNumber(ticks.substr(dash + 1), to) || from < 0 || to > 1000000000) {
        throw bad("the ticks must be numbers FROM-TO");
    } else if (to <= from) {
        // Also catches a negative TO, because FROM is already known to be at least 0.
        throw bad("TO must be greater than FROM");
    } else if (key.Restart) {
        // Refuses every range for a restart, even restart@3-4, which spans just one tick.
        throw bad("a restart happens at one tick: restart@T");
    }
    key.From = static_cast<int>(from);
    key.To = static_cast<int>(to);
    return key;
}

} // namespace

std::vector<TScriptedKey> ParseKeyScript(const std::string& script) {
    std::vector<TScriptedKey> keys;
    size_t start = 0;
    for (;;) {
        const size_t comma = script.find(',', start);
        // Without a further comma the count is far larger than the text, and substr cuts it at the
        // end. An empty script or a trailing comma yields an empty entry, which ParseKeyEntry
        // refuses.
        keys.push_back(ParseKeyEntry(script.substr(start, comma - start)));
        if (comma == std::string::npos)
            return keys;
        start = comma + 1;
    }
}

TScriptedClick ParseClick(const std::string& entry) {
    const size_t first = entry.find(':');
    const size_t second = first == std::string::npos ? first : entry.find(':', first + 1);
    long tick = 0, x = 0, y = 0;
    // The missing-colon test comes first, so the substrings are taken only with both positions
    // known. "12:100:80" gives tick 12, x 100, y 80. Positions outside the frame pass here and are
    // ignored by FormMouseDown.
    if (second == std::string::npos || !ParseNumber(entry.substr(0, first), tick) ||
        !ParseNumber(entry.substr(first + 1, second - first - 1), x) ||
        !ParseNumber(entry.substr(second + 1), y) || tick < 0 || tick >= 1000000000 ||
        x < -100000 || x > 100000 || y < -100000 || y > 100000)
        throw std::invalid_argument("bad click '" + entry + "': expected T:X:Y, T from 0");
    return {static_cast<int>(tick), static_cast<int>(x), static_cast<int>(y)};
}

void ApplyScriptedKeys(TForm1& form, const std::vector<TScriptedKey>& keys, int tick) {
    // Restarts come first, then releases, then presses, the same order ScheduleFromScript sorts
    // by. Releasing first lets a key whose next range starts at this tick stay down.
    for (const TScriptedKey& key : keys) {
        if (key.Restart && key.From == tick)
            form.FormRestart();
    }
    for (const TScriptedKey& key : keys) {
        if (!key.Restart && key.To == tick) {
            uint16_t code = key.Key;
            form.FormKeyUp(code);
        }
    }
    for (const TScriptedKey& key : keys) {
        if (!key.Restart && key.From == tick) {
            uint16_t code = key.Key;
            form.FormKeyDown(code);
        }
    }
}

} // namespace mirt
