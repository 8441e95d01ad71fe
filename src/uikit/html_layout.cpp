/*
 * Lays out the HTML label's markup as positioned text runs, pictures, link rectangles, plain text
 * and an overall size. LayOutHtml cuts the markup to its byte limit and handles source line
 * breaks, then a single-use Layouter walks it once. Tags change the shared style, link, font stack
 * and alignment state, text chunks are measured and gathered as pieces of the current line, and
 * PlaceLine turns each finished line into rectangles stacked below the previous one. Pictures that
 * are not loaded are listed as missing instead of drawn.
 */
#include "uikit/html_layout.h"

#include <algorithm>
#include <utility>

#include "uikit/html_tag.h"
#include "uikit/link_policy.h"

namespace kx::uikit {
namespace {

// Cuts at most limit bytes without splitting a UTF-8 character.
std::string_view CutToLimit(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string PrepareMarkup(std::string_view markup, bool breaks_to_br) {
  markup = CutToLimit(markup, kMaxHtmlMarkupBytes);
  std::string text;
  text.reserve(markup.size());
  for (std::size_t i = 0; i < markup.size(); ++i) {
    const char c = markup[i];
    if (c != '\r' && c != '\n') {
      text += c;
      continue;
    }
    if (!breaks_to_br) continue;
    // Taking a CR LF pair in one step makes it a single <BR> rather than two.
    if (c == '\r' && i + 1 < markup.size() && markup[i + 1] == '\n') ++i;
    text += "<BR>";
  }
  return text;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

int ClampExtent(int value) { return std::clamp(value, 0, kMaxPictureExtent); }

struct Style {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::string font_name;
  int points = 0;
  Rgb colour;
};

struct FontFrame {
  std::string name;
  int points = 0;
  Rgb colour;
};

struct OpenLink {
  std::string address;
  Style before;  // what </A> restores
};

// One thing on the line being built: a text chunk or a loaded inline picture.
struct Piece {
  bool picture = false;
  std::string text;  // chunk text, or the picture's source
  TextFont font;
  Rgb colour;
  TextExtent extent;
  int hspace = 0;
  int vspace = 0;
};

struct LinkSegment {
  std::size_t first = 0;  // pieces [first, end) of the current line
  std::size_t end = 0;
  std::string address;
};

// Holds all layout state for one pass; Run moves the result out, so each object runs only once.
class Layouter {
 public:
  Layouter(std::string text, const HtmlLabelSettings& settings, int label_width, int label_height,
           const TextMetrics& metrics, const LoadedPictures& pictures)
      : text_(std::move(text)),
        settings_(settings),
        label_width_(label_width),
        label_height_(label_height),
        metrics_(metrics),
        pictures_(pictures) {
    style_.font_name = settings.Font.name;
    style_.points = settings.Font.points;
    style_.colour = settings.FontColor;
  }

  HtmlLayout Run() {
    while (pos_ < text_.size()) LayOutLine();
    return std::move(result_);
  }

 private:
  TextFont CurrentFont() const {
    return {style_.font_name, style_.points, style_.bold, style_.italic, style_.underline};
  }

  void LayOutLine() {
    pieces_.clear();
    segments_.clear();
    link_first_piece_ = 0;
    // Measuring "yP" gives a line its height even with no text, so a bare <BR> still moves down by
    // one line.
    int line_height = metrics_.Measure("yP", CurrentFont()).height;
    int line_width = 1;
    bool has_chunk = false;
    bool text_ends_with_blank = false;
    bool ended_early = false;
    while (pos_ < text_.size()) {
      if (text_[pos_] == '<') {
        if (InterpretNextTag()) {
          ended_early = true;
          break;
        }
        continue;
      }
      const std::string_view chunk = NextChunk();
      const TextFont font = CurrentFont();
      const TextExtent extent = metrics_.Measure(chunk, font);
      // A chunk stays on the line when wrapping is off, when it is the line's first chunk, when it
      // fits, when it alone is as wide as the label, or when the chunk before it did not end in a
      // blank, so a word split by a tag stays whole. Example: label 100, line width 61 after
      // "Hello ", and a 50-wide "world" gives 111, so the line ends there.
      const bool fits = !settings_.WordWrap() || !has_chunk ||
                        line_width + extent.width < label_width_ || extent.width >= label_width_ ||
                        !text_ends_with_blank;
      if (!fits) {
        ended_early = true;
        break;
      }
      pieces_.push_back({false, std::string(chunk), font, style_.colour, extent, 0, 0});
      line_width += extent.width;
      line_height = std::max(line_height, extent.height);
      has_chunk = true;
      // chunk is never empty here: pos_ is not on '<', and the wrap cut keeps at least one byte.
      text_ends_with_blank = chunk.back() == ' ';
      pos_ += chunk.size();
    }
    PlaceLine(line_width, line_height, ended_early);
  }

  std::string_view NextChunk() const {
    const std::string_view rest = std::string_view(text_).substr(pos_);
    // Without wrapping, a chunk runs to the next tag; with wrapping, it runs up to and including
    // the first blank, so the blank stays with its word.
    std::size_t end = std::min(rest.find('<'), rest.size());
    if (settings_.WordWrap()) {
      const std::size_t blank = rest.substr(0, end).find(' ');
      if (blank != std::string_view::npos) end = blank + 1;
    }
    return rest.substr(0, end);
  }

  // Reads and applies the tag at pos_; true when it ends the line.
  bool InterpretNextTag() {
    const std::size_t close = text_.find('>', pos_);
    // A tag with no closing '>' ends the input: the rest of the text is neither shown nor parsed.
    if (close == std::string::npos) {
      pos_ = text_.size();
      return false;
    }
    const HtmlTag tag = ParseHtmlTag(std::string_view(text_).substr(pos_ + 1, close - pos_ - 1));
    pos_ = close + 1;
    switch (tag.kind) {
      case HtmlTagKind::kBoldOn:
      case HtmlTagKind::kBoldOff:
        style_.bold = tag.kind == HtmlTagKind::kBoldOn;
        return false;
      case HtmlTagKind::kItalicOn:
      case HtmlTagKind::kItalicOff:
        style_.italic = tag.kind == HtmlTagKind::kItalicOn;
        return false;
      case HtmlTagKind::kUnderlineOn:
      case HtmlTagKind::kUnderlineOff:
        style_.underline = tag.kind == HtmlTagKind::kUnderlineOn;
        return false;
      case HtmlTagKind::kLineBreak:
        return true;
      case HtmlTagKind::kParagraph:
        alignment_ = tag.alignment;
        return false;
      case HtmlTagKind::kParagraphEnd:
        // The paragraph end closes the line; that line still uses its alignment, which is reset to
        // left only after the line is placed.
        left_from_next_line_ = true;
        return true;
      case HtmlTagKind::kLinkStart:
        // A new link first closes any open one, so links never nest; the saved style is what </A>
        // restores.
        CloseLink();
        link_ = OpenLink{tag.address, style_};
        link_first_piece_ = pieces_.size();
        style_.underline = true;
        style_.colour = settings_.AnchorColor;
        return false;
      case HtmlTagKind::kLinkEnd:
        CloseLink();
        return false;
      case HtmlTagKind::kFont:
        PushFont(tag.font);
        return false;
      case HtmlTagKind::kFontEnd:
        PopFont();
        return false;
      case HtmlTagKind::kImage:
        AddPicture(tag.picture);
        return false;
      case HtmlTagKind::kBackground:
        SetBackground(tag.picture);
        return false;
      case HtmlTagKind::kEmbed:
      case HtmlTagKind::kUnknown:
        return false;
    }
    return false;
  }

  void CloseLink() {
    if (!link_) return;
    segments_.push_back({link_first_piece_, pieces_.size(), link_->address});
    style_ = link_->before;
    link_.reset();
  }

  void PushFont(const HtmlFontChange& change) {
    // Past kMaxFontNesting, a FONT tag is only counted, so its closing tag is consumed by PopFont
    // without popping a saved frame.
    if (fonts_.size() >= kMaxFontNesting) {
      ++ignored_fonts_;
      return;
    }
    fonts_.push_back({style_.font_name, style_.points, style_.colour});
    if (change.name) style_.font_name = *change.name;
    if (change.points) style_.points = *change.points;
    if (change.colour) style_.colour = *change.colour;
  }

  void PopFont() {
    if (ignored_fonts_ > 0) {
      --ignored_fonts_;
      return;
    }
    if (fonts_.empty()) return;
    style_.font_name = std::move(fonts_.back().name);
    style_.points = fonts_.back().points;
    style_.colour = fonts_.back().colour;
    fonts_.pop_back();
  }

  // The loaded size of a picture, or nothing after noting it as missing.
  std::optional<TextExtent> Loaded(HtmlPictureRequest request) {
    // The lookup uses the source and the requested size together; a request already listed as
    // missing is not listed again.
    const std::optional<TextExtent> size = pictures_.Find(request);
    if (size) return TextExtent{ClampExtent(size->width), ClampExtent(size->height)};
    auto& missing = result_.missing_pictures;
    if (std::find(missing.begin(), missing.end(), request) == missing.end()) {
      missing.push_back(std::move(request));
    }
    return std::nullopt;
  }

  void AddPicture(const HtmlPictureAttributes& picture) {
    // Inline pictures are taken only for .jpg or .jpeg sources that IsLoadablePicture accepts; any
    // other picture leaves no piece.
    const bool jpeg = EndsWith(picture.source, ".jpg") || EndsWith(picture.source, ".jpeg");
    if (!jpeg || !IsLoadablePicture(picture.source)) return;
    const std::optional<TextExtent> size = Loaded({picture.source, picture.width, picture.height});
    if (!size) return;
    pieces_.push_back({true, picture.source, {}, {}, *size, picture.hspace, picture.vspace});
  }

  void SetBackground(const HtmlPictureAttributes& picture) {
    if (!IsLoadablePicture(picture.source)) return;
    // A stretched background is requested at the room from its position to the label's far edges:
    // at pos_x 20 in a label 200 wide, the width is 180.
    const int width = picture.stretch ? ClampExtent(label_width_ - picture.pos_x) : picture.width;
    const int height =
        picture.stretch ? ClampExtent(label_height_ - picture.pos_y) : picture.height;
    const std::optional<TextExtent> size = Loaded({picture.source, width, height});
    if (!size) return;
    result_.background = HtmlPictureBox{
        picture.source,
        {picture.pos_x, picture.pos_y, picture.pos_x + size->width, picture.pos_y + size->height}};
  }

  // Left alignment leaves a 1-pixel margin. For a 200-wide label and an 81-wide line, right
  // alignment gives 119 and center gives 100 - 40 = 60; a line wider than the label starts at 0.
  int LeftEdge(int line_width) const {
    int left = 1;
    if (alignment_ == HtmlAlignment::kRight) left = label_width_ - line_width;
    if (alignment_ == HtmlAlignment::kCenter) left = label_width_ / 2 - line_width / 2;
    return std::max(left, 0);
  }

  void PlaceLine(int line_width, int line_height, bool ended_early) {
    const bool first_line = result_.LineCount == 0;
    for (const Piece& piece : pieces_) {
      if (!piece.picture) continue;
      const int above = first_line ? 0 : piece.vspace;
      line_height = std::max(line_height, above + piece.extent.height + piece.vspace);
    }
    const int top = result_.height;
    const int bottom = top + line_height;
    std::vector<int> lefts(pieces_.size());
    int x = LeftEdge(line_width);
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
      Piece& piece = pieces_[i];
      if (piece.picture) {
        // hspace goes before a picture except at the start of the line, and always after it.
        if (i > 0) x += piece.hspace;
        lefts[i] = x;
        const int picture_bottom = bottom - piece.vspace;
        result_.pictures.push_back(
            {piece.text,
             {x, picture_bottom - piece.extent.height, x + piece.extent.width, picture_bottom}});
        x += piece.extent.width + piece.hspace;
        continue;
      }
      lefts[i] = x;
      result_.PlainText += piece.text;
      result_.runs.push_back({piece.text,
                              piece.font,
                              piece.colour,
                              {x, bottom - piece.extent.height, x + piece.extent.width, bottom}});
      x += piece.extent.width;
    }
    // The open link's part of this line also becomes a segment; on the next line it restarts at
    // piece 0, because link_first_piece_ is reset there.
    if (link_) segments_.push_back({link_first_piece_, pieces_.size(), link_->address});
    for (const LinkSegment& segment : segments_) {
      if (segment.first >= segment.end) continue;
      THTMLAnchor anchor{{lefts[segment.first], top, 0, bottom}, segment.address, {}};
      const Piece& last = pieces_[segment.end - 1];
      // The anchor spans from its first piece's left edge to its last piece's right edge over the
      // full line height; its text joins only the text pieces.
      anchor.rect.right = lefts[segment.end - 1] + last.extent.width;
      for (std::size_t i = segment.first; i < segment.end; ++i) {
        if (!pieces_[i].picture) anchor.text += pieces_[i].text;
      }
      result_.anchors.push_back(std::move(anchor));
    }
    // Only a line ended by a tag or by wrapping adds a line break to the plain text; the last line
    // before the input ends adds none.
    if (ended_early) result_.PlainText += "\r\n";
    result_.width = std::max(result_.width, x);
    result_.height = bottom;
    ++result_.LineCount;
    if (left_from_next_line_) alignment_ = HtmlAlignment::kLeft;
    left_from_next_line_ = false;
  }

  const std::string text_;
  const HtmlLabelSettings& settings_;
  const int label_width_;
  const int label_height_;
  const TextMetrics& metrics_;
  const LoadedPictures& pictures_;

  std::size_t pos_ = 0;
  Style style_;
  HtmlAlignment alignment_ = HtmlAlignment::kLeft;
  bool left_from_next_line_ = false;
  std::vector<FontFrame> fonts_;
  std::size_t ignored_fonts_ = 0;
  std::optional<OpenLink> link_;
  std::size_t link_first_piece_ = 0;
  std::vector<Piece> pieces_;
  std::vector<LinkSegment> segments_;
  HtmlLayout result_;
};

}  // namespace

// Where anchors overlap, the earliest one added wins; nullptr means no anchor holds the point.
const THTMLAnchor* HtmlLayout::AnchorAt(int x, int y) const {
  for (const THTMLAnchor& anchor : anchors) {
    if (anchor.rect.Contains(x, y)) return &anchor;
  }
  return nullptr;
}

HtmlLayout LayOutHtml(std::string_view markup, const HtmlLabelSettings& settings, int label_width,
                      int label_height, const TextMetrics& metrics,
                      const LoadedPictures& pictures) {
  return Layouter(PrepareMarkup(markup, settings.ReplaceLineBreaksWithBR), settings, label_width,
                  label_height, metrics, pictures)
      .Run();
}

}  // namespace kx::uikit
