#pragma once
// The common base of the two report handlers: the attribute look-up both use, and the channel
// for their complaints (a tag outside the vocabulary, a failure while writing), which go to the
// error handler's Warning and from there to the log. Complaints never stop the reading.

#include <cstdint>
#include <string>
#include <string_view>

#include "sysinfo/report/kx_xml_content_handler.h"
#include "sysinfo/report/kx_xml_error_handler.h"

namespace kx::sysinfo {

class TkxXMLSysInfoHandler : public TkxXMLContentHandler {
 public:
  // errors must outlive the handler.
  explicit TkxXMLSysInfoHandler(TkxXMLErrorHandler& errors) : errors_(errors) {}

  // The value of the element's attribute of that name (any case), empty when it has none.
  virtual std::string AttributeValue(const TkxXMLElement& element, std::string_view name) const;

 protected:
  // "Invalid Tag - <name> Line <line> Col <column>".
  void ReportInvalidTag(TkxXMLParser& parser, const std::string& name, std::int32_t line,
                        std::int32_t column);
  // what ("WriteStartTag", "WriteEndTag") + " - <name> Line <line> Col <column> Excp: " + message.
  void ReportFailure(TkxXMLParser& parser, std::string_view what, const std::string& name,
                     std::int32_t line, std::int32_t column, std::string_view message);

 private:
  TkxXMLErrorHandler& errors_;
};

}  // namespace kx::sysinfo
