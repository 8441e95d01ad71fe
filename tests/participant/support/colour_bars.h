#pragma once
// Draws six coloured bars over everything on an X display (through any windows), so a capture
// of the screen has known content. Throws std::runtime_error when the display cannot be opened.
#include <string>

namespace kx::participant::test {

void DrawColourBars(const std::string& display_name);

}  // namespace kx::participant::test
