/*
 * Tests the chat link helpers: which single words count as links, finding a link word anywhere in
 * a text split by blanks or line ends, which links may be opened, and the start and length of each
 * openable word in a line.
 */
#include "collab/chat/chat_links.h"

#include <gtest/gtest.h>

namespace kx::collab::chat {
namespace {

TEST(ChatLinks, WordsThatCountAsLinks) {
  struct Case {
    const char* word;
    bool link;
  };
  // A www word needs a further dot, a path counts only with exactly two leading backslashes and a
  // name after them, and leading blanks are ignored.
  for (const Case& c :
       {Case{"http://a.de", true}, Case{"HTTPS://a.de", true}, Case{"ftp://files", true},
        Case{"www.example", false}, Case{"www.example.com", true}, Case{"WWW.a.b", true},
        Case{"\\\\server\\share", true}, Case{"\\\\\\server", false}, Case{"\\\\", false},
        Case{" http://a.de", true}, Case{"mailto:x@y", false}, Case{"example.com", false},
        Case{"", false}}) {
    EXPECT_EQ(IsURLLike(c.word), c.link) << c.word;
  }
}

TEST(ChatLinks, AnyWordOfTheTextAcrossLineEnds) {
  EXPECT_TRUE(ContainsURL("siehe\r\nwww.kavalonix.de bitte"));
  EXPECT_TRUE(ContainsURL("eins\rzwei\nhttp://x"));
  EXPECT_FALSE(ContainsURL("keine Adresse hier"));
  EXPECT_FALSE(ContainsURL(""));
}

TEST(ChatLinks, OnlyWebAndFtpWordsOpen) {
  EXPECT_TRUE(IsOpenableLink("https://kavalonix.de/x?y=1"));
  EXPECT_TRUE(IsOpenableLink("FTP://files.example"));
  // Only http, https or ftp with something after the scheme open; www words and backslash paths
  // count as links but do not open, and a control character refuses the word.
  for (const char* word : {"http://", "www.example.com", "\\\\server\\share", "file:///etc/passwd",
                           "javascript:alert(1)", "mailto:a@b",
                           "http://a\x01"
                           "b",
                           "smb://x"}) {
    EXPECT_FALSE(IsOpenableLink(word)) << word;
  }
}

TEST(ChatLinks, FindsTheOpenableWordsOfALine) {
  const std::string text = "vgl. http://a.de\tund www.b.de\nftp://c x";
  EXPECT_EQ(OpenableLinks(text), (std::vector<LinkRange>{{5, 11}, {30, 7}}));
  EXPECT_TRUE(OpenableLinks("nichts").empty());
}

}  // namespace
}  // namespace kx::collab::chat
