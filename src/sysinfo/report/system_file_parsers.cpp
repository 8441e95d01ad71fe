/*
 * Turns the text of Linux system files, and a proxy URL, into values of the local system data. Two
 * helpers split text into lines and lines into words, and most parsers walk the text once through
 * them. Each keeps only the small state its format needs, such as a first-block flag, the current
 * lease or the current dpkg stanza. Input that is cut short or malformed yields fewer values,
 * never an error.
 */
#include "sysinfo/report/system_file_parsers.h"

#include <charconv>
#include <cstdint>

#include "foundation/text_trim.h"

namespace kx::sysinfo {
namespace {

// Calls each(line) for every line of text, without its line end.
template <typename Each>
void ForEachLine(std::string_view text, Each each) {
  // A last line without '\n' is still passed on, and a trailing '\n' adds no empty line because
  // the loop stops on empty rest: "a\n\nb" gives "a", "", "b", while "a\n" gives only "a". A '\r'
  // stays in the line.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    each(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// The blank- or tab-separated words of a line.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    if (end > i) words.push_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

std::optional<std::uint32_t> HexNumber(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // The whole text must be hex digits: "0x1F" stops at 'x' and is rejected, and more than 32 bits
  // gives an out-of-range error.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

TProcessor CpuInfoProcessor(std::string_view cpuinfo, std::string_view machine) {
  std::string name, vendor, family, model, stepping;
  bool done = false;
  ForEachLine(cpuinfo, [&](std::string_view line) {
    if (done) return;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      // A blank line ends the first processor's block.
      if (foundation::TrimBlanks(line).empty() && !name.empty()) done = true;
      return;
    }
    // Keys are compared whole after trimming, so a "model name" line never matches the "model"
    // key.
    const std::string_view key = foundation::TrimBlanks(line.substr(0, colon));
    const std::string value(foundation::TrimBlanks(line.substr(colon + 1)));
    // Each field keeps its first value, so a later processor's block cannot overwrite it.
    if (key == "model name" && name.empty()) name = value;
    if (key == "vendor_id" && vendor.empty()) vendor = value;
    if (key == "cpu family" && family.empty()) family = value;
    if (key == "model" && model.empty()) model = value;
    if (key == "stepping" && stepping.empty()) stepping = value;
  });
  TProcessor processor;
  processor.name = name.empty() ? std::string(machine) : name;
  processor.identifier = std::string(machine);
  // The identifier is built only when vendor and family are known; with "x86_64", family 6, model
  // 158, stepping 10 and "GenuineIntel", it becomes "x86_64 Family 6 Model 158 Stepping 10,
  // GenuineIntel". Otherwise it stays the machine name.
  if (!vendor.empty() && !family.empty()) {
    processor.identifier += " Family " + family + " Model " + model + " Stepping " + stepping +
                            ", " + vendor;
  }
  return processor;
}

std::vector<std::string> ResolvConfNameServers(std::string_view text) {
  std::vector<std::string> servers;
  ForEachLine(text, [&](std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    if (words.size() >= 2 && words[0] == "nameserver") servers.emplace_back(words[1]);
  });
  return servers;
}

std::vector<std::string> RouteGateways(std::string_view proc_net_route,
                                       std::string_view interface_name) {
  constexpr std::uint32_t kGatewayFlag = 0x2;  // RTF_GATEWAY
  std::vector<std::string> gateways;
  ForEachLine(proc_net_route, [&](std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    // The columns are Iface, Destination, Gateway, Flags; destination "00000000" is the default
    // route. The header line is skipped because its first word is not the interface name.
    if (words.size() < 4 || words[0] != interface_name || words[1] != "00000000") return;
    const std::optional<std::uint32_t> gateway = HexNumber(words[2]);
    const std::optional<std::uint32_t> flags = HexNumber(words[3]);
    // Exactly eight hex digits are required, so the value holds four address bytes.
    if (!gateway || !flags || (*flags & kGatewayFlag) == 0 || words[2].size() != 8) return;
    // The kernel writes the address in the byte order of memory, little-endian here.
    std::string dotted;
    for (int shift = 0; shift < 32; shift += 8) {
      if (shift > 0) dotted += '.';
      dotted += std::to_string((*gateway >> shift) & 0xFF);
    }
    gateways.push_back(dotted);
  });
  return gateways;
}

std::optional<std::string> KeyValueLeaseServer(std::string_view text) {
  std::optional<std::string> server;
  ForEachLine(text, [&](std::string_view line) {
    constexpr std::string_view kKey = "SERVER_ADDRESS=";
    const std::string_view trimmed = foundation::TrimBlanks(line);
    // The key is case-sensitive, and a line with nothing after "=" is ignored; when several lines
    // match, the last one wins.
    if (trimmed.substr(0, kKey.size()) == kKey && trimmed.size() > kKey.size()) {
      server = std::string(trimmed.substr(kKey.size()));
    }
  });
  return server;
}

std::optional<std::string> DhclientLeaseServer(std::string_view text,
                                               std::string_view interface_name) {
  const std::string quoted_name = "\"" + std::string(interface_name) + "\";";
  std::optional<std::string> server;
  std::optional<std::string> in_lease;
  bool lease_of_interface = false;
  ForEachLine(text, [&](std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) return;
    if (words[0] == "lease") {
      in_lease.reset();
      lease_of_interface = false;
    } else if (words[0] == "interface" && words.size() >= 2) {
      // The interface word still carries its quotes and ';', so it is compared with the name built
      // in the same form.
      lease_of_interface = words[1] == quoted_name;
    } else if (words[0] == "option" && words.size() >= 3 && words[1] == "dhcp-server-identifier") {
      std::string_view address = words[2];
      if (!address.empty() && address.back() == ';') address.remove_suffix(1);
      in_lease = std::string(address);
    } else if (words[0] == "}") {
      if (lease_of_interface && in_lease) server = in_lease;
      lease_of_interface = false;
    }
  });
  return server;
}

std::optional<PackageFacts> DpkgPackageFacts(std::string_view status, std::string_view package) {
  std::optional<PackageFacts> found;
  bool in_package = false;
  // Stanzas are separated by blank lines. A field that comes before the "Package" line of its
  // stanza is not seen, because in_package is still false then.
  ForEachLine(status, [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
      in_package = false;
      return;
    }
    const std::size_t colon = line.find(':');
    // Extended description lines begin with a blank and are skipped, so summary holds only the
    // first line of the description.
    if (line.front() == ' ' || colon == std::string_view::npos) return;  // a continuation line
    const std::string_view key = line.substr(0, colon);
    const std::string value(foundation::TrimBlanks(line.substr(colon + 1)));
    if (key == "Package") {
      // Only the first stanza with the name is read. in_package is true only once found holds a
      // value, so the dereferences below always have one.
      in_package = !found && value == package;
      if (in_package) found.emplace();
    } else if (in_package && key == "Version") {
      found->version = value;
    } else if (in_package && key == "Maintainer") {
      found->maintainer = value;
    } else if (in_package && key == "Description") {
      found->summary = value;
    } else if (in_package && key == "Homepage") {
      found->homepage = value;
    }
  });
  return found;
}

// Example: in "/usr/bin/a\n/usr/bin/ab\n", "/bin/a" is found at index 4 but rejected because 'r'
// comes before it, while "/usr/bin/a" at index 0 is accepted because '\n' follows it. Lines ending
// in CR LF never match.
bool FileListHolds(std::string_view list, std::string_view path) {
  // A search for the text, then a check that it is a whole line: lists are searched by the
  // hundred for one file, so this is the fast way.
  if (path.empty()) return false;
  for (std::size_t at = list.find(path); at != std::string_view::npos;
       at = list.find(path, at + 1)) {
    const std::size_t end = at + path.size();
    if ((at == 0 || list[at - 1] == '\n') && (end == list.size() || list[end] == '\n')) {
      return true;
    }
  }
  return false;
}

TProxy ProxyFromUrl(std::string_view url) {
  std::string_view rest = foundation::TrimBlanks(url);
  if (const std::size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
    rest.remove_prefix(scheme + 3);
  }
  rest = rest.substr(0, rest.find('/'));
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
    rest.remove_prefix(at + 1);
  }
  std::string_view host = rest;
  std::string_view port;
  // A bracketed IPv6 host keeps its brackets: "[::1]:8080" gives host "[::1]" and port "8080".
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    host = rest.substr(0, close == std::string_view::npos ? rest.size() : close + 1);
    if (close != std::string_view::npos && close + 1 < rest.size() && rest[close + 1] == ':') {
      port = rest.substr(close + 2);
    }
  } else if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
  }
  TProxy proxy;
  proxy.server = std::string(host);
  std::int32_t number = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
  // An empty, non-numeric, out-of-range or partly numeric port leaves proxy.port as TProxy holds
  // it.
  if (error == std::errc() && end == port.data() + port.size() && number > 0 && number < 65536) {
    proxy.port = number;
  }
  proxy.enabled = !proxy.server.empty();
  return proxy;
}

}  // namespace kx::sysinfo
