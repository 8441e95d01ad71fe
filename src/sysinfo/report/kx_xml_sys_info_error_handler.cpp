/*
 * Turns each problem into one line that starts with kPrefix and passes it to log_. The problem is
 * dropped when no sink was given.
 */
#include "sysinfo/report/kx_xml_sys_info_error_handler.h"

#include <string>

namespace kx::sysinfo {
namespace {

constexpr std::string_view kPrefix = "kxXMLSysInfoErrorHandler:<tab>";

}  // namespace

void TkxXMLSysInfoErrorHandler::FatalError(TkxXMLParser&, const ESAXParseException& error) {
  // The exception's line and column come before its message.
  if (log_) {
    log_(std::string(kPrefix) + "Line:" + std::to_string(error.Line()) +
         " Col: " + std::to_string(error.Column()) + " Msg: " + error.what());
  }
}

void TkxXMLSysInfoErrorHandler::Warning(TkxXMLParser&, const std::string& text) {
  if (log_) log_(std::string(kPrefix) + text);
}

}  // namespace kx::sysinfo
