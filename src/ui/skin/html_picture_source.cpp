/*
 * Fetches a label picture over HTTP, then decodes and scales it on a detached worker thread, and
 * posts the result back to the UI thread. Fetch makes one HTTP client per call and returns only a
 * 200 response's body. DecodeLabelPicture checks the byte count and the JPEG header size before
 * decoding. LoadLabelPicture ties the two together, and a failed load still hands back a null
 * image.
 */
#include "ui/skin/html_picture_source.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <thread>

#include "http/win_inet_http.h"
#include "uikit/link_policy.h"

namespace kx::ui {

std::optional<std::string> HttpPictureSource::Fetch(const std::string& url, std::size_t max_bytes) {
  http::tWinInetHttp client(context_);
  client.SetMethod("GET");
  client.SetResponseLimit(max_bytes);
  client.Request(url);
  // Any status other than 200 gives nothing, so an error page is never decoded.
  if (client.Status() != 200) return std::nullopt;
  return client.ResponseBody();
}

QImage DecodeLabelPicture(const std::string& bytes, int width, int height) {
  if (bytes.size() > kMaxLabelPictureBytes) return {};
  // fromRawData does not copy, so bytes must stay alive while the reader runs; both live only in
  // this call.
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "jpeg");
  // size() reads only the header, so an oversized picture is refused before its pixels are
  // decoded.
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxLabelPictureSide ||
      size.height() > kMaxLabelPictureSide) {
    return {};
  }
  QImage image = reader.read();
  if (image.isNull()) return {};
  // Example: width 0 and height 50 on a 200×100 picture give 200×50, stretched, because the aspect
  // ratio is ignored.
  const int w = width > 0 ? width : image.width();
  const int h = height > 0 ? height : image.height();
  if (w != image.width() || h != image.height()) {
    image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return image;
}

void LoadLabelPicture(std::shared_ptr<HtmlPictureSource> source,
                      const uikit::HtmlPictureRequest& request, QPointer<QObject> receiver,
                      PictureDelivery deliver) {
  // Everything the worker needs is bound here, on the UI thread; the worker only moves it on.
  auto hand_back = [receiver = std::move(receiver), deliver = std::move(deliver),
                    request](QImage image) mutable {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;  // the program is ending
    QMetaObject::invokeMethod(
        app,
        [receiver = std::move(receiver), deliver = std::move(deliver), request = std::move(request),
         image = std::move(image)] {
          // The QPointer is tested on the UI thread, where the label can be deleted, so a label
          // gone since the request gets no call.
          if (receiver) deliver(request, image);
        },
        Qt::QueuedConnection);
  };
  // The thread is detached; its shared_ptr keeps the source alive until the fetch ends, even if
  // the caller has dropped it.
  std::thread([source = std::move(source), request, hand_back = std::move(hand_back)]() mutable {
    QImage image;
    if (uikit::IsLoadablePicture(request.source)) {
      if (const auto body = source->Fetch(request.source, kMaxLabelPictureBytes)) {
        image = DecodeLabelPicture(*body, request.width, request.height);
      }
    }
    // Runs whether or not the address passed and the fetch worked, so a failure reaches deliver as
    // a null image.
    hand_back(std::move(image));
  }).detach();
}

}  // namespace kx::ui
