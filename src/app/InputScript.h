// Scripted keys and clicks for headless runs: which key events happen before which tick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mirt {

// A key held from tick From up to, not including, tick To; or, with Restart, the game set up
// anew before tick From (no key is pressed then).
struct TScriptedKey {
    uint16_t Key;
    int From;
    int To;
    bool Restart = false;
};

// A click at client position (X, Y) after tick Tick has run.
struct TScriptedClick {
    int Tick;
    int X, Y;
};

// Parses "KEY@FROM-TO" and "KEY@T" entries separated by commas. KEY is Up, Down, Left,
// Right, Esc, a digit, a letter or a virtual-key code in decimal; "restart@T" restarts the game
// before tick T (R@T stays the key R, as in records made before restarts existed). Throws
// std::invalid_argument naming the first bad entry.
std::vector<TScriptedKey> ParseKeyScript(const std::string& script);

// One key of a script or a record: Up, Down, Left, Right, Esc, a digit, a letter (either case)
// or a virtual-key code in decimal. False when the name is none of these.
bool ParseKeyName(const std::string& name, uint16_t& key);

// The name ParseKeyName reads back as `key`: the key's name where it has one, else its code.
std::string KeyName(uint16_t key);

// Parses "T:X:Y"; throws std::invalid_argument naming the entry.
TScriptedClick ParseClick(const std::string& entry);

class TForm1;

// The key events due before tick t, through the form's handlers: the releases first, then
// the presses, each in script order.
void ApplyScriptedKeys(TForm1& form, const std::vector<TScriptedKey>& keys, int tick);

} // namespace mirt
