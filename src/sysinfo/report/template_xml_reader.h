#pragma once
// The template editor's own XML reader: a tokenizer with four states (outside a tag, inside a
// tag, after "=", inside a comment) that builds an element tree. Text between tags, comments,
// the XML declaration and the document type are skipped. Attribute values keep the bytes written
// between their quotes (entities are not decoded here), so an element's Text() is its opening
// tag as written and writing it back changes nothing; a doubled quote inside a value belongs to
// the value, and a double quote inside single quotes is kept as "&quot;". An end tag or "/>" ends the current element whatever its name.
//
// A template comes from a file the user picks or from settings: its size and nesting are
// capped. Pure text work; any thread.

#include <stdexcept>
#include <string_view>

#include "sysinfo/report/kx_xml_element.h"

namespace kx::sysinfo {

// Why reading stopped: the missing token's name padded to 11 characters and " expected.", for
// example "String      expected.".
class TemplateSyntaxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxTemplateTextSize = 1024 * 1024;
inline constexpr std::size_t kMaxTemplateDepth = 16;

// The root element (the first tag) with its descendants. Throws TemplateSyntaxError.
TkxXMLElement ReadTemplateTree(std::string_view text);

}  // namespace kx::sysinfo
