/*
 * Turns a template text into sections and items and back again. Read parses with ReadTemplateTree,
 * makes each child of the root a section, and sorts that section's children into text, registry,
 * file or catalogue items, decoding field texts with DecodeText. Write rebuilds the XML line by
 * line from the sections, escaping user fields with EscapeReportText and adding back the lines
 * Read leaves out, such as memory counts and file fields. Each edit changes sections_ in place and
 * sets changed_. TemplateCatalogue reads the built-in catalogue text once through the same Read.
 */
#include "sysinfo/report/report_template_model.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "config/ascii_case.h"
#include "foundation/utf8.h"
#include "sysinfo/report/kx_xml_element.h"
#include "sysinfo/report/report_writer.h"
#include "sysinfo/report/template_caption_table.h"
#include "sysinfo/report/template_xml_reader.h"

namespace kx::sysinfo {
namespace {

// What the editor offers; the memory lines carry their totals and free counts when written.
constexpr std::string_view kCatalogueText =
    "<sitmp>"
    "<node cap=\"$cap_sys$\"><osn /><osv /><syn cap=\"$cap_syn$\" /><usn cap=\"$cap_usn$\" />"
    "<dmn cap=\"$cap_dmn$\" /><wdr cap=\"$cap_wdr$\" /><tzn cap=\"$cap_tzn$\" />"
    "<lag cap=\"$cap_lag$\" /></node>"
    "<node cap=\"$cap_proc$\"><cpn /><prc /></node>"
    "<node cap=\"$cap_mem$\"><etr cap=\"$cap_mph$\" /><mpt /><mpf />"
    "<etr cap=\"$cap_mvr$\" /><mvt /><mvf /><etr cap=\"$cap_pag$\" /><pgt /><pgf /></node>"
    "<node cap=\"$cap_bios$\"><bvr /><bty cap=\"$cap_bty$\" /><bdt cap=\"$cap_bdt$\" /></node>"
    "<node cap=\"$cap_nwk$\"><nwa><na_mac cap=\"$cap_na_mac$\" /><na_sub cap=\"$cap_na_sub$\" />"
    "<na_dhcp cap=\"$cap_na_dhcp$\" /><na_adhcp cap=\"$cap_na_adhcp$\" />"
    "<na_ip cap=\"$cap_na_ip$\" /><na_dns cap=\"$cap_na_dns$\" /><na_gtw cap=\"$cap_na_gtw$\" />"
    "<na_nam cap=\"$cap_na_nam$\" /><na_dec cap=\"$cap_na_dec$\" />"
    "<na_pws cap=\"$cap_na_pws$\" /><na_sws cap=\"$cap_na_sws$\" /></nwa></node>"
    "<node cap=\"Internet Explorer\"><rgi cap=\"Version\" "
    "rgk=\"HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\INTERNET EXPLORER\\VERSION\" />"
    "<pra cap=\"$cap_pra$\" /><prs cap=\"$cap_prs$\" /><prp cap=\"$cap_prp$\" /></node>"
    "</sitmp>";

// A memory line of the catalogue and the two counts written after it.
struct MemoryLine {
  // Compared without case to a catalogue item's whole tag text to find the memory line.
  std::string_view tag_text;
  std::string_view total;
  std::string_view free;
};
// On writing, each of these memory headings is followed by its total and free count tags as lines
// of their own.
constexpr MemoryLine kMemoryLines[] = {
    {"etr cap=\"$cap_mph$\"", "<mpt cap=\"$cap_mtt$\" />", "<mpf cap=\"$cap_mfr$\" />"},
    {"etr cap=\"$cap_mvr$\"", "<mvt cap=\"$cap_mtt$\" />", "<mvf cap=\"$cap_mfr$\" />"},
    {"etr cap=\"$cap_pag$\"", "<pgt cap=\"$cap_pgt$\" />", "<pgf cap=\"$cap_pgf$\" />"},
};
// Read skips these tags wherever they appear, so they never become items; Write adds them back
// only after their memory heading.
constexpr std::string_view kMemoryCounts[] = {"mpt", "mpf", "mvt", "mvf", "pgt", "pgf"};

// The children of a file item, with their caption keys.
constexpr std::pair<std::string_view, std::string_view> kFileFields[] = {
    {"fi_fn", "cap_fi_fn"},   {"fi_cnm", "cap_fi_cmn"}, {"fi_ver", "cap_fi_ver"},
    {"fi_inm", "cap_fi_inm"}, {"fi_onm", "cap_fi_onm"}, {"fi_pvs", "cap_fi_pvs"},
    {"fi_tpe", "cap_fi_tpe"}, {"fi_dec", "cap_fi_dec"}, {"fi_lcr", "cap_fi_lcr"},
    {"fi_ltm", "cap_fi_ltm"}, {"fi_pnm", "cap_fi_pnm"}, {"fi_com", "cap_fi_com"},
    {"fi_spb", "cap_fi_spb"}, {"fi_pdb", "cap_fi_pbd"}, {"fi_lng", "cap_fi_lng"},
    {"fi_siz", "cap_fi_siz"},
};

// The five entities and decimal references; anything else stays as written, since a template
// typed by hand is read leniently.
std::string DecodeText(std::string_view raw) {
  // The entity names are distinct, so the loop below matches at most one.
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  std::string out;
  std::size_t i = 0;
  while (i < raw.size()) {
    const std::size_t semicolon = raw[i] == '&' ? raw.find(';', i) : std::string_view::npos;
    // Only a semicolon within 8 bytes of the ampersand forms a reference: in "&amp;" it is 4 bytes
    // on, while a stray '&' in plain text is copied as it stands.
    if (semicolon != std::string_view::npos && semicolon - i <= 8) {
      const std::string_view name = raw.substr(i + 1, semicolon - i - 1);
      bool decoded = false;
      for (const auto& [entity, character] : kEntities) {
        if (name == entity) {
          out += character;
          decoded = true;
        }
      }
      // The 8-byte window leaves at most six digits, so stoul cannot overflow; "&#233;" becomes
      // U+00E9 appended as UTF-8, while zero, surrogates and values past U+10FFFF stay as written.
      if (!decoded && name.size() >= 2 && name.front() == '#' &&
          std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const unsigned long code = std::stoul(std::string(name.substr(1)));
        if (code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
          foundation::AppendUtf8(out, static_cast<char32_t>(code));
          decoded = true;
        }
      }
      if (decoded) {
        i = semicolon + 1;
        continue;
      }
    }
    // Anything not decoded, including the '&' of an unknown reference, is copied one byte at a
    // time.
    out += raw[i++];
  }
  return out;
}

// A missing attribute reads as empty, so callers see no difference between absent and empty.
std::string RawAttribute(const TkxXMLElement& element, std::string_view name) {
  const TkxXMLAttribute* attribute = element.FindAttribute(name);
  return attribute != nullptr ? attribute->value : std::string();
}

std::string DecodedAttribute(const TkxXMLElement& element, std::string_view name) {
  return DecodeText(RawAttribute(element, name));
}

// The text before the first space: "na_mac cap=..." gives "na_mac"; with no space it is the whole
// text.
std::string TagName(std::string_view tag_text) {
  return std::string(tag_text.substr(0, tag_text.find(' ')));
}

// Recurses into nwa groups and adds their children to the same flat list, so Write rebuilds
// adapter grouping instead of keeping it; no other child is entered, so a fi element's field
// children are never read.
void ReadItems(const TkxXMLElement& parent, std::vector<TemplateItem>& items) {
  for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
    const TkxXMLElement& child = parent.Child(i);
    const std::string& name = child.Name();
    if (name == "nwa") {
      ReadItems(child, items);
      continue;
    }
    if (std::find(std::begin(kMemoryCounts), std::end(kMemoryCounts), name) !=
        std::end(kMemoryCounts)) {
      continue;
    }
    TemplateItem item;
    // An etr is a text item only when it has val; catalogue etr headings carry only cap and fall
    // to the last branch.
    if (name == "etr" && child.FindAttribute("val") != nullptr) {
      item.kind = TemplateItemKind::kText;
      item.text = DecodedAttribute(child, "val");
    } else if (name == "rgi" && child.FindAttribute("rgk") != nullptr) {
      item.kind = TemplateItemKind::kRegistry;
      item.caption = DecodedAttribute(child, "cap");
      item.path = DecodedAttribute(child, "rgk");
    } else if (name == "fi" && child.FindAttribute("path") != nullptr) {
      item.kind = TemplateItemKind::kFile;
      item.caption = DecodedAttribute(child, "cap");
      item.path = DecodedAttribute(child, "path");
    } else {
      // Catalogue items keep the tag text so Write can reproduce it; the caption is only for
      // display.
      item.tag_text = child.Text();
      const TkxXMLAttribute* cap = child.FindAttribute("cap");
      item.caption = cap != nullptr ? CaptionDisplayText(DecodeText(cap->value))
                                    : CaptionDisplayText("$" + name + "$");
      // Without cap the key "$name$" is looked up; when the lookup gives the key back unchanged,
      // the bare tag name is shown, e.g. "osn" rather than "$osn$".
      if (item.caption == "$" + name + "$") item.caption = name;
    }
    items.push_back(std::move(item));
  }
}

// Appends one item's lines at a depth of two tabs; in_network_section says whether the section
// already has an nwa group open around its items.
void WriteItem(const TemplateItem& item, bool in_network_section, std::vector<std::string>& lines) {
  switch (item.kind) {
    case TemplateItemKind::kFile:
      lines.push_back("\t\t<fi cap=\"" + EscapeReportText(item.caption) + "\" path=\"" +
                      EscapeReportText(item.path) + "\">");
      // A file item always gets all sixteen field children with their fixed caption keys, whatever
      // the file read had.
      for (const auto& [field, key] : kFileFields) {
        lines.push_back("\t\t\t<" + std::string(field) + " cap=\"$" + std::string(key) + "$\" />");
      }
      lines.push_back("\t\t</fi>");
      return;
    case TemplateItemKind::kRegistry:
      lines.push_back("\t\t<rgi cap=\"" + EscapeReportText(item.caption) + "\" rgk=\"" +
                      EscapeReportText(item.path) + "\" />");
      return;
    case TemplateItemKind::kText:
      lines.push_back("\t\t<etr val=\"" + EscapeReportText(item.text) + "\" />");
      return;
    // Catalogue items go on to the code after the switch.
    case TemplateItemKind::kCatalogue:
      break;
  }
  // A network adapter value outside the network section is wrapped in an nwa group of its own, one
  // group for each such item.
  if (!in_network_section && config::StartsWithNoCase(TagName(item.tag_text), "na_")) {
    lines.push_back("\t\t<nwa><" + item.tag_text + " /></nwa>");
    return;
  }
  lines.push_back("\t\t<" + item.tag_text + " />");
  // A memory heading such as `etr cap="$cap_pag$"` is followed by its two counts, here the pgt and
  // pgf lines.
  for (const MemoryLine& memory : kMemoryLines) {
    if (config::EqualsNoCase(item.tag_text, memory.tag_text)) {
      lines.push_back("\t\t" + std::string(memory.total));
      lines.push_back("\t\t" + std::string(memory.free));
    }
  }
}

}  // namespace

// The label for each kind; "unknown" is returned only for a value outside the enum.
const char* ToString(TemplateItemKind kind) {
  switch (kind) {
    case TemplateItemKind::kCatalogue:
      return "catalogue";
    case TemplateItemKind::kFile:
      return "Datei-Information";
    case TemplateItemKind::kRegistry:
      return "Registry-Information";
    case TemplateItemKind::kText:
      return "Ihr Text";
  }
  return "unknown";
}

// Matched on the opening tag's prefix without case, so a renamed network section still counts,
// since renaming leaves tag_text alone; a new section has an empty tag text and never counts.
bool TemplateSection::IsNetworkSection() const {
  return config::StartsWithNoCase(tag_text, "node cap=\"$cap_nwk$\"");
}

void ReportTemplateModel::Read(std::string_view text) {
  std::vector<TemplateSection> sections;
  // An empty text gives no sections without calling the reader.
  if (!text.empty()) {
    // Parsing into locals first means a throw leaves sections_ as it was.
    const TkxXMLElement root = ReadTemplateTree(text);
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
      const TkxXMLElement& element = root.Child(i);
      TemplateSection& section = sections.emplace_back();
      const TkxXMLAttribute* cap = element.FindAttribute("cap");
      section.caption_as_read = cap != nullptr ? DecodeText(cap->value) : element.Name();
      section.caption = CaptionDisplayText(section.caption_as_read);
      section.tag_text = element.Text();
      // Sections whose tag carries a catalogue caption key cannot be renamed; a literal caption
      // such as "Internet Explorer" can.
      section.renamable = section.tag_text.find("cap=\"$cap_") == std::string::npos;
      // exp is compared raw and without case; an absent exp, or any value but "true", leaves the
      // section collapsed.
      section.expanded = config::EqualsNoCase(RawAttribute(element, "exp"), "true");
      ReadItems(element, section.items);
    }
  }
  sections_ = std::move(sections);
}

std::string ReportTemplateModel::Write() const {
  // No sections gives an empty text, and Read turns an empty text back into no sections.
  if (sections_.empty()) return {};
  std::vector<std::string> lines = {"<?xml version=\"1.0\"?>",
                                    "<!DOCTYPE sitmp SYSTEM \"sysinfokunde.dtd\">", "<sitmp>"};
  for (const TemplateSection& section : sections_) {
    // The caption as read, for example a "$cap_sys$" key, is written back while its display text
    // still matches; new sections have no caption as read, so they always go through
    // CaptionForDisplayText.
    const bool unchanged = !section.caption_as_read.empty() &&
                           CaptionDisplayText(section.caption_as_read) == section.caption;
    const std::string caption = EscapeReportText(
        unchanged ? section.caption_as_read : CaptionForDisplayText(section.caption));
    // The node line is rebuilt from the caption and the expanded flag, not from tag_text, so other
    // attributes of the node are not written.
    lines.push_back("\t<node cap=\"" + caption + "\" exp=\"" +
                    (section.expanded ? "true" : "false") + "\">");
    const bool network = section.IsNetworkSection();
    // All items of the network section share this one nwa group, so WriteItem does not wrap their
    // na_ tags again.
    if (network) lines.push_back("\t\t<nwa>");
    for (const TemplateItem& item : section.items) WriteItem(item, network, lines);
    if (network) lines.push_back("\t\t</nwa>");
    lines.push_back("\t</node>");
  }
  lines.push_back("</sitmp>");
  std::string text;
  for (const std::string& line : lines) {
    // CR LF goes between lines, with none after the last.
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  return text;
}

std::size_t ReportTemplateModel::NewSection(std::optional<std::size_t> before) {
  TemplateSection section;
  // The number is the count before insertion plus one: with three sections the new one is "Neue
  // Sektion 4".
  section.caption = "Neue Sektion " + std::to_string(sections_.size() + 1);
  return InsertSection(section, before.value_or(sections_.size()));
}

std::size_t ReportTemplateModel::InsertSection(const TemplateSection& section,
                                               std::size_t position) {
  // A position past the end is clamped, so the section is appended.
  position = std::min(position, sections_.size());
  sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(position), section);
  changed_ = true;
  return position;
}

std::size_t ReportTemplateModel::InsertNewItem(TemplateItemKind kind, std::size_t section,
                                               std::optional<std::size_t> after) {
  TemplateItem item;
  item.kind = kind;
  sections_.at(section).expanded = true;
  // after + 1 places the item right after that one; without after, InsertItem appends it.
  return InsertItem(item, section, after ? std::optional<std::size_t>(*after + 1) : std::nullopt);
}

std::size_t ReportTemplateModel::InsertItem(const TemplateItem& item, std::size_t section,
                                            std::optional<std::size_t> position) {
  std::vector<TemplateItem>& items = sections_.at(section).items;
  // A position past the end is clamped to the end, so the item is appended.
  const std::size_t at = std::min(position.value_or(items.size()), items.size());
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), item);
  changed_ = true;
  return at;
}

std::optional<std::size_t> ReportTemplateModel::RemoveSection(std::size_t section) {
  // Checked first because erase itself does no bounds check.
  if (section >= sections_.size()) throw std::out_of_range("no such section");
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(section));
  changed_ = true;
  if (sections_.empty()) return std::nullopt;
  // The next section moves into the removed one's place; removing index 2 of three selects index
  // 1.
  return std::min(section, sections_.size() - 1);
}

std::optional<std::size_t> ReportTemplateModel::RemoveItem(std::size_t section, std::size_t item) {
  // Called only for its bounds check, which throws through at before anything is erased.
  Item(section, item);  // checks both indexes
  std::vector<TemplateItem>& items = sections_[section].items;
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(item));
  changed_ = true;
  if (items.empty()) return std::nullopt;
  return std::min(item, items.size() - 1);
}

void ReportTemplateModel::MoveSection(std::size_t from, std::size_t to) {
  // Taken out before inserting, so to counts positions in the shortened list: moving 0 to 2 among
  // three puts the section last. InsertSection marks the change.
  TemplateSection moved = std::move(sections_.at(from));
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(from));
  InsertSection(moved, to);
}

void ReportTemplateModel::MoveItem(std::size_t from_section, std::size_t from_item,
                                   std::size_t to_section, std::size_t to_item) {
  // Erased from its section before inserting, so within one section to_item counts in the
  // shortened list and is clamped to its end.
  TemplateItem moved = std::move(Item(from_section, from_item));
  std::vector<TemplateItem>& items = sections_.at(from_section).items;
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(from_item));
  InsertItem(moved, to_section, to_item);
}

void ReportTemplateModel::RenameSection(std::size_t section, std::string caption) {
  sections_.at(section).caption = std::move(caption);
  changed_ = true;
}

void ReportTemplateModel::SetSectionExpanded(std::size_t section, bool expanded) {
  sections_.at(section).expanded = expanded;
  changed_ = true;
}

void ReportTemplateModel::SetItemCaption(std::size_t section, std::size_t item,
                                         std::string caption) {
  Item(section, item).caption = std::move(caption);
  changed_ = true;
}

void ReportTemplateModel::SetItemPath(std::size_t section, std::size_t item, std::string path) {
  Item(section, item).path = std::move(path);
  changed_ = true;
}

void ReportTemplateModel::SetItemText(std::size_t section, std::size_t item, std::string text) {
  Item(section, item).text = std::move(text);
  changed_ = true;
}

// Both indexes go through at, so a bad one throws out_of_range.
TemplateItem& ReportTemplateModel::Item(std::size_t section, std::size_t item) {
  return sections_.at(section).items.at(item);
}

const std::vector<TemplateSection>& TemplateCatalogue() {
  // Read once on first use into a static, then shared read-only; callers place copies with
  // InsertSection and InsertItem.
  static const std::vector<TemplateSection> catalogue = [] {
    ReportTemplateModel model;
    model.Read(kCatalogueText);
    return model.Sections();
  }();
  return catalogue;
}

std::string_view CatalogueTemplate() { return kCatalogueText; }

}  // namespace kx::sysinfo
