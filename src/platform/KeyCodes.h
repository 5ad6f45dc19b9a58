// The virtual-key codes the program acts on, in Windows' numbering: they index KeyState and are
// what records, input scripts and the pad mapping hold (platform/VirtualKeys.h maps SDL's keys
// onto them). No SDL here: the headless runs and the tools use them too.
#pragma once

#include <cstdint>

namespace mirt {

inline constexpr uint16_t VkEnter = 13;
inline constexpr uint16_t VkEscape = 27;
inline constexpr uint16_t VkLeft = 37, VkUp = 38, VkRight = 39, VkDown = 40;
// Digits and letters are their upper-case characters.
inline constexpr uint16_t VkDigit1 = '1', VkDigit2 = '2', VkDigit3 = '3';
inline constexpr uint16_t VkR = 'R';
inline constexpr uint16_t VkF8 = 119, VkF9 = 120, VkF10 = 121, VkF11 = 122, VkF12 = 123;

} // namespace mirt
