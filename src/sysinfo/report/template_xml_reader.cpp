/*
 * Reads a template into a TkxXMLElement tree in one pass. A Tokenizer produces tokens on demand,
 * and ReadElement pulls them recursively, one call per element. The tokenizer's state decides what
 * the next bytes mean: outside a tag everything except "<" is skipped, while inside a tag names,
 * "=", quoted strings and the closing marks become tokens. The first unexpected token ends reading
 * with a TemplateSyntaxError naming the token that was wanted.
 */
#include "sysinfo/report/template_xml_reader.h"

#include <optional>
#include <string>
#include <utility>

namespace kx::sysinfo {
namespace {

// kEnd marks both the end of the text (empty text) and a stray byte (text holding that byte).
enum class TokenKind {
  kEnd,
  kString,
  kOpenTag,      // "<"
  kCloseTag,     // ">"
  kOpenEndTag,   // "</"
  kCloseEndTag,  // "/>"
  kEqual,
  kTagName,
  kParamName,
};

const char* TokenName(TokenKind kind) {
  switch (kind) {
    case TokenKind::kEnd: return "End";
    case TokenKind::kString: return "String";
    case TokenKind::kOpenTag: return "OpenTag";
    case TokenKind::kCloseTag: return "CloseTag";
    case TokenKind::kOpenEndTag: return "OpenEndTag";
    case TokenKind::kCloseEndTag: return "CloseEndTag";
    case TokenKind::kEqual: return "Equal";
    case TokenKind::kTagName: return "TagName";
    case TokenKind::kParamName: return "ParamName";
  }
  return "Token";
}

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;
};

// Only ASCII letters, digits and '_' form names, so "xml:lang" splits into "xml" followed by a
// stray ':', which fails reading.
bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text) : text_(text) {}

  // The loop runs because skipped bytes, whitespace and comments consume input without producing a
  // token; the end of the text gives a default Token, which is kEnd.
  Token Next() {
    for (;;) {
      if (position_ >= text_.size()) return {};
      switch (state_) {
        case State::kOutside:
          if (const std::optional<Token> token = Outside()) return *token;
          break;
        case State::kComment:
          SkipComment();
          break;
        case State::kInTag:
        // After "=" the same rules apply as inside the tag.
        case State::kAfterEqual:
          if (const std::optional<Token> token = InTag()) return *token;
          break;
      }
    }
  }

 private:
  enum class State { kOutside, kInTag, kAfterEqual, kComment };

  bool At(std::string_view literal) const {
    return text_.substr(position_, literal.size()) == literal;
  }

  std::optional<Token> Outside() {
    if (text_[position_] != '<') {
      ++position_;  // text between tags
      return std::nullopt;
    }
    if (At("<!--")) {
      position_ += 4;
      state_ = State::kComment;
      return std::nullopt;
    }
    // Processing instructions and "<!" declarations are skipped up to their first '>'.
    if (At("<?") || At("<!")) {
      const std::size_t end = text_.find('>', position_);
      position_ = end == std::string_view::npos ? text_.size() : end + 1;
      return std::nullopt;
    }
    const bool end_tag = At("</");
    position_ += end_tag ? 2 : 1;
    state_ = State::kInTag;
    after_open_ = true;
    return Token{end_tag ? TokenKind::kOpenEndTag : TokenKind::kOpenTag, {}};
  }

  void SkipComment() {
    const std::size_t end = text_.find("-->", position_);
    // An unclosed comment swallows the rest of the text.
    position_ = end == std::string_view::npos ? text_.size() : end + 3;
    state_ = State::kOutside;
  }

  std::optional<Token> InTag() {
    const char c = text_[position_];
    if (IsWhite(c)) {
      ++position_;
      return std::nullopt;
    }
    // Only the first name after "<" or "</" is a tag name. "<a b='1'>" gives OpenTag, TagName "a",
    // ParamName "b", Equal, String "1", CloseTag.
    const bool name_follows_open = std::exchange(after_open_, false);
    if (c == '>' || At("/>")) {
      position_ += c == '>' ? 1 : 2;
      state_ = State::kOutside;
      return Token{c == '>' ? TokenKind::kCloseTag : TokenKind::kCloseEndTag, {}};
    }
    if (c == '=') {
      ++position_;
      state_ = State::kAfterEqual;
      return Token{TokenKind::kEqual, {}};
    }
    if (c == '"' || c == '\'') {
      std::string value;
      ++position_;
      for (;;) {
        // The message matches what Expected(kString) would throw.
        if (position_ >= text_.size()) throw TemplateSyntaxError("String      expected.");
        if (text_[position_] == c) {
          // A doubled quote is kept as both characters: the value "a""b" reads as a""b.
          if (position_ + 1 < text_.size() && text_[position_ + 1] == c) {
            value += std::string(2, c);
            position_ += 2;
            continue;
          }
          ++position_;
          break;
        }
        // A double quote inside single quotes is kept as its entity, so that the value can
        // be written back between double quotes.
        if (c == '\'' && text_[position_] == '"') {
          value += "&quot;";
          ++position_;
          continue;
        }
        value += text_[position_++];
      }
      state_ = State::kInTag;
      return Token{TokenKind::kString, std::move(value)};
    }
    if (IsNameStart(c)) {
      const std::size_t start = position_;
      while (position_ < text_.size() && IsNameChar(text_[position_])) ++position_;
      return Token{name_follows_open ? TokenKind::kTagName : TokenKind::kParamName,
                   std::string(text_.substr(start, position_ - start))};
    }
    // The byte is consumed, so a stray character ends reading with an Expected error on the next
    // check instead of repeating.
    ++position_;
    return Token{TokenKind::kEnd, std::string(1, c)};  // a byte no token starts with
  }

  std::string_view text_;
  std::size_t position_ = 0;
  State state_ = State::kOutside;
  bool after_open_ = false;
};

// Every name is padded to 11 characters, the length of "CloseEndTag": "OpenTag" gives "OpenTag
// expected.".
[[noreturn]] void Expected(TokenKind kind) {
  std::string name = TokenName(kind);
  name.resize(11, ' ');
  throw TemplateSyntaxError(name + " expected.");
}

Token Expect(Tokenizer& tokens, TokenKind kind) {
  Token token = tokens.Next();
  if (token.kind != kind) Expected(kind);
  return token;
}

// Reads the element whose "<" was just read: its name, attributes and children.
void ReadElement(Tokenizer& tokens, TkxXMLElement& element, std::size_t depth) {
  // The root has depth 0, so elements down to depth 16 are read and one level deeper throws, which
  // bounds the recursion.
  if (depth > kMaxTemplateDepth) throw TemplateSyntaxError("Template nested too deeply.");
  for (;;) {
    Token token = tokens.Next();
    // "/>" closes an element that has no children.
    if (token.kind == TokenKind::kCloseEndTag) return;
    if (token.kind == TokenKind::kCloseTag) break;
    // Anything other than an attribute name or the end of the tag is reported as a missing
    // CloseTag.
    if (token.kind != TokenKind::kParamName) Expected(TokenKind::kCloseTag);
    Expect(tokens, TokenKind::kEqual);
    element.AddAttribute(std::move(token.text), Expect(tokens, TokenKind::kString).text);
  }
  for (;;) {
    const Token token = tokens.Next();
    // The end tag's name is read but not compared with the element's name.
    if (token.kind == TokenKind::kOpenEndTag) {
      Expect(tokens, TokenKind::kTagName);
      Expect(tokens, TokenKind::kCloseTag);
      return;
    }
    // Only tags arrive here, since text between tags is skipped; reaching the end of the text
    // gives kEnd and "OpenEndTag expected.".
    if (token.kind != TokenKind::kOpenTag) Expected(TokenKind::kOpenEndTag);
    TkxXMLElement& child = element.AddChild(Expect(tokens, TokenKind::kTagName).text);
    ReadElement(tokens, child, depth + 1);
  }
}

}  // namespace

TkxXMLElement ReadTemplateTree(std::string_view text) {
  if (text.size() > kMaxTemplateTextSize) throw TemplateSyntaxError("Template too large.");
  Tokenizer tokens(text);
  // Leading whitespace, comments and declarations are skipped before the first "<". Anything after
  // the root's end is never read.
  if (tokens.Next().kind != TokenKind::kOpenTag) Expected(TokenKind::kOpenTag);
  TkxXMLElement root(Expect(tokens, TokenKind::kTagName).text, 0, 0);
  ReadElement(tokens, root, 0);
  return root;
}

}  // namespace kx::sysinfo
