/*
 * Checks the tag parser on its own. ParseHtmlTag takes the text between the angle brackets and
 * returns the tag kind plus whatever alignment, link address, font or picture attributes that kind
 * carries. ParseHtmlFontSize and ParseHtmlColour convert single attribute values. Kinds and
 * alignments are compared through ToString so that failures print readable names.
 */
#include "uikit/html_tag.h"

#include <gtest/gtest.h>

namespace kx::uikit {
namespace {

TEST(HtmlTag, NamesAreMatchedByTheirFirstLettersInAnyCase) {
  struct Case {
    const char* inside;
    HtmlTagKind kind;
  };
  // The name must begin at the first character, so a leading space or an empty name gives
  // kUnknown. Unrecognised names such as SCRIPT also come back as kUnknown rather than as errors.
  for (const Case& c : {
           Case{"B", HtmlTagKind::kBoldOn},
           {"b", HtmlTagKind::kBoldOn},
           {"/b", HtmlTagKind::kBoldOff},
           {"/Bold", HtmlTagKind::kBoldOff},
           {"I", HtmlTagKind::kItalicOn},
           {"/I", HtmlTagKind::kItalicOff},
           {"u", HtmlTagKind::kUnderlineOn},
           {"/U", HtmlTagKind::kUnderlineOff},
           {"BR", HtmlTagKind::kLineBreak},
           {"br/", HtmlTagKind::kLineBreak},
           {"BReak now", HtmlTagKind::kLineBreak},
           {"P ALIGN=\"right\"", HtmlTagKind::kParagraph},
           {"/p", HtmlTagKind::kParagraphEnd},
           {"A HREF=\"x\"", HtmlTagKind::kLinkStart},
           {"/a", HtmlTagKind::kLinkEnd},
           {"FONT COLOR=\"#000000\"", HtmlTagKind::kFont},
           {"font", HtmlTagKind::kFont},
           {"/F", HtmlTagKind::kFontEnd},
           {"/FONT", HtmlTagKind::kFontEnd},
           {"IMG SRC=\"a.jpg\"", HtmlTagKind::kImage},
           {"BACKGROUND SRC=\"a.jpg\"", HtmlTagKind::kBackground},
           {"ba", HtmlTagKind::kBackground},
           {"EMBED SRC=\"m.swf\"", HtmlTagKind::kEmbed},
           // Single-letter names must stand alone.
           {"BODY", HtmlTagKind::kUnknown},
           {"ABBR", HtmlTagKind::kUnknown},
           {"IFRAME", HtmlTagKind::kUnknown},
           {"SCRIPT", HtmlTagKind::kUnknown},
           {"", HtmlTagKind::kUnknown},
           {"/", HtmlTagKind::kUnknown},
           {"/X", HtmlTagKind::kUnknown},
           {" B", HtmlTagKind::kUnknown},
       }) {
    EXPECT_EQ(ToString(ParseHtmlTag(c.inside).kind), ToString(c.kind)) << c.inside;
  }
}

TEST(HtmlTag, ParagraphAlignmentTakesTheLastOfRightLeftCenterFound) {
  struct Case {
    const char* inside;
    HtmlAlignment alignment;
  };
  // The value is checked for right, then left, then center, and a later match wins. So "rightleft"
  // gives left and "center-right" gives center, while a value with none of the words keeps the
  // left default.
  for (const Case& c : {
           Case{"P", HtmlAlignment::kLeft},
           {"P ALIGN=\"right\"", HtmlAlignment::kRight},
           {"p align=\"Center\"", HtmlAlignment::kCenter},
           {"P ALIGN=\"left\"", HtmlAlignment::kLeft},
           {"P ALIGN=\"rightleft\"", HtmlAlignment::kLeft},
           {"P ALIGN=\"center-right\"", HtmlAlignment::kCenter},
           {"P ALIGN=\"middle\"", HtmlAlignment::kLeft},
           {"P ALIGN=right", HtmlAlignment::kRight},
           {"P ALIGN=\"right", HtmlAlignment::kRight},  // unclosed quote runs to the end
       }) {
    EXPECT_EQ(ToString(ParseHtmlTag(c.inside).alignment), ToString(c.alignment)) << c.inside;
  }
}

TEST(HtmlTag, LinkAddressIsTheQuotedValueOrTheRestOfTheTag) {
  struct Case {
    const char* inside;
    const char* address;
  };
  for (const Case& c : {
           // A quoted value ends at its closing quote, so later attributes are not included.
           // Unquoted, the address takes everything after the equals sign, spaces included. A
           // missing or empty HREF leaves the address empty.
           Case{"A HREF=\"http://a.example/x y\" TARGET=\"_blank\"", "http://a.example/x y"},
           {"a href=http://a.example/?q=1 b", "http://a.example/?q=1 b"},
           {"A HREF = \"mailto:x@y\"", "mailto:x@y"},
           {"A HREF=", ""},
           {"A", ""},
           {"A NAME=\"n\"", ""},
       }) {
    EXPECT_EQ(ParseHtmlTag(c.inside).address, c.address) << c.inside;
  }
}

TEST(HtmlTag, FontTakesFaceOrNameSizeAndColour) {
  // SIZE 4 is a step, not a point size, and maps to 14.
  const HtmlTag tag = ParseHtmlTag("FONT FACE=\"Arial\" SIZE=\"4\" COLOR=\"#FF0000\"");
  EXPECT_EQ(tag.font.name, "Arial");
  EXPECT_EQ(tag.font.points, 14);
  EXPECT_EQ(tag.font.colour, (Rgb{255, 0, 0}));

  const HtmlTag by_name = ParseHtmlTag("font name=\"Verdana\"");
  EXPECT_EQ(by_name.font.name, "Verdana");
  // Attributes that are not given stay unset rather than taking a default.
  EXPECT_FALSE(by_name.font.points);
  EXPECT_FALSE(by_name.font.colour);
}

TEST(HtmlTag, FontSizesMapStepsAndCapPoints) {
  struct Case {
    const char* value;
    std::optional<int> points;
  };
  for (const Case& c : {
           // Steps 1 to 5 map to 8 through 16 points in steps of 2, and larger numbers are taken
           // as points. 0 is raised to 1 and anything too large is capped at kMaxFontPoints.
           // Leading digits count even before a unit, but a sign or a value with no digits gives
           // no size.
           Case{"1", 8},
           {"2", 10},
           {"3", 12},
           {"4", 14},
           {"5", 16},
           {"6", 6},
           {"11", 11},
           {"0", 1},
           {"9999999999999", kMaxFontPoints},
           {"", std::nullopt},
           {"+2", std::nullopt},
           {"big", std::nullopt},
           {"12pt", 12},
       }) {
    EXPECT_EQ(ParseHtmlFontSize(c.value), c.points) << c.value;
  }
}

TEST(HtmlTag, ColoursAreHexTriplesOrStandardNamesElseBlack) {
  struct Case {
    const char* value;
    Rgb colour;
  };
  for (const Case& c : {
           // A colour is a hash followed by exactly six hex digits in either case, or a cl name in
           // any case. A name without the prefix, a short, long or non-hex value, and an empty
           // string all give black.
           Case{"#FF0000", {255, 0, 0}},
           {"#00ff7f", {0, 255, 127}},
           {"clNavy", {0, 0, 128}},
           {"CLNAVY", {0, 0, 128}},
           {"clRed", {255, 0, 0}},
           {"clGreen", {0, 128, 0}},
           {"clSilver", {192, 192, 192}},
           {"clWhite", {255, 255, 255}},
           {"navy", {0, 0, 0}},
           {"#FF00", {0, 0, 0}},
           {"#GG0000", {0, 0, 0}},
           {"#FF00000", {0, 0, 0}},
           {"", {0, 0, 0}},
       }) {
    EXPECT_EQ(ParseHtmlColour(c.value), c.colour) << c.value;
  }
}

TEST(HtmlTag, PictureAttributesAreCappedNumbers) {
  const HtmlTag image =
      ParseHtmlTag("IMG SRC=\"http://h/p.jpg\" WIDTH=\"40\" HEIGHT=20 HSPACE=\"3\" VSPACE=\"x\"");
  EXPECT_EQ(image.picture.source, "http://h/p.jpg");
  EXPECT_EQ(image.picture.width, 40);
  EXPECT_EQ(image.picture.height, 20);
  EXPECT_EQ(image.picture.hspace, 3);
  EXPECT_EQ(image.picture.vspace, 0);

  const HtmlTag background = ParseHtmlTag(
      "BA SRC=\"http://h/b.jpg\" POSX=\"5\" POSY=\"99999999999\" STRETCH=\"true\" WIDTH=\"-4\"");
  EXPECT_EQ(background.picture.pos_x, 5);
  EXPECT_EQ(background.picture.pos_y, kMaxPictureExtent);
  EXPECT_TRUE(background.picture.stretch);
  EXPECT_EQ(background.picture.width, 0);
}

}  // namespace
}  // namespace kx::uikit
