/*
 * Checks which addresses may be opened and which may be loaded as pictures. A table of addresses
 * runs through both predicates. A recording opener then shows that a clicked link reaches the
 * opener only when the open rule accepts it.
 */
#include "uikit/link_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::uikit {
namespace {

TEST(LinkPolicy, OnlyWebAndMailAddressesOpenAndOnlyWebPicturesLoad) {
  struct Case {
    const char* address;
    bool openable;
    bool loadable;
  };
  // The scheme's case does not matter. An empty remainder, a leading blank, a newline or DEL,
  // other schemes and bare names or paths are all refused. Mail links open but never load as
  // pictures.
  for (const Case& c : {
           Case{"http://example.org/", true, true},
           {"HTTPS://example.org/a.jpg", true, true},
           {"mailto:someone@example.org", true, false},
           {"MailTo:x", true, false},
           {"http://", false, false},
           {"mailto:", false, false},
           {"ftp://example.org/", false, false},
           {"file:///etc/passwd", false, false},
           {"javascript://alert(1)", false, false},
           {"/usr/bin/xterm", false, false},
           {"example.org", false, false},
           {" http://example.org/", false, false},
           {"http://example.org/\n--help", false, false},
           {"http://example.org/\x7f", false, false},
           {"", false, false},
       }) {
    EXPECT_EQ(IsOpenableLink(c.address), c.openable) << c.address;
    EXPECT_EQ(IsLoadablePicture(c.address), c.loadable) << c.address;
  }
}

// The opener records each address it is given, so the final comparison shows which clicks got
// through.
TEST(LinkPolicy, ClickedLinkReachesTheOpenerOnlyWhenAllowed) {
  class RecordingOpener final : public LinkOpener {
   public:
    void Open(const std::string& address) override { opened.push_back(address); }
    std::vector<std::string> opened;
  } opener;
  EXPECT_TRUE(OpenClickedLink("https://example.org/news", opener));
  // The relative name and the smb address return false and never call Open, so only the https
  // address is recorded.
  EXPECT_FALSE(OpenClickedLink("news.html", opener));
  EXPECT_FALSE(OpenClickedLink("smb://server/share", opener));
  EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.org/news"}));
}

}  // namespace
}  // namespace kx::uikit
