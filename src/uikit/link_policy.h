#pragma once
// Which addresses from label markup may leave the program. The markup comes from the mediation
// server (start page, news), so an address is handed to the desktop only when it is plainly a
// web or mail address, and pictures are fetched only over HTTP(S): a local path, "file:",
// "javascript:" or any other scheme's handler is never reached from a label.

#include <string>
#include <string_view>

namespace kx::uikit {

// "http://", "https://" or "mailto:" in any case, followed by at least one character, and no
// control characters anywhere.
bool IsOpenableLink(std::string_view address);

// "http://" or "https://" in any case, followed by at least one character, no control characters.
bool IsLoadablePicture(std::string_view source);

// The desktop's way to open a web or mail address (xdg-open in the program, a recorder in tests).
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  virtual void Open(const std::string& address) = 0;
};

// A click on a link: hands the address to opener when IsOpenableLink allows it. Returns whether
// it did; the caller reports the click to the label's owner either way.
bool OpenClickedLink(const std::string& address, LinkOpener& opener);

}  // namespace kx::uikit
