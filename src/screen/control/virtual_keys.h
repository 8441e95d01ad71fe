/*
 * Constants for the Windows virtual-key codes that ShowerKeyboard and WatcherInput compare and
 * send. Letters are written as character literals, so a key's code equals the upper-case ASCII
 * code of its letter.
 */
#pragma once
// The Windows virtual-key numbers that travel in key events. Both sides speak them: the watcher
// maps its toolkit's keys to them, the shower maps them to its own keyboard.

namespace kx::screen::control::vk {

// ShowerKeyboard sends Pause in place of this key when it translates Ctrl+Alt+Break.
inline constexpr int kBreak = 3;
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kClear = 12;
inline constexpr int kReturn = 13;
// These are the generic Shift, Control and Alt codes. ShowerKeyboard maps received ones to their
// left forms, and WatcherInput sends Control and Alt only in a sided form.
inline constexpr int kShift = 16;
inline constexpr int kControl = 17;
inline constexpr int kAlt = 18;
inline constexpr int kPause = 19;
inline constexpr int kCapsLock = 20;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kPageUp = 33;
inline constexpr int kPageDown = 34;
inline constexpr int kEnd = 35;
inline constexpr int kHome = 36;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kPrint = 44;
inline constexpr int kInsert = 45;
inline constexpr int kDelete = 46;
inline constexpr int k0 = 0x30;  // '0'..'9' are 0x30..0x39
inline constexpr int kA = 0x41;  // 'A'..'Z' are 0x41..0x5A
inline constexpr int kD = 'D';
inline constexpr int kE = 'E';
inline constexpr int kF = 'F';
inline constexpr int kM = 'M';
inline constexpr int kR = 'R';
inline constexpr int kS = 'S';
inline constexpr int kW = 'W';
// WatcherInput never queues a press of either Windows key, and ShowerKeyboard's Pass drops both
// unless the whole desktop is shared.
inline constexpr int kLeftWindows = 91;
inline constexpr int kRightWindows = 92;
inline constexpr int kApps = 93;
inline constexpr int kNumpad0 = 96;  // ..105
inline constexpr int kMultiply = 106;
inline constexpr int kAdd = 107;
inline constexpr int kSubtract = 109;
inline constexpr int kDecimal = 110;
inline constexpr int kDivide = 111;
inline constexpr int kF1 = 112;  // ..F24 = 135
inline constexpr int kF4 = 115;
// This equals the default security key in KeySettings.
inline constexpr int kF11 = 122;
inline constexpr int kF12 = 123;
inline constexpr int kF24 = 135;
inline constexpr int kNumLock = 144;
inline constexpr int kScrollLock = 145;
// The sided modifiers must stay contiguous, because ShowerKeyboard::Replay tests the range
// kLeftControl..kRightAlt to tell sided Control and Alt codes from generic ones.
inline constexpr int kLeftShift = 160;
inline constexpr int kRightShift = 161;
inline constexpr int kLeftControl = 162;
inline constexpr int kRightControl = 163;
inline constexpr int kLeftAlt = 164;
inline constexpr int kRightAlt = 165;
inline constexpr int kOem1 = 186;       // ; :
inline constexpr int kOemPlus = 187;    // = +
inline constexpr int kOemComma = 188;   // , <
inline constexpr int kOemMinus = 189;   // - _
inline constexpr int kOemPeriod = 190;  // . >
inline constexpr int kOem2 = 191;       // / ?
inline constexpr int kOem3 = 192;       // ` ~
inline constexpr int kOem4 = 219;       // [ {
// While the whole desktop is shared, ShowerKeyboard turns Alt with this key into Tab, and Ctrl+Alt
// with it into Esc.
inline constexpr int kOem5 = 220;       // \ | (the key left of 1 on German keyboards)
inline constexpr int kOem6 = 221;       // ] }
inline constexpr int kOem7 = 222;       // ' "
inline constexpr int kOem102 = 226;     // the extra key beside left Shift

}  // namespace kx::screen::control::vk
