// Counted, plain and integer lists from outside text; what reads must write back the same.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "foundation/parse_errors.h"
#include "foundation/s_int_list.h"
#include "foundation/s_list.h"
#include "foundation/s_string_list.h"

using namespace kx::foundation;

namespace {

// Item keeps its text unchanged and writes exactly that back. Any difference in the list round
// trip therefore comes from the list's counting and framing, not from the elements.
class Item : public TSObject {
 public:
  explicit Item(std::string_view text) : text_(text) {}
  static std::unique_ptr<Item> CreateFromString(std::string_view text) {
    return std::make_unique<Item>(text);
  }
  std::string SaveToString() const override { return text_; }

 private:
  std::string text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The same Item factory is handed to both list readers below.
  const auto cls = SObjectFactory::Of<Item>();
  try {
    const TSList list = TSList::CreateFromCountedString(cls, text);
    // A clone must write the same counted text as the list it came from. The input text itself is
    // never compared, only the list's own writing.
    if (list.CloneList().SaveToCountedString() != list.SaveToCountedString()) std::abort();
  } catch (const EParseException&) {
  }
  try {
    // The plain form is only read, to catch faults; no round trip is checked for it.
    TSList::CreateFromPlainString(cls, text);
  } catch (const EParseException&) {
  }
  try {
    const TSStringList strings = TSStringList::CreateFromString(text);
    // One empty text writes as "", which reads back as the empty list.
    const bool lone_empty = strings.Count() == 1 && strings[0].empty();
    // The lists are compared with ==, so the second reading must match the first in every item.
    if (!lone_empty && !(TSStringList::CreateFromString(strings.SaveToString()) == strings)) {
      std::abort();
    }
  } catch (const EParseException&) {
  }
  try {
    // Integer lists are only read; EConvertError is the one refusal accepted here.
    TSIntList::Create(text);
  } catch (const EConvertError&) {
  }
  return 0;
}
