/*
 * Tests MakeReport, which walks a template and writes a CR LF report in the <syi> format with
 * values from LocalSystemData. Each run logs unknown tags, syntax errors and size overflow through
 * a callback. It also tests ShowReport, which parses such a report into a SysInfoView of panels,
 * sub-panels and copy text, and ReplaceCaptionKey. The helpers collect the log and cut a report
 * into its lines between <syi> and </syi>.
 */
#include "sysinfo/report/sys_info_report.h"

#include <gtest/gtest.h>

#include "sysinfo/report/testing/fake_local_system_data.h"
#include "sysinfo/report/caption_table.h"
#include "sysinfo/report/kx_xml_sys_info_handler_berater.h"
#include "sysinfo/report/report_writer.h"

namespace kx::sysinfo {
namespace {

using Lines = std::vector<std::string>;

struct Made {
  std::string report;
  Lines log;
};

// The log lambda captures made by reference and appends each logged line to it. made is returned
// only after MakeReport has finished.
Made Make(const std::string& body, FakeLocalSystemData& data) {
  Made made;
  made.report = MakeReport(body, data, [&](std::string_view line) { made.log.emplace_back(line); });
  return made;
}

// A template whose root holds body, and the report lines between <syi> and </syi>.
Lines EntriesFor(const std::string& body, FakeLocalSystemData& data, Lines* log = nullptr) {
  // Wraps body in a bare <sitmp> root, so the report's first line is a plain <syi> without cap.
  const Made made = Make("<sitmp>" + body + "</sitmp>", data);
  if (log != nullptr) *log = made.log;
  Lines lines;
  std::size_t start = 0;
  // Cuts at each CR LF, moving start past the two characters. Ending with start equal to the size
  // proves that the last line is terminated.
  for (std::size_t end; (end = made.report.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(made.report.substr(start, end - start));
  }
  EXPECT_EQ(start, made.report.size()) << "every line ends with CR LF";
  EXPECT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "<syi>");
  EXPECT_EQ(lines.back(), "</syi>");
  // Drops the <syi> and </syi> lines, leaving only what the body produced.
  return Lines(lines.begin() + 1, lines.end() - 1);
}

// The root's cap is copied onto <syi>, and a value tag becomes an <etr> holding the fake's value.
// Entries outside any node still form one panel. Its copy text indents by three spaces and closes
// the panel with a dashed line.
TEST(MakeReport, ATemplateWithOneValueGivesThreeLinesThatShowAsACaptionedEntry) {
  FakeLocalSystemData data;
  const Made made =
      Make("<sitmp cap=\"$cap_pnl$\"><osn cap=\"$cap_osn$\"/></sitmp>", data);
  EXPECT_EQ(made.report,
            "<syi cap=\"$cap_pnl$\">\r\n"
            "<etr cap=\"$cap_osn$\" val=\"Debian GNU/Linux 12\" />\r\n"
            "</syi>\r\n");
  EXPECT_TRUE(made.log.empty());

  const SysInfoView view = ShowReport(made.report, nullptr);
  EXPECT_EQ(view.title, "Systemdiagnose");
  ASSERT_EQ(view.panels.size(), 1u);
  ASSERT_EQ(view.panels[0].items.size(), 1u);
  EXPECT_EQ(view.panels[0].items[0].entry.caption, "Betriebssystem");
  EXPECT_EQ(view.panels[0].items[0].entry.value, "Debian GNU/Linux 12");
  EXPECT_EQ(CopyText(view), "   Betriebssystem: Debian GNU/Linux 12\r\n-----------------------\r\n");
}

// Each value tag reads one field of the fake. A disabled proxy writes the key $cap_pran$ as its
// value, and a count of 0 gives an empty value.
TEST(MakeReport, WritesEveryValueTagFromTheSystemData) {
  FakeLocalSystemData data;
  data.proxy.enabled = false;
  struct Case {
    const char* tag;
    const char* value;
  };
  for (const Case& c : {
           Case{"osn", "Debian GNU/Linux 12"},
           {"osv", "6.01.0 18-amd64"},
           {"syn", "pc1"},
           {"usn", "anna"},
           {"dmn", "pc1"},
           {"wdr", "unter Linux"},
           {"cpn", "Test CPU"},
           {"prc", "x86_64 Family 6"},
           {"lag", "de_DE.UTF-8"},
           {"tzn", "CET"},
           {"bty", "SeaBIOS"},
           {"bvr", "1.16"},
           {"bdt", "04/01/2014"},
           {"prs", "proxy.example"},
           {"prp", "3128"},
           {"pra", "$cap_pran$"},
           {"mpf", "1.000 KB"},
           {"mpt", "2.000 KB"},
           {"mvf", "3.000 KB"},
           {"mvt", "4.000 KB"},
           {"pgf", ""},  // a count of 0 is unknown
           {"pgt", "5 KB"},
       }) {
    EXPECT_EQ(EntriesFor(std::string("<") + c.tag + " cap=\"c\"/>", data),
              Lines{std::string("<etr cap=\"c\" val=\"") + c.value + "\" />"})
        << c.tag;
  }
}

// Values from the system are escaped on writing, and a numeric reference in the template becomes
// UTF-8. A node without cap gets cap="", and exp is copied when present.
TEST(MakeReport, WritesGroupsAndEscapesWhatItWrites) {
  FakeLocalSystemData data;
  data.operating_system.name = "A&B <\"x\"> 'y'";
  EXPECT_EQ(EntriesFor("<node cap=\"$cap_sys$\" exp=\"true\"><osn cap=\"&lt;&amp;\"/></node>"
                       "<node><etr cap=\"c\" val=\"v&#252;\"/></node>",
                       data),
            (Lines{"<node cap=\"$cap_sys$\" exp=\"true\">",
                   "<etr cap=\"&lt;&amp;\" val=\"A&amp;B &lt;&quot;x&quot;&gt; &apos;y&apos;\" />",
                   "</node>", "<node cap=\"\">", "<etr cap=\"c\" val=\"v\xC3\xBC\" />",
                   "</node>"}));

  // Read back, the texts are the ones the system gave.
  const SysInfoView view = ShowReport(
      "<syi><node cap=\"x\"><etr cap=\"&lt;&amp;\" val=\"A&amp;B &lt;&quot;x&quot;&gt; "
      "&apos;y&apos;\" /></node></syi>",
      nullptr);
  ASSERT_EQ(view.panels.size(), 1u);
  EXPECT_EQ(view.panels[0].items[0].entry.caption, "<&");
  EXPECT_EQ(view.panels[0].items[0].entry.value, "A&B <\"x\"> 'y'");
}

// Unknown tags, adapter fields outside <nwa> and file fields outside <fi> are each logged with
// their line and column and skipped. The valid tag after them is still written.
TEST(MakeReport, LogsTagsOutsideTheVocabularyAndGoesOn) {
  FakeLocalSystemData data;
  Lines log;
  EXPECT_EQ(EntriesFor("<osx cap=\"c\"/><na_ip cap=\"c\"/><fi_nam/><syn cap=\"n\"/>", data, &log),
            Lines{"<etr cap=\"n\" val=\"pc1\" />"});
  EXPECT_EQ(log, (Lines{"kxXMLSysInfoErrorHandler:<tab>Invalid Tag - osx Line 1 Col 21",
                        "kxXMLSysInfoErrorHandler:<tab>Invalid Tag - na_ip Line 1 Col 37",
                        "kxXMLSysInfoErrorHandler:<tab>Invalid Tag - fi_nam Line 1 Col 46"}));
}

// The <nwa> group is repeated for each adapter, with the adapter's description as caption. Several
// addresses give a captioned entry with an empty value followed by one uncaptioned entry per
// address. An empty MAC still gives an entry. DHCP servers are listed only when DHCP is on, and
// empty lists give nothing.
TEST(MakeReport, RepeatsTheAdapterGroupForEveryAdapter) {
  FakeLocalSystemData data;
  TNetworkAdapter first;
  first.description = "virtio_net";
  first.mac_address = "00:1A:2B:3C:4D:5E";
  first.ip_addresses = {"10.0.0.2", "10.0.0.3"};
  first.gateways = {"10.0.0.1"};
  first.dhcp_servers = {"10.0.0.1"};  // not listed: DHCP is off
  TNetworkAdapter second;
  second.description = "e1000e";
  second.dhcp_enabled = true;
  second.dhcp_servers = {"192.168.1.1"};
  data.adapters = {first, second};

  EXPECT_EQ(EntriesFor("<nwa><na_mac cap=\"m\"/><na_ip cap=\"$cap_na_ip$\"/><na_gtw cap=\"g\"/>"
                       "<na_dns cap=\"d\"/><na_dhcp cap=\"h\"/><na_adhcp cap=\"a\"/></nwa>",
                       data),
            (Lines{"<node cap=\"virtio_net\">",
                   "<etr cap=\"m\" val=\"00:1A:2B:3C:4D:5E\" />",
                   "<etr cap=\"$cap_na_ip$\" val=\"\" />",
                   "<etr cap=\"\" val=\"10.0.0.2\" />",
                   "<etr cap=\"\" val=\"10.0.0.3\" />",
                   "<etr cap=\"g\" val=\"10.0.0.1\" />",
                   "<etr cap=\"a\" val=\"$cap_na_adhcpn$\" />",
                   "</node>",
                   "<node cap=\"e1000e\">",
                   "<etr cap=\"m\" val=\"\" />",
                   "<etr cap=\"h\" val=\"192.168.1.1\" />",
                   "<etr cap=\"a\" val=\"$cap_na_adhcpy$\" />",
                   "</node>"}));
}

// The <fi> group is repeated for each path found. A path without file info gives empty values, and
// 2048 bytes show as "2 KB". A registry item always gives a fixed text on Linux.
TEST(MakeReport, RepeatsTheFileGroupForEveryFileFound) {
  FakeLocalSystemData data;
  data.found_files["*/bin/app"] = {"/opt/a/bin/app", "/opt/b/bin/app"};
  TFileInfo info;
  info.exists = true;
  info.file_name = "app";
  info.size = 2048;
  info.product_version = "1.2-3";
  data.files["/opt/a/bin/app"] = info;

  EXPECT_EQ(EntriesFor("<fi cap=\"F\" path=\"*/bin/app\"><fi_nam cap=\"n\"/><fi_siz cap=\"s\"/>"
                       "<fi_pvs cap=\"v\"/><rgi cap=\"r\" rgk=\"HKEY_LOCAL_MACHINE\\X\"/></fi>"
                       "<fi cap=\"G\" path=\"none\"><fi_nam cap=\"n\"/></fi>",
                       data),
            (Lines{"<node cap=\"F\">", "<etr cap=\"n\" val=\"app\" />",
                   "<etr cap=\"s\" val=\"2 KB\" />", "<etr cap=\"v\" val=\"1.2-3\" />",
                   "<etr cap=\"r\" val=\"unter Linux nicht vorhanden\" />", "</node>",
                   "<node cap=\"F\">", "<etr cap=\"n\" val=\"\" />", "<etr cap=\"s\" val=\"\" />",
                   "<etr cap=\"v\" val=\"\" />",
                   "<etr cap=\"r\" val=\"unter Linux nicht vorhanden\" />", "</node>",
                   // Nothing found still gives one group, with empty values.
                   "<node cap=\"G\">", "<etr cap=\"n\" val=\"\" />", "</node>"}));
}

// A syntax error cuts the report where it is met, without closing tags, and logs the line, column
// and message. An empty template logs only a code.
TEST(MakeReport, KeepsWhatWasWrittenBeforeASyntaxError) {
  FakeLocalSystemData data;
  const Made made = Make("<sitmp><syn cap=\"n\"/>\n<node></sitmp>", data);
  EXPECT_EQ(made.report, "<syi>\r\n<etr cap=\"n\" val=\"pc1\" />\r\n<node cap=\"\">\r\n");
  EXPECT_EQ(made.log, Lines{"kxXMLSysInfoErrorHandler:<tab>Line:2 Col: 14 Msg: Mismatched closing "
                            "tag - sitmp - should be node"});
  EXPECT_EQ(Make("", data).log, Lines{"kxXMLSysInfoErrorHandler:<tab>#4"});
}

// With 2000 adapters the output overflows. It is cut at a line end within kMaxReportSize and
// logged once.
TEST(MakeReport, StopsGrowingAtItsSizeLimit) {
  FakeLocalSystemData data;
  data.adapters.resize(2000);
  std::string body = "<sitmp><nwa>";
  for (int i = 0; i < 100; ++i) body += "<etr cap=\"c\" val=\"" + std::string(20, 'v') + "\"/>";
  body += "</nwa></sitmp>";
  const Made made = Make(body, data);
  EXPECT_LE(made.report.size(), kMaxReportSize);
  EXPECT_EQ(made.report.substr(made.report.size() - 2), "\r\n");
  EXPECT_EQ(made.log, std::vector<std::string>{"kxXMLSysInfoErrorHandler:<tab>Report larger than "
                                               "4194304 bytes, the rest is left out"});
}

// Only the first key found is replaced, but in every occurrence and in any case. Unknown keys and
// text without a closing $ stay as they are, and a key whose text is empty vanishes.
TEST(ReplaceCaptionKey, ReplacesTheFirstKnownKeyEverywhere) {
  struct Case {
    const char* text;
    const char* shown;
  };
  for (const Case& c : {
           Case{"$cap_osn$", "Betriebssystem"},
           {"$CAP_OSN$ und $cap_osn$", "Betriebssystem und Betriebssystem"},
           {"x $cap_mem$ $cap_nwk$", "x Speicher $cap_nwk$"},  // only the first key
           {"$cap_none$", "$cap_none$"},
           {"no key", "no key"},
           {"1$ and 2$", "1$ and 2$"},
           {"$cap_fi_nam$", ""},
           {"$", "$"},
       }) {
    EXPECT_EQ(ReplaceCaptionKey(c.text), c.shown) << c.text;
  }
}

// Captions and values go through ReplaceCaptionKey, and exp is read without regard to case. A
// sub-panel without exp is expanded. Unknown tags are logged and skipped. The copy text indents
// sub-panel captions by one space and entries by three. It shows an uncaptioned entry as its value
// alone and ends every top-level panel, even an empty one, with dashes.
TEST(ShowReport, BuildsPanelsSubPanelsAndTheCopyText) {
  Lines log;
  const SysInfoView view = ShowReport(
      "<syi cap=\"Bericht $cap_pnl$\">\r\n"
      "<node cap=\"$cap_mem$\" exp=\"TRUE\">\r\n"
      "<node cap=\"$cap_mph$\">\r\n<etr cap=\"$cap_mtt$\" val=\"2 KB\" />\r\n</node>\r\n"
      "<etr cap=\"\" val=\"$cap_pray$\" />\r\n<bad/>\r\n"
      "</node>\r\n"
      "<node cap=\"$cap_nwk$\" exp=\"false\">\r\n</node>\r\n"
      "</syi>\r\n",
      [&](std::string_view line) { log.emplace_back(line); });

  EXPECT_EQ(view.title, "Bericht Systemdiagnose");
  ASSERT_EQ(view.panels.size(), 2u);
  const SysInfoPanel& memory = view.panels[0];
  EXPECT_EQ(memory.caption, "Speicher");
  EXPECT_TRUE(memory.expanded);
  ASSERT_EQ(memory.items.size(), 2u);
  ASSERT_NE(memory.items[0].sub_panel, nullptr);
  EXPECT_EQ(memory.items[0].sub_panel->caption, "Realer Speicher");
  EXPECT_TRUE(memory.items[0].sub_panel->expanded);
  EXPECT_EQ(memory.items[0].sub_panel->items[0].entry.caption, "Gesamt");
  EXPECT_EQ(memory.items[1].entry.value, "Ja");
  EXPECT_EQ(view.panels[1].caption, "Netzwerk");
  EXPECT_FALSE(view.panels[1].expanded);
  EXPECT_EQ(log, Lines{"kxXMLSysInfoErrorHandler:<tab>Invalid Tag - bad Line 7 Col 6"});

  EXPECT_EQ(CopyText(view),
            " Realer Speicher\r\n   Gesamt: 2 KB\r\n   Ja\r\n-----------------------\r\n"
            "-----------------------\r\n");
}

// Nodes beyond kMaxPanelDepth make no further sub-panels, yet the deep entry still lands in the
// deepest panel. Without cap on <syi> the default title stays, and entries after the panels form a
// panel captioned with it.
TEST(ShowReport, BoundsPanelNestingAndKeepsTheDefaultTitle) {
  std::string report = "<syi>";
  for (int i = 0; i < 12; ++i) report += "<node cap=\"n" + std::to_string(i) + "\">";
  report += "<etr cap=\"deep\" val=\"v\"/>";
  for (int i = 0; i < 12; ++i) report += "</node>";
  report += "<etr cap=\"loose\" val=\"w\"/></syi>";
  const SysInfoView view = ShowReport(report, nullptr);

  EXPECT_EQ(view.title, "Systemdiagnose");
  ASSERT_EQ(view.panels.size(), 2u);
  std::size_t depth = 1;
  const SysInfoPanel* panel = &view.panels[0];
  while (!panel->items.empty() && panel->items[0].sub_panel != nullptr) {
    panel = panel->items[0].sub_panel.get();
    ++depth;
  }
  EXPECT_EQ(depth, kMaxPanelDepth);
  ASSERT_EQ(panel->items.size(), 1u);
  EXPECT_EQ(panel->items[0].entry.caption, "deep");
  EXPECT_EQ(view.panels[0].text_lines.size(), 12u);  // eleven sub-nodes and the entry
  EXPECT_EQ(view.panels[1].caption, "Systemdiagnose");
  EXPECT_EQ(view.panels[1].items[0].entry.caption, "loose");
}

}  // namespace
}  // namespace kx::sysinfo
