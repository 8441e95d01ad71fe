/*
 * Converts a session's connection data to and from its semicolon-separated text, and copies it.
 * Saving writes the server flag, the session key and the ticket, then the addresses. Each address
 * is wrapped in a local AddressText item so the counted-list writer can save it, and the whole
 * list goes in as one text field. Reading must take the fields back in that same order, and it
 * unwraps the items into plain strings.
 */
#include "mediation/objects/verbindungs_daten2.h"

#include "foundation/quoting.h"
#include "foundation/s_fields.h"
#include "mediation/objects/counted_list.h"

namespace kx::mediation {
namespace {

// One address text as an item of the counted address list.
class AddressText final : public foundation::TSObject {
 public:
  explicit AddressText(std::string address) : text(std::move(address)) {}
  // Saves and reads the address unchanged, so the list carries exactly the address texts.
  std::string SaveToString() const override { return text; }
  static std::unique_ptr<AddressText> CreateFromString(std::string_view text) {
    return std::make_unique<AddressText>(std::string(text));
  }

  std::string text;
};

}  // namespace

std::string TVerbindungsDaten2::SaveToString() const {
  std::vector<AddressText> items;
  items.reserve(addresses.size());
  for (const std::string& address : addresses) items.emplace_back(address);
  return foundation::SFieldWriter(foundation::kSemicolon)
      .Int(server_flag)
      .Text(session_key)
      .Text(ticket)
      .Text(WriteCountedList(items))
      .Finish();
}

std::unique_ptr<TVerbindungsDaten2> TVerbindungsDaten2::CreateFromString(std::string_view text) {
  foundation::SFieldReader in(text, foundation::kSemicolon);
  auto data = std::make_unique<TVerbindungsDaten2>();
  data->server_flag = in.Int();
  data->session_key = in.Text();
  data->ticket = in.Text();
  for (AddressText& item : ReadCountedList<AddressText>(in.Text())) {
    data->addresses.push_back(std::move(item.text));
  }
  in.Finish();
  return data;
}

std::unique_ptr<foundation::TSObject> TVerbindungsDaten2::Clone() const {
  return std::make_unique<TVerbindungsDaten2>(*this);
}

}  // namespace kx::mediation
