#pragma once
// The value and thumb position of the skinned sliders. The thumb is 16 pixels wide and its left
// edge p runs over 0 .. width - 16; value and position convert by
//   value = round((maximum - minimum) * p / (width - 16) + minimum)
//   p     = round((value - minimum) / (maximum - minimum) * (width - 16))
// with halves rounded to even. A track no wider than the thumb, or an empty range, keeps p at 0.
// Every call that can change the value says whether it did, so the view fires its change event.

namespace kx::uikit {

inline constexpr int kSliderThumbWidth = 16;

class SliderModel {
 public:
  explicit SliderModel(int width) : width_(width) {}

  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  int Value() const { return value_; }
  int ThumbLeft() const { return thumb_; }
  int Width() const { return width_; }

  // Clamps into the range and moves the thumb.
  bool SetValue(int value);
  // Keep the value where the new range allows it.
  bool SetMinimum(int minimum);
  bool SetMaximum(int maximum);
  bool SetWidth(int width);

  // Left button pressed at x: remembers the grab offset x - p; a press beside the thumb moves the
  // thumb's centre to the pointer at once.
  bool Press(int x);
  // Pointer moved to x with the left button held: moves the thumb so that the grab offset is
  // kept, but only after a press on the thumb.
  bool Drag(int x);

 private:
  int Track() const { return width_ - kSliderThumbWidth; }
  bool MoveThumb(int left);
  bool Refresh(int value);

  int width_;
  int minimum_ = 0;
  int maximum_ = 10;
  int value_ = 0;
  int thumb_ = 0;
  int grab_offset_ = -1;
};

// The three-step slider: a press within the thumb (grab offset 0..15) lets a drag pick the
// minimum in the left third of the track, (maximum - minimum) / 2 in the middle third and the
// maximum in the right third. Positions scale like SliderModel's.
class ThreeStepSliderModel {
 public:
  explicit ThreeStepSliderModel(int width) : slider_(width) {}

  SliderModel& Slider() { return slider_; }
  const SliderModel& Slider() const { return slider_; }

  void Press(int x) { grab_offset_ = x - slider_.ThumbLeft(); }
  bool Drag(int x);

 private:
  SliderModel slider_;
  int grab_offset_ = -1;
};

}  // namespace kx::uikit
