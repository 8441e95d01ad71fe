#pragma once
// The template editor's captions: a template names its captions by key ("$cap_mem$"), the
// editor shows and edits display texts ("Speicher"). Pure table work; any thread.

#include <string>
#include <string_view>

namespace kx::sysinfo {

// The display text of a caption: a caption that is a key between two "$" signs becomes the
// key's display text; an unknown key or any other text is shown as written.
std::string CaptionDisplayText(std::string_view caption);

// The caption to write for a display text: "$key$" when the table has the text (a "cap_" key is
// preferred where several keys share it), else the text itself.
std::string CaptionForDisplayText(std::string_view display_text);

}  // namespace kx::sysinfo
