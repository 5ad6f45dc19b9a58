// Text from outside (a file's words, folder names) as a message on the terminal shows it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mirt {

// `text` with a control or non-ASCII byte as \xHH and a backslash doubled, so that nothing of it
// acts on the terminal or splits a line; cut with "..." after `most` characters, so that
// megabytes of it give a line of message.
std::string EscapedText(std::string_view text, size_t most = std::string_view::npos);

// A word of a file in a message: EscapedText cut at 40 characters, in single quotes.
std::string Quoted(std::string_view text);

// A name as a list shows it: as it is when nothing of it needs escaping, else Quoted in full.
std::string ShownName(std::string_view name);

} // namespace mirt
