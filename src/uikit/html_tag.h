#pragma once
// One tag of the label markup, read from the text between "<" and ">".
//
// The tag's name is matched without regard to case by its first letters: "BR..." breaks the line,
// "BA..." is a background picture, "IMG..." an inline picture, "EM..." an embedded movie,
// "FONT..." a font change; "B", "I", "U", "P" and "A" must stand alone as the name (the letters up
// to the first character that is not a letter). A closing tag is decided by its first letter
// after "/": B, I, U, P, A, and F for any font end. Everything else is kUnknown and dropped.
//
// Attributes are NAME=VALUE pairs separated by blanks; the value stands in double quotes or runs
// to the next blank. The link address is the exception: without quotes it is the rest of the tag
// after "=". Numbers (sizes, spacing, positions) are read from their leading digits and capped at
// kMaxPictureExtent, so that no markup can make the layout's coordinates overflow.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "uikit/rgb.h"

namespace kx::uikit {

enum class HtmlTagKind : std::uint8_t {
  kUnknown,
  kBoldOn,
  kBoldOff,
  kItalicOn,
  kItalicOff,
  kUnderlineOn,
  kUnderlineOff,
  kLineBreak,
  kParagraph,
  kParagraphEnd,
  kLinkStart,
  kLinkEnd,
  kFont,
  kFontEnd,
  kImage,
  kBackground,
  kEmbed,
};

std::string_view ToString(HtmlTagKind kind);

enum class HtmlAlignment : std::uint8_t { kLeft, kRight, kCenter };

std::string_view ToString(HtmlAlignment alignment);

inline constexpr int kMaxPictureExtent = 4096;
inline constexpr int kMinFontPoints = 1;
inline constexpr int kMaxFontPoints = 144;

// What a FONT tag changes; an attribute that is absent leaves that part as it is.
struct HtmlFontChange {
  std::optional<std::string> name;
  std::optional<int> points;
  std::optional<Rgb> colour;
};

// The attributes of IMG, BA and EM tags; numbers absent or unreadable are 0.
struct HtmlPictureAttributes {
  std::string source;
  int width = 0;
  int height = 0;
  int hspace = 0;
  int vspace = 0;
  int pos_x = 0;         // BA only
  int pos_y = 0;         // BA only
  bool stretch = false;  // BA only: STRETCH="TRUE"
};

struct HtmlTag {
  HtmlTagKind kind = HtmlTagKind::kUnknown;
  HtmlAlignment alignment = HtmlAlignment::kLeft;  // kParagraph
  std::string address;                             // kLinkStart
  HtmlFontChange font;                             // kFont
  HtmlPictureAttributes picture;                   // kImage, kBackground, kEmbed
};

// inside: the tag's text without the enclosing "<" and ">".
HtmlTag ParseHtmlTag(std::string_view inside);

// "#RRGGBB", or one of the sixteen standard colour names ("clRed", "clNavy", ...) in any case;
// anything else is black.
Rgb ParseHtmlColour(std::string_view value);

// SIZE 1..5 are 8, 10, 12, 14 and 16 points, any other number that many points (kept within
// kMinFontPoints..kMaxFontPoints); no leading digit gives nothing.
std::optional<int> ParseHtmlFontSize(std::string_view value);

}  // namespace kx::uikit
