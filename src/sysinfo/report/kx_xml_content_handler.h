#pragma once
// What the XML reader reports while it reads a document. A handler either overrides the virtual
// operations or, without deriving, sets the matching callback; the base operations call the
// callback when it is set and do nothing otherwise. Called on the thread that runs Parse().

#include <cstdint>
#include <functional>
#include <string>

#include "sysinfo/report/kx_xml_element.h"

namespace kx::sysinfo {

class TkxXMLParser;

class TkxXMLContentHandler {
 public:
  virtual ~TkxXMLContentHandler() = default;

  virtual void StartDocument(TkxXMLParser& parser);
  virtual void EndDocument(TkxXMLParser& parser);
  // element lives on the reader's stack of open elements until its end tag.
  virtual void StartElement(TkxXMLParser& parser, const TkxXMLElement& element);
  virtual void EndElement(TkxXMLParser& parser, const std::string& name, std::int32_t column,
                          std::int32_t line);
  virtual void Characters(TkxXMLParser& parser, const std::string& text);
  virtual void ProcessingInstruction(TkxXMLParser& parser, const std::string& target,
                                     const std::string& data);

  std::function<void(TkxXMLParser&)> OnStartDocument;
  std::function<void(TkxXMLParser&)> OnEndDocument;
  std::function<void(TkxXMLParser&, const TkxXMLElement&)> OnStartElement;
  std::function<void(TkxXMLParser&, const std::string&, std::int32_t, std::int32_t)> OnEndElement;
  std::function<void(TkxXMLParser&, const std::string&)> OnCharacters;
  std::function<void(TkxXMLParser&, const std::string&, const std::string&)>
      OnProcessingInstruction;
};

}  // namespace kx::sysinfo
