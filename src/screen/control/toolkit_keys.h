#pragma once
// The key numbers the watcher's toolkit reports, as plain integers so that the model needs no
// toolkit header. They equal the toolkit's key enumeration; printable keys are their Latin-1
// code with letters in upper case.

namespace kx::screen::control::toolkit_key {

inline constexpr int kEscape = 0x01000000;
inline constexpr int kTab = 0x01000001;
inline constexpr int kBacktab = 0x01000002;
inline constexpr int kBackspace = 0x01000003;
inline constexpr int kReturn = 0x01000004;
inline constexpr int kEnter = 0x01000005;
inline constexpr int kInsert = 0x01000006;
inline constexpr int kDelete = 0x01000007;
inline constexpr int kPause = 0x01000008;
inline constexpr int kPrint = 0x01000009;
inline constexpr int kSysReq = 0x0100000A;
inline constexpr int kClear = 0x0100000B;
inline constexpr int kHome = 0x01000010;
inline constexpr int kEnd = 0x01000011;
inline constexpr int kLeft = 0x01000012;
inline constexpr int kUp = 0x01000013;
inline constexpr int kRight = 0x01000014;
inline constexpr int kDown = 0x01000015;
inline constexpr int kPageUp = 0x01000016;
inline constexpr int kPageDown = 0x01000017;
inline constexpr int kShift = 0x01000020;
inline constexpr int kControl = 0x01000021;
inline constexpr int kMeta = 0x01000022;
inline constexpr int kAlt = 0x01000023;
inline constexpr int kCapsLock = 0x01000024;
inline constexpr int kNumLock = 0x01000025;
inline constexpr int kScrollLock = 0x01000026;
inline constexpr int kF1 = 0x01000030;  // ..F24 = 0x01000047
inline constexpr int kF24 = 0x01000047;
inline constexpr int kSuperLeft = 0x01000053;
inline constexpr int kSuperRight = 0x01000054;
inline constexpr int kMenu = 0x01000055;
inline constexpr int kAltGr = 0x01001103;
inline constexpr int kDeadCircumflex = 0x01001252;
inline constexpr int kDeadAcute = 0x01001251;
inline constexpr int kCancel = 0x01020001;

}  // namespace kx::screen::control::toolkit_key
