#pragma once
// The program file's own name as a configuration string, so that a renamed copy of the program
// carries its settings. Letters are compared without regard to case; values keep their case.
//
// Forms, tried in this order (the name is the last path component):
// 1. "_T" + n and "_H" + n (n up to the next "_" or ".") give ptcp and phtp when n is a
//    non-zero integer; "_NRC" gives infs:0 and afmg:0.
// 2. Otherwise the name is cut at "[" or, failing that, at ".exe"; when the rest holds a "$",
//    the part after the first "$" with "$" turned into ";" and "=" into ":" is the string:
//    tool$sinr=5$prof=A.exe gives "sinr:5;prof:A".
// 3. Otherwise the rest is split at "_"; the first part is dropped and every further part longer
//    than three characters is an entry whose key is its first four characters:
//    setup_sinr12345_sipw99.exe gives "sinr:12345;sipw:99;".
//
// Pure text work; any thread.

#include <string>
#include <string_view>

namespace kx::config {

std::string ProgramNameConfigString(std::string_view program_path);

}  // namespace kx::config
