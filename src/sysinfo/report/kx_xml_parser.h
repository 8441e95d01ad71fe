#pragma once
// The small event-driven XML reader of the system information templates and reports. It reads a
// whole document from a string, byte by byte, and reports what it finds to a content handler;
// problems go to an error handler. It keeps the stack of open elements to check nesting, expands
// the five standard entities and decimal character references in attribute values, and counts
// lines (from 1) and columns (from 0) for its messages. It does not validate, keeps no tree, and
// skips document type declarations: no entity is ever declared or fetched, so there is nothing to
// expand beyond one character per reference.
//
// Accepted syntax, as the templates and reports use it:
// - tags <name attr="v" attr='v'>, </name>, <name/> and <name />; every attribute value must be
//   quoted; one blank, "=" or both separate words;
// - comments <!-- -->, character data sections <![CDATA[ ]]>, <!DOCTYPE ...> and entity
//   references between tags give no event; processing instructions <?target data?> do;
// - a NUL byte in the text counts as a blank.
// Messages are in English with a number, such as "#1 End of file encountered in comment --> x";
// the report logs them unchanged (docs/system-report.md lists them).
//
// Reports arrive from a peer, so the text is hostile: its size, the nesting depth, the number of
// elements and the attributes of one tag are capped below, and every scan stops at the end of the
// text. A parser object is used on one thread; Parse() must not be called from its own handlers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sysinfo/report/kx_xml_content_handler.h"
#include "sysinfo/report/kx_xml_element.h"
#include "sysinfo/report/kx_xml_error_handler.h"

namespace kx::sysinfo {

// What Parse() tells its caller; a document was read completely only with kOk.
enum class ParseResult : int {
  kOk = 0,
  kSyntaxError = 1,     // an ESAXParseException went to FatalError
  kEmptyText = 4,       // nothing to read; Warning "#4"
  kHandlerFailure = 6,  // another exception went to Warning as "#6 " + its message
};
const char* ToString(ParseResult result);

// A 1 MB report is the largest seen in practice; the rest is head room.
inline constexpr std::size_t kMaxXmlTextSize = 8 * 1024 * 1024;
inline constexpr std::size_t kMaxXmlDepth = 64;
inline constexpr std::size_t kMaxXmlElements = 200000;
inline constexpr std::size_t kMaxXmlAttributes = 64;

class TkxXMLParser {
 public:
  // A null handler is replaced by a do-nothing one. Handlers must outlive the parser.
  TkxXMLParser(TkxXMLContentHandler* content, TkxXMLErrorHandler* errors);

  TkxXMLParser(const TkxXMLParser&) = delete;
  TkxXMLParser& operator=(const TkxXMLParser&) = delete;

  // Reads text from its beginning. Parsing stops at the first error.
  ParseResult Parse(std::string_view text);

 private:
  enum class Token {
    kEnd,
    kTag,
    kComment,
    kCharacterData,
    kDocumentType,
    kProcessingInstruction,
    kEntityReference,
    kCharacters,
  };
  enum class TagForm { kStart, kEnd, kEmpty };
  struct Cursor {
    std::size_t position = 0;
    std::int32_t line = 1;
    std::int32_t column = 0;
    char current = '\0';
  };

  void ReadDocument();
  void ReadChar();
  char PeekChar();
  bool TestLiteral(std::string_view literal);
  // Collects into out up to (not including) the next byte in stops. True when such a byte
  // follows; at the end of the text, false, or an error naming what when what is not empty.
  bool ReadUntil(std::string_view stops, std::string_view what, std::string& out);
  void ReadEnclosed(char first_of_end, std::string_view end, std::string_view what,
                    std::string& out);
  Token NextToken();
  void ReadTag();
  void ProcessTag();
  std::string ExpandEntities(const std::string& value) const;
  [[noreturn]] void Fail(const std::string& message) const;

  TkxXMLContentHandler default_content_;
  TkxXMLErrorHandler default_errors_;
  TkxXMLContentHandler& content_;
  TkxXMLErrorHandler& errors_;

  std::string_view text_;
  Cursor cursor_;
  std::vector<TkxXMLElement> open_elements_;
  std::size_t element_count_ = 0;
  // The current token: its text, and for a tag its name, form and attributes.
  std::string token_;
  std::string target_;
  std::string tag_name_;
  TagForm tag_form_ = TagForm::kStart;
  std::vector<TkxXMLAttribute> tag_attributes_;
};

}  // namespace kx::sysinfo
