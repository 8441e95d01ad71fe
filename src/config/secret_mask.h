#pragma once
// Keeping secrets out of the log. Passwords, tokens and key texts can reach a log line through
// the start banner (the program's arguments) and through the lines that report a configuration
// string or entry that could not be read; both go through this masking first.
//
// The secret settings are bpwd, sipw, hopa, hocc, toke, kyac, kycc and kyas, and the command
// line's password option "P". A secret is recognised in every form the readers accept: the
// name in any case, at the start or after any character that is not a letter or digit (so after
// "/", "-", ";", a double quote, "$" or "_"), followed by ":" or "="; and, after "_" (the program
// file name form), followed directly by the value. The value is replaced by "***" up to the end
// of its entry: the next ";" outside double quotes (tracking quotes from the start of the text,
// as the splitter does, so a quoted entry is masked whole), or the next "_" for the file name
// form, or the end of the text. Masking more than the value is accepted; masking less is not.
//
// Pure text work; any thread.

#include <span>
#include <string>
#include <string_view>

namespace kx::config {

// text with the value of every secret replaced by "***".
std::string MaskSecrets(std::string_view text);

// The argument list of the start banner: for each argument (program path included) "|", its
// name (the text before the first ":", failing that before the first "="), then either
// "Length=" and the length of the whole argument when the name is a secret option ("/bpwd",
// "-sipw", "/P" and so on), or the whole argument, then "| ". Both parts are masked. An empty
// list gives "No args".
std::string LoggableArguments(std::span<const std::string> argv);

}  // namespace kx::config
