#pragma once
// TkxHTMLLabel: shows label markup (start page, news) as uikit::LayOutHtml lays it out over the
// platform's font metrics. It is transparent: its parent shows through. The layout runs on every
// paint and then sizes the label by its AutoSizeType and dock.
//
// Links: the hand cursor over a link; OnAnchorEnter and OnAnchorExit once per entry and exit; a
// left click hands the address to the opener only when the link policy allows it, then runs
// OnAnchorClick either way. Pictures: each missing picture is loaded once, off the UI thread, and
// the label repaints when it arrives (html_picture_source.h).

#include <QImage>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "ui/skin/html_picture_source.h"
#include "uikit/html_auto_size.h"
#include "uikit/html_layout.h"
#include "uikit/html_link_hover.h"
#include "uikit/link_policy.h"

namespace kx::ui {

class TkxHTMLLabel : public QWidget {
 public:
  // opener must outlive the label.
  TkxHTMLLabel(uikit::LinkOpener& opener, std::shared_ptr<HtmlPictureSource> pictures,
               QWidget* parent);

  void SetHTMLText(std::string markup);
  const std::string& HTMLText() const { return markup_; }
  // Changes take effect at the next paint (call update()).
  uikit::HtmlLabelSettings& Settings() { return settings_; }
  void SetDock(uikit::LabelDock dock) { dock_ = dock; }

  // The last layout.
  const uikit::HtmlLayout& Layout() const { return layout_; }
  const std::string& PlainText() const { return layout_.PlainText; }
  int LineCount() const { return layout_.LineCount; }
  // Lays out now, as a paint would.
  void LayOutNow();

  std::function<void(const uikit::THTMLAnchor&)> OnAnchorClick;
  std::function<void(const uikit::THTMLAnchor&)> OnAnchorEnter;
  std::function<void(const uikit::THTMLAnchor&)> OnAnchorExit;
  std::function<void(QPainter&)> OnAfterPaint;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  using PictureKey = std::tuple<std::string, int, int>;
  class Loaded : public uikit::LoadedPictures {
   public:
    explicit Loaded(const std::map<PictureKey, QImage>& pictures) : pictures_(pictures) {}
    std::optional<uikit::TextExtent> Find(const uikit::HtmlPictureRequest& request) const override;

   private:
    const std::map<PictureKey, QImage>& pictures_;
  };

  const QImage* PictureFor(const uikit::HtmlPictureBox& box) const;
  void Arrived(const uikit::HtmlPictureRequest& request, const QImage& picture);
  void Follow(const uikit::HtmlLinkHover::Change& change);

  uikit::LinkOpener& opener_;
  std::shared_ptr<HtmlPictureSource> source_;
  std::string markup_;
  uikit::HtmlLabelSettings settings_;
  uikit::LabelDock dock_ = uikit::LabelDock::kNone;
  uikit::HtmlLayout layout_;
  uikit::HtmlLinkHover hover_;
  std::map<PictureKey, QImage> pictures_;
  std::set<PictureKey> requested_;  // loading or failed: never asked for again
};

}  // namespace kx::ui
