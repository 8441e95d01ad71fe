#pragma once
// The screen of an X11 display as a ScreenSource. Each cycle copies the shared rectangle once
// into a shared-memory image (MIT-SHM; plain XGetImage where the extension is missing, e.g. on
// a remote display) and rows are converted from there. 24/32-bit true-colour visuals with the
// usual 8-8-8 layout, 16-bit 5-6-5 and 5-5-5 visuals and 8-bit palette visuals are handled;
// other layouts go through a general mask conversion. The cursor comes from XFixes: its serial
// number is the handle (a new shape gets a new serial) and its alpha decides transparency.
//
// The object owns its own connection; it is created on one thread and may then be used from
// another (the capture thread), but from one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "screen/capture/screen_source.h"

namespace kx::screen {

struct X11Rectangle {
  int x = 0;
  int y = 0;
  int width = 0;   // 0: to the right edge of the screen
  int height = 0;  // 0: to the bottom edge
};

class X11ScreenSource : public screen::ScreenSource {
 public:
  // Opens `display_name` (empty: $DISPLAY). Throws std::runtime_error naming the display when
  // it cannot be opened.
  explicit X11ScreenSource(const std::string& display_name = "");
  ~X11ScreenSource() override;

  // The part of the root window to share; by default the whole screen. Clipped to the screen.
  void SetRectangle(const X11Rectangle& rectangle);

  screen::ScreenGeometry Geometry() override;
  bool BeginCycle() override;
  void ReadRow(int y, std::span<screen::PixelWord> out) override;
  screen::CursorSample Cursor() override;

  // Whether captures go through shared memory.
  bool uses_shared_memory() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kx::screen
