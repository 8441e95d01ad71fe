#pragma once
// The report template as the template editor edits it: sections (the template's "node"
// elements) holding items. An item is a catalogue item (a value tag of the report vocabulary,
// kept as its opening tag text), a file information item, a registry information item or a text
// item. docs/system-report.md shows the written form.
//
// Reading keeps what it needs to write an unchanged template back byte for byte: the tag texts
// as written, and each section's caption as read (which of several keys it used). Field texts are
// decoded when read and escaped when written, so any text the user types survives the round trip.
// Plain model, no window; one thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::sysinfo {

enum class TemplateItemKind { kCatalogue, kFile, kRegistry, kText };
const char* ToString(TemplateItemKind kind);

struct TemplateItem {
  TemplateItemKind kind = TemplateItemKind::kCatalogue;
  std::string caption;   // catalogue: the display text; file, registry: the "Name" field
  std::string tag_text;  // catalogue: the opening tag as written, `etr cap="$cap_mph$"`
  std::string path;      // file, registry: the "Pfad" field
  std::string text;      // text: its one field
};

struct TemplateSection {
  std::string caption;          // the display text
  std::string caption_as_read;  // decoded; written back while caption is unchanged
  std::string tag_text;         // the opening tag it came from, `node cap="$cap_nwk$"`
  bool renamable = true;        // false for the sections of the catalogue's captions
  bool expanded = true;
  std::vector<TemplateItem> items;

  // The network section's items are written inside one adapter group.
  bool IsNetworkSection() const;
};

class ReportTemplateModel {
 public:
  // Replaces the sections with those of a template text (an empty text gives none). Throws
  // TemplateSyntaxError and then leaves the model as it was. Does not mark a change.
  void Read(std::string_view text);

  // The template text: empty without sections.
  std::string Write() const;

  const std::vector<TemplateSection>& Sections() const { return sections_; }
  // Set by every edit below.
  bool Changed() const { return changed_; }
  void MarkChanged() { changed_ = true; }

  // "Neue Sektion <count + 1>" before the section at before (at the end without one); returns its
  // index.
  std::size_t NewSection(std::optional<std::size_t> before);
  // A copy of a section (dragged from the catalogue) at position; returns its index.
  std::size_t InsertSection(const TemplateSection& section, std::size_t position);
  // A new empty item of kind right after item after (at the end of the section without one);
  // the section is expanded. Returns the item's index.
  std::size_t InsertNewItem(TemplateItemKind kind, std::size_t section,
                            std::optional<std::size_t> after);
  // A copy of an item (dragged from the catalogue) at position in section (appended without
  // one); returns its index.
  std::size_t InsertItem(const TemplateItem& item, std::size_t section,
                         std::optional<std::size_t> position);
  // Removes one; returns the index now to select (the same position, or the last one), or
  // nothing when none is left.
  std::optional<std::size_t> RemoveSection(std::size_t section);
  std::optional<std::size_t> RemoveItem(std::size_t section, std::size_t item);
  void MoveSection(std::size_t from, std::size_t to);
  void MoveItem(std::size_t from_section, std::size_t from_item, std::size_t to_section,
                std::size_t to_item);

  void RenameSection(std::size_t section, std::string caption);
  void SetSectionExpanded(std::size_t section, bool expanded);
  // Sets a field of a file, registry or text item: the name, the path, or the text.
  void SetItemCaption(std::size_t section, std::size_t item, std::string caption);
  void SetItemPath(std::size_t section, std::size_t item, std::string path);
  void SetItemText(std::size_t section, std::size_t item, std::string text);

 private:
  TemplateItem& Item(std::size_t section, std::size_t item);

  std::vector<TemplateSection> sections_;
  bool changed_ = false;
};

// The sections and items the editor offers for dragging, read from the built-in catalogue.
const std::vector<TemplateSection>& TemplateCatalogue();
// The built-in catalogue as a template: it asks for everything a report can hold, and is the
// editor's default where the program has no template of its own.
std::string_view CatalogueTemplate();

}  // namespace kx::sysinfo
