#pragma once
// Turns a report template into a report on the participant's side: every value tag of the
// template becomes an entry with the tag's caption and the local system's value, groups stay
// groups, and the elements inside "nwa" and "fi" are repeated for every network adapter and
// every file found. docs/system-report.md lists the vocabulary.
//
// Tags outside the vocabulary are reported and skipped; a failure while writing one tag is
// reported and the report goes on, so the result holds whatever could be produced.
//
// The handler reads the system data once per value through data (which keeps what it read) and
// lives for one Parse() on one thread.

#include <optional>
#include <string>
#include <vector>

#include "sysinfo/report/kx_xml_sys_info_handler.h"
#include "sysinfo/report/local_system_data.h"
#include "sysinfo/report/report_writer.h"

namespace kx::sysinfo {

class TkxXMLSysInfoHandlerKunde final : public TkxXMLSysInfoHandler {
 public:
  // data and errors must outlive the handler.
  TkxXMLSysInfoHandlerKunde(TLocalSystemData& data, TkxXMLErrorHandler& errors);

  void StartElement(TkxXMLParser& parser, const TkxXMLElement& element) override;
  void EndElement(TkxXMLParser& parser, const std::string& name, std::int32_t column,
                  std::int32_t line) override;

  // The report written so far.
  const std::string& Report() const { return writer_.Text(); }
  // Whether lines were left out at kMaxReportSize.
  bool ReportTruncated() const { return writer_.Truncated(); }

 private:
  enum class Collecting { kNothing, kAdapterGroup, kFileGroup };

  void WriteStartTag(TkxXMLParser& parser, const TkxXMLElement& element);
  void WriteEndTag(const std::string& name);
  // The value of a value tag, or nothing when the tag is not one here. File tags count only
  // with a file, adapter tags only with an adapter.
  std::optional<std::string> Evaluate(const TkxXMLElement& element, const TFileInfo* file,
                                      const TNetworkAdapter* adapter);
  // An entry for a value tag, the entries of a list or of a registry query, or a complaint.
  void WriteCollected(TkxXMLParser& parser, const TkxXMLElement& element, const TFileInfo* file,
                      const TNetworkAdapter* adapter);
  void WriteList(const std::string& caption, const std::vector<std::string>& items);
  void WriteRegistryEntries(const TkxXMLElement& element);
  void WriteAdapterGroups(TkxXMLParser& parser);
  void WriteFileGroups(TkxXMLParser& parser);

  TLocalSystemData& data_;
  ReportWriter writer_;
  Collecting collecting_ = Collecting::kNothing;
  // The elements of the group being collected; for a file group the "fi" element comes first.
  std::vector<TkxXMLElement> collected_;
};

}  // namespace kx::sysinfo
