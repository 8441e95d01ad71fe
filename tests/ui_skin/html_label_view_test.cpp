// The HTML label on screen: links open only through the link policy, pictures load on a worker
// thread and come back only to a label that still exists, and picture data is checked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "support/offscreen_app.h"
#include "ui/skin/kx_html_label.h"
#include "widget_events.h"

namespace kx::ui {
namespace {

// Stands in for the link policy's opener and records each address the label asks it to open.
class RecordingOpener : public uikit::LinkOpener {
 public:
  void Open(const std::string& address) override { opened.push_back(address); }
  std::vector<std::string> opened;
};

// Saves the image in the given Qt format into memory and returns the bytes as a string, so they
// can serve as a fetched body.
std::string Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes.toStdString();
}

// A solid red JPEG of the given size.
std::string Jpeg(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::red);
  return Encoded(image, "JPG");
}

// Answers every fetch with one body, after `gate` opens; notes the threads it ran on.
class ScriptedSource : public HtmlPictureSource {
 public:
  explicit ScriptedSource(std::string body) : body_(std::move(body)) {}

  // Each caller blocks on the gate until Open; recording happens under the mutex because fetches
  // run on worker threads. The url and limit are recorded, and every fetch returns the same body.
  std::optional<std::string> Fetch(const std::string& url, std::size_t max_bytes) override {
    gate_.wait();
    std::lock_guard lock(mutex_);
    urls.push_back(url);
    threads.push_back(std::this_thread::get_id());
    limits.push_back(max_bytes);
    return body_;
  }
  // Releases every fetch waiting on the gate and every later one; the promise can be fulfilled
  // only once.
  void Open() { opener_.set_value(); }

  std::mutex mutex_;
  std::vector<std::string> urls;
  std::vector<std::thread::id> threads;
  std::vector<std::size_t> limits;

 private:
  std::string body_;
  std::promise<void> opener_;
  // A shared future lets several worker threads wait on the one promise; it is declared after
  // opener_ so the promise exists when this initialiser runs.
  std::shared_future<void> gate_ = opener_.get_future().share();
};

// Until the workers have let go of the source (each has then posted its picture), leaving only
// its other holders, and once more for the posted calls to run. Bounded so a broken loader fails
// instead of hanging.
void DrainWorkers(const std::shared_ptr<ScriptedSource>& source, long holders) {
  // Polls use_count, the number of shared_ptr holders, every 5 ms for at most 20 seconds.
  QElapsedTimer waited;
  waited.start();
  while (source.use_count() > holders && waited.elapsed() < 20000) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // If the wait ran out, this fails the test here.
  ASSERT_EQ(source.use_count(), holders);
  // Runs the calls the workers posted back to the UI thread.
  QApplication::processEvents();
}

class HtmlLabelView : public testing::Test {
 protected:
  // Makes sure the application exists before any label is built.
  HtmlLabelView() { kx::test::OffscreenApp(); }
  RecordingOpener opener_;
};

TEST_F(HtmlLabelView, OpensOnlyWebAndMailLinksButTellsTheOwnerOfEveryClick) {
  auto source = std::make_shared<ScriptedSource>("");
  TkxHTMLLabel label(opener_, source, nullptr);
  label.SetHTMLText(
      "<A HREF=\"https://a.example/\">Eins</A> <A HREF=\"file:///etc/passwd\">Zwei</A>");
  // Lays the text out now so Layout() already holds both anchors.
  label.LayOutNow();
  ASSERT_EQ(label.Layout().anchors.size(), 2u);

  std::vector<std::string> clicked;
  std::vector<std::string> entered;
  int exits = 0;
  label.OnAnchorClick = [&](const uikit::THTMLAnchor& a) { clicked.push_back(a.address); };
  label.OnAnchorEnter = [&](const uikit::THTMLAnchor& a) { entered.push_back(a.address); };
  label.OnAnchorExit = [&](const uikit::THTMLAnchor&) { ++exits; };
  for (const uikit::THTMLAnchor& anchor : label.Layout().anchors) {
    const QPoint centre((anchor.rect.left + anchor.rect.right) / 2,
                        (anchor.rect.top + anchor.rect.bottom) / 2);
    // The first move enters the anchor and must set the pointing-hand cursor; the second stays one
    // pixel inside it before the click.
    test::Move(&label, centre, label.mapToGlobal(centre), false);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    test::Move(&label, centre + QPoint(1, 0), label.mapToGlobal(centre), false);
    test::Click(&label, centre);
  }
  // Moving far below the text leaves the last anchor, giving the second exit.
  test::Move(&label, QPoint(1, 100), QPoint(1, 100), false);
  // Both links were clicked and reported, but only the https one reached the opener.
  EXPECT_EQ(opener_.opened, std::vector<std::string>{"https://a.example/"});
  EXPECT_EQ(clicked, (std::vector<std::string>{"https://a.example/", "file:///etc/passwd"}));
  EXPECT_EQ(entered, clicked);
  EXPECT_EQ(exits, 2);
  EXPECT_NE(label.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(HtmlLabelView, LoadsPicturesOnceOffTheUiThreadAndShowsThemAtTheirSize) {
  auto source = std::make_shared<ScriptedSource>(Jpeg(40, 30));
  TkxHTMLLabel label(opener_, source, nullptr);
  label.SetHTMLText(
      "Bild <IMG SRC=\"http://p.example/a.jpg\" WIDTH=\"20\" HEIGHT=\"10\">"
      "<IMG SRC=\"file:///etc/b.jpg\">");
  label.LayOutNow();
  // The first layout only starts the fetch, so no picture is placed yet.
  EXPECT_TRUE(label.Layout().pictures.empty());
  label.LayOutNow();  // still loading: not asked again
  source->Open();
  // The two holders left are the test's pointer and the label's.
  DrainWorkers(source, 2);  // the test and the label

  label.LayOutNow();
  // Only the http picture is placed; the file address was never fetched.
  ASSERT_EQ(label.Layout().pictures.size(), 1u);
  const uikit::Rect box = label.Layout().pictures[0].box;
  // The WIDTH and HEIGHT attributes, 20 x 10, win over the JPEG's own 40 x 30.
  EXPECT_EQ(box.right - box.left, 20);
  EXPECT_EQ(box.bottom - box.top, 10);
  EXPECT_EQ(source->urls, std::vector<std::string>{"http://p.example/a.jpg"});
  ASSERT_EQ(source->threads.size(), 1u);
  EXPECT_NE(source->threads[0], std::this_thread::get_id());
  EXPECT_EQ(source->limits[0], kMaxLabelPictureBytes);
}

TEST_F(HtmlLabelView, APictureArrivingAfterTheLabelIsGoneIsDropped) {
  auto source = std::make_shared<ScriptedSource>(Jpeg(8, 8));
  // Built with new so it can be deleted while its fetch is still held at the gate.
  auto* label = new TkxHTMLLabel(opener_, source, nullptr);
  label->SetHTMLText("<IMG SRC=\"https://p.example/late.jpg\">");
  label->LayOutNow();
  delete label;
  source->Open();
  // Only the test's pointer remains once the deleted label's worker has finished.
  DrainWorkers(source, 1);  // the address sanitizer reports any touch of the freed label
  EXPECT_EQ(source->urls.size(), 1u);
}

TEST(DecodeLabelPicture, TakesOnlyJpegsOfBoundedSize) {
  kx::test::OffscreenApp();
  QImage small(8, 6, QImage::Format_RGB32);
  small.fill(Qt::blue);
  struct Case {
    const char* name;
    std::string bytes;
    int width, height;
    QSize expected;  // empty: refused
  };
  // A zero width or height keeps the picture's own side, e.g. 0 x 3 on an 8 x 6 JPEG gives 8 x 3;
  // non-JPEG, undecodable, empty, over-wide and over-long input is refused.
  const Case cases[] = {
      {"own size", Jpeg(8, 6), 0, 0, QSize(8, 6)},
      {"stretched", Jpeg(8, 6), 16, 4, QSize(16, 4)},
      {"one side given", Jpeg(8, 6), 0, 3, QSize(8, 3)},
      {"png", Encoded(small, "PNG"), 0, 0, QSize()},
      {"garbage", std::string(100, '\xFF'), 0, 0, QSize()},
      {"empty", "", 0, 0, QSize()},
      {"too wide", Jpeg(kMaxLabelPictureSide + 1, 1), 0, 0, QSize()},
      {"too long", std::string(kMaxLabelPictureBytes + 1, '\0'), 0, 0, QSize()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage image = DecodeLabelPicture(c.bytes, c.width, c.height);
    // An empty expected size means refused, which shows as a null image.
    if (c.expected.isEmpty()) {
      EXPECT_TRUE(image.isNull());
    } else {
      EXPECT_EQ(image.size(), c.expected);
    }
  }
}

}  // namespace
}  // namespace kx::ui
