#pragma once
// Base of every object that writes itself to a text and is created again from it.
//
// A descendant writes its fields in declaration order joined by its separator (see
// s_fields.h) and provides a static `CreateFromString(std::string_view)` returning
// std::unique_ptr<Descendant>, which throws EParseException (or EConvertError for a field
// that is not a number) on malformed text, including text left after the last field.

#include <memory>
#include <string>
#include <string_view>

namespace kx::foundation {

class TSObject {
 public:
  virtual ~TSObject() = default;

  virtual std::string SaveToString() const = 0;

  // A new, independent copy; objects that cannot be copied return nullptr.
  virtual std::unique_ptr<TSObject> Clone() const;

  // A short human-readable text; empty unless a descendant says more.
  virtual std::string DisplayText() const;
};

// Creates the right descendant from its text: what a list holds to read its items back.
class SObjectFactory {
 public:
  using Factory = std::unique_ptr<TSObject> (*)(std::string_view text);

  template <class T>
  static SObjectFactory Of() {
    return SObjectFactory(+[](std::string_view text) -> std::unique_ptr<TSObject> {
      return T::CreateFromString(text);
    });
  }

  std::unique_ptr<TSObject> CreateFromString(std::string_view text) const { return factory_(text); }

 private:
  explicit SObjectFactory(Factory factory) : factory_(factory) {}

  Factory factory_;
};

}  // namespace kx::foundation
