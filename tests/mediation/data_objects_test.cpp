// The text forms of the mediation data objects: exact texts, round trips and hostile input.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/parse_errors.h"
#include "mediation/objects/belegungsstatus.h"
#include "mediation/objects/counted_list.h"
#include "mediation/objects/date_time_field.h"
#include "mediation/objects/geplante_sitzung2.h"
#include "mediation/objects/profil.h"
#include "mediation/objects/start_option.h"
#include "mediation/objects/teilnehmer_info.h"
#include "mediation/objects/verbindungs_daten2.h"
#include "mediation/objects/verbindungsdaten.h"
#include "mediation/objects/vm_server_info.h"

namespace kx::mediation {
namespace {

using foundation::EConvertError;
using foundation::EParseException;

// Reads text with T's reader and writes it again.
template <class T>
std::string Reread(std::string_view text) {
  // Goes through the pointer CreateFromString returns; a parse failure throws out of Reread.
  return T::CreateFromString(text)->SaveToString();
}

// Each text must come back character for character, so quoting, doubled quotes and field order are
// all fixed.
TEST(DataObjects, KnownTextsReadAndWriteUnchanged) {
  struct Case {
    const char* name;
    std::function<std::string(std::string_view)> reread;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"TVerbindungsDaten2", Reread<TVerbindungsDaten2>,
       "1;\"key\"\"x\";\"12;ab;cd\";\"2;1.2.3.4:80/HTTP(1);\"\"h:2000/TCP(8)<a;b>\"\"\""},
      {"TVerbindungsDaten2 without addresses", Reread<TVerbindungsDaten2>, "0;;;0"},
      {"TVerbindungsdaten", Reread<TVerbindungsdaten>, "7;a.example;81;b.example;2001;\"x;y\""},
      {"TBelegungsstatus", Reread<TBelegungsstatus>, "1;-2;3"},
      {"TStartOption", Reread<TStartOption>, "P:zweit:\"Profil: A\":http\\x:1:0:Standard"},
      {"TProfil", Reread<TProfil>,
       "11;KundenNr:0;VertragsNr:9010;ProfilNr:4;Bezeichnung:Support;"
       "KonfigStringBerater:\"fcsb:2;ffts:1;\";KonfigStringKunde:;alleTeilnehmer:0;"
       "alleBerater:1;KundenAutorisierung:1;ProfilBenutzerBerater:\"anna;\"\"b\"\"\"\"ob\"\"\";"
       "ProfilBenutzerTeilnehmer:"},
      {"TGeplanteSitzung", Reread<TGeplanteSitzung>,
       "123456;9010;anna;geheim;\"Wartung; Server\";45000.5;45000.5416666667;1;2;60"},
      {"TGeplanteSitzung2", Reread<TGeplanteSitzung2>,
       "1;2;c;p;n.n.;45000;45001;0;0;0;Support;Frau Berater"},
      {"TVMServerInfo", Reread<TVMServerInfo>, "1;2;3;4;5;6;7;8;9"},
      {"TTeilnehmerInfo", Reread<TTeilnehmerInfo>,
       "1;Berater;-1;Caller;TCP;;;\"Ende; (701)\";1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;"
       "19;20;21;22;"},
  };
  // A mismatch names the case, since several cases share a reader.
  for (const Case& c : cases) EXPECT_EQ(c.reread(c.text), c.text) << c.name;
}

TEST(DataObjects, FieldsLandWhereTheTextFormPutsThem) {
  // With a first field of 2, UsesCommServer reports true. The quoted ticket keeps its semicolons,
  // and the address list is itself a counted list that is split into its entries.
  const auto data = TVerbindungsDaten2::CreateFromString(
      "2;key;\"5;aa;bb\";\"2;1.2.3.4:80/HTTP(1);h:2000/TCP(8)\"");
  EXPECT_TRUE(data->UsesCommServer());
  EXPECT_EQ(data->session_key, "key");
  EXPECT_EQ(data->ticket, "5;aa;bb");
  EXPECT_EQ(data->addresses, (std::vector<std::string>{"1.2.3.4:80/HTTP(1)", "h:2000/TCP(8)"}));

  // Colon separated: the third field is the caption, the fifth and sixth are the two flags and the
  // last is the value, so "0" and "1" give first_flag false and focus true.
  const auto option = TStartOption::CreateFromString("P::Titel:ziel:0:1:Profil A");
  EXPECT_EQ(option->caption, "Titel");
  EXPECT_FALSE(option->first_flag);
  EXPECT_TRUE(option->focus);
  EXPECT_EQ(option->value, "Profil A");

  // The older connection data has no third port in its text and gets 443.
  const auto old = TVerbindungsdaten::CreateFromString("1;a;80;b;2000;");
  EXPECT_EQ(old->third_port, 443);

  TTeilnehmerInfo info;
  info.sent.total = 6;
  info.received.total = 11;
  info.gross_bandwidth = 22;
  info.contract_number = 9010;
  info.language = "DE";
  // Field 14 holds sent.total, field 19 received.total and field 30 the gross bandwidth, followed
  // by an empty closing field; contract_number and language are set but do not appear in the text.
  EXPECT_EQ(info.SaveToString(), "0;;-1;;;;;;0;0;0;0;0;6;0;0;0;0;11;0;0;0;0;0;0;0;0;0;0;22;");
}

TEST(DataObjects, ShortAndOptionalFormsTakeTheirDefaults) {
  // The two numbers fill positions 1 and 2; positions 0 and 3 to 6 keep -7, and the last two keep
  // 0.
  EXPECT_EQ(TVMServerInfo::CreateFromString("5;6")->values,
            (std::array<std::int32_t, 9>{-7, 5, 6, -7, -7, -7, -7, 0, 0}));
  // The display text uses the first value, here the default -7.
  EXPECT_EQ(TVMServerInfo::CreateFromString("5;6")->DisplayText(), "VMServer Nr. -7");

  // Ten fields are enough. The profile name stays empty, the display name defaults to "Moderator",
  // and the display text is the subject with the session number in brackets.
  const auto ten = TGeplanteSitzung2::CreateFromString("1;2;c;p;s;45000;45001;0;0;0");
  EXPECT_EQ(ten->profile_name, "");
  EXPECT_EQ(ten->display_name, "Moderator");
  EXPECT_EQ(ten->DisplayText(), "s (1)");
  // With an eleventh field the display name still keeps its default.
  EXPECT_EQ(TGeplanteSitzung2::CreateFromString("1;2;c;p;s;45000;45001;0;0;0;Prof")->display_name,
            "Moderator");

  // The map count of 2 covers one known and one unknown key. The unknown key is ignored, and
  // fields not named keep their defaults, 1 for the three flags.
  const auto profile = TProfil::CreateFromString("2;Bezeichnung:A;Unbekannt:x");
  EXPECT_EQ(profile->name, "A");
  EXPECT_EQ(profile->contract_number, 0);
  EXPECT_EQ(profile->all_participants, 1);
  EXPECT_EQ(profile->all_consultants, 1);
  EXPECT_EQ(profile->participant_authorization, 1);
  EXPECT_EQ(profile->consultant_users.Count(), 0u);

  // The closing ";" of a participant information may be missing.
  const auto info = TTeilnehmerInfo::CreateFromString(
      "2;T;x;Listener;HTTP;y;z;0;0;0;0;0;0;600;0;0;0;0;1100;0;0;0;0;0;0;0;0;0;0;0");
  // Thirty fields without the trailing semicolon still read.
  EXPECT_EQ(info->side_number, 2);
  EXPECT_EQ(info->sent.total, 600);
  EXPECT_EQ(info->received.total, 1100);
}

TEST(DataObjects, DefaultObjectsWriteTheirDefaults) {
  // A default start option writes first_flag as 1 and focus as 0.
  EXPECT_EQ(TStartOption().SaveToString(), "::::1:0:");
  EXPECT_EQ(TVerbindungsdaten().SaveToString(), "0;;80;;2000;");
  EXPECT_EQ(TGeplanteSitzung2().SaveToString(), "0;0;;;n.n.;0;0;0;0;0;;Moderator");
  EXPECT_EQ(TProfil().SaveToString(),
            "11;KundenNr:0;VertragsNr:0;ProfilNr:0;Bezeichnung:;KonfigStringBerater:;"
            "KonfigStringKunde:;alleTeilnehmer:1;alleBerater:1;KundenAutorisierung:1;"
            "ProfilBenutzerBerater:;ProfilBenutzerTeilnehmer:");
}

TEST(DataObjects, StatisticsBeyond32BitsAreWrittenAsTheLimitNotWrapped) {
  TTeilnehmerInfo info;
  // 5,000,000,000 exceeds the int32 range, so the text holds 2147483647, and -2147483648 for the
  // negative value, instead of a wrapped number.
  info.sent.total = 5'000'000'000;
  info.received.total = -5'000'000'000;
  const auto back = TTeilnehmerInfo::CreateFromString(info.SaveToString());
  EXPECT_EQ(back->sent.total, 2147483647);
  EXPECT_EQ(back->received.total, -2147483648LL);
}

TEST(DataObjects, CountedListsOfObjects) {
  TGeplanteSitzung2 a;
  a.session_number = 1;
  a.subject = "a;b";
  TGeplanteSitzung2 b;
  b.session_number = 2;
  // The subject's semicolon must survive the list's own splitting.
  const std::string text = WriteCountedList(std::vector<TGeplanteSitzung2>{a, b});
  const auto back = ReadCountedList<TGeplanteSitzung2>(text);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].subject, "a;b");
  EXPECT_EQ(back[1].session_number, 2);
  // An empty list writes just its count, 0, while an empty text reads as an empty list.
  EXPECT_EQ(WriteCountedList(std::vector<TStartOption>{}), "0");
  EXPECT_TRUE(ReadCountedList<TProfil>("").empty());
  // This list text is refused with EParseException rather than read in part.
  EXPECT_THROW(ReadCountedList<TVMServerInfo>("3;1;2;1;2"), EParseException);
}

TEST(DateTimeField, IsWrittenWithoutLocaleAndAtMostTenFractionDigits) {
  struct Case {
    double value;
    const char* text;
  };
  // Values are day counts written with a dot and no exponent. 1/3 gives exactly ten fraction
  // digits, and 45000.99999999999 is cut to ten nines instead of rounding up to 45001. The
  // extremes accepted are -693593 and 2958465.9999999.
  const Case cases[] = {
      {0.0, "0"},
      {45000.0, "45000"},
      {45000.5, "45000.5"},
      {36526.25, "36526.25"},
      {-1.25, "-1.25"},
      {-0.5, "-0.5"},
      {45000.0 + 1.0 / 3.0, "45000.3333333333"},
      {45000.99999999999, "45000.9999999999"},
      {2958465.9999999, "2958465.9999999"},
      {2958465.0, "2958465"},
      {-693593.0, "-693593"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateTimeFieldText(c.value), c.text) << c.value;
    // Each written text must also read back to the same text.
    EXPECT_EQ(DateTimeFieldText(DateTimeFieldValue(c.text)), c.text);
  }
  EXPECT_EQ(DateTimeFieldValue("45000.125"), 45000.125);
  // Texts with more digits than a value holds settle after one read and write.
  for (const char* text : {"2958465.12345678901234", "45000.123456789012345", "0.99999999999999999",
                           "-693593.123456789012", "1.00000000005"}) {
    // One read and write may shorten such a text; a second pass must then change nothing.
    const std::string once = DateTimeFieldText(DateTimeFieldValue(text));
    EXPECT_EQ(DateTimeFieldText(DateTimeFieldValue(once)), once) << text;
  }
  // Digits beyond what a double holds are dropped on reading, leaving exactly 1.0.
  EXPECT_EQ(DateTimeFieldValue("1.00000000000000001"), 1.0);
  // Writing a value past the range throws std::invalid_argument, whereas reading bad text throws
  // EConvertError.
  EXPECT_THROW(DateTimeFieldText(3e6), std::invalid_argument);
}

TEST(DateTimeField, RefusesAnythingButItsOwnForm) {
  for (const char* text :
       {"", "-", ".5", "5.", "4,5", " 5", "5 ", "+5", "1e5", "0x10", "$10", "nan", "inf", "5.5.5",
        "99999999", "2958466", "-693594.5", "1.123456789012345678"}) {
    // Refused among others: a plus sign, an exponent, a comma, surrounding spaces, a dot without
    // digits on one side, hex, and values past the range.
    EXPECT_THROW(DateTimeFieldValue(text), EConvertError) << text;
  }
}

TEST(DataObjects, HostileTextsAreRefused) {
  struct Case {
    const char* name;
    std::function<void(std::string_view)> read;
    std::string text;
  };
  const auto v2 = [](std::string_view t) { TVerbindungsDaten2::CreateFromString(t); };
  const auto old = [](std::string_view t) { TVerbindungsdaten::CreateFromString(t); };
  const auto status = [](std::string_view t) { TBelegungsstatus::CreateFromString(t); };
  const auto option = [](std::string_view t) { TStartOption::CreateFromString(t); };
  const auto profile = [](std::string_view t) { TProfil::CreateFromString(t); };
  const auto planned = [](std::string_view t) { TGeplanteSitzung::CreateFromString(t); };
  const auto planned2 = [](std::string_view t) { TGeplanteSitzung2::CreateFromString(t); };
  const auto server = [](std::string_view t) { TVMServerInfo::CreateFromString(t); };
  const auto info = [](std::string_view t) { TTeilnehmerInfo::CreateFromString(t); };
  const std::string info_fields = "1;a;-1;b;c;;;d;" + std::string(21 * 2, ';');
  const std::vector<Case> cases = {
      {"connection data: no field", v2, ""},
      {"connection data: flag not a number", v2, "x;;;0"},
      {"connection data: address count too high", v2, "1;k;t;\"3;a;b\""},
      {"connection data: address count not a number", v2, "1;k;t;\"x;a\""},
      {"connection data: field after the addresses", v2, "1;k;t;0;extra"},
      {"connection data: open quote", v2, "1;\"k;t;0"},
      {"older connection data: one field short", old, "1;a;80;b;2000"},
      {"occupancy: four numbers", status, "1;2;3;4"},
      {"start option: flag not a number", option, "a:b:c:d:ja:0:e"},
      {"start option: separated by ;", option, "a;b;c;d;1;0;e"},
      {"profile: number not a number", profile, "1;ProfilNr:vier"},
      {"profile: map count too high", profile, "2;Bezeichnung:A"},
      {"profile: broken user list", profile, "1;ProfilBenutzerBerater:\"\"\"a\""},
      {"planned session: nine fields", planned, "1;2;c;p;s;45000;45001;0;0"},
      {"planned session: eleven fields", planned, "1;2;c;p;s;45000;45001;0;0;0;x"},
      {"planned session: date with comma", planned, "1;2;c;p;s;45000,5;45001;0;0;0"},
      {"planned session: date beyond 9999", planned, "1;2;c;p;s;45000;9000000;0;0;0"},
      {"planned session 2: thirteen fields", planned2, "1;2;c;p;s;45000;45001;0;0;0;a;b;c"},
      {"planned session 2: number too large", planned2, "99999999999;2;c;p;s;1;1;0;0;0"},
      {"server info: one number", server, "5"},
      {"server info: three numbers", server, "5;6;7"},
      {"server info: ten numbers", server, "1;2;3;4;5;6;7;8;9;10"},
      {"server info: not a number", server, "5;x"},
      {"participant: 29 fields", info, "1;a;-1;b;c;;;d" + std::string(21, ';')},
      {"participant: closing field not empty", info, info_fields + "x"},
      {"participant: statistic not a number", info,
       "1;a;-1;b;c;;;d;x" + std::string(21, ';') + ";"},
  };
  // Either parse exception counts as a refusal. A text read without throwing is reported by name,
  // and any other exception escapes and fails the test.
  for (const Case& c : cases) {
    try {
      c.read(c.text);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const EParseException&) {
    } catch (const EConvertError&) {
    }
  }
}

TEST(DataObjects, AVeryLongTextFailsAfterFewFields) {
  // A million empty fields; each of the three readers must refuse it with EParseException.
  const std::string many(1'000'000, ';');
  EXPECT_THROW(TVMServerInfo::CreateFromString(many), EParseException);
  EXPECT_THROW(TGeplanteSitzung2::CreateFromString(many), EParseException);
  EXPECT_THROW(TTeilnehmerInfo::CreateFromString(many), EParseException);
}

TEST(DataObjects, ClonesAreIndependentCopiesOfTheRightClass) {
  TGeplanteSitzung2 planned;
  planned.profile_name = "P";
  // Changing the original after cloning must leave the clone's profile name as "P", and the clone
  // must keep the dynamic type TGeplanteSitzung2.
  const auto clone = planned.Clone();
  planned.profile_name = "Q";
  ASSERT_NE(dynamic_cast<TGeplanteSitzung2*>(clone.get()), nullptr);
  EXPECT_EQ(dynamic_cast<TGeplanteSitzung2&>(*clone).profile_name, "P");
}

}  // namespace
}  // namespace kx::mediation
