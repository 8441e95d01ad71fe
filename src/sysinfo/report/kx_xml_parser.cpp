/*
 * Parse resets the state and calls ReadDocument, which pulls tokens from NextToken and turns tags,
 * processing instructions and text into handler calls. ReadChar, PeekChar, TestLiteral, ReadUntil
 * and ReadEnclosed share one Cursor over text_ and are the only code that reads the text. ReadTag
 * leaves a tag's name, form and attributes in members, and ProcessTag then checks them against the
 * open-element stack. Every problem is thrown by Fail as an ESAXParseException, and Parse catches
 * it, so reading ends at the first error.
 */
#include "sysinfo/report/kx_xml_parser.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "foundation/utf8.h"

namespace kx::sysinfo {
namespace {

constexpr std::string_view kWhite = " \t\r\n";

bool IsWhite(char c) { return kWhite.find(c) != std::string_view::npos; }

struct Entity {
  std::string_view name;
  char character;
};
constexpr std::array<Entity, 5> kEntities = {{
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}}};

// The code point of a decimal character reference's digits, or nothing when they do not name a
// character (empty, not decimal, zero, a surrogate or beyond Unicode).
std::optional<char32_t> DecimalCharacter(std::string_view digits) {
  // Seven digits are enough for 1114111 (0x10FFFF), and 9999999 still fits in 32 bits, so the
  // accumulation below cannot overflow.
  if (digits.empty() || digits.size() > 7) return std::nullopt;
  std::uint32_t code = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    code = code * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return static_cast<char32_t>(code);
}

// Why the words of a tag could not be split.
enum class TagSplitError { kNone, kUnclosedQuote, kUnquotedValue };

// Splits a tag's text into words: white space separates words, "=" is skipped, a quoted word
// runs to the same quote and keeps its quotes. The word after "=" must be quoted.
TagSplitError SplitTagWords(std::string_view text, std::vector<std::string>& words) {
  // after_equal is set by "=" and cleared by a quoted word. So in x=1 the word 1 is refused, while
  // x "1" without "=" is accepted; `a x="1" y='2'` splits into a, x, "1", y, '2'.
  bool after_equal = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (IsWhite(c)) {
      ++i;
    } else if (c == '=') {
      after_equal = true;
      ++i;
    } else if (c == '"' || c == '\'') {
      const std::size_t close = text.find(c, i + 1);
      if (close == std::string_view::npos) return TagSplitError::kUnclosedQuote;
      words.emplace_back(text.substr(i, close + 1 - i));
      after_equal = false;
      i = close + 1;
    } else {
      if (after_equal) return TagSplitError::kUnquotedValue;
      std::size_t end = i;
      while (end < text.size() && !IsWhite(text[end]) && text[end] != '=') ++end;
      words.emplace_back(text.substr(i, end - i));
      i = end;
    }
  }
  return TagSplitError::kNone;
}

std::string WithoutOuterQuotes(const std::string& word) {
  // Only a matching pair of quotes is stripped. A lone quote, or ends that differ such as "a', is
  // returned unchanged.
  if (word.size() >= 2 && (word.front() == '"' || word.front() == '\'') &&
      word.back() == word.front()) {
    return word.substr(1, word.size() - 2);
  }
  return word;
}

}  // namespace

const char* ToString(ParseResult result) {
  switch (result) {
    case ParseResult::kOk: return "ok";
    case ParseResult::kSyntaxError: return "syntax error";
    case ParseResult::kEmptyText: return "empty text";
    case ParseResult::kHandlerFailure: return "handler failure";
  }
  return "unknown";
}

// A null pointer binds the reference to the matching default handler, which is declared before the
// references. Copying is deleted because a copy's references would still point into the original's
// default handlers.
TkxXMLParser::TkxXMLParser(TkxXMLContentHandler* content, TkxXMLErrorHandler* errors)
    : content_(content != nullptr ? *content : default_content_),
      errors_(errors != nullptr ? *errors : default_errors_) {}

ParseResult TkxXMLParser::Parse(std::string_view text) {
  cursor_ = Cursor{};
  open_elements_.clear();
  element_count_ = 0;
  if (text.empty()) {
    // This happens before text_ is set, so no content handler operation runs, not even
    // StartDocument.
    errors_.Warning(*this, "#4");
    return ParseResult::kEmptyText;
  }
  text_ = text;
  try {
    if (text.size() > kMaxXmlTextSize) {
      Fail("Document larger than " + std::to_string(kMaxXmlTextSize) + " bytes");
    }
    ReadDocument();
    text_ = {};
    return ParseResult::kOk;
  } catch (const ESAXParseException& error) {
    text_ = {};
    errors_.FatalError(*this, error);
    return ParseResult::kSyntaxError;
  } catch (const std::exception& error) {
    text_ = {};
    errors_.Warning(*this, std::string("#6 ") + error.what());
    return ParseResult::kHandlerFailure;
  }
}

void TkxXMLParser::ReadDocument() {
  content_.StartDocument(*this);
  for (;;) {
    const Token token = NextToken();
    if (token == Token::kEnd) break;
    if (token == Token::kTag) {
      ProcessTag();
    } else if (token == Token::kProcessingInstruction) {
      content_.ProcessingInstruction(*this, target_, token_);
    } else if (token == Token::kCharacters) {
      content_.Characters(*this, token_);
    }
  }
  if (!open_elements_.empty()) {
    // Names are listed innermost first: "<a><b>" fails with "Missing closing tag(s) - b, a", and
    // EndDocument is never called.
    std::string names;
    for (auto it = open_elements_.rbegin(); it != open_elements_.rend(); ++it) {
      if (!names.empty()) names += ", ";
      names += it->Name();
    }
    Fail("Missing closing tag(s) - " + names);
  }
  content_.EndDocument(*this);
}

void TkxXMLParser::ReadChar() {
  // At the end of the text, current becomes '\0'. This is the only way NextToken sees a NUL,
  // because a NUL byte inside the text is turned into a blank below.
  if (cursor_.position >= text_.size()) {
    cursor_.current = '\0';
    return;
  }
  const char c = text_[cursor_.position++];
  // column counts the bytes read on the current line. After "ab" it is 2; a line feed resets it to
  // 0 and advances line.
  if (c == '\n') {
    ++cursor_.line;
    cursor_.column = 0;
  } else {
    ++cursor_.column;
  }
  cursor_.current = c == '\0' ? ' ' : c;
}

char TkxXMLParser::PeekChar() {
  const Cursor saved = cursor_;
  ReadChar();
  const char c = cursor_.current;
  cursor_ = saved;
  return c;
}

bool TkxXMLParser::TestLiteral(std::string_view literal) {
  // On a match the literal stays consumed. On any mismatch, including reaching the end of the
  // text, the cursor goes back to where it was.
  const Cursor saved = cursor_;
  for (const char expected : literal) {
    ReadChar();
    if (cursor_.current != expected) {
      cursor_ = saved;
      return false;
    }
  }
  return true;
}

bool TkxXMLParser::ReadUntil(std::string_view stops, std::string_view what, std::string& out) {
  // Takes whole runs of ordinary bytes at once; a report of a megabyte is mostly such runs.
  for (;;) {
    std::size_t end = cursor_.position;
    while (end < text_.size() && text_[end] != '\0' &&
           stops.find(text_[end]) == std::string_view::npos) {
      ++end;
    }
    const std::string_view run = text_.substr(cursor_.position, end - cursor_.position);
    if (!run.empty()) {
      out += run;
      // Line and column advance as ReadChar would have moved them. For the run "ab\ncd", line
      // grows by 1 and column becomes 5 - 2 - 1 = 2.
      const std::size_t last_line_feed = run.rfind('\n');
      if (last_line_feed == std::string_view::npos) {
        cursor_.column += static_cast<std::int32_t>(run.size());
      } else {
        cursor_.line += static_cast<std::int32_t>(std::count(run.begin(), run.end(), '\n'));
        cursor_.column = static_cast<std::int32_t>(run.size() - last_line_feed - 1);
      }
      cursor_.position = end;
      // The stop byte itself is left unread for the caller.
      cursor_.current = run.back();
    }
    if (end == text_.size()) {
      if (!what.empty()) {
        Fail("#1 End of file encountered in " + std::string(what) + " --> " + out);
      }
      return false;
    }
    if (text_[end] != '\0') return true;
    // A NUL byte reads as a blank, which may itself be a stop.
    if (stops.find(' ') != std::string_view::npos) return true;
    ReadChar();
    out += cursor_.current;
  }
}

void TkxXMLParser::ReadEnclosed(char first_of_end, std::string_view end, std::string_view what,
                                std::string& out) {
  const char stops[] = {first_of_end, '\0'};
  for (;;) {
    // Every caller passes a non-empty what, so ReadUntil throws at the end of the text and this
    // loop cannot run forever. For a comment "a-b-->", the first '-' fails TestLiteral at 'b' and
    // is appended, and the second '-' matches, leaving token_ "a-b".
    ReadUntil(std::string_view(stops, 1), what, out);
    if (TestLiteral(end)) return;
    ReadChar();
    out += cursor_.current;
  }
}

TkxXMLParser::Token TkxXMLParser::NextToken() {
  token_.clear();
  tag_attributes_.clear();
  ReadChar();
  switch (cursor_.current) {
    case '\0':
      return Token::kEnd;
    case '<':
      if (TestLiteral("!--")) {
        ReadEnclosed('-', "-->", "comment", token_);
        return Token::kComment;
      }
      if (TestLiteral("![CDATA[")) {
        ReadEnclosed(']', "]]>", "character data", token_);
        return Token::kCharacterData;
      }
      if (TestLiteral("!DOCTYPE")) {
        // The empty what makes ReadUntil return false at the end of the text instead of throwing,
        // so this message can name the DTD.
        if (!ReadUntil("[>", "", token_)) Fail("#4 End of file encountered in DTD");
        // The declaration ends at its ">"; an internal subset after "[" is read as ordinary
        // text, so nothing it declares takes effect.
        ReadChar();
        return Token::kDocumentType;
      }
      if (TestLiteral("?")) {
        target_.clear();
        // The target ends at white space or '?'. For <?xml version="1.0"?>, the target is xml and
        // the data is version="1.0" once the blanks between them are skipped.
        ReadUntil(" \t\r\n?", "processing instruction", target_);
        while (IsWhite(PeekChar())) ReadChar();
        ReadEnclosed('?', "?>", "processing instruction", token_);
        return Token::kProcessingInstruction;
      }
      ReadTag();
      return Token::kTag;
    case '&':
      // The name after '&' goes into token_ and the ';' is consumed. ReadDocument ignores this
      // token, so the reference disappears from the text.
      ReadUntil(";", "entity reference", token_);
      ReadChar();
      return Token::kEntityReference;
    default:
      token_ += cursor_.current;
      ReadUntil("<&", "", token_);
      return Token::kCharacters;
  }
}

void TkxXMLParser::ReadTag() {
  // The '>' is consumed after the tag's text, so the cursor sits just past it; this is the
  // position later recorded for the element.
  ReadUntil(">", "tag", token_);
  ReadChar();

  std::vector<std::string> words;
  if (SplitTagWords(token_, words) != TagSplitError::kNone) {
    Fail("#5 End of file encountered in tag");
  }
  if (words.empty()) Fail("#6 End of file encountered in tag");

  tag_name_ = std::move(words.front());
  tag_form_ = TagForm::kStart;
  // A leading '/' marks an end tag and a trailing one an empty tag. br/ becomes the empty tag br,
  // and in /p/ the trailing slash wins, giving an empty tag.
  if (!tag_name_.empty() && tag_name_.front() == '/') {
    tag_form_ = TagForm::kEnd;
    tag_name_.erase(0, 1);
  }
  if (!tag_name_.empty() && tag_name_.back() == '/') {
    tag_form_ = TagForm::kEmpty;
    tag_name_.pop_back();
  }
  if (words.size() > 1 && words.back() == "/") {
    tag_form_ = TagForm::kEmpty;
    words.pop_back();
  }
  // After the name, the words must pair up as name and value. "a x" leaves two words and fails; "a
  // x='1'" leaves three and gives one attribute.
  if (words.size() % 2 == 0) Fail("#7 End of file encountered in tag");
  if ((words.size() - 1) / 2 > kMaxXmlAttributes) {
    Fail("More than " + std::to_string(kMaxXmlAttributes) + " attributes in tag");
  }
  for (std::size_t i = 1; i + 1 < words.size(); i += 2) {
    tag_attributes_.push_back({std::move(words[i]), WithoutOuterQuotes(words[i + 1])});
  }
}

void TkxXMLParser::ProcessTag() {
  // An empty tag goes through both branches. It is opened and reported, then at once closed and
  // reported, so handlers see both a start and an end.
  if (tag_form_ != TagForm::kEnd) {
    if (++element_count_ > kMaxXmlElements) {
      Fail("More than " + std::to_string(kMaxXmlElements) + " elements");
    }
    // The check comes before the push, so at most kMaxXmlDepth elements are ever open.
    if (open_elements_.size() >= kMaxXmlDepth) {
      Fail("Elements nested deeper than " + std::to_string(kMaxXmlDepth));
    }
    TkxXMLElement element(tag_name_, cursor_.line, cursor_.column);
    for (const TkxXMLAttribute& attribute : tag_attributes_) {
      element.AddAttribute(attribute.name, ExpandEntities(attribute.value));
    }
    open_elements_.push_back(std::move(element));
    content_.StartElement(*this, open_elements_.back());
  }
  if (tag_form_ != TagForm::kStart) {
    if (open_elements_.empty()) {
      Fail("Mismatched closing tag - " + tag_name_ + " - should be absent");
    }
    if (open_elements_.back().Name() != tag_name_) {
      Fail("Mismatched closing tag - " + tag_name_ + " - should be " +
           open_elements_.back().Name());
    }
    // The element is removed before EndElement runs, so that handler gets the name from tag_name_.
    open_elements_.pop_back();
    content_.EndElement(*this, tag_name_, cursor_.column, cursor_.line);
  }
}

std::string TkxXMLParser::ExpandEntities(const std::string& value) const {
  std::string out;
  out.reserve(value.size());
  std::size_t i = 0;
  // "a &lt; b&#65;" becomes "a < b" followed by code point 65. "&#x41;" and "&nbsp;" fail, because
  // only decimal references and the five names in kEntities are known.
  while (i < value.size()) {
    if (value[i] != '&') {
      out += value[i++];
      continue;
    }
    const std::size_t semicolon = value.find(';', i + 1);
    // A '&' with no later ';' fails, and the message quotes the rest of the value.
    if (semicolon == std::string::npos) {
      Fail("Invalid entity reference found - " + value.substr(i + 1));
    }
    const std::string name = value.substr(i + 1, semicolon - i - 1);
    bool known = false;
    if (!name.empty() && name.front() == '#') {
      if (const std::optional<char32_t> code = DecimalCharacter(std::string_view(name).substr(1))) {
        foundation::AppendUtf8(out, *code);
        known = true;
      }
    } else {
      for (const Entity& entity : kEntities) {
        if (entity.name == name) {
          out += entity.character;
          known = true;
        }
      }
    }
    if (!known) Fail("Invalid entity reference found - " + name);
    i = semicolon + 1;
  }
  return out;
}

void TkxXMLParser::Fail(const std::string& message) const {
  throw ESAXParseException(message, cursor_.column, cursor_.line);
}

}  // namespace kx::sysinfo
