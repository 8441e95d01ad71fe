#pragma once
// The program's arguments as a configuration string.
//
// First the options: "TPort" and "HPort" (written "-TPort=n", "/TPort:n" or "TPort=n", the name
// in any case) give the entries ptcp and phtp when n is a non-zero integer, and "P" ("-P=...",
// "/P:...", "P=...") gives bpwd with the rest of the argument as the value. Then every argument
// holding a ":", with one leading "-" or "/" dropped, is an entry as it stands
// ("/sinr:12345" gives sinr:12345).
//
// Pure text work; any thread.

#include <span>
#include <string>

namespace kx::config {

// arguments excludes the program path.
std::string CommandLineConfigString(std::span<const std::string> arguments);

}  // namespace kx::config
