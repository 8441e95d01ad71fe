/*
 * Passes each fatal error or warning to its callback when that callback is set, and drops it
 * otherwise.
 */
#include "sysinfo/report/kx_xml_error_handler.h"

namespace kx::sysinfo {

void TkxXMLErrorHandler::FatalError(TkxXMLParser& parser, const ESAXParseException& error) {
  if (OnFatalError) OnFatalError(parser, error);
}

void TkxXMLErrorHandler::Warning(TkxXMLParser& parser, const std::string& text) {
  if (OnWarning) OnWarning(parser, text);
}

}  // namespace kx::sysinfo
