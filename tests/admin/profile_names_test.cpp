/*
 * Tests the free functions that propose, clean and check profile names against a TKXProfileList.
 * UniqueProfileName and CopyProfileName append the lowest number not yet taken, matching names
 * without regard to case. CleanProfileName trims spaces and asterisks, unquotes doubled quotes and
 * limits a name to 40 characters. ValidateProfileName reports the result of a check and
 * NameCheckMessage gives the user's text for it.
 */
#include "admin/profiles/profile_names.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kx::profiles {
namespace {

// Sets only name and kind, the only fields these functions look at in the tests.
TKXProfileList ListOf(std::initializer_list<std::pair<const char*, ProfileKind>> profiles) {
  TKXProfileList list;
  for (const auto& [name, kind] : profiles) {
    auto profile = std::make_unique<TKXProfile>();
    profile->name = name;
    profile->kind = kind;
    list.Add(std::move(profile));
  }
  return list;
}

// Numbers 1, 2 and 4 are taken, 2 despite its lower case, so 3 is proposed; an empty list gets 1,
// a copy name without a clash gets no number, and with the bare name and 1 taken it gets 2.
TEST(ProfileNames, ProposesTheFirstFreeNumber) {
  const TKXProfileList list = ListOf({{"Neues Profil1", ProfileKind::kServer},
                                      {"neues profil2", ProfileKind::kServer},
                                      {"Neues Profil4", ProfileKind::kServer}});
  EXPECT_EQ(UniqueProfileName(list), "Neues Profil3");
  EXPECT_EQ(UniqueProfileName(TKXProfileList{}), "Neues Profil1");
  EXPECT_EQ(CopyProfileName(list, "Vertrieb"), "Kopie von Vertrieb");
  const TKXProfileList copies = ListOf({{"Kopie von Vertrieb", ProfileKind::kServer},
                                        {"Kopie von Vertrieb1", ProfileKind::kServer}});
  EXPECT_EQ(CopyProfileName(copies, "Vertrieb"), "Kopie von Vertrieb2");
}

TEST(ProfileNames, CleansWhatTheUserTyped) {
  const struct {
    std::string typed;
    std::string taken;
  } cases[] = {
      {"*Wort*", "Wort"},
      {"  Support  ", "Support"},
      {" \"Mit \"\"Zitat\"\"\" ", "Mit \"Zitat\""},
      {"\"halb", "\"halb"},
      {std::string(50, 'a'), std::string(40, 'a')},
      // Forty characters, not forty bytes: the umlauts are kept whole.
      {std::string(45, 'x').replace(38, 2, "\xC3\xA4\xC3\xB6"),
       std::string(38, 'x') + "\xC3\xA4\xC3\xB6"},
      {"***", ""},
  };
  // Each case: the typed text and the name CleanProfileName should make of it.
  for (const auto& c : cases) EXPECT_EQ(CleanProfileName(c.typed), c.taken) << c.typed;
}

// With overwriting allowed a server profile gets kAskOverwrite, but the local Standardprofil stays
// kExists; without it any existing name is kExists.
TEST(ProfileNames, ChecksANameAgainstTheListWithoutRegardToCase) {
  const TKXProfileList list =
      ListOf({{"Standardprofil", ProfileKind::kLocal}, {"Vertrieb", ProfileKind::kServer}});
  EXPECT_EQ(ValidateProfileName(list, "Technik", false), NameCheck::kValid);
  EXPECT_EQ(ValidateProfileName(list, "", true), NameCheck::kEmpty);
  EXPECT_EQ(ValidateProfileName(list, "VERTRIEB", false), NameCheck::kExists);
  EXPECT_EQ(ValidateProfileName(list, "vertrieb", true), NameCheck::kAskOverwrite);
  EXPECT_EQ(ValidateProfileName(list, "standardprofil", true), NameCheck::kExists);
  EXPECT_EQ(NameCheckMessage(NameCheck::kEmpty, ""), "Bitte geben Sie einen Profilnamen an!");
  EXPECT_EQ(NameCheckMessage(NameCheck::kExists, "Vertrieb"),
            "Der Profilname 'Vertrieb' existiert bereits. Bitte w\xC3\xA4hlen Sie einen anderen "
            "Profilnamen!");
  EXPECT_EQ(NameCheckMessage(NameCheck::kAskOverwrite, "Vertrieb"),
            "Das Profil 'Vertrieb' existiert bereits. M\xC3\xB6"
            "chten Sie dieses Profil wirklich \xC3\xBC"
            "berschreiben?");
}

}  // namespace
}  // namespace kx::profiles
