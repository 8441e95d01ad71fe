#pragma once
// One element as the XML reader saw it: its name, its attributes in document order, and where in
// the text it was read. Children are only filled by copies that keep a group of elements for
// later (the report keeps the elements of a network adapter or file group this way).
// Plain value type; any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx::sysinfo {

struct TkxXMLAttribute {
  std::string name;
  std::string value;
};

class TkxXMLElement {
 public:
  TkxXMLElement() = default;
  TkxXMLElement(std::string name, std::int32_t line, std::int32_t column);

  const std::string& Name() const { return name_; }
  std::int32_t Line() const { return line_; }
  std::int32_t Column() const { return column_; }

  void AddAttribute(std::string name, std::string value);
  std::size_t AttributeCount() const { return attributes_.size(); }
  const TkxXMLAttribute& Attribute(std::size_t index) const { return attributes_.at(index); }
  // The first attribute whose name equals name regardless of ASCII case, or nullptr.
  const TkxXMLAttribute* FindAttribute(std::string_view name) const;

  // Appends an empty child with that name (at this element's position) and returns it.
  TkxXMLElement& AddChild(std::string name);
  std::size_t ChildCount() const { return children_.size(); }
  const TkxXMLElement& Child(std::size_t index) const { return children_.at(index); }

  // The name followed by each attribute as ` name="value"`, the value as stored.
  std::string Text() const;

 private:
  std::string name_;
  std::vector<TkxXMLAttribute> attributes_;
  std::vector<TkxXMLElement> children_;
  std::int32_t line_ = 0;
  std::int32_t column_ = 0;
};

}  // namespace kx::sysinfo
