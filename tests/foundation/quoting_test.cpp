/*
 * Checks the quoting rules shared by the text forms. QuoteField encloses a field in quotes,
 * doubling inner quotes, only when it holds a quote or one of the given separators, and
 * UnquoteField reverses that. NextToken reads one field from a start position up to the next
 * separator outside quotes and reports where it stopped.
 */
#include "foundation/quoting.h"

#include <gtest/gtest.h>

#include "foundation/parse_errors.h"

namespace kx::foundation {
namespace {

TEST(QuoteField, QuotesOnlyWhatNeedsIt) {
  const struct {
    const char* text;
    std::string_view separators;
    const char* quoted;
  } cases[] = {
      {"", kSemicolon, ""},
      {"plain", kSemicolon, "plain"},
      {"a;b", kSemicolon, "\"a;b\""},
      {"a:b", kSemicolon, "a:b"},
      {"a:b", kMapSeparators, "\"a:b\""},
      {"a;b", kColon, "a;b"},
      {"\"", kSemicolon, "\"\"\"\""},
      {"say \"hi\"", kColon, "\"say \"\"hi\"\"\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuoteField(c.text, c.separators), c.quoted) << c.text;
    EXPECT_EQ(UnquoteField(c.quoted), c.text) << c.quoted;
  }
}

TEST(UnquoteField, KeepsInnerQuotesOfUnenclosedText) {
  EXPECT_EQ(UnquoteField("a\"b"), "a\"b");
  EXPECT_EQ(UnquoteField("\"\""), "");
}

TEST(UnquoteField, RejectsUnbalancedQuotes) {
  for (const char* text : {"\"", "\"abc", "abc\"", "\"a\"b\"", "\"a\"\"\"\""}) {
    EXPECT_THROW(UnquoteField(text), EParseException) << text;
  }
}

TEST(NextToken, SplitsOutsideQuotesAndReportsTheSeparator) {
  // Trace: "1" ends at index 1; the next token starts after the ';' and passes the ';' between
  // quotes; ";;" yields an empty token; the last ends at the text's end.
  const std::string text = "1;c\"a;b\"c;;\"x\"";
  Token t = NextToken(text, 0, kSemicolon);
  EXPECT_EQ(t.text, "1");
  EXPECT_EQ(t.end, 1u);
  t = NextToken(text, t.end + 1, kSemicolon);
  EXPECT_EQ(t.text, "c\"a;b\"c");  // quotes inside the token are kept: it is not enclosed
  t = NextToken(text, t.end + 1, kSemicolon);
  EXPECT_EQ(t.text, "");
  t = NextToken(text, t.end + 1, kSemicolon);
  EXPECT_EQ(t.text, "x");
  EXPECT_EQ(t.end, text.size());

  t = NextToken("\"a;b\":c", 0, kMapSeparators);
  EXPECT_EQ(t.text, "a;b");
  // end is the index of the ':' that ended the token, after the enclosing quotes.
  EXPECT_EQ(t.end, 5u);
}

TEST(NextToken, AllowsOneEmptyTokenAtTheEndAndNothingBeyond) {
  const Token t = NextToken("ab", 2, kSemicolon);
  EXPECT_EQ(t.text, "");
  EXPECT_EQ(t.end, 2u);
  EXPECT_THROW(NextToken("ab", 3, kSemicolon), EParseException);
}

TEST(NextToken, UnclosedQuoteRunsToTheEndAndFails) {
  EXPECT_THROW(NextToken("\"a;b", 0, kSemicolon), EParseException);
}

}  // namespace
}  // namespace kx::foundation
