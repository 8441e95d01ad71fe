// Reports arrive from the peer and templates from settings files; the reader must end on any
// text with one of its results, and every element it reports must sit inside the open ones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sysinfo/report/kx_xml_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kx::sysinfo;
  std::size_t depth = 0;
  TkxXMLContentHandler content;
  content.OnStartElement = [&](TkxXMLParser&, const TkxXMLElement&) {
    if (++depth > kMaxXmlDepth) std::abort();
  };
  content.OnEndElement = [&](TkxXMLParser&, const std::string&, std::int32_t, std::int32_t) {
    if (depth-- == 0) std::abort();
  };
  bool ended = false;
  content.OnEndDocument = [&](TkxXMLParser&) { ended = true; };
  TkxXMLParser parser(&content, nullptr);
  const ParseResult result =
      parser.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  // A document read to its end has closed everything it opened.
  if ((result == ParseResult::kOk) != ended) std::abort();
  if (ended && depth != 0) std::abort();
  return 0;
}
