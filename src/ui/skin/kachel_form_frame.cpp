/*
 * Builds and runs the skinned frame of a dialog form: eight frame pieces around the form, a row of
 * title-bar buttons with separators, and an octagonal window mask. LayOut places all of these from
 * the form's current size. It runs on construction, after each button rebuild and on every resize
 * seen through the event filter. Mouse input arrives from the pieces as Hover, Press, Drag and
 * Release. Press records the grip and the geometry at press time, Drag computes the new rectangle
 * from those through uikit::DragFrame, and Apply sets it, fitted to the monitors when
 * keep-on-screen is on.
 */
#include "ui/skin/kachel_form_frame.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPolygon>
#include <QRegion>
#include <QScreen>

#include "uikit/form_frame_layout.h"
#include "uikit/skin_colours.h"
#include "uikit/skin_layout.h"

namespace kx::ui {
namespace {

using uikit::FramePiece;

// Fixes the order of pieces_ and of the places in LayOut; index 1 is the title bar, which the code
// reaches as pieces_[1].
constexpr std::array<FramePiece, 8> kPieceOrder = {
    FramePiece::kTopLeft,    FramePiece::kTitleBar, FramePiece::kTopRight,    FramePiece::kLeft,
    FramePiece::kBottomLeft, FramePiece::kRight,    FramePiece::kBottomRight, FramePiece::kBottom};

// Maps a piece to its sheet image in kFramePieces; the final return is reached only for a value
// outside the enum.
const uikit::SheetImage& SheetPiece(FramePiece piece) {
  const uikit::FramePieces& f = uikit::kFramePieces;
  switch (piece) {
    case FramePiece::kTopLeft:
      return f.top_left;
    case FramePiece::kTitleBar:
      return f.title_bar;
    case FramePiece::kTopRight:
      return f.top_right;
    case FramePiece::kLeft:
      return f.left;
    case FramePiece::kBottomLeft:
      return f.bottom_left;
    case FramePiece::kRight:
      return f.right;
    case FramePiece::kBottomRight:
      return f.bottom_right;
    case FramePiece::kBottom:
      return f.bottom;
  }
  return f.title_bar;
}

QColor ToQColor(uikit::Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }
// Converts between QRect's inclusive right and bottom and uikit::Rect's exclusive edges. A QRect
// at x 10 with width 5 has right() 14, so the uikit right is 15, and ToQRect turns 15 - 10 back
// into width 5.
uikit::Rect ToRect(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }
QRect ToQRect(const uikit::Rect& r) {
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Horizontal, vertical and both diagonal resize cursors map to Qt's; anything else shows the
// arrow.
Qt::CursorShape ToCursor(uikit::FrameCursor cursor) {
  switch (cursor) {
    case uikit::FrameCursor::kSizeWestEast:
      return Qt::SizeHorCursor;
    case uikit::FrameCursor::kSizeNorthSouth:
      return Qt::SizeVerCursor;
    case uikit::FrameCursor::kSizeNorthWestSouthEast:
      return Qt::SizeFDiagCursor;
    case uikit::FrameCursor::kSizeNorthEastSouthWest:
      return Qt::SizeBDiagCursor;
    case uikit::FrameCursor::kArrow:
      return Qt::ArrowCursor;
  }
  return Qt::ArrowCursor;
}

// The title is drawn in the standard font made bold; MinimumWidth measures with the same font, so
// the two agree.
QFont TitleFont() {
  QFont font = StandardFont();
  font.setBold(true);
  return font;
}

}  // namespace

tKAchelFormFrame::tKAchelFormFrame(const SkinImages& images, QWidget* form)
    : QObject(form), images_(images), form_(form) {
  // Without the system frame, the pieces are the only frame, and the form can be shaped by a mask.
  form_->setWindowFlag(Qt::FramelessWindowHint);
  QPalette palette = form_->palette();
  // autoFillBackground makes the palette's Window colour fill the form behind its children.
  palette.setColor(QPalette::Window, ToQColor(uikit::FormBackgroundColour(images_.Atlas())));
  form_->setPalette(palette);
  form_->setAutoFillBackground(true);
  // Each piece gets this frame so it can report hover, press and drag back; the pieces are
  // children of the form and are deleted with it.
  for (std::size_t i = 0; i < kPieceOrder.size(); ++i) {
    pieces_[i] = new TKachelImageResize(images_, *this, kPieceOrder[i], form_);
    pieces_[i]->SetAnchor(SheetPiece(kPieceOrder[i]).anchor);
  }
  // The title text is painted after the title-bar piece's own image, so it sits on top of it.
  pieces_[1]->OnAfterPaint = [this](QPainter& painter) { PaintTitle(painter); };
  // Resize events of the form reach eventFilter, which lays the frame out again.
  form_->installEventFilter(this);
  // Places everything for the form's current size; later sizes come through eventFilter.
  LayOut();
}

void tKAchelFormFrame::SetTitle(const QString& title) {
  title_ = title;
  // Only the title bar repaints; the buttons do not depend on the text.
  pieces_[1]->update();
}

void tKAchelFormFrame::SetCloseAction(std::function<void()> handler) {
  close_ = std::move(handler);
  // A handler's presence decides whether its button exists, so each setter rebuilds the button
  // row.
  RebuildButtons();
}

void tKAchelFormFrame::SetMaximiseAction(std::function<void()> handler) {
  maximise_ = std::move(handler);
  RebuildButtons();
}

void tKAchelFormFrame::SetMinimiseAction(std::function<void()> handler) {
  minimise_ = std::move(handler);
  RebuildButtons();
}

void tKAchelFormFrame::SetFullScreenAction(std::function<void()> handler) {
  full_screen_ = std::move(handler);
  RebuildButtons();
}

void tKAchelFormFrame::SetMaximised(bool maximised) {
  maximised_ = maximised;
  // The maximise button changes to its restore face, so the buttons are rebuilt.
  RebuildButtons();
}

void tKAchelFormFrame::SetKeepOnScreen(bool keep) {
  keep_on_screen_ = keep;
  // Turning it off leaves the current geometry as it is.
  if (!keep) return;
  // Applies the current rectangle again, its size limited to the screen.
  QRect wanted = form_->geometry();
  if (const QScreen* screen = form_->screen()) {
    // Example: a 2000×900 form on a 1920×1080 screen asks for 1920×900, and Apply then fits it
    // through KeepOnScreen.
    wanted.setSize(wanted.size().boundedTo(screen->geometry().size()));
  }
  Apply(wanted);
}

uikit::TitleButtonActions tKAchelFormFrame::Actions() const {
  // A handler counts as present when its std::function is non-empty; that presence decides whether
  // its button is laid out.
  return {static_cast<bool>(close_), static_cast<bool>(maximise_), maximised_,
          static_cast<bool>(minimise_), static_cast<bool>(full_screen_)};
}

void tKAchelFormFrame::RebuildButtons() {
  // Later: a handler may change the buttons from inside a button's own click.
  for (TRGButton* button : buttons_) {
    // Hiding at once takes the old button out of view and input before its deferred deletion.
    button->hide();
    button->deleteLater();
  }
  for (TKachelImage* separator : separators_) {
    separator->hide();
    separator->deleteLater();
  }
  buttons_.clear();
  separators_.clear();
  // LayOutTitleButtons decides which buttons appear and where, from the width and the present
  // handlers; one separator is made for each button.
  for (const uikit::TitleButton& placed : uikit::LayOutTitleButtons(form_->width(), Actions())) {
    auto* button = new TRGButton(images_, form_);
    button->SetImageSet(placed.image_set);
    button->setToolTip(
        QString::fromUtf8(placed.hint.data(), static_cast<qsizetype>(placed.hint.size())));
    switch (placed.kind) {
      case uikit::TitleButtonKind::kClose:
        // The click calls the stored member, not a copy, so a handler replaced later is the one
        // that runs; the check covers a handler cleared in the meantime.
        button->OnClick = [this] {
          if (close_) close_();
        };
        break;
      case uikit::TitleButtonKind::kMaximise:
      // Maximise and restore share one handler; only the face depends on the maximised flag.
      case uikit::TitleButtonKind::kRestore:
        button->OnClick = [this] {
          if (maximise_) maximise_();
        };
        break;
      case uikit::TitleButtonKind::kMinimise:
        button->OnClick = [this] {
          if (minimise_) minimise_();
        };
        break;
      case uikit::TitleButtonKind::kFullScreen:
        button->OnClick = [this] {
          if (full_screen_) full_screen_();
        };
        break;
    }
    auto* separator = new TKachelImage(images_, form_);
    separator->SetAnchor(uikit::kFramePieces.title_separator.anchor);
    buttons_.push_back(button);
    separators_.push_back(separator);
    button->show();
    separator->show();
  }
  // LayOut moves the new buttons and separators to their places.
  LayOut();
}

void tKAchelFormFrame::LayOut() {
  const int w = form_->width();
  const int h = form_->height();
  // Each piece's size comes from its sheet image and is measured again on every layout.
  auto size = [this](FramePiece piece) { return images_.Measure(SheetPiece(piece).anchor); };
  const uikit::ImageSize tl = size(FramePiece::kTopLeft);
  const uikit::ImageSize tr = size(FramePiece::kTopRight);
  const uikit::ImageSize bl = size(FramePiece::kBottomLeft);
  const uikit::ImageSize br = size(FramePiece::kBottomRight);
  const uikit::ImageSize title = size(FramePiece::kTitleBar);
  const uikit::ImageSize left = size(FramePiece::kLeft);
  const uikit::ImageSize right = size(FramePiece::kRight);
  const uikit::ImageSize bottom = size(FramePiece::kBottom);
  // Corners keep their image size and edges stretch between them. Example: a 300-wide form with
  // 10-wide top corners gets a title bar from x 10 that is 280 wide.
  const std::array<QRect, 8> places = {
      QRect(0, 0, tl.width, tl.height),
      QRect(tl.width, 0, w - tl.width - tr.width, title.height),
      QRect(w - tr.width, 0, tr.width, tr.height),
      QRect(0, tl.height, left.width, h - tl.height - bl.height),
      QRect(0, h - bl.height, bl.width, bl.height),
      QRect(w - right.width, tr.height, right.width, h - tr.height - br.height),
      QRect(w - br.width, h - br.height, br.width, br.height),
      QRect(bl.width, h - bottom.height, w - bl.width - br.width, bottom.height),
  };
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    pieces_[i]->setGeometry(places[i]);
    // Raising keeps the pieces above the form's own children; the buttons and separators are
    // raised after them, so they stay above the title bar.
    pieces_[i]->raise();
  }
  const std::vector<uikit::TitleButton> button_places = uikit::LayOutTitleButtons(w, Actions());
  // Both lists come from the same width and actions as in RebuildButtons; the loop stops at the
  // shorter of the two.
  for (std::size_t i = 0; i < buttons_.size() && i < button_places.size(); ++i) {
    buttons_[i]->move(button_places[i].at.x, button_places[i].at.y);
    buttons_[i]->raise();
    // Each separator sits directly to the right of its button.
    separators_[i]->move(button_places[i].at.x + buttons_[i]->width(), button_places[i].at.y);
    separators_[i]->raise();
  }
  QPolygon octagon;
  for (const uikit::Point& p : uikit::FrameWindowShape(w, h)) octagon << QPoint(p.x, p.y);
  // The mask clips the form to the frame's octagon, so the cut corners are neither painted nor
  // hit.
  form_->setMask(QRegion(octagon));
}

// Starts from the title-bar text area and pulls the right edge to 2 pixels left of every button,
// converting from form to title-bar coordinates.
int tKAchelFormFrame::TitleTextRight() const {
  const QWidget* title_bar = pieces_[1];
  int right = uikit::FrameTitleTextRect(title_bar->width()).right;
  for (const TRGButton* button : buttons_)
    right = std::min(right, button->x() - title_bar->x() - 2);
  return right;
}

void tKAchelFormFrame::PaintTitle(QPainter& painter) {
  const uikit::Rect title = uikit::FrameTitleTextRect(pieces_[1]->width());
  // A QRect built from two points is inclusive, hence the -1 on the exclusive right and bottom
  // edges.
  const QRect text_rect(QPoint(title.left, title.top),
                        QPoint(TitleTextRight() - 1, title.bottom - 1));
  // A custom painter replaces the default entirely but gets the same rectangle, kept clear of the
  // buttons.
  if (OnPaintTitle) {
    OnPaintTitle(painter, text_rect);
    return;
  }
  painter.setFont(TitleFont());
  painter.setPen(ToQColor(uikit::TitleTextColour(images_.Atlas())));
  // Eliding at the right keeps the ellipsis visible before the first button.
  const QString shown =
      QFontMetrics(painter.font()).elidedText(title_, Qt::ElideRight, text_rect.width());
  painter.drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

int tKAchelFormFrame::MinimumWidth() const {
  const int text = QFontMetrics(TitleFont()).horizontalAdvance(title_);
  const int left = images_.Measure(uikit::kFramePieces.top_left.anchor).width;
  const int right = images_.Measure(uikit::kFramePieces.top_right.anchor).width;
  const int buttons = static_cast<int>(buttons_.size());
  // The leftmost button stands at width - 25 - 16 * (buttons - 1).
  const int reserve = buttons == 0 ? right : 25 + 16 * (buttons - 1);
  return left + 2 + text + 2 + reserve;
}

uikit::FrameBehaviour tKAchelFormFrame::Behaviour() const {
  uikit::FrameBehaviour behaviour;
  behaviour.sizeable = sizeable_;
  behaviour.movable = movable_;
  behaviour.min_width = form_->minimumWidth();
  behaviour.min_height = form_->minimumHeight();
  // QWIDGETSIZE_MAX means no maximum and is passed on as 0.
  behaviour.max_width = form_->maximumWidth() >= QWIDGETSIZE_MAX ? 0 : form_->maximumWidth();
  behaviour.max_height = form_->maximumHeight() >= QWIDGETSIZE_MAX ? 0 : form_->maximumHeight();
  // Without a screen, the screen size keeps FrameBehaviour's default.
  if (const QScreen* screen = form_->screen()) {
    behaviour.screen_width = screen->geometry().width();
    behaviour.screen_height = screen->geometry().height();
  }
  return behaviour;
}

// Only sets the cursor for the grip under the pointer; nothing moves before a press.
void tKAchelFormFrame::Hover(TKachelImageResize& piece, QPoint in_form) {
  const uikit::FrameGrip grip = uikit::HitTestFrame(piece.Piece(), {in_form.x(), in_form.y()},
                                                    form_->width(), form_->height(), Behaviour());
  piece.setCursor(ToCursor(uikit::CursorFor(grip)));
}

void tKAchelFormFrame::Press(TKachelImageResize& piece, QPoint in_form, QPoint global) {
  grip_ = uikit::HitTestFrame(piece.Piece(), {in_form.x(), in_form.y()}, form_->width(),
                              form_->height(), Behaviour());
  // Each drag step is computed from this start geometry and press point, not from the previous
  // step.
  at_press_ = ToRect(form_->geometry());
  press_ = {global.x(), global.y()};
}

void tKAchelFormFrame::Drag(QPoint global) {
  // A press outside any grip, or any move after Release, drags nothing.
  if (grip_ == uikit::FrameGrip::kNone) return;
  Apply(ToQRect(uikit::DragFrame(grip_, at_press_, press_, {global.x(), global.y()}, Behaviour())));
}

void tKAchelFormFrame::Release() { grip_ = uikit::FrameGrip::kNone; }

void tKAchelFormFrame::TitleDoubleClicked() {
  // Clearing the grip keeps moves after the double click from dragging the form.
  grip_ = uikit::FrameGrip::kNone;
  if (OnTitleDoubleClick) OnTitleDoubleClick();
}

void tKAchelFormFrame::Apply(const QRect& wanted) {
  uikit::Rect rect = ToRect(wanted);
  if (keep_on_screen_) {
    std::vector<uikit::Rect> monitors;
    // Every monitor's rectangle is collected, so KeepOnScreen can fit the wanted rectangle, given
    // the current geometry as well.
    for (const QScreen* screen : QGuiApplication::screens()) {
      monitors.push_back(ToRect(screen->geometry()));
    }
    if (!monitors.empty()) rect = uikit::KeepOnScreen(rect, ToRect(form_->geometry()), monitors);
  }
  const QRect target = ToQRect(rect);
  // Setting only a changed geometry avoids needless resize events and layouts.
  if (target != form_->geometry()) form_->setGeometry(target);
}

bool tKAchelFormFrame::eventFilter(QObject* watched, QEvent* event) {
  // The event is always passed on and never swallowed.
  if (watched == form_ && event->type() == QEvent::Resize) LayOut();
  return QObject::eventFilter(watched, event);
}

}  // namespace kx::ui
