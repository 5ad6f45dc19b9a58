// The virtual-key codes the program acts on, in Windows' numbering: they index KeyState and are
// what records, input scripts and the pad mapping hold (platform/VirtualKeys.h maps SDL's keys
// onto them). No SDL here: the headless runs and the tools use them too.
#pragma once

#include <cstdint>

namespace mirt {

inline constexpr uint16_t VkBackspace = 8, VkTab = 9, VkEnter = 13;
// The left and right modifier keys both give the shared code.
inline constexpr uint16_t VkShift = 16, VkControl = 17, VkAlt = 18;
inline constexpr uint16_t VkPause = 19, VkCapsLock = 20, VkEscape = 27, VkSpace = 32;
inline constexpr uint16_t VkPageUp = 33, VkPageDown = 34, VkEnd = 35, VkHome = 36;
inline constexpr uint16_t VkLeft = 37, VkUp = 38, VkRight = 39, VkDown = 40;
inline constexpr uint16_t VkInsert = 45, VkDelete = 46;
// Digits and letters are their upper-case characters.
inline constexpr uint16_t VkDigit0 = '0', VkDigit1 = '1', VkDigit2 = '2', VkDigit3 = '3';
inline constexpr uint16_t VkA = 'A', VkD = 'D', VkR = 'R', VkS = 'S', VkW = 'W';
// The keypad: its digits 0 to 9 follow VkPad0.
inline constexpr uint16_t VkPad0 = 96, VkPadMultiply = 106, VkPadPlus = 107, VkPadMinus = 109;
inline constexpr uint16_t VkPadPeriod = 110, VkPadDivide = 111;
// F1 to F12 follow VkF1, F13 to F24 follow VkF13.
inline constexpr uint16_t VkF1 = 112, VkF8 = 119, VkF9 = 120, VkF10 = 121, VkF11 = 122;
inline constexpr uint16_t VkF12 = 123, VkF13 = 124;
inline constexpr uint16_t VkNumLock = 144, VkScrollLock = 145;
// The punctuation keys of a US layout.
inline constexpr uint16_t VkSemicolon = 186, VkEquals = 187, VkComma = 188, VkMinus = 189;
inline constexpr uint16_t VkPeriod = 190, VkSlash = 191, VkBackquote = 192;
inline constexpr uint16_t VkLeftBracket = 219, VkBackslash = 220, VkRightBracket = 221;
inline constexpr uint16_t VkQuote = 222;

} // namespace mirt
