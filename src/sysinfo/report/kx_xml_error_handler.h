#pragma once
// Where the XML reader sends its problems: FatalError for the syntax error that ended reading,
// Warning for everything else (an empty text, a failure inside a handler, and the report
// handlers' own complaints). Overridden or served by callbacks like TkxXMLContentHandler.

#include <functional>
#include <string>

#include "sysinfo/report/sax_parse_exception.h"

namespace kx::sysinfo {

class TkxXMLParser;

class TkxXMLErrorHandler {
 public:
  virtual ~TkxXMLErrorHandler() = default;

  virtual void FatalError(TkxXMLParser& parser, const ESAXParseException& error);
  virtual void Warning(TkxXMLParser& parser, const std::string& text);

  std::function<void(TkxXMLParser&, const ESAXParseException&)> OnFatalError;
  std::function<void(TkxXMLParser&, const std::string&)> OnWarning;
};

}  // namespace kx::sysinfo
