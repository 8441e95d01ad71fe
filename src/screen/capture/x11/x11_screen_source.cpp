/*
 * Captures a rectangle of an X11 root window and hands it out row by row as pixel words. Impl
 * holds the connection and the current image. Fit clips the requested rectangle to the screen and
 * rebuilds the shared-memory image when the rectangle changes; once a shared image fails, it falls
 * back to XGetImage for good. BeginCycle must run before ReadRow: it refits, reloads the palette
 * on palette visuals and grabs one image, and ReadRow converts rows from that image until the next
 * cycle. Cursor reports the shape and position relative to the same rectangle.
 */
#include "screen/capture/x11/x11_screen_source.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "platform/x11/x11_error_trap.h"
#include "screen/capture/pixel_convert.h"

namespace kx::screen {
namespace {

using screen::PixelWord;

// Counts the zero bits below the lowest set bit: 0xF800 gives 11, and a zero mask gives 0.
int LowBit(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// A channel of a pixel under `mask`, widened to 0-255.
int Channel(unsigned long pixel, unsigned long mask) {
  // A channel absent from the visual reads as 0, which also keeps the division below from dividing
  // by zero.
  if (mask == 0) return 0;
  const int shift = LowBit(mask);
  const unsigned long max = mask >> shift;
  // Scales the field's top value to 255: for 0xF800, shift is 11 and max is 31, so a field of 31
  // gives 255 and 16 gives 16 x 255 / 31 = 131.
  return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

struct X11ScreenSource::Impl {
  Display* display = nullptr;
  Window root = 0;
  Visual* visual = nullptr;
  int depth = 24;
  bool palette = false;
  // Starts as the extension's presence and turns false after the first failed shared image, so
  // later cycles use XGetImage.
  bool shm_available = false;
  bool fixes_available = false;
  // The rectangle last passed to SetRectangle; it takes effect only in Fit, at the next Geometry
  // or BeginCycle.
  X11Rectangle wanted;
  // The rectangle of the current image.
  int x = 0, y = 0, width = 0, height = 0;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool shm_attached = false;
  // True only after a BeginCycle that got an image; ReadRow refuses to read without it.
  bool captured = false;
  // Pixel words for the 256 colormap indexes, refreshed each cycle on palette visuals.
  std::array<PixelWord, 256> palette_words{};
  std::vector<std::uint32_t> row_scratch;
  std::vector<std::uint16_t> row16_scratch;

  // May be called repeatedly; a non-null shmaddr tells a shared image from one made by XGetImage.
  void FreeImage() {
    if (shm_attached) {
      XShmDetach(display, &shm);
      // XSync waits until the server has processed the detach, so the segment is not released
      // locally while the server still maps it.
      XSync(display, False);
      shm_attached = false;
    }
    if (image != nullptr) {
      if (shm.shmaddr != nullptr) {
        image->data = nullptr;  // the segment is not XDestroyImage's to free
        XDestroyImage(image);
        shmdt(shm.shmaddr);
        shm.shmaddr = nullptr;
      } else {
        XDestroyImage(image);
      }
      image = nullptr;
    }
  }

  // Makes the shared image for the current rectangle; false if shared memory fails.
  bool MakeSharedImage() {
    // The image is created without data first, so that its bytes_per_line fixes the size of the
    // segment requested next.
    image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shm,
                            static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr) return false;
    const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * image->height;
    shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shm.shmid < 0) {
      XDestroyImage(image);
      image = nullptr;
      return false;
    }
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    // Marked for removal now: the segment goes away once both sides detach, even after a crash.
    shmctl(shm.shmid, IPC_RMID, nullptr);
    // shmat reports failure as (void*)-1, not as null.
    if (shm.shmaddr == reinterpret_cast<char*>(-1)) {
      shm.shmaddr = nullptr;
      image->data = nullptr;
      XDestroyImage(image);
      image = nullptr;
      return false;
    }
    shm.readOnly = False;
    // A refused attach is reported as an X error; the trap collects it so that the image can be
    // undone here.
    platform::X11ErrorTrap trap(display);
    XShmAttach(display, &shm);
    if (trap.Failed()) {
      FreeImage();
      return false;
    }
    shm_attached = true;
    return true;
  }

  void Fit() {
    const int screen_w = DisplayWidth(display, DefaultScreen(display));
    const int screen_h = DisplayHeight(display, DefaultScreen(display));
    // On a 1920x1080 screen, a wanted x of 1900 with width 100 becomes x 1900, width 20; x = -5
    // becomes 0; width 0 stretches to the right edge.
    const int nx = std::clamp(wanted.x, 0, screen_w - 1);
    const int ny = std::clamp(wanted.y, 0, screen_h - 1);
    const int nw = std::clamp(wanted.width > 0 ? wanted.width : screen_w - nx, 1, screen_w - nx);
    const int nh = std::clamp(wanted.height > 0 ? wanted.height : screen_h - ny, 1, screen_h - ny);
    // Nothing changes when the rectangle is the same and an image exists. Without shared memory
    // there is no image to keep, since BeginCycle makes a fresh one each cycle.
    if (nx == x && ny == y && nw == width && nh == height && (image != nullptr || !shm_available)) {
      return;
    }
    FreeImage();
    x = nx, y = ny, width = nw, height = nh;
    // A failed shared image switches the source to XGetImage for the rest of its life.
    if (shm_available && !MakeSharedImage()) shm_available = false;
  }

  void LoadPalette() {
    std::array<XColor, 256> colours;
    for (unsigned i = 0; i < colours.size(); ++i) colours[i].pixel = i;
    // Only as many entries as the colormap has are queried; higher indexes get cube_word[0], and
    // the 16-bit XColor channels are shifted down to 0-255.
    const int entries = std::min(visual->map_entries, 256);
    XQueryColors(display, DefaultColormap(display, DefaultScreen(display)), colours.data(),
                 entries);
    for (int i = 0; i < 256; ++i) {
      palette_words[i] = i < entries ? screen::MakePixel(colours[i].red >> 8, colours[i].green >> 8,
                                                         colours[i].blue >> 8)
                                     : screen::Tables().cube_word[0];
    }
  }
};

X11ScreenSource::X11ScreenSource(const std::string& display_name)
    : impl_(std::make_unique<Impl>()) {
  impl_->display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
  if (impl_->display == nullptr) {
    const char* env = display_name.empty() ? std::getenv("DISPLAY") : display_name.c_str();
    throw std::runtime_error(std::string("cannot open X display '") + (env ? env : "") +
                             "' (is DISPLAY set and the server running?)");
  }
  Display* d = impl_->display;
  const int screen = DefaultScreen(d);
  impl_->root = RootWindow(d, screen);
  impl_->visual = DefaultVisual(d, screen);
  impl_->depth = DefaultDepth(d, screen);
  // Palette mode, with 8-bit words looked up in palette_words, is chosen for PseudoColor,
  // GrayScale and StaticColor visuals.
  impl_->palette = impl_->visual->c_class == PseudoColor || impl_->visual->c_class == GrayScale ||
                   impl_->visual->c_class == StaticColor;
  // These extension checks fix the capture and cursor paths for the object's life, except that Fit
  // can still turn shared memory off.
  impl_->shm_available = XShmQueryExtension(d) == True;
  int event_base = 0, error_base = 0;
  impl_->fixes_available = XFixesQueryExtension(d, &event_base, &error_base) == True;
}

X11ScreenSource::~X11ScreenSource() {
  // The image is released before the connection closes, because detaching the shared segment sends
  // a request on that connection.
  impl_->FreeImage();
  XCloseDisplay(impl_->display);
}

void X11ScreenSource::SetRectangle(const X11Rectangle& rectangle) { impl_->wanted = rectangle; }

bool X11ScreenSource::uses_shared_memory() const { return impl_->shm_available; }

screen::ScreenGeometry X11ScreenSource::Geometry() {
  impl_->Fit();
  screen::ScreenGeometry g;
  g.width = impl_->width;
  g.height = impl_->height;
  // Reports 8 for palette visuals, 16 for 15- and 16-bit visuals, and 32 for all others.
  g.depth = impl_->palette ? 8 : impl_->depth == 16 || impl_->depth == 15 ? 16 : 32;
  return g;
}

bool X11ScreenSource::BeginCycle() {
  Impl& m = *impl_;
  m.Fit();
  m.captured = false;
  // The colormap is re-read every cycle so that colour changes show in the next capture.
  if (m.palette) m.LoadPalette();
  platform::X11ErrorTrap trap(m.display);
  if (m.shm_available) {
    // Fills the existing image in place from (x, y); its size was set by Fit.
    m.captured = XShmGetImage(m.display, m.root, m.image, m.x, m.y, AllPlanes) == True;
  } else {
    // Without shared memory, each cycle drops the previous image and allocates a new one.
    if (m.image != nullptr) XDestroyImage(m.image);
    m.image = XGetImage(m.display, m.root, m.x, m.y, static_cast<unsigned>(m.width),
                        static_cast<unsigned>(m.height), AllPlanes, ZPixmap);
    m.captured = m.image != nullptr;
  }
  // An X error during the grab voids the capture even when the call itself returned success.
  if (trap.Failed()) m.captured = false;
  return m.captured;
}

void X11ScreenSource::ReadRow(int y, std::span<PixelWord> out) {
  Impl& m = *impl_;
  // Rows out of range, and every row before a successful capture, come out as FailedRowWord.
  if (!m.captured || m.image == nullptr || y < 0 || y >= m.image->height) {
    std::fill(out.begin(), out.end(), screen::FailedRowWord());
    return;
  }
  XImage* im = m.image;
  const char* line = im->data + static_cast<std::ptrdiff_t>(y) * im->bytes_per_line;
  const std::size_t n = std::min(out.size(), static_cast<std::size_t>(im->width));
  // The fast paths read pixels as native integers, so the image's byte order must match the
  // host's.
  const bool native =
      im->byte_order == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst);
  if (im->bits_per_pixel == 32 && native && im->red_mask == 0xFF0000 && im->green_mask == 0xFF00 &&
      im->blue_mask == 0xFF) {
    screen::ConvertRow32(std::span(reinterpret_cast<const std::uint32_t*>(line), n), out);
    return;
  }
  if (im->bits_per_pixel == 16 && native && im->red_mask == 0xF800 && im->green_mask == 0x07E0 &&
      im->blue_mask == 0x1F) {
    screen::ConvertRow16(std::span(reinterpret_cast<const std::uint16_t*>(line), n), out);
    return;
  }
  if (im->bits_per_pixel == 16 && native && im->red_mask == 0x7C00 && im->green_mask == 0x03E0 &&
      im->blue_mask == 0x1F) {
    const auto* p = reinterpret_cast<const std::uint16_t*>(line);
    // 5-5-5 pixels index word_of_555 by their low 15 bits; the unused top bit is masked off.
    for (std::size_t i = 0; i < n; ++i) out[i] = screen::Tables().word_of_555[p[i] & 0x7FFF];
  } else if (m.palette) {
    for (std::size_t i = 0; i < n; ++i) {
      // Palette pixels index palette_words by their low 8 bits.
      out[i] = m.palette_words[XGetPixel(im, static_cast<int>(i), y) & 0xFF];
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned long p = XGetPixel(im, static_cast<int>(i), y);
      out[i] = screen::MakePixel(Channel(p, im->red_mask), Channel(p, im->green_mask),
                                 Channel(p, im->blue_mask));
    }
  }
  // Columns past the image width are filled with cube_word[0]; the two fast paths above return
  // before this point.
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), screen::Tables().cube_word[0]);
}

screen::CursorSample X11ScreenSource::Cursor() {
  Impl& m = *impl_;
  screen::CursorSample sample;
  if (m.fixes_available) {
    if (XFixesCursorImage* c = XFixesGetCursorImage(m.display)) {
      // XFixes gives each cursor shape a serial number, and that serial serves as the handle.
      sample.shape.handle = static_cast<std::uint32_t>(c->cursor_serial);
      sample.shape.hot_x = c->xhot;
      sample.shape.hot_y = c->yhot;
      sample.shape.width = c->width;
      sample.shape.height = c->height;
      sample.shape.pixels.resize(static_cast<std::size_t>(c->width) * c->height);
      for (std::size_t i = 0; i < sample.shape.pixels.size(); ++i) {
        sample.shape.pixels[i] = screen::CursorByteOfArgb(static_cast<std::uint32_t>(c->pixels[i]));
      }
      // The position is relative to the shared rectangle, so it is negative or beyond it when the
      // pointer is outside.
      sample.x = c->x - m.x;
      sample.y = c->y - m.y;
      XFree(c);
      return sample;
    }
  }
  // Without XFixes, or when it returns no image, only the position is reported and the shape keeps
  // its defaults.
  Window root_return = 0, child = 0;
  int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
  unsigned mask = 0;
  XQueryPointer(m.display, m.root, &root_return, &child, &root_x, &root_y, &win_x, &win_y, &mask);
  sample.x = root_x - m.x;
  sample.y = root_y - m.y;
  return sample;
}

}  // namespace kx::screen
