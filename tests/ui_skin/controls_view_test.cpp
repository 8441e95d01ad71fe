// The skinned controls' views: pointer events reach the models, and the faces come from the
// sheet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

#include "support/offscreen_app.h"
#include "ui/skin/kachel_grafik_button.h"
#include "ui/skin/kachel_grafik_check_box.h"
#include "ui/skin/kachel_grafik_slider.h"
#include "uikit/built_in_skin_sheet.h"
#include "uikit/captioned_face.h"
#include "widget_events.h"

namespace kx::ui {
namespace {

class ControlsView : public testing::Test {
 protected:
  // Each control in these tests is built as a child of this 300 x 100 window.
  ControlsView() { window_.resize(300, 100); }

  // Members are built in declaration order, so this member must stay first for the application to
  // exist before the images and widgets below.
  QApplication& app_ = kx::test::OffscreenApp();  // before any widget
  SkinImages images_{uikit::BuiltInSkinSheet()};
  QWidget window_;
  // Every check box a test creates is passed this one group; AddToGroup then decides which boxes
  // uncheck each other.
  uikit::CheckBoxGroup group_;
};

TEST_F(ControlsView, ButtonClicksOnlyWhenEnabledAndReleasedInside) {
  TKachelGrafikButton button(images_, &window_);
  button.SetImageSet(3001);
  // Image set 3001 gives the button its 15 x 15 face size.
  EXPECT_EQ(button.size(), QSize(15, 15));
  button.SetImageSet(3022);  // no such set: unchanged
  EXPECT_EQ(button.ImageSet(), 3001);
  int clicks = 0;
  button.OnClick = [&] { ++clicks; };

  test::Click(&button, QPoint(7, 7));
  EXPECT_EQ(clicks, 1);
  test::Press(&button, QPoint(7, 7));
  EXPECT_EQ(button.StateNumber(), 3);
  // The pointer is dragged to x 40 with the button held, which is past the 15-pixel face, so the
  // release there gives no click.
  test::Move(&button, QPoint(40, 7), button.mapToGlobal(QPoint(40, 7)), true);
  test::Release(&button, QPoint(40, 7));
  EXPECT_EQ(clicks, 1);
  // A disabled button shows state 0 and ignores the click even at the same spot.
  button.setEnabled(false);
  test::Click(&button, QPoint(7, 7));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button.StateNumber(), 0);
}

TEST_F(ControlsView, CheckBoxesOfAGroupUncheckEachOther) {
  tKachelGrafikCheckBox first(images_, group_, &window_);
  tKachelGrafikCheckBox second(images_, group_, &window_);
  for (tKachelGrafikCheckBox* box : {&first, &second}) box->SetImageSet(2001);
  // The boxes join each other's groups in both directions, so checking either one unchecks the
  // other.
  first.AddToGroup(second);
  second.AddToGroup(first);

  test::Click(&first, QPoint(6, 6));
  EXPECT_TRUE(first.Checked());
  test::Click(&second, QPoint(6, 6));
  EXPECT_TRUE(second.Checked());
  EXPECT_FALSE(first.Checked());
  // A disabled box keeps its check when clicked and shows face 6, the disabled checked state.
  second.setEnabled(false);
  test::Click(&second, QPoint(6, 6));
  EXPECT_TRUE(second.Checked());
  EXPECT_EQ(second.StateNumber(), 6);
}

TEST_F(ControlsView, CaptionedCheckBoxesComposeTheirFacesAroundTheCaption) {
  QFont font = StandardFont();
  // The caption is measured in the standard font one pixel smaller, and the box width must equal
  // CaptionedFaceWidth of that measure.
  font.setPixelSize(font.pixelSize() - 1);
  for (const uikit::CaptionedCheckBoxSet& set : uikit::kCaptionedCheckBoxSets) {
    SCOPED_TRACE(set.id);
    tKachelGrafikCheckBox box(images_, group_, &window_);
    box.SetImageSet(set.id);
    const int caption = QFontMetrics(font).horizontalAdvance(QString::fromUtf8(set.caption.data()));
    EXPECT_EQ(box.width(), uikit::CaptionedFaceWidth(caption, set.max_width));
    const QImage face = box.grab().toImage();
    int dark = 0;
    for (int x = 0; x < face.width(); ++x) {
      // Counts pixels darker than grey 100 along the middle row; any such pixel is taken as
      // caption ink.
      if (qGray(face.pixel(x, face.height() / 2)) < 100) ++dark;
    }
    EXPECT_GT(dark, 0) << "no caption drawn";
  }
}

TEST_F(ControlsView, SliderPressBesideTheThumbMovesItAndReports) {
  TKachelGrafikSlider slider(images_, &window_);
  slider.resize(116, 11);
  std::vector<int> changes;
  slider.OnChange = [&](int value) { changes.push_back(value); };
  // The 116-pixel slider less the 16-pixel thumb leaves 100 pixels of travel; centring the thumb
  // at 58 puts its left edge at 50.
  test::Press(&slider, QPoint(58, 5));  // thumb centred on the pointer: position 50 of 100
  EXPECT_EQ(slider.Value(), 5);
  EXPECT_EQ(changes, std::vector<int>{5});
}

}  // namespace
}  // namespace kx::ui
