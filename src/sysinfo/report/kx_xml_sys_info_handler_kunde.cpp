/*
 * Turns the parser's element events into report lines written to writer_. Elements outside a group
 * go straight to the writer as they arrive. Between a "nwa" or "fi" start tag and its end tag,
 * elements are only stored in collected_. The end tag then replays them once per network adapter
 * or once per file found. Evaluate maps each tag to a value of data_, and WriteCollected turns
 * that value, a list or a registry query into entries. Any exception while handling one tag is
 * passed to ReportFailure, so the parse goes on.
 */
#include "sysinfo/report/kx_xml_sys_info_handler_kunde.h"

#include <exception>

#include "sysinfo/report/system_value_text.h"

namespace kx::sysinfo {
namespace {

// The result is one of the two given keys, not a translated word; the writer or reader of the
// report resolves it.
std::string YesNo(bool yes, const char* yes_key, const char* no_key) {
  return yes ? yes_key : no_key;
}

}  // namespace

// writer_ starts empty and collecting_ starts at kNothing, so the first element is written
// directly unless it opens a group.
TkxXMLSysInfoHandlerKunde::TkxXMLSysInfoHandlerKunde(TLocalSystemData& data,
                                                     TkxXMLErrorHandler& errors)
    : TkxXMLSysInfoHandler(errors), data_(data) {}

// The catch reports the failing element with its position and swallows the exception, so one bad
// element costs only its own output.
void TkxXMLSysInfoHandlerKunde::StartElement(TkxXMLParser& parser, const TkxXMLElement& element) {
  try {
    WriteStartTag(parser, element);
  } catch (const std::exception& error) {
    ReportFailure(parser, "WriteStartTag", element.Name(), element.Line(), element.Column(),
                  error.what());
  }
}

// Inside a group, the end tags of the collected elements are dropped. Their content is already
// stored, and only the group's own end tag triggers output.
void TkxXMLSysInfoHandlerKunde::EndElement(TkxXMLParser& parser, const std::string& name,
                                           std::int32_t column, std::int32_t line) {
  try {
    // collecting_ is reset before the replay, so a throw during WriteAdapterGroups still leaves
    // the handler writing later elements directly.
    if (name == "nwa" && collecting_ == Collecting::kAdapterGroup) {
      collecting_ = Collecting::kNothing;
      WriteAdapterGroups(parser);
    } else if (name == "fi" && collecting_ == Collecting::kFileGroup) {
      collecting_ = Collecting::kNothing;
      WriteFileGroups(parser);
    } else if (collecting_ == Collecting::kNothing) {
      WriteEndTag(name);
    }
  } catch (const std::exception& error) {
    ReportFailure(parser, "WriteEndTag", name, line, column, error.what());
  }
}

void TkxXMLSysInfoHandlerKunde::WriteStartTag(TkxXMLParser& parser, const TkxXMLElement& element) {
  const std::string& name = element.Name();
  // A group start discards whatever an earlier group left in collected_.
  if (name == "nwa") {
    collected_.clear();
    collecting_ = Collecting::kAdapterGroup;
  } else if (name == "fi") {
    collected_.clear();
    collected_.push_back(element);
    collecting_ = Collecting::kFileGroup;
  } else if (collecting_ != Collecting::kNothing) {
    collected_.push_back(element);
  } else if (name == "sitmp") {
    writer_.RootStart(AttributeValue(element, "cap"));
  } else if (name == "node") {
    const TkxXMLAttribute* exp = element.FindAttribute("exp");
    writer_.GroupStart(AttributeValue(element, "cap"),
                       exp != nullptr ? std::optional<std::string>(exp->value) : std::nullopt);
  } else {
    // With no file and no adapter, only the general value tags and "rgi" succeed here; file and
    // adapter tags outside their group are reported as invalid.
    WriteCollected(parser, element, nullptr, nullptr);
  }
}

void TkxXMLSysInfoHandlerKunde::WriteEndTag(const std::string& name) {
  if (name == "sitmp") writer_.RootEnd();
  if (name == "node") writer_.GroupEnd();
}

// The tags are checked in order and the first match returns. The general tags come first, so they
// also work inside file and adapter groups. A tag that matches nothing yields nullopt, which
// WriteCollected treats as "not a value tag".
std::optional<std::string> TkxXMLSysInfoHandlerKunde::Evaluate(const TkxXMLElement& element,
                                                               const TFileInfo* file,
                                                               const TNetworkAdapter* adapter) {
  const std::string& tag = element.Name();
  if (tag == "osn") return data_.OperatingSystem().name;
  if (tag == "osv") return data_.OperatingSystem().version;
  if (tag == "syn") return data_.OperatingSystem().computer_name;
  if (tag == "usn") return data_.OperatingSystem().user_name;
  if (tag == "dmn") return data_.OperatingSystem().domain_name;
  if (tag == "wdr") return data_.OperatingSystem().windows_folder;
  if (tag == "cpn") return data_.Processor().name;
  if (tag == "prc") return data_.Processor().identifier;
  if (tag == "lag") return data_.OperatingSystem().language;
  if (tag == "tzn") return data_.OperatingSystem().time_zone;
  if (tag == "bty") return data_.Bios().name;
  if (tag == "bvr") return data_.Bios().version;
  if (tag == "bdt") return data_.Bios().date;
  if (tag == "prs") return data_.Proxy().server;
  // The port is written as a plain decimal number; 8080 gives "8080", and an unset port gives "0".
  if (tag == "prp") return std::to_string(data_.Proxy().port);
  if (tag == "pra") return YesNo(data_.Proxy().enabled, "$cap_pray$", "$cap_pran$");
  if (tag == "mpt") return MemoryCountText(data_.Memory().physical_total);
  if (tag == "mpf") return MemoryCountText(data_.Memory().physical_free);
  if (tag == "mvt") return MemoryCountText(data_.Memory().virtual_total);
  if (tag == "mvf") return MemoryCountText(data_.Memory().virtual_free);
  if (tag == "pgt") return MemoryCountText(data_.Memory().page_file_total);
  if (tag == "pgf") return MemoryCountText(data_.Memory().page_file_free);
  // "etr" writes its own "val" attribute as the value, a fixed text line of the template.
  if (tag == "etr") return AttributeValue(element, "val");
  if (file != nullptr) {
    if (tag == "fi_nam") return file->file_name;
    if (tag == "fi_pat") return file->folder;
    if (tag == "fi_fn") return file->path;
    if (tag == "fi_tpe") return file->type_name;
    // A missing file gets an empty size rather than a size of zero.
    if (tag == "fi_siz") return file->exists ? KilobyteText(file->size) : std::string();
    if (tag == "fi_cnm") return file->company_name;
    if (tag == "fi_dec") return file->file_description;
    if (tag == "fi_ver") return file->file_version;
    if (tag == "fi_inm") return file->internal_name;
    if (tag == "fi_lcr") return file->legal_copyright;
    if (tag == "fi_ltm") return file->legal_trademarks;
    if (tag == "fi_onm") return file->original_file_name;
    if (tag == "fi_pnm") return file->product_name;
    if (tag == "fi_pvs") return file->product_version;
    if (tag == "fi_com") return file->comments;
    if (tag == "fi_spb") return file->special_build;
    if (tag == "fi_pdb") return file->private_build;
    if (tag == "fi_lng") return file->language;
  }
  if (adapter != nullptr) {
    if (tag == "na_nam") return adapter->name;
    if (tag == "na_dec") return adapter->description;
    if (tag == "na_mac") return adapter->mac_address;
    if (tag == "na_sub") return adapter->subnet_mask;
    if (tag == "na_pws") return adapter->primary_wins;
    if (tag == "na_sws") return adapter->secondary_wins;
    if (tag == "na_adhcp") return YesNo(adapter->dhcp_enabled, "$cap_na_adhcpy$", "$cap_na_adhcpn$");
  }
  return std::nullopt;
}

// Value tags come first, then the registry and list tags; anything left is reported through
// ReportInvalidTag and writes nothing.
void TkxXMLSysInfoHandlerKunde::WriteCollected(TkxXMLParser& parser, const TkxXMLElement& element,
                                               const TFileInfo* file,
                                               const TNetworkAdapter* adapter) {
  const std::string caption = AttributeValue(element, "cap");
  const std::string& tag = element.Name();
  if (const std::optional<std::string> value = Evaluate(element, file, adapter)) {
    writer_.Entry(caption, *value);
  } else if (tag == "rgi") {
    WriteRegistryEntries(element);
  } else if (adapter != nullptr && tag == "na_ip") {
    WriteList(caption, adapter->ip_addresses);
  } else if (adapter != nullptr && tag == "na_dns") {
    WriteList(caption, adapter->dns_servers);
  } else if (adapter != nullptr && tag == "na_dhcp") {
    // With DHCP off, the list is empty and WriteList writes nothing, even if servers are stored.
    WriteList(caption, adapter->dhcp_enabled ? adapter->dhcp_servers : std::vector<std::string>());
  } else if (adapter != nullptr && tag == "na_gtw") {
    WriteList(caption, adapter->gateways);
  } else {
    ReportInvalidTag(parser, tag, element.Line(), element.Column());
  }
}

// One item gives one entry with the caption. No items give nothing. Several items give a caption
// line with an empty value, then one captionless entry each; two DNS servers give three entries.
void TkxXMLSysInfoHandlerKunde::WriteList(const std::string& caption,
                                          const std::vector<std::string>& items) {
  if (items.size() == 1) {
    writer_.Entry(caption, items.front());
    return;
  }
  if (items.empty()) return;
  writer_.Entry(caption, "");
  for (const std::string& item : items) writer_.Entry("", item);
}

// This system has no registry; the entry says so instead of leaving the consultant to guess.
void TkxXMLSysInfoHandlerKunde::WriteRegistryEntries(const TkxXMLElement& element) {
  writer_.Entry(AttributeValue(element, "cap"), kNotOnLinux);
}

// Each adapter gets its own group titled by its description, and all collected elements are
// evaluated against it. With no adapters the group produces no output.
void TkxXMLSysInfoHandlerKunde::WriteAdapterGroups(TkxXMLParser& parser) {
  for (const TNetworkAdapter& adapter : data_.NetworkAdapters()) {
    writer_.GroupStart(adapter.description, std::nullopt);
    for (const TkxXMLElement& element : collected_) {
      WriteCollected(parser, element, nullptr, &adapter);
    }
    writer_.GroupEnd();
  }
}

// collected_ is not empty here, because the "fi" start tag put its element first.
void TkxXMLSysInfoHandlerKunde::WriteFileGroups(TkxXMLParser& parser) {
  const TkxXMLElement& group = collected_.front();
  const std::string caption = AttributeValue(group, "cap");
  // FindFiles never returns an empty list, and a path is empty when nothing was found. So every
  // "fi" group is written at least once, possibly with empty file values.
  for (const std::string& path : data_.FindFiles(AttributeValue(group, "path"))) {
    writer_.GroupStart(caption, std::nullopt);
    const TFileInfo file = data_.FileInfo(path);
    // Starts at 1 to skip the "fi" element itself.
    for (std::size_t i = 1; i < collected_.size(); ++i) {
      WriteCollected(parser, collected_[i], &file, nullptr);
    }
    writer_.GroupEnd();
  }
}

}  // namespace kx::sysinfo
