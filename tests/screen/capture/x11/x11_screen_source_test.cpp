// The X11 screen source against a private Xvfb: a window drawn with plain Xlib must come back
// pixel for pixel, at 24, 16 and 8 bits per pixel, and the cursor must be read with its shape.

// gtest before Xlib: Xlib's None and Bool macros would break gtest's own names.
// clang-format off
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>
// clang-format on

#include "screen/capture/x11/x11_screen_source.h"

#include <algorithm>
#include <stdexcept>

#include "testing/xvfb_display.h"

namespace kx::screen {
namespace {

using screen::PixelWord;

// Channels are 0 to 255 here; the constructor scales each by 257 to the 16-bit range of an XColor,
// so 255 becomes 65535.
struct Colour {
  int red, green, blue;
};

// A client that draws a window of four coloured quarters at (40, 30), 120 x 80.
class DrawingClient {
 public:
  // A display that cannot be opened throws, with the display name in the message.
  explicit DrawingClient(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
    if (display_ == nullptr) throw std::runtime_error("cannot open " + name);
    const int screen = DefaultScreen(display_);
    XSetWindowAttributes attributes{};
    // Override-redirect keeps any window manager from moving or framing the window, so it stays at
    // exactly (40, 30) on the root.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, screen);
    window_ =
        XCreateWindow(display_, RootWindow(display_, screen), 40, 30, 120, 80, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XSelectInput(display_, window_, ExposureMask);
    XMapWindow(display_, window_);
    XEvent event;
    // Drawing before the first Expose could be lost, so the constructor waits until the server
    // reports the window as exposed.
    do XNextEvent(display_, &event);
    while (event.type != Expose);
    const Colour quarters[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {200, 120, 40}};
    GC gc = XCreateGC(display_, window_, 0, nullptr);
    for (int q = 0; q < 4; ++q) {
      XColor c{};
      c.red = static_cast<unsigned short>(quarters[q].red * 257);
      c.green = static_cast<unsigned short>(quarters[q].green * 257);
      c.blue = static_cast<unsigned short>(quarters[q].blue * 257);
      // XAllocColor writes the pixel value into c and replaces the requested components with the
      // ones the server actually gave, which Expected reads at depth 8.
      XAllocColor(display_, DefaultColormap(display_, screen), &c);
      pixels_[q] = c.pixel;
      allocated_[q] = c;
      XSetForeground(display_, gc, c.pixel);
      // Quarter q fills column q % 2 and row q / 2 of a 2 x 2 grid of 60 x 40 cells. For example,
      // q = 3 starts at window (60, 40), which is screen (100, 70).
      XFillRectangle(display_, window_, gc, (q % 2) * 60, (q / 2) * 40, 60, 40);
    }
    XFreeGC(display_, gc);
    // XSync makes sure all drawing has reached the server before the screen source reads the
    // frame.
    XSync(display_, False);
  }
  // Closing the display also destroys the window, so each test starts from a bare root.
  ~DrawingClient() { XCloseDisplay(display_); }

  Display* display() const { return display_; }
  Window window() const { return window_; }
  unsigned long pixel(int quarter) const { return pixels_[quarter]; }
  // The colour the server gave, which on a palette screen is the palette entry.
  const XColor& allocated(int quarter) const { return allocated_[quarter]; }

 private:
  Display* display_;
  Window window_ = 0;
  unsigned long pixels_[4] = {};
  XColor allocated_[4] = {};
};

// Builds the pixel word the source should return for a quarter at each depth. At 8 bits it uses
// the palette entry's 16-bit components shifted down to 8 bits. At 16 bits it treats the pixel as
// 5-6-5: dropping the lowest green bit gives a 5-5-5 index, so green 0x07E0 becomes 0x03E0. At 24
// bits it splits 0xRRGGBB, so quarter 3 is 0xC87828.
PixelWord Expected(int depth, const DrawingClient& client, int quarter) {
  const unsigned long pixel = client.pixel(quarter);
  if (depth == 8) {
    const XColor& c = client.allocated(quarter);
    return screen::MakePixel(c.red >> 8, c.green >> 8, c.blue >> 8);
  }
  if (depth == 16) {
    const unsigned p = static_cast<unsigned>(pixel);
    return screen::Tables().word_of_555[((p >> 1) & 0x7FE0u) | (p & 0x1Fu)];
  }
  return screen::MakePixel(static_cast<int>((pixel >> 16) & 0xFF),
                           static_cast<int>((pixel >> 8) & 0xFF), static_cast<int>(pixel & 0xFF));
}

class X11Capture : public ::testing::TestWithParam<int> {};

TEST_P(X11Capture, WindowDrawnWithXlibIsCapturedExactly) {
  const int depth = GetParam();
  kx::testing::XvfbDisplay xvfb(320, 240, depth);
  xvfb.ExportToEnvironment();
  DrawingClient client(xvfb.Name());
  X11ScreenSource source(xvfb.Name());
  // The source is expected to use shared memory at every tested depth.
  EXPECT_TRUE(source.uses_shared_memory());

  const screen::ScreenGeometry g = source.Geometry();
  EXPECT_EQ(g.width, 320);
  EXPECT_EQ(g.height, 240);
  // A 24-bit server is expected to report depth 32, since its pixels occupy 32-bit words; the 16-
  // and 8-bit depths are reported as they are.
  EXPECT_EQ(g.depth, depth == 24 ? 32 : depth);
  ASSERT_TRUE(source.BeginCycle());
  std::vector<PixelWord> row(320);
  for (int q = 0; q < 4; ++q) {
    // Reads the middle row of each quarter: for q = 2 this is 30 + 40 + 20 = 90.
    const int y = 30 + (q / 2) * 40 + 20;
    source.ReadRow(y, row);
    const PixelWord want = Expected(depth, client, q);
    // Checks all 60 columns of the quarter on screen: for q = 1 these are x = 100 to 159.
    for (int x = 40 + (q % 2) * 60; x < 40 + (q % 2) * 60 + 60; ++x) {
      ASSERT_EQ(row[x], want) << "quarter " << q << " x " << x;
    }
  }
  source.ReadRow(10, row);  // above the window: the black root of Xvfb
  // Xvfb's root is black, which must map to the colour-cube entry (0, 0, 0).
  EXPECT_EQ(screen::IndexOf(row[100]), screen::CubeIndex(0, 0, 0));

  // Only part of the screen shared: rows and columns count from its corner.
  source.SetRectangle({100, 70, 50, 20});
  // After the rectangle is set, Geometry reports the rectangle's size and no longer the full
  // screen size.
  EXPECT_EQ(source.Geometry().width, 50);
  // A new cycle is begun after changing the rectangle, before any row is read again.
  ASSERT_TRUE(source.BeginCycle());
  source.ReadRow(0, std::span(row.data(), 50));
  // Row 0, column 0 of the rectangle is screen (100, 70), which is window (60, 40): the first
  // pixel of quarter 3.
  EXPECT_EQ(row[0], Expected(depth, client, 3));
}

INSTANTIATE_TEST_SUITE_P(Depths, X11Capture, ::testing::Values(24, 16, 8));

TEST(X11Cursor, ShapeAndPositionAreReadAndANewShapeGetsANewHandle) {
  kx::testing::XvfbDisplay xvfb(320, 240, 24);
  xvfb.ExportToEnvironment();
  DrawingClient client(xvfb.Name());
  X11ScreenSource source(xvfb.Name());
  source.Geometry();

  Cursor cross = XCreateFontCursor(client.display(), XC_crosshair);
  XDefineCursor(client.display(), client.window(), cross);
  // (70, 50) lies inside the window, which spans (40, 30) to (160, 110), so the crosshair defined
  // on that window is the cursor in use.
  XWarpPointer(client.display(), None, RootWindow(client.display(), 0), 0, 0, 0, 0, 70, 50);
  // XSync makes the warp and the cursor definition reach the server before the source asks for the
  // cursor.
  XSync(client.display(), False);
  const screen::CursorSample first = source.Cursor();
  EXPECT_EQ(first.x, 70);
  EXPECT_EQ(first.y, 50);
  EXPECT_NE(first.shape.handle, 0u);
  ASSERT_EQ(first.shape.pixels.size(),
            static_cast<std::size_t>(first.shape.width) * first.shape.height);
  EXPECT_GT(first.shape.width, 0);
  // The crosshair must show both opaque and transparent pixels, so the count must lie strictly
  // between zero and the full pixel count.
  const auto opaque =
      std::count_if(first.shape.pixels.begin(), first.shape.pixels.end(),
                    [](std::uint8_t b) { return b != screen::kTransparentCursorByte; });
  EXPECT_GT(opaque, 0);
  EXPECT_LT(opaque, static_cast<long>(first.shape.pixels.size()));

  Cursor arrow = XCreateFontCursor(client.display(), XC_left_ptr);
  XDefineCursor(client.display(), client.window(), arrow);
  XSync(client.display(), False);
  // Switching to another font cursor must produce a different handle, so that a new shape can be
  // told apart from the old one.
  EXPECT_NE(source.Cursor().shape.handle, first.shape.handle);
}

TEST(X11ScreenSource, MissingDisplayIsAClearError) {
  try {
    // No Xvfb runs on this display, and the error must name it.
    X11ScreenSource source(":4711");
    FAIL() << "opened a display that does not exist";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(":4711"), std::string::npos) << e.what();
  }
}

TEST(XvfbDisplay, MissingXvfbIsAClearError) {
  // PATH is saved and later restored, because the test replaces it to hide the Xvfb binary.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", "/nonexistent", 1);
  try {
    kx::testing::XvfbDisplay xvfb(64, 64, 24);
    // ADD_FAILURE is used rather than FAIL because FAIL returns from the test, which would skip
    // restoring PATH.
    ADD_FAILURE() << "started Xvfb without it on the PATH";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Xvfb is not installed"), std::string::npos) << e.what();
  }
  setenv("PATH", path.c_str(), 1);
}

}  // namespace
}  // namespace kx::screen
