// The end text's reasons as the transports report them, in the order they come.
#include "session/sitzung/end_text_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "session/sitzung/sitzung_texts.h"

namespace kx::session::sitzung {
namespace {

using Step = std::function<void(EndTextBuilder&)>;

// Each case replays its steps on its own builder and compares the resulting text, so reasons never
// carry over between cases.
TEST(EndTextBuilder, ReasonsFollowTheirCodes) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string text;
  };
  // Wraps PeerError with a code and whether this side is the listener. The same code can read
  // differently for the caller and the listener.
  const auto peer = [](std::int64_t code, bool listener) {
    return Step([=](EndTextBuilder& b) { b.PeerError(code, listener); });
  };
  const auto socket = [](std::int64_t code) {
    return Step([=](EndTextBuilder& b) { b.SocketError(code); });
  };
  const Step closed = [](EndTextBuilder& b) { b.Closed(); };
  const Step no_server = [](EndTextBuilder& b) { b.NoServer(); };
  // Every reason text starts with a carriage return and line feed. A close without any reason
  // yields one space, even when closing twice. NoServer discards what was collected and gives the
  // unusable-system text.
  const Case cases[] = {
      {"the caller keeps 892 quiet", {peer(892, false)}, ""},
      {"the listener tells 892", {peer(892, true)}, "\r\nFehler bei Kunde: 892"},
      {"a peer number we do not know is given as it is",
       {peer(12345, false)},
       "\r\nFehler bei Kunde: 12345"},
      // 893 plus 2^32: cut to 32 bits it would read as a refusal.
      {"a peer number beyond 32 bits is no refusal",
       {peer(893 + (std::int64_t{1} << 32), false)},
       "\r\nFehler bei Kunde: 4294968189"},
      {"a refusal reads the same from both",
       {peer(893, true)},
       "\r\nGegenstelle verweigert die Verbindung"},
      {"an inactive line is a lost connection", {socket(800)}, "\r\nVerbindung wurde unterbrochen"},
      {"closing keeps the reasons", {socket(996), closed}, "\r\nFehlercode: 996"},
      {"closing without a reason leaves a space", {closed, closed}, " "},
      {"no server replaces what was collected",
       {socket(996), no_server},
       std::string(texts::kUnusableSystem)},
  };
  for (const Case& c : cases) {
    // Names the failing case in the output, since all cases share one loop.
    SCOPED_TRACE(c.name);
    EndTextBuilder builder;
    for (const Step& step : c.steps) step(builder);
    EXPECT_EQ(builder.Text(), c.text);
  }
}

}  // namespace
}  // namespace kx::session::sitzung
