#pragma once
// Where the HTML label's pictures come from, and how they are loaded without holding up the UI
// thread.
//
// LoadLabelPicture runs the fetch and the decoding on a worker thread of its own and hands the
// picture back to the UI thread through a queued call. The label is held only by a weak handle
// (QPointer): when it is gone by then, the picture is dropped and the label is never touched. The
// source must allow calls from any thread; the worker keeps it alive while it runs.
//
// Limits: a body beyond kMaxLabelPictureBytes, a picture beyond kMaxLabelPictureSide pixels
// either way, or anything that is not a JPEG gives no picture. The label asks only for addresses
// that pass uikit::IsLoadablePicture (http or https), and the worker checks that again.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "uikit/html_layout.h"

namespace kx::http {
class HttpContext;
}

namespace kx::ui {

inline constexpr std::size_t kMaxLabelPictureBytes = 4 * 1024 * 1024;
inline constexpr int kMaxLabelPictureSide = 4096;

class HtmlPictureSource {
 public:
  virtual ~HtmlPictureSource() = default;
  // The body at url, at most max_bytes long, or nothing. Runs on a worker thread.
  virtual std::optional<std::string> Fetch(const std::string& url, std::size_t max_bytes) = 0;
};

// Fetches with an HTTP GET through the program's HTTP client; one client object per call.
class HttpPictureSource : public HtmlPictureSource {
 public:
  // context must outlive every fetch.
  explicit HttpPictureSource(http::HttpContext& context) : context_(context) {}
  std::optional<std::string> Fetch(const std::string& url, std::size_t max_bytes) override;

 private:
  http::HttpContext& context_;
};

// Decodes a JPEG and brings it to the requested size (0 keeps the picture's own size in that
// direction); a null image when the data is refused.
QImage DecodeLabelPicture(const std::string& bytes, int width, int height);

using PictureDelivery = std::function<void(const uikit::HtmlPictureRequest&, const QImage&)>;

// Starts loading; `deliver` runs later on the UI thread, only while receiver still exists, with
// the picture or a null image.
void LoadLabelPicture(std::shared_ptr<HtmlPictureSource> source,
                      const uikit::HtmlPictureRequest& request, QPointer<QObject> receiver,
                      PictureDelivery deliver);

}  // namespace kx::ui
