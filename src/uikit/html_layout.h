#pragma once
// Lays out the label markup into positioned text runs, pictures and link rectangles, without
// drawing: the view paints what this returns, tests compare it with numbers worked out by hand.
//
// The text is laid out line by line. A line collects chunks (the text up to the next "<", or with
// word wrap up to and including the next blank) and interprets the tags between them. With word
// wrap a chunk stays on the line when the line including it is still narrower than the label,
// when the chunk alone is at least as wide as the label, when the text so far does not end with
// a blank (words are never split), or when it is the line's first chunk. BR and </P> end a line.
// A line starts with the height of "yP" in its font and a width of 1, and grows by its chunks;
// inline pictures add their own width and spacing and may raise it further. Everything on a line
// stands on the line's bottom. Its left edge is 1 (left), label width - line width (right) or
// half the label width - half the line width (center), never below 0. A P tag sets the alignment
// of the line it stands in and of the following ones; </P> returns to left alignment from the
// next line on.
//
// Limits: markup beyond kMaxHtmlMarkupBytes is cut off; FONT tags nest at most kMaxFontNesting
// deep (deeper ones are ignored together with their closing tags). A "<" without ">" and the rest
// of the text after it are dropped. Only pictures whose source passes IsLoadablePicture and, for
// inline pictures, ends in ".jpg" or ".jpeg" (lower case) are ever shown or asked for; one not yet
// loaded takes no room. This build has no movie player, so embedded movies take no room either.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uikit/html_label_settings.h"
#include "uikit/rect.h"
#include "uikit/rgb.h"
#include "uikit/text_metrics.h"

namespace kx::uikit {

inline constexpr std::size_t kMaxHtmlMarkupBytes = 64 * 1024;
inline constexpr std::size_t kMaxFontNesting = 32;

struct HtmlTextRun {
  std::string text;
  TextFont font;
  Rgb colour;
  Rect box;
};

struct HtmlPictureBox {
  std::string source;
  Rect box;
};

// A link as laid out: one per line that the link's text covers.
struct THTMLAnchor {
  Rect rect;
  std::string address;
  std::string text;
};

// A picture the layout would show once it is loaded: the view starts loading it.
struct HtmlPictureRequest {
  std::string source;
  int width = 0;  // 0: the picture's own size
  int height = 0;

  friend bool operator==(const HtmlPictureRequest&, const HtmlPictureRequest&) = default;
};

// The pictures the view has loaded so far, with the size each was made in.
class LoadedPictures {
 public:
  virtual ~LoadedPictures() = default;
  virtual std::optional<TextExtent> Find(const HtmlPictureRequest& request) const = 0;
};

struct HtmlLayout {
  std::vector<HtmlTextRun> runs;
  std::vector<HtmlPictureBox> pictures;
  std::optional<HtmlPictureBox> background;
  std::vector<THTMLAnchor> anchors;
  std::vector<HtmlPictureRequest> missing_pictures;  // each once
  std::string PlainText;  // drawn texts; "\r\n" after each line that ended early
  int LineCount = 0;
  int width = 0;   // right edge of the widest line
  int height = 0;  // sum of the line heights

  // The link under a point, or nullptr.
  const THTMLAnchor* AnchorAt(int x, int y) const;
};

// label_width is the room for wrapping and alignment; label_height sizes a stretched background.
HtmlLayout LayOutHtml(std::string_view markup, const HtmlLabelSettings& settings, int label_width,
                      int label_height, const TextMetrics& metrics, const LoadedPictures& pictures);

}  // namespace kx::uikit
