// The platform's error: raised by a failed file, bitmap or row access, caught at event level.
#pragma once

#include <stdexcept>
#include <string>

namespace mirt {

class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace mirt
