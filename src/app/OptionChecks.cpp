// The command-line checks: each refusal is one short line, "--option: expected ...".
#include "app/OptionChecks.h"

#include <algorithm>
#include <string>

#include "platform/OutputFile.h"

namespace mirt {

CLI::Validator DecimalTicks() {
    return CLI::Validator(
        [](std::string& text) {
            const std::string max = "1000000000";
            const bool digitsOnly =
                !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
            const size_t first = std::min(text.find_first_not_of('0'), text.size());
            const std::string number = first == text.size() ? "0" : text.substr(first);
            if (!digitsOnly || number.size() > max.size() ||
                (number.size() == max.size() && number > max))
                return "expected a whole number from 0 to " + max;
            text = number;
            return std::string();
        },
        "N");
}

CLI::Validator FileName() {
    return CLI::Validator(
        [](std::string& text) {
            return text.empty() ? std::string("expected a file name, not an empty one")
                                : std::string();
        },
        "FILE");
}

CLI::Validator OutputFile() {
    return CLI::Validator(
        [](std::string& text) {
            const std::string fault = OutputFileFault(text);
            return fault.empty() ? fault : text + ": " + fault;
        },
        "");
}

} // namespace mirt
