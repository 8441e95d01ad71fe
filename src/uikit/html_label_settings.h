#pragma once
// The properties of the HTML label that steer its layout. Word wrap and automatic sizing exclude
// each other in one direction: a label that wraps cannot also size its width to the text.

#include <cstdint>
#include <string_view>

#include "uikit/rgb.h"
#include "uikit/text_metrics.h"

namespace kx::uikit {

enum class AutoSizeType : std::uint8_t { asNone, asVertical, asHorizontal, asBoth };

std::string_view ToString(AutoSizeType type);

class HtmlLabelSettings {
 public:
  bool WordWrap() const { return word_wrap_; }
  AutoSizeType AutoSize() const { return auto_size_; }

  // Turning word wrap on drops horizontal sizing: asHorizontal becomes asNone, asBoth asVertical.
  void SetWordWrap(bool on);
  // asHorizontal and asBoth turn word wrap off.
  void SetAutoSizeType(AutoSizeType type);

  TextFont Font{"Tahoma", 8};
  Rgb FontColor{};                       // text colour outside FONT tags and links
  Rgb AnchorColor{0, 0, 255};            // link text
  bool ReplaceLineBreaksWithBR = false;  // else line breaks of the source are dropped

 private:
  bool word_wrap_ = false;
  AutoSizeType auto_size_ = AutoSizeType::asBoth;
};

}  // namespace kx::uikit
