/*
 * Implements the shared attribute look-up. It also turns complaints into Warning calls on the
 * stored error handler, with the element's name and position appended by Place.
 */
#include "sysinfo/report/kx_xml_sys_info_handler.h"

namespace kx::sysinfo {
namespace {

std::string Place(const std::string& name, std::int32_t line, std::int32_t column) {
  return " - " + name + " Line " + std::to_string(line) + " Col " + std::to_string(column);
}

}  // namespace

std::string TkxXMLSysInfoHandler::AttributeValue(const TkxXMLElement& element,
                                                 std::string_view name) const {
  const TkxXMLAttribute* attribute = element.FindAttribute(name);
  // A missing attribute and an empty one both give an empty string, so callers cannot tell them
  // apart.
  return attribute != nullptr ? attribute->value : std::string();
}

void TkxXMLSysInfoHandler::ReportInvalidTag(TkxXMLParser& parser, const std::string& name,
                                            std::int32_t line, std::int32_t column) {
  errors_.Warning(parser, "Invalid Tag" + Place(name, line, column));
}

void TkxXMLSysInfoHandler::ReportFailure(TkxXMLParser& parser, std::string_view what,
                                         const std::string& name, std::int32_t line,
                                         std::int32_t column, std::string_view message) {
  errors_.Warning(parser, std::string(what) + Place(name, line, column) + " Excp: " +
                              std::string(message));
}

}  // namespace kx::sysinfo
