/*
 * Reads and writes lists of TSObject items through the item factory, the shared quoting rules and
 * the integer reader. The counted reader takes each item token as it arrives, and CloneList is a
 * write-then-read round trip, so every copy costs one full serialisation.
 */
#include "foundation/s_list.h"

#include <stdexcept>

#include "foundation/int_text.h"
#include "foundation/parse_errors.h"
#include "foundation/quoting.h"

namespace kx::foundation {

TSList TSList::CreateFromCountedString(SObjectFactory item_class, std::string_view text) {
  TSList list(item_class);
  if (text.empty()) return list;

  Token token = NextToken(text, 0, kSemicolon);
  const auto count = TryStrToInt(token.text);
  if (!count || *count < 0) throw EParseException("list count is not a number");
  for (std::int32_t i = 0; i < *count; ++i) {
    token = NextToken(text, token.end + 1, kSemicolon);
    // NextToken has already unquoted the token, so the factory sees each item's own text.
    list.Add(item_class.CreateFromString(token.text));
  }
  if (token.end < text.size()) throw EParseException("text remains after the last list item");
  return list;
}

TSList TSList::CreateFromPlainString(SObjectFactory item_class, std::string_view text) {
  TSList list(item_class);
  ForEachToken(text, kSemicolon,
               [&](std::string&& token) { list.Add(item_class.CreateFromString(token)); });
  return list;
}

std::string TSList::SaveToCountedString() const {
  std::string out = IntToStr(static_cast<std::int64_t>(items_.size()));
  // An empty list is just "0"; two items a and b give "2;a;b".
  if (!items_.empty()) out += ';' + SaveToPlainString();
  return out;
}

std::string TSList::SaveToPlainString() const {
  std::vector<std::string> texts;
  texts.reserve(items_.size());
  for (const auto& item : items_) texts.push_back(item->SaveToString());
  return JoinQuoted(texts, kSemicolon);
}

TSList TSList::CloneList() const {
  return CreateFromCountedString(item_class_, SaveToCountedString());
}

void TSList::Add(std::unique_ptr<TSObject> object) {
  if (!object) throw std::invalid_argument("TSList::Add: no object");
  items_.push_back(std::move(object));
}

void TSList::AddCopy(const TSObject& object) {
  auto copy = object.Clone();
  if (!copy) throw std::logic_error("TSList::AddCopy: object cannot be cloned");
  Add(std::move(copy));
}

}  // namespace kx::foundation
