/*
 * Maps template caption keys to the editor's display texts and back, by linear scans of one table.
 * A lookup by key ignores case, while a lookup by display text is exact. Because several keys
 * share one text, the reverse lookup can name a different key: "$MPT$" shows "Realer Speicher",
 * and that text is written back as "$cap_mph$", the first "cap_" key that has it.
 */
#include "sysinfo/report/template_caption_table.h"

#include <utility>

#include "config/ascii_case.h"

namespace kx::sysinfo {
namespace {

// Keys with their display texts; several keys may share one text, and the first "cap_" key of a
// text is the one written back.
constexpr std::pair<std::string_view, std::string_view> kEditorCaptions[] = {
    {"osn", "Betriebssystem"},
    {"osv", "Betriebssystemversion"},
    {"cap_syn", "Systemname"},
    {"syn", "Systemname"},
    {"cap_usn", "Windows-Benutzername"},
    {"usn", "Windows-Benutzername"},
    {"cap_dmn", "Windows-Domäne"},
    {"dmn", "Windows-Domäne"},
    {"cpn", "CPU-Name"},
    {"prc", "Prozessortyp"},
    {"cap_wdr", "Windows-Verzeichnis"},
    {"wdr", "Windows-Verzeichnis"},
    {"cap_tzn", "Zeitzone"},
    {"tzn", "Zeitzone"},
    {"cap_lag", "Gebietsschema"},
    {"lag", "Gebietsschema"},
    {"cap_mph", "Realer Speicher"},
    {"cap_mtt", "Realer Speicher"},
    {"mpt", "Realer Speicher"},
    {"cap_mfr", "Realer Speicher"},
    {"mpf", "Realer Speicher"},
    {"cap_mvr", "Virtueller Speicher"},
    {"mvt", "Virtueller Speicher"},
    {"mvf", "Virtueller Speicher"},
    {"cap_pag", "Auslagerungsdatei"},
    {"cap_pgt", "Auslagerungsdatei"},
    {"pgt", "Auslagerungsdatei"},
    {"cap_pgf", "Auslagerungsdatei"},
    {"pgf", "Auslagerungsdatei"},
    {"cap_bty", "Bios-Typ"},
    {"bty", "Bios-Typ"},
    {"cap_bdt", "Bios-Datum"},
    {"bdt", "Bios-Datum"},
    {"bvr", "Bios-Version"},
    {"cap_prs", "Proxy-Server"},
    {"prs", "Proxy-Server"},
    {"cap_prp", "Proxy-Port"},
    {"prp", "Proxy-Port"},
    {"cap_pra", "Proxy aktiviert"},
    {"pra", "Proxy aktiviert"},
    {"cap_na_nam", "Netzwerkadapter Name"},
    {"na_nam", "Netzwerkadapter Name"},
    {"cap_na_dec", "Netzwerkadpater Beschreibung"},
    {"na_dec", "Netzwerkadpater Beschreibung"},
    {"cap_na_mac", "MAC-Adresse"},
    {"na_mac", "MAC-Adresse"},
    {"cap_na_pws", "Primär Wins"},
    {"na_pws", "Primär Wins"},
    {"cap_na_sws", "Sekundär Wins"},
    {"na_sws", "Sekundär Wins"},
    {"cap_na_ip", "IP-Adresse"},
    {"na_ip", "IP-Adresse"},
    {"cap_na_dns", "DNS-Server"},
    {"na_dns", "DNS-Server"},
    {"cap_na_dhcp", "DHCP-Server"},
    {"na_dhcp", "DHCP-Server"},
    {"cap_na_gtw", "Standardgateway"},
    {"na_gtw", "Standardgateway"},
    {"cap_na_sub", "Subnet-Mask"},
    {"na_sub", "Subnet-Mask"},
    {"cap_na_adhcp", "DHCP aktiviert"},
    {"na_adhcp", "DHCP aktiviert"},
    {"cap_sys", "Betriebssystem"},
    {"cap_nwk", "Netzwerkadapter"},
    {"cap_nwk", "Netzwerk"},
    {"cap_mem", "Speicher"},
    {"cap_bios", "Bios"},
    {"cap_proc", "Prozessor"},
};

}  // namespace

std::string CaptionDisplayText(std::string_view caption) {
  // A key needs at least one character between its signs, so "$" and "$$" are shown as written.
  if (caption.size() < 3 || caption.front() != '$' || caption.back() != '$') {
    return std::string(caption);
  }
  const std::string_view key = caption.substr(1, caption.size() - 2);
  // The first match in table order wins; "cap_nwk" is listed twice, so "$cap_nwk$" always shows
  // "Netzwerkadapter".
  for (const auto& [name, text] : kEditorCaptions) {
    if (config::EqualsNoCase(name, key)) return std::string(text);
  }
  // An unknown key keeps its dollar signs in the display.
  return std::string(caption);
}

std::string CaptionForDisplayText(std::string_view display_text) {
  std::string_view found;
  // A "cap_" key returns at once; otherwise the first plain key is remembered. "Betriebssystem"
  // meets "osn" first and then "cap_sys", so it gives "$cap_sys$", while "CPU-Name" has only "cpn"
  // and gives "$cpn$".
  for (const auto& [name, text] : kEditorCaptions) {
    if (text != display_text) continue;
    if (config::StartsWithNoCase(name, "cap_")) return "$" + std::string(name) + "$";
    if (found.empty()) found = name;
  }
  // A text the table lacks is written without dollar signs, so the user's own captions stay
  // literal.
  return found.empty() ? std::string(display_text) : "$" + std::string(found) + "$";
}

}  // namespace kx::sysinfo
