/*
 * Keeps the favourites as an ordered list of paths, each with a selection flag, and mirrors the
 * list into the settings store as numbered values. Load and Save move the whole list between
 * memory and the store. Drop and RemoveSelected change the list and save it when something
 * changed. Click and SelectAll change only the selection flags, which are never stored.
 * FavouriteCaption is a separate helper that turns a path into the name an entry shows.
 */
#include "collab/favourites/favourites_model.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace kx::collab::favourites {
namespace {

// Only the name's characters are upper-cased, so suffix must already be upper case: "a.Lnk"
// matches ".LNK". A name shorter than the suffix never matches.
bool EndsWithUpper(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  return std::ranges::equal(name.substr(name.size() - suffix.size()), suffix, [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == b;
  });
}

}  // namespace

std::string FavouriteCaption(std::string_view path) {
  std::string_view name = path;
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  if (const std::size_t slash = name.rfind('/');
      slash != std::string_view::npos && name.size() > 1) {
    name.remove_prefix(slash + 1);
  }
  if (EndsWithUpper(name, ".LNK") || EndsWithUpper(name, ".URL")) name.remove_suffix(4);
  return std::string(name);
}

std::string_view ToString(ClickKind kind) {
  switch (kind) {
    case ClickKind::kPlain:
      return "plain";
    case ClickKind::kToggle:
      return "toggle";
    case ClickKind::kRange:
      return "range";
    case ClickKind::kContext:
      return "context";
  }
  // Reached only for a value outside the enumerators, for example one cast from an integer.
  return "unknown";
}

FavouritesModel::FavouritesModel(store::SettingsStore& store, Exists exists)
    : store_(store), exists_(std::move(exists)) {}

void FavouritesModel::Load() {
  entries_.clear();
  // Every loaded entry starts unselected. The first empty value ends the list, so values stored
  // after a gap in the numbering are never read.
  for (std::size_t number = 0;; ++number) {
    std::string path = store_.RegReadString(ValuePath(number), "");
    if (path.empty()) break;
    entries_.push_back({std::move(path), false});
  }
}

void FavouritesModel::Save() {
  for (std::size_t number = 0; number < entries_.size(); ++number) {
    store_.RegWriteString(ValuePath(number), entries_[number].path);
  }
  // Values from the list's size upward are deleted until one reads empty. Example: five stored and
  // three entries left writes item0 to item2, deletes item3 and item4, and stops at item5.
  for (std::size_t number = entries_.size(); !store_.RegReadString(ValuePath(number), "").empty();
       ++number) {
    store_.RegDeleteValue(ValuePath(number));
  }
}

void FavouritesModel::Drop(const std::vector<std::string>& paths, std::size_t index) {
  bool changed = false;
  for (const std::string& path : paths) {
    // An empty existence test rejects every path.
    if (path.empty() || !exists_ || !exists_(path)) continue;
    // An entry above the drop position that moves down leaves a gap the position closes.
    for (std::size_t i = 0; i < entries_.size();) {
      if (entries_[i].path == path) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        // Each removal before the drop position moves the position up by one. Example: [A,B,C]
        // with A dropped at index 2 removes A at 0, lowers the index to 1 and gives [B,A,C].
        if (i < index) --index;
      } else {
        ++i;
      }
    }
    index = std::min(index, entries_.size());
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index), {path, false});
    // Advancing the index keeps several dropped paths in the order they were given.
    ++index;
    changed = true;
  }
  // A path dropped at its own position also counts as a change and causes a save.
  if (changed) Save();
}

void FavouritesModel::RemoveSelected() {
  const std::size_t before = entries_.size();
  std::erase_if(entries_, [](const Entry& entry) { return entry.selected; });
  if (entries_.size() != before) Save();
}

void FavouritesModel::Click(std::size_t index, ClickKind kind) {
  // An index past the end is ignored. No kind of click saves.
  if (index >= entries_.size()) return;
  switch (kind) {
    case ClickKind::kPlain:
      for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i].selected = i == index;
      return;
    case ClickKind::kToggle:
      entries_[index].selected = !entries_[index].selected;
      return;
    case ClickKind::kRange: {
      // The anchor is the first selected entry in list order, not the last one clicked. Example:
      // with 1 and 4 selected, a range click on 6 selects 1 to 6. With nothing else selected, only
      // the clicked entry is selected.
      std::size_t anchor = index;
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (i != index && entries_[i].selected) {
          anchor = i;
          break;
        }
      }
      const std::size_t low = std::min(anchor, index);
      const std::size_t high = std::max(anchor, index);
      for (std::size_t i = 0; i < entries_.size(); ++i)
        entries_[i].selected = i >= low && i <= high;
      return;
    }
    case ClickKind::kContext:
      // Goes through the plain case, so a right click on an unselected entry clears every other
      // selection.
      if (!entries_[index].selected) Click(index, ClickKind::kPlain);
      return;
  }
}

void FavouritesModel::SelectAll() {
  for (Entry& entry : entries_) entry.selected = true;
}

std::vector<std::string> FavouritesModel::SelectedPaths() const {
  std::vector<std::string> paths;
  for (const Entry& entry : entries_) {
    if (entry.selected) paths.push_back(entry.path);
  }
  return paths;
}

std::string FavouritesModel::ValuePath(std::size_t number) const {
  // The number is appended in decimal: 12 gives the prefix followed by "12".
  return std::string(kFavouriteValuePrefix) + std::to_string(number);
}

}  // namespace kx::collab::favourites
