/*
 * Forwards each reader event to the callback of the same name when that callback is set, and drops
 * it otherwise. An override that does not call the base operation makes the matching callback
 * inert, because only these base operations look at the callbacks.
 */
#include "sysinfo/report/kx_xml_content_handler.h"

namespace kx::sysinfo {

void TkxXMLContentHandler::StartDocument(TkxXMLParser& parser) {
  if (OnStartDocument) OnStartDocument(parser);
}

void TkxXMLContentHandler::EndDocument(TkxXMLParser& parser) {
  if (OnEndDocument) OnEndDocument(parser);
}

void TkxXMLContentHandler::StartElement(TkxXMLParser& parser, const TkxXMLElement& element) {
  if (OnStartElement) OnStartElement(parser, element);
}

void TkxXMLContentHandler::EndElement(TkxXMLParser& parser, const std::string& name,
                                      std::int32_t column, std::int32_t line) {
  if (OnEndElement) OnEndElement(parser, name, column, line);
}

void TkxXMLContentHandler::Characters(TkxXMLParser& parser, const std::string& text) {
  if (OnCharacters) OnCharacters(parser, text);
}

void TkxXMLContentHandler::ProcessingInstruction(TkxXMLParser& parser, const std::string& target,
                                                 const std::string& data) {
  if (OnProcessingInstruction) OnProcessingInstruction(parser, target, data);
}

}  // namespace kx::sysinfo
