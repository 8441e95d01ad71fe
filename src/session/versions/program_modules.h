#pragma once
// The modules of this program, their default versions and the versions they speak, most
// preferred first. Each feature registers its module when it starts; RegisterProgramModules does
// all of them at once for the program's start and for tests.

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace kx::session::versions {

class ModuleCompatibility;
class VersionsHolder;

inline constexpr std::string_view kChatModule = "CHATVERS";       // chat
inline constexpr std::string_view kVoiceModule = "VoipEF";        // voice
inline constexpr std::string_view kCompartmentModule = "USRHDL";  // session compartment
inline constexpr std::string_view kScreenModule = "DeskEF";       // screen sharing

// Module(name, default_version) plus every version of `supported` in order.
ModuleCompatibility& RegisterModule(VersionsHolder& holder, std::string_view name,
                                    std::int32_t default_version,
                                    std::initializer_list<std::int32_t> supported);

// Registers the four modules above: CHATVERS 2, 1; VoipEF 3, 2, 1; USRHDL 2, 1;
// DeskEF 6, 5, 4, 3, 2, 1; each with default version 1.
void RegisterProgramModules(VersionsHolder& holder);

}  // namespace kx::session::versions
