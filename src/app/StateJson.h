// The world state after a headless run, as one JSON object.
#pragma once

#include <string>

namespace mirt {

class TForm1;

// Floats are written with 9 significant digits, so each reads back to the same float.
std::string WorldStateJson(const TForm1& form);

} // namespace mirt
