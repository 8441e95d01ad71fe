/*
 * Reads one tag's inner text into an HtmlTag. The name's letters are upper-cased and matched to a
 * kind, and only the kinds that use attributes have them split into name/value pairs. Those pairs
 * become an alignment, a link address, a font change or picture attributes. ParseHtmlColour and
 * ParseHtmlFontSize serve the FONT reader and are also called on their own. Every number read from
 * markup passes through LeadingNumber with a cap, so no attribute value, however long, can
 * overflow an int.
 */
#include "uikit/html_tag.h"

#include <array>
#include <vector>

namespace kx::uikit {
namespace {

// ASCII only: bytes outside a–z, including those of multi-byte characters, pass unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string UpperCopy(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = Upper(c);
  return upper;
}

bool StartsWith(std::string_view upper, std::string_view prefix) {
  return upper.substr(0, prefix.size()) == prefix;
}

// The leading digits as a number, capped at limit; nullopt without a leading digit.
std::optional<int> LeadingNumber(std::string_view value, int limit) {
  // Reading stops at the first non-digit, and the cap is checked after every digit, so a long run
  // of digits returns limit before number can overflow. With limit 4096, "5000px" gives 4096 at
  // its fourth digit and "12abc" gives 12.
  if (value.empty() || !IsDigit(value.front())) return std::nullopt;
  int number = 0;
  for (const char c : value) {
    if (!IsDigit(c)) break;
    number = number * 10 + (c - '0');
    if (number >= limit) return limit;
  }
  return number;
}

// One NAME=VALUE pair; value_start is where the value begins in the tag, which ReadAddress uses to
// take the unquoted rest of the tag.
struct Attribute {
  std::string name;  // upper case
  std::string value;
  bool quoted = false;
  std::size_t value_start = 0;  // offset of the value (after an opening quote) in the tag
};

// Splits the tag from pos, just after the name, into attributes; values keep their case and a name
// without "=" gets an empty value. For SRC="a b.jpg" WIDTH=20 this yields SRC with the quoted
// value a b.jpg and WIDTH with 20.
std::vector<Attribute> ReadAttributes(std::string_view tag, std::size_t pos) {
  std::vector<Attribute> attributes;
  const std::size_t n = tag.size();
  while (pos < n) {
    while (pos < n && IsBlank(tag[pos])) ++pos;
    const std::size_t name_start = pos;
    while (pos < n && tag[pos] != '=' && !IsBlank(tag[pos])) ++pos;
    Attribute attribute;
    attribute.name = UpperCopy(tag.substr(name_start, pos - name_start));
    // Blanks may stand on both sides of "=", so look checks ahead without consuming them; when no
    // "=" follows, the next pass starts the next name there.
    std::size_t look = pos;
    while (look < n && IsBlank(tag[look])) ++look;
    if (look < n && tag[look] == '=') {
      pos = look + 1;
      while (pos < n && IsBlank(tag[pos])) ++pos;
      if (pos < n && tag[pos] == '"') {
        attribute.quoted = true;
        attribute.value_start = ++pos;
        const std::size_t close = tag.find('"', pos);
        // A quote that is never closed makes the value run to the end of the tag.
        const std::size_t end = close == std::string_view::npos ? n : close;
        attribute.value = std::string(tag.substr(pos, end - pos));
        pos = close == std::string_view::npos ? n : close + 1;
      } else {
        attribute.value_start = pos;
        while (pos < n && !IsBlank(tag[pos])) ++pos;
        attribute.value =
            std::string(tag.substr(attribute.value_start, pos - attribute.value_start));
      }
    }
    // Every pass takes at least one character: a name, or a lone "=" whose nameless value is
    // dropped.
    if (!attribute.name.empty()) attributes.push_back(std::move(attribute));
  }
  return attributes;
}

// The first attribute of a name wins; later duplicates are ignored.
const Attribute* Find(const std::vector<Attribute>& attributes, std::string_view name) {
  for (const Attribute& attribute : attributes) {
    if (attribute.name == name) return &attribute;
  }
  return nullptr;
}

// value_or turns a value with no leading digit, such as WIDTH=auto, into 0.
int Number(const std::vector<Attribute>& attributes, std::string_view name) {
  const Attribute* attribute = Find(attributes, name);
  if (attribute == nullptr) return 0;
  return LeadingNumber(attribute->value, kMaxPictureExtent).value_or(0);
}

HtmlPictureAttributes ReadPicture(const std::vector<Attribute>& attributes) {
  HtmlPictureAttributes picture;
  if (const Attribute* source = Find(attributes, "SRC")) picture.source = source->value;
  picture.width = Number(attributes, "WIDTH");
  picture.height = Number(attributes, "HEIGHT");
  picture.hspace = Number(attributes, "HSPACE");
  picture.vspace = Number(attributes, "VSPACE");
  picture.pos_x = Number(attributes, "POSX");
  picture.pos_y = Number(attributes, "POSY");
  if (const Attribute* stretch = Find(attributes, "STRETCH")) {
    // Compared upper-cased, so "true" and "True" also stretch; any other value leaves stretch
    // false.
    picture.stretch = UpperCopy(stretch->value) == "TRUE";
  }
  return picture;
}

HtmlAlignment ReadAlignment(const std::vector<Attribute>& attributes) {
  HtmlAlignment alignment = HtmlAlignment::kLeft;
  const Attribute* align = Find(attributes, "ALIGN");
  if (align == nullptr) return alignment;
  // Tested in this order; the last one found wins.
  const std::string value = UpperCopy(align->value);
  // These are substring tests, so a word inside a longer value counts. A value naming several,
  // such as "LEFTCENTER", ends as the last one tested (center), and a value naming none stays
  // left.
  if (value.find("RIGHT") != std::string::npos) alignment = HtmlAlignment::kRight;
  if (value.find("LEFT") != std::string::npos) alignment = HtmlAlignment::kLeft;
  if (value.find("CENTER") != std::string::npos) alignment = HtmlAlignment::kCenter;
  return alignment;
}

std::string ReadAddress(std::string_view tag, const std::vector<Attribute>& attributes) {
  const Attribute* href = Find(attributes, "HREF");
  if (href == nullptr) return {};
  if (href->quoted) return href->value;
  std::string_view rest = tag.substr(href->value_start);
  while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
  return std::string(rest);
}

HtmlFontChange ReadFont(const std::vector<Attribute>& attributes) {
  HtmlFontChange font;
  const Attribute* face = Find(attributes, "FACE");
  // FACE takes precedence; NAME is read only when FACE is absent.
  if (face == nullptr) face = Find(attributes, "NAME");
  if (face != nullptr) font.name = face->value;
  // A SIZE without a leading digit leaves points empty, so the current size stays. A present COLOR
  // always sets a colour, the default Rgb when it cannot be read.
  if (const Attribute* size = Find(attributes, "SIZE"))
    font.points = ParseHtmlFontSize(size->value);
  if (const Attribute* colour = Find(attributes, "COLOR"))
    font.colour = ParseHtmlColour(colour->value);
  return font;
}

// Only the first letter after "/" counts, so "/BODY" closes bold and "/FOO" ends a font just as
// "/FONT" does.
HtmlTagKind ClosingKind(char first) {
  switch (first) {
    case 'B':
      return HtmlTagKind::kBoldOff;
    case 'I':
      return HtmlTagKind::kItalicOff;
    case 'U':
      return HtmlTagKind::kUnderlineOff;
    case 'P':
      return HtmlTagKind::kParagraphEnd;
    case 'A':
      return HtmlTagKind::kLinkEnd;
    case 'F':
      return HtmlTagKind::kFontEnd;
    default:
      return HtmlTagKind::kUnknown;
  }
}

HtmlTagKind OpeningKind(std::string_view upper) {
  // The prefix tests run before the single-letter switch so that BR and BA are not taken as B.
  // They match on prefixes, so "BRX" still breaks the line and "EMBED" is an embed.
  if (StartsWith(upper, "BR")) return HtmlTagKind::kLineBreak;
  if (StartsWith(upper, "BA")) return HtmlTagKind::kBackground;
  if (StartsWith(upper, "IMG")) return HtmlTagKind::kImage;
  if (StartsWith(upper, "EM")) return HtmlTagKind::kEmbed;
  if (StartsWith(upper, "FONT")) return HtmlTagKind::kFont;
  // A single-letter kind needs the name to be exactly one letter: "BOLD" is unknown, while "B2"
  // counts as B because NameEnd stops at the digit. An empty name, as in "< B>", is unknown.
  if (upper.empty() || (upper.size() > 1 && IsLetter(upper[1]))) return HtmlTagKind::kUnknown;
  switch (upper.front()) {
    case 'B':
      return HtmlTagKind::kBoldOn;
    case 'I':
      return HtmlTagKind::kItalicOn;
    case 'U':
      return HtmlTagKind::kUnderlineOn;
    case 'P':
      return HtmlTagKind::kParagraph;
    case 'A':
      return HtmlTagKind::kLinkStart;
    default:
      return HtmlTagKind::kUnknown;
  }
}

// Length of the leading run of ASCII letters; 0 when the tag starts with a blank or a digit.
std::size_t NameEnd(std::string_view tag) {
  std::size_t end = 0;
  while (end < tag.size() && IsLetter(tag[end])) ++end;
  return end;
}

}  // namespace

HtmlTag ParseHtmlTag(std::string_view inside) {
  HtmlTag tag;
  if (!inside.empty() && inside.front() == '/') {
    // A lone "/" is unknown; closing tags carry no attributes.
    tag.kind = inside.size() > 1 ? ClosingKind(Upper(inside[1])) : HtmlTagKind::kUnknown;
    return tag;
  }
  const std::size_t name_end = NameEnd(inside);
  tag.kind = OpeningKind(UpperCopy(inside.substr(0, name_end)));
  // Attributes are parsed only for kinds that use them; all other kinds keep HtmlTag's defaults.
  switch (tag.kind) {
    case HtmlTagKind::kParagraph:
      tag.alignment = ReadAlignment(ReadAttributes(inside, name_end));
      break;
    case HtmlTagKind::kLinkStart:
      tag.address = ReadAddress(inside, ReadAttributes(inside, name_end));
      break;
    case HtmlTagKind::kFont:
      tag.font = ReadFont(ReadAttributes(inside, name_end));
      break;
    case HtmlTagKind::kImage:
    case HtmlTagKind::kBackground:
    case HtmlTagKind::kEmbed:
      tag.picture = ReadPicture(ReadAttributes(inside, name_end));
      break;
    default:
      break;
  }
  return tag;
}

Rgb ParseHtmlColour(std::string_view value) {
  auto hex = [](char c) -> int {
    if (IsDigit(c)) return c - '0';
    const char upper = Upper(c);
    return upper >= 'A' && upper <= 'F' ? upper - 'A' + 10 : -1;
  };
  // After a bad digit, later characters are still packed, but valid stays false. The value then
  // falls through to the name table, where a "#" value never matches, and the default Rgb is
  // returned. "#00ff80" packs as 0x00FF80.
  if (value.size() == 7 && value.front() == '#') {
    std::uint32_t packed = 0;
    bool valid = true;
    for (const char c : value.substr(1)) {
      const int digit = hex(c);
      valid = valid && digit >= 0;
      packed = packed << 4 | static_cast<std::uint32_t>(digit < 0 ? 0 : digit);
    }
    if (valid) return Rgb::FromPacked(packed);
  }
  struct Named {
    std::string_view name;
    std::uint32_t packed;
  };
  static constexpr std::array<Named, 16> kNames{{
      {"CLRED", 0xFF0000},
      {"CLBLACK", 0x000000},
      {"CLBLUE", 0x0000FF},
      {"CLGREEN", 0x008000},
      {"CLAQUA", 0x00FFFF},
      {"CLYELLOW", 0xFFFF00},
      {"CLFUCHSIA", 0xFF00FF},
      {"CLWHITE", 0xFFFFFF},
      {"CLLIME", 0x00FF00},
      {"CLSILVER", 0xC0C0C0},
      {"CLGRAY", 0x808080},
      {"CLOLIVE", 0x808000},
      {"CLNAVY", 0x000080},
      {"CLPURPLE", 0x800080},
      {"CLTEAL", 0x008080},
      {"CLMAROON", 0x800000},
  }};
  // Upper-casing the value lets "clNavy", "CLNAVY" and "clnavy" all match.
  const std::string upper = UpperCopy(value);
  for (const Named& named : kNames) {
    if (upper == named.name) return Rgb::FromPacked(named.packed);
  }
  return {};
}

std::optional<int> ParseHtmlFontSize(std::string_view value) {
  // LeadingNumber caps at kMaxFontPoints, so "300" gives 144. "3" maps through kSteps to 12, "0"
  // is raised to kMinFontPoints, "9pt" gives 9, and "big" gives nullopt.
  const std::optional<int> number = LeadingNumber(value, kMaxFontPoints);
  if (!number) return std::nullopt;
  static constexpr std::array<int, 5> kSteps{8, 10, 12, 14, 16};
  if (*number >= 1 && *number <= 5) return kSteps[static_cast<std::size_t>(*number - 1)];
  return *number < kMinFontPoints ? kMinFontPoints : *number;
}

std::string_view ToString(HtmlTagKind kind) {
  switch (kind) {
    case HtmlTagKind::kUnknown:
      return "unknown";
    case HtmlTagKind::kBoldOn:
      return "bold-on";
    case HtmlTagKind::kBoldOff:
      return "bold-off";
    case HtmlTagKind::kItalicOn:
      return "italic-on";
    case HtmlTagKind::kItalicOff:
      return "italic-off";
    case HtmlTagKind::kUnderlineOn:
      return "underline-on";
    case HtmlTagKind::kUnderlineOff:
      return "underline-off";
    case HtmlTagKind::kLineBreak:
      return "line-break";
    case HtmlTagKind::kParagraph:
      return "paragraph";
    case HtmlTagKind::kParagraphEnd:
      return "paragraph-end";
    case HtmlTagKind::kLinkStart:
      return "link-start";
    case HtmlTagKind::kLinkEnd:
      return "link-end";
    case HtmlTagKind::kFont:
      return "font";
    case HtmlTagKind::kFontEnd:
      return "font-end";
    case HtmlTagKind::kImage:
      return "image";
    case HtmlTagKind::kBackground:
      return "background";
    case HtmlTagKind::kEmbed:
      return "embed";
  }
  // Reached only for a value outside the enumerators, such as one made by a cast.
  return "?";
}

std::string_view ToString(HtmlAlignment alignment) {
  switch (alignment) {
    case HtmlAlignment::kLeft:
      return "left";
    case HtmlAlignment::kRight:
      return "right";
    case HtmlAlignment::kCenter:
      return "center";
  }
  return "?";
}

}  // namespace kx::uikit
