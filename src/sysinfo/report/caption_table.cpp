/*
 * Maps caption keys to German captions and replaces them in report text. CaptionForKey walks the
 * table in order and returns the first name equal to the key, ignoring ASCII case.
 * ReplaceCaptionKey finds the first "$...$" span, looks it up, and replaces every case-insensitive
 * occurrence of that span. Keys after the first stay as they are.
 */
#include "sysinfo/report/caption_table.h"

#include <array>
#include <utility>

#include "config/ascii_case.h"

namespace kx::sysinfo {
namespace {

// Several keys share one caption, for example "cap_osn" and "cap_sys"; lookups go by key only, so
// the order of entries matters only if a name were listed twice.
constexpr std::pair<std::string_view, std::string_view> kCaptions[] = {
    {"cap_pnl", "Systemdiagnose"},
    {"cap_osn", "Betriebssystem"},
    {"cap_sys", "Betriebssystem"},
    {"cap_osv", "Version"},
    {"cap_fi_ver", "Version"},
    {"cap_syn", "Systemname"},
    {"cap_usn", "Benutzername"},
    {"cap_dmn", "Windows-Domäne"},
    {"cap_cpn", "CPU"},
    {"cap_prc", "Systemtyp"},
    {"cap_wdr", "Windows-Verzeichnis"},
    {"cap_tzn", "Zeitzone"},
    {"cap_lag", "Gebietsschema"},
    {"cap_bty", "Typ"},
    {"cap_fi_tpe", "Typ"},
    {"cap_bvr", "Biosversion"},
    {"cap_bdt", "Datum"},
    {"cap_prs", "Proxy-Server"},
    {"cap_prp", "Proxy-Port"},
    {"cap_pra", "Proxy aktiviert"},
    {"cap_pray", "Ja"},
    {"cap_na_adhcpy", "Ja"},
    {"cap_pran", "Nein"},
    {"cap_na_adhcpn", "Nein"},
    {"cap_mph", "Realer Speicher"},
    {"cap_mvr", "Virtueller Speicher"},
    {"cap_mtt", "Gesamt"},
    {"cap_mfr", "Verfügbar"},
    {"cap_pag", "Auslagerungsdatei"},
    {"cap_pgt", "Gesamte Größe"},
    {"cap_pgf", "Verfügbare Größe"},
    {"cap_mem", "Speicher"},
    {"cap_nwk", "Netzwerk"},
    {"cap_bios", "Bios"},
    {"cap_proc", "Prozessor"},
    {"cap_reg", "Registry"},
    {"cap_fi", "Datei"},
    {"cap_prx", "Proxy"},
    {"cap_fi_nam", ""},
    {"cap_fi_pat", ""},
    {"cap_fi_fn", "Dateiname"},
    {"cap_fi_cmn", "Firmenname"},
    {"cap_fi_dec", "Beschreibung"},
    {"cap_na_dec", "Beschreibung"},
    {"cap_fi_inm", "int. Name"},
    {"cap_fi_lcr", "Copyright"},
    {"cap_fi_ltm", "Trademark"},
    {"cap_fi_onm", "org. Name"},
    {"cap_fi_pnm", "Produktname"},
    {"cap_fi_pvs", "Produktvers."},
    {"cap_fi_com", "Kommentar"},
    {"cap_fi_spb", "spez. Build"},
    {"cap_fi_pbd", "priv. Build"},
    {"cap_fi_lng", "Sprache"},
    {"cap_fi_siz", "Größe"},
    {"cap_na_nam", "Name"},
    {"cap_na_mac", "MAC-Adresse"},
    {"cap_na_pws", "Primär Wins"},
    {"cap_na_sws", "Sekundär Wins"},
    {"cap_na_ip", "IP-Adresse"},
    {"cap_na_dns", "DNS-Server"},
    {"cap_na_dhcp", "DHCP-Server"},
    {"cap_na_gtw", "Standardgateway"},
    {"cap_na_sub", "Subnet-Mask"},
    {"cap_na_adhcp", "DHCP aktiviert"},
};

}  // namespace

std::optional<std::string_view> CaptionForKey(std::string_view key) {
  for (const auto& [name, caption] : kCaptions) {
    if (config::EqualsNoCase(name, key)) return caption;
  }
  return std::nullopt;
}

std::string ReplaceCaptionKey(std::string_view text) {
  // Trace: for "$cap_osn$ $CAP_OSN$ $cap_osv$" the span is "$cap_osn$" and the key is "cap_osn";
  // both spellings of the span become "Betriebssystem", while "$cap_osv$" stays unchanged.
  const std::size_t open = text.find('$');
  if (open == std::string_view::npos) return std::string(text);
  const std::size_t close = text.find('$', open + 1);
  // A lone "$" with no second one returns the text unchanged.
  if (close == std::string_view::npos) return std::string(text);
  const std::string_view marked = text.substr(open, close - open + 1);
  const std::optional<std::string_view> caption = CaptionForKey(marked.substr(1, marked.size() - 2));
  // An unknown key also returns the text unchanged, even if a later span would be known.
  if (!caption) return std::string(text);

  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    // After a match, the whole span is skipped, so its characters are never copied or matched
    // again.
    if (config::StartsWithNoCase(text.substr(i), marked)) {
      out += *caption;
      i += marked.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace kx::sysinfo
