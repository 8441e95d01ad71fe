#pragma once
// The error handler of both report directions: every problem becomes one log line,
// "kxXMLSysInfoErrorHandler:<tab>" followed by the text, or for the syntax error that ended the
// reading "Line:<line> Col: <column> Msg: <message>". Reports are best effort, so nothing here
// stops the session.

#include <functional>
#include <string_view>

#include "sysinfo/report/kx_xml_error_handler.h"

namespace kx::sysinfo {

// Receives one log line; the program passes its log writer.
using LogLineSink = std::function<void(std::string_view line)>;

class TkxXMLSysInfoErrorHandler final : public TkxXMLErrorHandler {
 public:
  explicit TkxXMLSysInfoErrorHandler(LogLineSink log) : log_(std::move(log)) {}

  void FatalError(TkxXMLParser& parser, const ESAXParseException& error) override;
  void Warning(TkxXMLParser& parser, const std::string& text) override;

 private:
  LogLineSink log_;
};

}  // namespace kx::sysinfo
