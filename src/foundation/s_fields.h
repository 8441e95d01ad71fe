#pragma once
// Field-by-field writing and reading of a TSObject descendant's text form.
//
//   std::string SaveToString() const override {
//     return SFieldWriter(kSemicolon).Text(name_).Int(port_).Bool(active_).Finish();
//   }
//   static std::unique_ptr<TAddress> CreateFromString(std::string_view text) {
//     SFieldReader in(text, kSemicolon);
//     auto a = std::make_unique<TAddress>(in.Text(), in.Int(), in.Bool());
//     in.Finish();
//     return a;
//   }
//
// (Arguments of one call are evaluated in unspecified order in C++: read into locals
// first when more than one field goes into a constructor.)

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/s_list.h"
#include "foundation/s_object.h"

namespace kx::foundation {

class SFieldWriter {
 public:
  // `separator` is the one-character separator of the object's text form.
  explicit SFieldWriter(std::string_view separator) : separator_(separator) {}

  SFieldWriter& Text(std::string_view text);
  SFieldWriter& Int(std::int64_t value);
  SFieldWriter& Bool(bool value);
  // A nested object's own text, quoted.
  SFieldWriter& Object(const TSObject& object);
  // A nested list's counted text, quoted.
  SFieldWriter& List(const TSList& list);

  std::string Finish() { return std::move(out_); }

 private:
  void Append(std::string_view raw);

  std::string_view separator_;
  std::string out_;
  bool first_ = true;
};

class SFieldReader {
 public:
  // `text` must outlive the reader.
  SFieldReader(std::string_view text, std::string_view separator)
      : text_(text), separator_(separator) {}

  // Each throws EParseException when no field is left or its quoting is broken.
  std::string Text();
  // Throws EConvertError for a field that is not a 32-bit integer.
  std::int32_t Int();
  // 0 is false, any other number true.
  bool Bool();
  template <class T>
  std::unique_ptr<T> Object() {
    return T::CreateFromString(Text());
  }
  TSList List(SObjectFactory item_class) {
    return TSList::CreateFromCountedString(item_class, Text());
  }

  // Throws EParseException when text remains after the fields read.
  void Finish() const;

 private:
  std::string_view text_;
  std::string_view separator_;
  std::size_t next_ = 0;
  bool any_read_ = false;
};

}  // namespace kx::foundation
