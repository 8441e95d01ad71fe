/*
 * Reads URLs far enough to pull out the host, and resolves that host to dotted IPv4 addresses.
 * GetHostFromUrl checks the scheme, cuts the authority at the first path, query or fragment
 * character, drops any user part, splits off and checks the port, and percent-decodes the host. A
 * bracketed IPv6 host keeps its brackets. GetIpAdressListFromUrl builds on it and turns a resolver
 * error code into the exception text.
 */
#include "net/url_host.h"

#include "net/ipv4_address.h"
#include "net/name_lookup.h"
#include "net/socket_errors.h"

namespace kx::net {

namespace {

constexpr const char* kInvalidUrl = "ERROR INTERNET INVALID URL";

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A '%' followed by two hex digits becomes one byte, so "%41" gives 'A'; a '%' without two hex
// digits after it is copied as it is.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool IsValidPort(std::string_view digits) {
  // Five digits at most keeps the unsigned sum far from overflow; leading zeros pass, so "00080"
  // is valid while "65536" is not.
  if (digits.empty() || digits.size() > 5) return false;
  unsigned value = 0;
  for (const char c : digits) {
    if (!IsDigit(c)) return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value <= 65535;
}

std::string_view LookupFailureText(int code) {
  switch (code) {
    case kWsaHostNotFound:
      return "Host not found";
    case kWsaTryAgain:
      return "Host not found, try again";
    case kWsaNoRecovery:
      return "Name lookup failed";
    case kWsaNoData:
      return "No address for the name";
    default:
      return "Name lookup failed";
  }
}

}  // namespace

std::string GetHostFromUrl(std::string_view url) {
  if (url.empty()) return {};
  const std::size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0 || !IsAlpha(url[0])) {
    throw EUrlException(kInvalidUrl);
  }
  for (const char c : url.substr(0, scheme_end)) {
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') {
      throw EUrlException(kInvalidUrl);
    }
  }
  std::string_view authority = url.substr(scheme_end + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // rfind takes the last '@', so an '@' inside the user part stays with the user part and is
  // removed with it.
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);

  std::string_view host = authority;
  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) throw EUrlException(kInvalidUrl);
    host = authority.substr(0, close + 1);
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') throw EUrlException(kInvalidUrl);
      port = rest.substr(1);
    }
  } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    // An empty port after the colon, as in "host:", fails here because IsValidPort rejects an
    // empty text.
    if (!IsValidPort(port)) throw EUrlException(kInvalidUrl);
  }
  if (!port.empty() && !IsValidPort(port)) throw EUrlException(kInvalidUrl);
  std::string decoded = PercentDecoded(host);
  if (decoded.empty()) throw EUrlException(kInvalidUrl);
  return decoded;
}

std::vector<std::string> GetIpAdressListFromUrl(std::string_view url) {
  const std::string host = GetHostFromUrl(url);
  // Only an empty url returns an empty host without throwing, so this turns that case into the
  // invalid-URL exception as well.
  if (host.empty()) throw EUrlException(kInvalidUrl);
  const LookupResult result = LookupIpv4Blocking(host);
  if (result.error != 0) {
    // The text is the failure's wording, the host and the numeric code, for example "Host not
    // found" host 11001.
    throw EUrlException(std::string(LookupFailureText(result.error)) + " " + host + " " +
                        std::to_string(result.error));
  }
  std::vector<std::string> addresses;
  addresses.reserve(result.addresses.size());
  for (const std::uint32_t address : result.addresses) addresses.push_back(DottedIpv4(address));
  return addresses;
}

}  // namespace kx::net
