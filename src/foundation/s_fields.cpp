/*
 * Writes an object's fields as tokens joined by one separator and reads them back in the same
 * order with the shared token scanner; nested objects and lists travel as single quoted fields.
 */
#include "foundation/s_fields.h"

#include "foundation/int_text.h"
#include "foundation/parse_errors.h"
#include "foundation/quoting.h"

namespace kx::foundation {

SFieldWriter& SFieldWriter::Text(std::string_view text) {
  Append(QuoteField(text, separator_));
  return *this;
}

SFieldWriter& SFieldWriter::Int(std::int64_t value) {
  Append(IntToStr(value));
  return *this;
}

SFieldWriter& SFieldWriter::Bool(bool value) {
  Append(value ? "1" : "0");
  return *this;
}

SFieldWriter& SFieldWriter::Object(const TSObject& object) { return Text(object.SaveToString()); }

SFieldWriter& SFieldWriter::List(const TSList& list) { return Text(list.SaveToCountedString()); }

void SFieldWriter::Append(std::string_view raw) {
  if (!first_) out_ += separator_;
  first_ = false;
  out_ += raw;
}

std::string SFieldReader::Text() {
  Token token = NextToken(text_, next_, separator_);
  // After the last field next_ can reach text_.size() + 1, which Finish takes to mean nothing is
  // left.
  next_ = token.end + 1;
  any_read_ = true;
  return std::move(token.text);
}

std::int32_t SFieldReader::Int() { return StrToInt(Text()); }

bool SFieldReader::Bool() { return Int() != 0; }

void SFieldReader::Finish() const {
  // Before any read, only an empty text is finished; after reads, text remains exactly when the
  // last token stopped at a separator, as when one field of "a;" is read and next_ is 2, not past
  // the size of 2.
  const bool remains = any_read_ ? next_ <= text_.size() : !text_.empty();
  if (remains) throw EParseException("text remains after the last field");
}

}  // namespace kx::foundation
