// The command-line checks: each refusal is one short line, "--option: expected ...".
#include "app/OptionChecks.h"

#include <algorithm>
#include <string>

#include "files/OutputFile.h"

namespace mirt {

namespace {

// Whether decimal digits without leading zeros `a` stand for a smaller number than `b`.
bool DigitsLess(const std::string& a, const std::string& b) {
    // Without leading zeros the longer text is the larger number, and equal lengths compare like
    // text: "99" is less than "100" by length, "250" less than "300" by digits. No conversion
    // takes place, so input of any length cannot overflow.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

} // namespace

CLI::Validator DecimalNumber(int64_t min, int64_t max) {
    return CLI::Validator(
        [min, max](std::string& text) {
            const std::string low = std::to_string(min);
            const std::string high = std::to_string(max);
            const bool digitsOnly =
                !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
            // Counts the leading zeros: "007" gives 2 and leaves "7". For "000" the search finds
            // nothing, min turns that into the length 3, and the number becomes "0".
            const size_t first = std::min(text.find_first_not_of('0'), text.size());
            const std::string number = first == text.size() ? "0" : text.substr(first);
            if (!digitsOnly || DigitsLess(number, low) || DigitsLess(high, number))
                return "expected a whole number from " + low + " to " + high;
            // The validator may rewrite its argument, and the value without zeros is what gets
            // converted. An empty return string means the value is accepted.
            text = number;
            return std::string();
        },
        "N");
}

CLI::Validator DecimalTicks() {
    return DecimalNumber(0, 1000000000);
}

CLI::Validator DecimalFraction() {
    return CLI::Validator(
        [](std::string& text) {
            const size_t point = text.find('.');
            const std::string whole = text.substr(0, point);
            const std::string part = point == std::string::npos ? "" : text.substr(point + 1);
            const auto digits = [](const std::string& s) {
                return s.find_first_not_of("0123456789") == std::string::npos;
            };
            // Either side of the point may be empty, but not both: ".5" and "1." pass, "." and an
            // empty text do not. A second point ends up in part and fails the digit test.
            const bool number = digits(whole) && digits(part) && (!whole.empty() || !part.empty());
            // With a whole part of zeros or nothing, any fraction fits. With a whole part of 1,
            // the fraction must be all zeros: "1.00" passes, "1.01" does not. The number test runs
            // first, so only digits are looked at here.
            const bool atMostOne = number && (whole.find_first_not_of('0') == std::string::npos ||
                                              (whole.substr(whole.find_first_not_of('0')) == "1" &&
                                               part.find_first_not_of('0') == std::string::npos));
            return atMostOne ? std::string() : std::string("expected a number from 0 to 1");
        },
        "F");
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
            // An empty fault is returned as it is, since it means success; putting the name in
            // front would turn it into a refusal.
            return fault.empty() ? fault : text + ": " + fault;
        },
        "");
}

} // namespace mirt
