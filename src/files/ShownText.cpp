// Escaping of outside text for messages.
#include "files/ShownText.h"

#include <cstdio>
#include <cstring>

namespace mirt {

// Each byte becomes a piece of one, two or four characters, and the cut falls only between pieces,
// so an escape is never split.
std::string EscapedText(std::string_view text, size_t most) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        char piece[8] = {c, 0};
        if (byte < 0x20 || byte >= 0x7f)
            std::snprintf(piece, sizeof piece, "\\x%02x", byte);
        else if (c == '\\')
            std::strcpy(piece, "\\\\");
        // The dots come on top of `most`: at 40 with 38 shown, a newline's four characters would
        // make 42, so "..." follows and 41 come back.
        if (shown.size() + std::strlen(piece) > most) {
            shown += "...";
            break;
        }
        shown += piece;
    }
    return shown;
}

namespace {

std::string InQuotes(const std::string& text) {
    std::string quoted(1, '\'');
    quoted += text;
    quoted += '\'';
    return quoted;
}

} // namespace

std::string Quoted(std::string_view text) {
    constexpr size_t MaxShownCharacters = 40;
    return InQuotes(EscapedText(text, MaxShownCharacters));
}

std::string ShownName(std::string_view name) {
    const std::string escaped = EscapedText(name);
    // An escape is longer than its byte, so equality means nothing was escaped.
    return escaped == name ? escaped : InQuotes(escaped);
}

} // namespace mirt
