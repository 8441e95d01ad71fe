/*
 * Builds and queries element values. The constructor fixes the name and position, attributes and
 * children are appended in order, and look-up and Text() scan the attributes from first to last.
 */
#include "sysinfo/report/kx_xml_element.h"

#include <utility>

#include "config/ascii_case.h"

namespace kx::sysinfo {

TkxXMLElement::TkxXMLElement(std::string name, std::int32_t line, std::int32_t column)
    : name_(std::move(name)), line_(line), column_(column) {}

void TkxXMLElement::AddAttribute(std::string name, std::string value) {
  attributes_.push_back({std::move(name), std::move(value)});
}

const TkxXMLAttribute* TkxXMLElement::FindAttribute(std::string_view name) const {
  for (const TkxXMLAttribute& attribute : attributes_) {
    if (config::EqualsNoCase(attribute.name, name)) return &attribute;
  }
  return nullptr;
}

// A child takes its parent's line and column. The returned reference is valid only until the next
// AddChild on this element, since children_ may reallocate.
TkxXMLElement& TkxXMLElement::AddChild(std::string name) {
  return children_.emplace_back(std::move(name), line_, column_);
}

std::string TkxXMLElement::Text() const {
  std::string text = name_;
  for (const TkxXMLAttribute& attribute : attributes_) {
    text += ' ' + attribute.name + "=\"" + attribute.value + '"';
  }
  return text;
}

}  // namespace kx::sysinfo
