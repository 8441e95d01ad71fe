/*
 * Tests ReportTemplateModel, which holds a report template as sections of items, writes it as
 * tab-indented XML and reads it back. The tests also cover the caption table's lookups between
 * keys and display texts, and the reader's token-named syntax errors. They check the selection
 * index that each edit returns, and ReportTemplateEditor's decision whether to ask before closing.
 * The last test takes a written template through MakeReport and ShowReport over
 * FakeLocalSystemData, linking the template side to the report side.
 */
#include "sysinfo/report/report_template_model.h"

#include <gtest/gtest.h>

#include "sysinfo/report/testing/fake_local_system_data.h"
#include "sysinfo/report/report_template_editor.h"
#include "sysinfo/report/sys_info_report.h"
#include "sysinfo/report/template_caption_table.h"
#include "sysinfo/report/template_xml_reader.h"

namespace kx::sysinfo {
namespace {

// Puts CR LF between lines but not after the last, matching Write, whose text ends without a line
// break.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

// Finds a catalogue section by its display caption. It throws out_of_range naming the caption, so
// a renamed catalogue entry fails the test at once.
const TemplateSection& CatalogueSection(std::string_view caption) {
  for (const TemplateSection& section : TemplateCatalogue()) {
    if (section.caption == caption) return section;
  }
  throw std::out_of_range(std::string(caption));
}

// An empty model writes an empty string, without even the XML header.
TEST(ReportTemplateModel, WritesSectionsAndEveryKindOfItem) {
  ReportTemplateModel model;
  EXPECT_EQ(model.Write(), "");

  // Returns the index of the inserted copy, which is 0 here.
  const std::size_t memory = model.InsertSection(CatalogueSection("Speicher"), 0);
  model.SetSectionExpanded(memory, false);
  // A new section's number follows the section count, so this one, the second, is called "Neue
  // Sektion 2".
  const std::size_t mine = model.NewSection(std::nullopt);
  // The assert pins that the fifth catalogue item is the IP field before the test depends on it.
  const TemplateItem ip = CatalogueSection("Netzwerkadapter").items.at(4);
  ASSERT_EQ(ip.tag_text, "na_ip cap=\"$cap_na_ip$\"");
  // A nullopt position appends. A lone adapter field in a plain section is written inside its own
  // <nwa> group on a single line.
  model.InsertItem(ip, mine, std::nullopt);
  // The position names the item to insert after, so 0 puts the file item at index 1, behind the IP
  // item. The return value is its new index, which the next insert uses in turn.
  const std::size_t file = model.InsertNewItem(TemplateItemKind::kFile, mine, 0);
  model.SetItemCaption(mine, file, "Shell");
  model.SetItemPath(mine, file, "/bin/sh");
  const std::size_t registry = model.InsertNewItem(TemplateItemKind::kRegistry, mine, file);
  model.SetItemCaption(mine, registry, "R");
  model.SetItemPath(mine, registry, "HKEY_CURRENT_USER\\X\\");
  const std::size_t text = model.InsertNewItem(TemplateItemKind::kText, mine, registry);
  // Every XML special character plus a two-byte UTF-8 sequence: the special characters must come
  // out as entities and the non-ASCII bytes unchanged.
  model.SetItemText(mine, text, "<a & \"b\" 'c'> \xC3\xBC");
  // The catalogue's network section is written collapsed. The loop below strips all of its items
  // but the first, leaving only na_mac inside its group.
  model.InsertSection(CatalogueSection("Netzwerkadapter"), 2);
  while (model.Sections()[2].items.size() > 1) model.RemoveItem(2, 1);

  // A file item always expands into the sixteen file fields in a fixed order, each on its own line
  // one tab deeper.
  std::vector<std::string> expected = {
      "<?xml version=\"1.0\"?>",
      "<!DOCTYPE sitmp SYSTEM \"sysinfokunde.dtd\">",
      "<sitmp>",
      "\t<node cap=\"$cap_mem$\" exp=\"false\">",
      "\t\t<etr cap=\"$cap_mph$\" />",
      "\t\t<mpt cap=\"$cap_mtt$\" />",
      "\t\t<mpf cap=\"$cap_mfr$\" />",
      "\t\t<etr cap=\"$cap_mvr$\" />",
      "\t\t<mvt cap=\"$cap_mtt$\" />",
      "\t\t<mvf cap=\"$cap_mfr$\" />",
      "\t\t<etr cap=\"$cap_pag$\" />",
      "\t\t<pgt cap=\"$cap_pgt$\" />",
      "\t\t<pgf cap=\"$cap_pgf$\" />",
      "\t</node>",
      "\t<node cap=\"Neue Sektion 2\" exp=\"true\">",
      "\t\t<nwa><na_ip cap=\"$cap_na_ip$\" /></nwa>",
      "\t\t<fi cap=\"Shell\" path=\"/bin/sh\">",
  };
  for (const char* field : {"fi_fn cap=\"$cap_fi_fn$\"", "fi_cnm cap=\"$cap_fi_cmn$\"",
                            "fi_ver cap=\"$cap_fi_ver$\"", "fi_inm cap=\"$cap_fi_inm$\"",
                            "fi_onm cap=\"$cap_fi_onm$\"", "fi_pvs cap=\"$cap_fi_pvs$\"",
                            "fi_tpe cap=\"$cap_fi_tpe$\"", "fi_dec cap=\"$cap_fi_dec$\"",
                            "fi_lcr cap=\"$cap_fi_lcr$\"", "fi_ltm cap=\"$cap_fi_ltm$\"",
                            "fi_pnm cap=\"$cap_fi_pnm$\"", "fi_com cap=\"$cap_fi_com$\"",
                            "fi_spb cap=\"$cap_fi_spb$\"", "fi_pdb cap=\"$cap_fi_pbd$\"",
                            "fi_lng cap=\"$cap_fi_lng$\"", "fi_siz cap=\"$cap_fi_siz$\""}) {
    expected.push_back(std::string("\t\t\t<") + field + " />");
  }
  for (const char* line : {
           "\t\t</fi>",
           "\t\t<rgi cap=\"R\" rgk=\"HKEY_CURRENT_USER\\X\\\" />",
           "\t\t<etr val=\"&lt;a &amp; &quot;b&quot; &apos;c&apos;&gt; \xC3\xBC\" />",
           "\t</node>",
           "\t<node cap=\"$cap_nwk$\" exp=\"false\">",
           "\t\t<nwa>",
           "\t\t<na_mac cap=\"$cap_na_mac$\" />",
           "\t\t</nwa>",
           "\t</node>",
           "</sitmp>",
       }) {
    expected.emplace_back(line);
  }
  EXPECT_EQ(model.Write(), Joined(expected));
  EXPECT_TRUE(model.Changed());

  // Read back and written again, nothing changes, and the fields come back as typed.
  ReportTemplateModel again;
  // Reading clears Changed, and writing the read model again gives identical text. Field values
  // come back unescaped.
  again.Read(model.Write());
  EXPECT_FALSE(again.Changed());
  EXPECT_EQ(again.Write(), model.Write());
  EXPECT_EQ(again.Sections()[1].items[3].text, "<a & \"b\" 'c'> \xC3\xBC");
  EXPECT_EQ(again.Sections()[1].items[1].path, "/bin/sh");
}

// A rename to a display text that the table knows is written as its key ($cap_mem$). Other
// captions are written escaped. Key lookup ignores case, and an unknown key is displayed
// unchanged.
TEST(ReportTemplateModel, WritesRenamedCaptionsAsKeysWhenTheTableKnowsThem) {
  ReportTemplateModel model;
  model.NewSection(std::nullopt);
  model.NewSection(std::nullopt);
  model.RenameSection(0, "Speicher");
  model.RenameSection(1, "Meine <Daten>");
  const std::string text = model.Write();
  EXPECT_NE(text.find("\t<node cap=\"$cap_mem$\" exp=\"true\">"), std::string::npos);
  EXPECT_NE(text.find("\t<node cap=\"Meine &lt;Daten&gt;\" exp=\"true\">"), std::string::npos);

  EXPECT_EQ(CaptionForDisplayText("Betriebssystem"), "$cap_sys$");
  EXPECT_EQ(CaptionForDisplayText("Prozessortyp"), "$prc$");
  EXPECT_EQ(CaptionDisplayText("$CAP_NWK$"), "Netzwerkadapter");
  EXPECT_EQ(CaptionDisplayText("$cap_none$"), "$cap_none$");
}

// The reader accepts comments, single quotes, text between tags (dropped), empty and paired
// element forms, numeric entities, and "TRUE" in any case. An item without cap takes the caption
// its tag names. A keyed section is not renamable, and a missing exp means collapsed. The <mpt/>
// does not become an item, so the <nwa> group is the sixth. tag_text re-escapes attributes inside
// double quotes.
TEST(ReportTemplateModel, ReadsTemplatesWrittenByHand) {
  ReportTemplateModel model;
  model.Read(
      "<?xml version=\"1.0\"?>\n<!DOCTYPE sitmp SYSTEM \"x.dtd\">\n<!-- a <comment> -->\n"
      "<sitmp>\n"
      " <node cap='$cap_sys$' exp='TRUE'>text<osn/><syn cap=\"$cap_syn$\"></syn>"
      "<etr val=\"&#65;&amp;\"/><rgi cap=\"r\" rgk=\"k\"/><fi cap=\"f\" path=\"p\"><fi_fn/></fi>"
      "<mpt/><nwa><na_ip cap=\"$cap_na_ip$\"/></nwa></node>\n"
      " <node cap='Eigene \"x\"'><osn cap='\"q\"'/></node>\n"
      "</sitmp>");
  ASSERT_EQ(model.Sections().size(), 2u);
  const TemplateSection& system = model.Sections()[0];
  EXPECT_EQ(system.caption, "Betriebssystem");
  EXPECT_FALSE(system.renamable);
  EXPECT_TRUE(system.expanded);
  ASSERT_EQ(system.items.size(), 6u);
  EXPECT_EQ(system.items[0].caption, "Betriebssystem");
  EXPECT_EQ(system.items[0].tag_text, "osn");
  EXPECT_EQ(system.items[1].caption, "Systemname");
  EXPECT_EQ(system.items[2].kind, TemplateItemKind::kText);
  EXPECT_EQ(system.items[2].text, "A&");
  EXPECT_EQ(system.items[3].kind, TemplateItemKind::kRegistry);
  EXPECT_EQ(system.items[4].kind, TemplateItemKind::kFile);
  EXPECT_EQ(system.items[5].tag_text, "na_ip cap=\"$cap_na_ip$\"");
  EXPECT_TRUE(model.Sections()[1].renamable);
  EXPECT_EQ(model.Sections()[1].caption, "Eigene \"x\"");
  EXPECT_EQ(model.Sections()[1].items[0].tag_text, "osn cap=\"&quot;q&quot;\"");
  EXPECT_FALSE(model.Sections()[1].expanded);
}

// Each message is the missing token's name padded to a fixed width, followed by "expected.". An
// unquoted value and an unterminated string both give String.
TEST(ReportTemplateModel, NamesTheMissingTokenWhenATemplateCannotBeRead) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (const Case& c : {
           Case{"<sitmp><node cap=$cap_sys$></node></sitmp>", "String      expected."},
           {"<sitmp><node cap \"x\"></node></sitmp>", "Equal       expected."},
           {"<sitmp><node cap=\"x></node></sitmp>", "String      expected."},
           {"<sitmp><node>", "OpenEndTag  expected."},
           {"<sitmp", "CloseTag    expected."},
           {"just text", "OpenTag     expected."},
       }) {
    ReportTemplateModel model;
    model.NewSection(std::nullopt);
    try {
      model.Read(c.text);
      ADD_FAILURE() << c.text;
    } catch (const TemplateSyntaxError& error) {
      EXPECT_STREQ(error.what(), c.error) << c.text;
    }
    EXPECT_EQ(model.Sections().size(), 1u) << "a failed read keeps the model: " << c.text;
  }
  // Forty unclosed nested elements make ReadTemplateTree throw a syntax error instead of nesting
  // on.
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "<a>";
  EXPECT_THROW(ReadTemplateTree(deep), TemplateSyntaxError);
}

// Each edit returns the index to select afterwards. NewSection(0) inserts before the current first
// section and returns 0.
TEST(ReportTemplateModel, EditsKeepASensibleSelection) {
  ReportTemplateModel model;
  EXPECT_EQ(model.NewSection(std::nullopt), 0u);
  EXPECT_EQ(model.NewSection(0), 0u);
  EXPECT_EQ(model.Sections()[0].caption, "Neue Sektion 2");
  EXPECT_EQ(model.Sections()[1].caption, "Neue Sektion 1");

  for (int i = 0; i < 3; ++i) model.InsertNewItem(TemplateItemKind::kText, 1, std::nullopt);
  model.SetItemText(1, 2, "last");
  EXPECT_EQ(model.InsertNewItem(TemplateItemKind::kText, 1, 0), 1u);
  // After the insert the "last" item has moved to index 3. Removing the first item returns 0,
  // because its successor takes its place.
  EXPECT_EQ(model.RemoveItem(1, 3), 2u);  // the last one goes: its predecessor is selected
  EXPECT_EQ(model.RemoveItem(1, 0), 0u);

  // Moves item 0 of section 1 to position 0 of section 0, across sections.
  model.MoveItem(1, 0, 0, 0);
  EXPECT_EQ(model.Sections()[0].items.size(), 1u);
  model.MoveSection(0, 1);
  EXPECT_EQ(model.Sections()[1].caption, "Neue Sektion 2");
  // Removing the last section selects the new last one. Removing the only one selects nothing, and
  // the index is then out of range.
  EXPECT_EQ(model.RemoveSection(1), 0u);
  EXPECT_EQ(model.RemoveSection(0), std::nullopt);
  EXPECT_THROW(model.RemoveSection(0), std::out_of_range);
}

// AsksBeforeClosing compares the written text with the initial text, not the Changed flag, so a
// toggle that is undone asks nothing. Reset loads the defaults. Result(true) gives the current
// text and Result(false) the initial one. A failed Import leaves the model as it was.
TEST(ReportTemplateEditor, AsksBeforeClosingOnlyWhenTheTextChanged) {
  ReportTemplateModel start;
  start.InsertSection(CatalogueSection("Bios"), 0);
  const std::string initial = start.Write();
  ReportTemplateModel defaults;
  defaults.InsertSection(CatalogueSection("Prozessor"), 0);

  ReportTemplateEditor editor(initial, defaults.Write());
  EXPECT_FALSE(editor.AsksBeforeClosing());
  editor.Model().SetSectionExpanded(0, true);
  editor.Model().SetSectionExpanded(0, false);  // changed, and changed back
  EXPECT_FALSE(editor.AsksBeforeClosing());
  editor.Reset();
  EXPECT_TRUE(editor.AsksBeforeClosing());
  EXPECT_EQ(editor.Result(true), defaults.Write());
  EXPECT_EQ(editor.Result(false), initial);
  EXPECT_THROW(editor.Import("<sitmp><node x=1/></sitmp>"), TemplateSyntaxError);
  EXPECT_EQ(editor.Result(true), defaults.Write());
  EXPECT_EQ(ReportTemplateEditor("", "").Result(true), "");
}

// Inserting both sections at 0 puts the operating system before memory. Text lines are indented by
// three spaces, and the fake's memory total shows as "2.000 KB".
TEST(ReportTemplateEditor, ItsTemplatesMakeReportsThatShowAsPanels) {
  ReportTemplateModel model;
  model.InsertSection(CatalogueSection("Speicher"), 0);
  model.InsertSection(CatalogueSection("Betriebssystem"), 0);
  FakeLocalSystemData data;
  std::vector<std::string> log;
  const SysInfoView view = ShowReport(
      MakeReport(model.Write(), data, [&](std::string_view line) { log.emplace_back(line); }),
      [&](std::string_view line) { log.emplace_back(line); });
  EXPECT_TRUE(log.empty()) << log.front();
  ASSERT_EQ(view.panels.size(), 2u);
  EXPECT_EQ(view.panels[0].caption, "Betriebssystem");
  EXPECT_EQ(view.panels[0].text_lines.front(), "   Debian GNU/Linux 12");
  EXPECT_EQ(view.panels[1].caption, "Speicher");
  EXPECT_EQ(view.panels[1].text_lines.at(1), "   Gesamt: 2.000 KB");
}

}  // namespace
}  // namespace kx::sysinfo
