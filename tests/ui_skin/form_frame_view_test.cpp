// The frame of dialog forms as the window system sees it: pieces around the form, the octagonal
// mask, the title in the title colour, the title-bar buttons where the layout puts them, and the
// corner pieces sizing the form.
#include <gtest/gtest.h>

#include <QApplication>

#include "support/offscreen_app.h"
#include "ui/skin/kachel_form_frame.h"
#include "uikit/built_in_skin_sheet.h"
#include "uikit/skin_colours.h"
#include "uikit/skin_layout.h"
#include "widget_events.h"

namespace kx::ui {
namespace {

QRgb Packed(std::uint32_t rgb) { return 0xFF000000u | rgb; }

class FormFrameView : public testing::Test {
 protected:
  FormFrameView() {
    form_.resize(300, 200);
    form_.show();
    QApplication::processEvents();
  }

  QImage Picture() { return form_.grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // Pixels of the picture in rect that are nearly white, as the title text is.
  int TitleInk(const QRect& rect) {
    const QImage picture = Picture();
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      for (int x = rect.left(); x <= rect.right(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        if (c.red() > 200 && c.green() > 200 && c.blue() > 200) ++ink;
      }
    }
    return ink;
  }

  QApplication& app_ = kx::test::OffscreenApp();  // before any widget
  SkinImages images_{uikit::BuiltInSkinSheet()};
  QWidget form_;
  tKAchelFormFrame* frame_ = new tKAchelFormFrame(images_, &form_);
};

TEST_F(FormFrameView, SurroundsTheFormAndCutsItToTheOctagon) {
  ASSERT_EQ(frame_->Pieces().size(), 8u);
  EXPECT_EQ(frame_->Pieces()[1]->geometry(), QRect(6, 0, 288, 24));   // title bar
  EXPECT_EQ(frame_->Pieces()[6]->geometry(), QRect(294, 194, 6, 6));  // bottom right
  EXPECT_TRUE(form_.windowFlags() & Qt::FramelessWindowHint);

  const QRegion mask = form_.mask();
  for (const QPoint outside : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 199), QPoint(299, 199)}) {
    EXPECT_FALSE(mask.contains(outside)) << outside.x() << "," << outside.y();
  }
  for (const QPoint inside : {QPoint(150, 0), QPoint(0, 100), QPoint(2, 2), QPoint(297, 197)}) {
    EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();
  }

  const QImage picture = Picture();
  const uikit::SkinAtlas& atlas = images_.Atlas();
  EXPECT_EQ(picture.pixel(150, 12), Packed(*atlas.PixelAt(uikit::kFramePieces.title_bar.anchor)));
  EXPECT_EQ(picture.pixel(0, 100), Packed(*atlas.PixelAt(uikit::kFramePieces.left.anchor)));
  EXPECT_EQ(picture.pixel(150, 100), Packed(uikit::FormBackgroundColour(atlas).Packed()));

  form_.resize(360, 240);
  EXPECT_EQ(frame_->Pieces()[6]->geometry(), QRect(354, 234, 6, 6));
  EXPECT_FALSE(form_.mask().contains(QPoint(359, 239)));
  EXPECT_TRUE(form_.mask().contains(QPoint(357, 237)));
}

TEST_F(FormFrameView, DrawsTheTitleInTheTitleColourLeftOfTheButtons) {
  const QRect title_area(8, 5, 200, 14);
  EXPECT_EQ(TitleInk(title_area), 0);
  frame_->SetTitle("Sitzung beenden");
  EXPECT_GT(TitleInk(title_area), 20);

  // A title too long for the bar is cut before the buttons, not under them.
  frame_->SetCloseAction([] {});
  frame_->SetTitle(QString("Ein sehr langer Titel ").repeated(6));
  const int close_left = frame_->TitleButtons().front()->x();
  EXPECT_EQ(TitleInk(QRect(close_left - 2, 5, 2, 14)), 0);
  EXPECT_GT(frame_->MinimumWidth(), 300);
}

TEST_F(FormFrameView, PlacesTitleButtonsRightToLeftAndDropsThoseWithoutHandler) {
  int closed = 0;
  frame_->SetCloseAction([&] { ++closed; });
  frame_->SetMaximiseAction([] {});
  frame_->SetMinimiseAction([] {});
  auto expect_buttons = [&](std::vector<std::pair<int, QString>> sets) {
    const auto& buttons = frame_->TitleButtons();
    ASSERT_EQ(buttons.size(), sets.size());
    for (std::size_t i = 0; i < sets.size(); ++i) {
      SCOPED_TRACE(sets[i].first);
      EXPECT_EQ(buttons[i]->ImageSet(), sets[i].first);
      EXPECT_EQ(buttons[i]->toolTip(), sets[i].second);
      EXPECT_EQ(buttons[i]->pos(), QPoint(form_.width() - 25 - 16 * static_cast<int>(i), 5));
      EXPECT_EQ(buttons[i]->size(), QSize(15, 15));
    }
  };
  expect_buttons({{3016, "Schließen"}, {3014, "Maximieren"}, {3013, "Minimieren"}});

  frame_->SetMaximised(true);
  form_.resize(400, 200);
  expect_buttons({{3016, "Schließen"}, {3015, "Verkleinern"}, {3013, "Minimieren"}});

  // The button's window is the small octagon, and a click inside it reaches the handler.
  TRGButton* close = frame_->TitleButtons().front();
  EXPECT_FALSE(close->mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(close->mask().contains(QPoint(7, 7)));
  test::Click(close, QPoint(7, 7));
  EXPECT_EQ(closed, 1);

  frame_->SetCloseAction({});
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  expect_buttons({{3015, "Verkleinern"}, {3013, "Minimieren"}});
}

TEST_F(FormFrameView, BottomRightCornerSizesTheFormWithinItsLimits) {
  form_.setGeometry(100, 100, 300, 200);
  form_.setMaximumSize(320, 400);
  TKachelImageResize* corner = frame_->Pieces()[6];
  const QPoint grip(3, 3);
  const QPoint global = corner->mapToGlobal(grip);
  test::Press(corner, grip);
  test::Move(corner, grip, global + QPoint(40, 25), true);
  test::Release(corner, grip);
  EXPECT_EQ(form_.geometry(), QRect(100, 100, 320, 225));
  EXPECT_EQ(frame_->Pieces()[6]->geometry(), QRect(314, 219, 6, 6));

  // The title bar moves the form instead.
  TKachelImageResize* title = frame_->Pieces()[1];
  const QPoint on_title(100, 12);
  test::Press(title, on_title);
  test::Move(title, on_title, title->mapToGlobal(on_title) + QPoint(-30, 10), true);
  test::Release(title, on_title);
  EXPECT_EQ(form_.geometry(), QRect(70, 110, 320, 225));
}

}  // namespace
}  // namespace kx::ui
