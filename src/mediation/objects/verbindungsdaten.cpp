/*
 * Converts the older connection data to and from its semicolon-separated text, and copies it;
 * reading takes the six fields in the order saving writes them.
 */
#include "mediation/objects/verbindungsdaten.h"

#include "foundation/quoting.h"
#include "foundation/s_fields.h"

namespace kx::mediation {

std::string TVerbindungsdaten::SaveToString() const {
  return foundation::SFieldWriter(foundation::kSemicolon)
      .Int(id)
      .Text(host)
      .Int(port)
      .Text(second_host)
      .Int(second_port)
      .Text(text)
      .Finish();
}

std::unique_ptr<TVerbindungsdaten> TVerbindungsdaten::CreateFromString(std::string_view text) {
  foundation::SFieldReader in(text, foundation::kSemicolon);
  auto data = std::make_unique<TVerbindungsdaten>();
  data->id = in.Int();
  data->host = in.Text();
  data->port = in.Int();
  data->second_host = in.Text();
  data->second_port = in.Int();
  data->text = in.Text();
  in.Finish();
  // third_port is not in the text, so an object that is saved and read back always has 443 here,
  // even if it held 0 or another value.
  data->third_port = 443;
  return data;
}

std::unique_ptr<foundation::TSObject> TVerbindungsdaten::Clone() const {
  return std::make_unique<TVerbindungsdaten>(*this);
}

}  // namespace kx::mediation
