/*
 * Checks the TkxXMLParser event reader. Recorder attaches a handler for every event and turns each
 * one into a text line, so a case can compare the whole sequence or just its last event. The tests
 * cover events for well-formed input, entity expansion in attribute values, and the first fatal
 * error with its message and line:column. They also cover empty input, a throwing handler, element
 * positions with attribute lookup in any case, and the depth, count and size limits.
 */
#include "sysinfo/report/kx_xml_parser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kx::sysinfo {
namespace {

using namespace std::string_literals;

// Runs the reader and writes every event as one line, so a case states the whole sequence.
struct Recorder {
  std::vector<std::string> events;
  // Parse overwrites this value.
  ParseResult result = ParseResult::kOk;

  // The handlers capture this object by reference. The parser and both handler sets are locals
  // here, so every callback runs before the constructor returns.
  explicit Recorder(std::string_view document) {
    TkxXMLContentHandler content;
    TkxXMLErrorHandler errors;
    content.OnStartDocument = [&](TkxXMLParser&) { events.push_back("start-doc"); };
    content.OnEndDocument = [&](TkxXMLParser&) { events.push_back("end-doc"); };
    content.OnStartElement = [&](TkxXMLParser&, const TkxXMLElement& element) {
      // Text() shows attributes with double quotes and no blanks around "=", whatever the input
      // used.
      events.push_back("<" + element.Text() + ">");
    };
    content.OnEndElement = [&](TkxXMLParser&, const std::string& name, std::int32_t,
                               std::int32_t) { events.push_back("</" + name + ">"); };
    content.OnCharacters = [&](TkxXMLParser&, const std::string& text) {
      events.push_back("chars[" + text + "]");
    };
    content.OnProcessingInstruction = [&](TkxXMLParser&, const std::string& target,
                                          const std::string& data) {
      events.push_back("pi[" + target + "|" + data + "]");
    };
    errors.OnFatalError = [&](TkxXMLParser&, const ESAXParseException& error) {
      // A fatal error is recorded as the message followed by "@line:column", so one string pins
      // both the message and the place.
      events.push_back("fatal[" + std::string(error.what()) + "]@" +
                       std::to_string(error.Line()) + ":" + std::to_string(error.Column()));
    };
    errors.OnWarning = [&](TkxXMLParser&, const std::string& text) {
      events.push_back("warning[" + text + "]");
    };
    TkxXMLParser parser(&content, &errors);
    result = parser.Parse(document);
  }
};

using Events = std::vector<std::string>;

// Self-closing tags give a start and an end event. An entity reference in text is dropped and
// splits the text into two character events. The XML declaration arrives as a processing
// instruction with the target "xml". Comments, CDATA and DOCTYPE produce no events, but the line
// break after DOCTYPE does, and a zero byte in text reads as a blank.
TEST(TkxXMLParser, ReportsTheDocumentAsEvents) {
  struct Case {
    std::string text;
    Events events;
  };
  const std::vector<Case> cases = {
      {"<a/>", {"start-doc", "<a>", "</a>", "end-doc"}},
      {"<a />", {"start-doc", "<a>", "</a>", "end-doc"}},
      {"<a x=\"1\" y='2'/>", {"start-doc", "<a x=\"1\" y=\"2\">", "</a>", "end-doc"}},
      {"<a x = \"1\" />", {"start-doc", "<a x=\"1\">", "</a>", "end-doc"}},
      {"<a x=\"\"></a>", {"start-doc", "<a x=\"\">", "</a>", "end-doc"}},
      {"<a x=\"p q\">t</a>", {"start-doc", "<a x=\"p q\">", "chars[t]", "</a>", "end-doc"}},
      // The reference between the words is dropped; the blanks around it stay with the text.
      {"a &amp; b", {"start-doc", "chars[a ]", "chars[ b]", "end-doc"}},
      {"<?xml version=\"1.0\"?><r/>",
       {"start-doc", "pi[xml|version=\"1.0\"]", "<r>", "</r>", "end-doc"}},
      {"<!-- a - b -- c --><r/>", {"start-doc", "<r>", "</r>", "end-doc"}},
      {"<r><![CDATA[<x> ] ]] ]]></r>", {"start-doc", "<r>", "</r>", "end-doc"}},
      {"<!DOCTYPE sitmp SYSTEM \"sysinfokunde.dtd\">\r\n<r/>",
       {"start-doc", "chars[\r\n]", "<r>", "</r>", "end-doc"}},
      {"<r>a\0b</r>"s, {"start-doc", "<r>", "chars[a b]", "</r>", "end-doc"}},
      {"<a><b></b></a>", {"start-doc", "<a>", "<b>", "</b>", "</a>", "end-doc"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Recorder(c.text).events, c.events) << c.text;
  }
}

TEST(TkxXMLParser, ExpandsEntitiesAndDecimalReferencesInAttributeValues) {
  const Recorder recorder("<a v=\"&lt;&#65;&amp;&gt;&quot;&apos;&#252;\"/>");
  ASSERT_EQ(recorder.result, ParseResult::kOk);
  // events[1] is the element, since events[0] is start-doc. &#65; gives "A", and &#252; gives the
  // two UTF-8 bytes of "ü".
  EXPECT_EQ(recorder.events[1], "<a v=\"<A&>\"'\xC3\xBC\">");
}

// Only the five named entities and non-zero decimal references are accepted, so hex, zero, unknown
// and unterminated references are refused. The column marks where reading stopped: "<a></b>" fails
// at 7, its last character, and "<a>\n<b>\n<c/>" fails at 3:4, just past "<c/>", listing the open
// tags innermost first.
TEST(TkxXMLParser, StopsAtTheFirstErrorWithItsMessageAndPlace) {
  struct Case {
    std::string text;
    std::string fatal;
  };
  const std::vector<Case> cases = {
      {"<a v=\"&foo;\"/>", "fatal[Invalid entity reference found - foo]@1:14"},
      {"<a v=\"&#x41;\"/>", "fatal[Invalid entity reference found - #x41]@1:15"},
      {"<a v=\"&#0;\"/>", "fatal[Invalid entity reference found - #0]@1:13"},
      {"<a v=\"x&amp\"/>", "fatal[Invalid entity reference found - amp]@1:14"},
      {"<a></b>", "fatal[Mismatched closing tag - b - should be a]@1:7"},
      {"</b>", "fatal[Mismatched closing tag - b - should be absent]@1:4"},
      {"<a>\n<b>\n<c/>", "fatal[Missing closing tag(s) - b, a]@3:4"},
      {"<!-- x\ny -->\n<a>\n  te\0xt\n  </b>"s, "fatal[Mismatched closing tag - b - should be a]@5:6"},
      {"<!-- open", "fatal[#1 End of file encountered in comment -->  open]@1:9"},
      {"<![CDATA[x]", "fatal[#1 End of file encountered in character data --> x]]@1:11"},
      {"<a", "fatal[#1 End of file encountered in tag --> a]@1:2"},
      {"<?pi data", "fatal[#1 End of file encountered in processing instruction --> data]@1:9"},
      {"&amp", "fatal[#1 End of file encountered in entity reference --> amp]@1:4"},
      {"<!DOCTYPE x", "fatal[#4 End of file encountered in DTD]@1:11"},
      {"<a v=1/>", "fatal[#5 End of file encountered in tag]@1:8"},
      {"<a v=\"1/>", "fatal[#5 End of file encountered in tag]@1:9"},
      {"<>", "fatal[#6 End of file encountered in tag]@1:2"},
      {"<a v/>", "fatal[#7 End of file encountered in tag]@1:6"},
  };
  for (const Case& c : cases) {
    const Recorder recorder(c.text);
    EXPECT_EQ(recorder.result, ParseResult::kSyntaxError) << c.text;
    ASSERT_FALSE(recorder.events.empty()) << c.text;
    EXPECT_EQ(recorder.events.back(), c.fatal) << c.text;
  }
}

// Empty input produces no document events at all, only the warning, and Parse returns kEmptyText.
TEST(TkxXMLParser, AnEmptyTextGivesOnlyTheWarning) {
  const Recorder recorder("");
  EXPECT_EQ(recorder.result, ParseResult::kEmptyText);
  EXPECT_EQ(recorder.events, Events{"warning[#4]"});
}

// Only OnStartElement is set, so unset handlers are allowed. The exception is caught and reported
// as a warning of "#6 " plus its message, and Parse returns kHandlerFailure.
TEST(TkxXMLParser, AFailingHandlerEndsParsingWithANonZeroResult) {
  TkxXMLContentHandler content;
  content.OnStartElement = [](TkxXMLParser&, const TkxXMLElement&) {
    throw std::runtime_error("disk full");
  };
  std::string warning;
  TkxXMLErrorHandler errors;
  errors.OnWarning = [&](TkxXMLParser&, const std::string& text) { warning = text; };
  TkxXMLParser parser(&content, &errors);
  EXPECT_EQ(parser.Parse("<a/>"), ParseResult::kHandlerFailure);
  EXPECT_EQ(warning, "#6 disk full");
}

TEST(TkxXMLParser, ElementsKnowWhereTheyWereReadAndFindAttributesInAnyCase) {
  TkxXMLContentHandler content;
  std::vector<TkxXMLElement> seen;
  content.OnStartElement = [&](TkxXMLParser&, const TkxXMLElement& element) {
    seen.push_back(element);
  };
  // A null error handler is accepted when parsing succeeds.
  TkxXMLParser parser(&content, nullptr);
  ASSERT_EQ(parser.Parse("<a>\n  <b CAP=\"x\"/></a>"), ParseResult::kOk);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].Line(), 2);
  EXPECT_EQ(seen[1].Column(), 14);
  ASSERT_NE(seen[1].FindAttribute("cap"), nullptr);
  EXPECT_EQ(seen[1].FindAttribute("cap")->value, "x");
  EXPECT_EQ(seen[1].FindAttribute("val"), nullptr);
}

// deep opens kMaxXmlDepth + 1 elements and fails at the end of the last "<a>", column 3 ×
// (kMaxXmlDepth + 1). many_elements fails at column 800003, which is 3 + 4 × 200000, the end of
// the last "<e/>". The 1 MiB attribute value is accepted. Text one byte over kMaxXmlTextSize is
// refused before any event, with column 0.
TEST(TkxXMLParser, RefusesHostileSizesWithoutReadingPastTheEnd) {
  std::string deep;
  for (std::size_t i = 0; i <= kMaxXmlDepth; ++i) deep += "<a>";
  std::string many_attributes = "<a";
  for (std::size_t i = 0; i <= kMaxXmlAttributes; ++i) {
    many_attributes += " n" + std::to_string(i) + "=\"v\"";
  }
  many_attributes += "/>";
  std::string many_elements = "<r>";
  for (std::size_t i = 0; i < kMaxXmlElements; ++i) many_elements += "<e/>";
  many_elements += "</r>";
  const std::string huge_attribute = "<a v=\"" + std::string(1 << 20, 'x') + "\"/>";

  EXPECT_EQ(Recorder(deep).events.back(),
            "fatal[Elements nested deeper than 64]@1:" + std::to_string(3 * (kMaxXmlDepth + 1)));
  EXPECT_EQ(Recorder(many_attributes).result, ParseResult::kSyntaxError);
  EXPECT_EQ(Recorder(many_elements).events.back(), "fatal[More than 200000 elements]@1:800003");
  EXPECT_EQ(Recorder(huge_attribute).result, ParseResult::kOk);
  EXPECT_EQ(Recorder(std::string(kMaxXmlTextSize + 1, ' ')).events,
            Events{"fatal[Document larger than 8388608 bytes]@1:0"});
}

}  // namespace
}  // namespace kx::sysinfo
