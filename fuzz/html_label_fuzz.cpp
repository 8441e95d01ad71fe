// Label markup comes from the mediation server (start page and news). The first byte chooses
// word wrap and line-break handling, the second the label's width; the rest is the markup. Every
// allowed picture counts as loaded at its requested size, so picture placement is exercised too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "uikit/fixed_width_text_metrics.h"
#include "uikit/html_layout.h"

namespace {

class EveryPictureLoaded final : public kx::uikit::LoadedPictures {
 public:
  std::optional<kx::uikit::TextExtent> Find(
      const kx::uikit::HtmlPictureRequest& request) const override {
    return kx::uikit::TextExtent{request.width == 0 ? 7 : request.width,
                                 request.height == 0 ? 7 : request.height};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  kx::uikit::HtmlLabelSettings settings;
  settings.SetWordWrap((data[0] & 1) != 0);
  settings.ReplaceLineBreaksWithBR = (data[0] & 2) != 0;
  const int width = data[1] * 4;
  const std::string_view markup(reinterpret_cast<const char*>(data + 2), size - 2);

  const kx::uikit::FixedWidthTextMetrics metrics;
  const EveryPictureLoaded pictures;
  const kx::uikit::HtmlLayout layout =
      kx::uikit::LayOutHtml(markup, settings, width, 300, metrics, pictures);

  // Everything on a line stands between the top of the text and its summed height.
  for (const kx::uikit::HtmlTextRun& run : layout.runs) {
    if (run.text.empty() || run.box.top < 0 || run.box.bottom > layout.height) std::abort();
  }
  for (const kx::uikit::THTMLAnchor& anchor : layout.anchors) {
    if (anchor.rect.left > anchor.rect.right || anchor.rect.bottom > layout.height) std::abort();
  }
  if (layout.PlainText.size() > markup.size() + 2 * static_cast<std::size_t>(layout.LineCount)) {
    std::abort();
  }
  return 0;
}
