#pragma once
// The favourites ("Favoriten"): files and folders the consultant dropped on the compartment,
// kept in the settings store as "kxcu\agenda\item0", "item1", ... in list order, for nobody else.
//
// Paths are compared exactly (Linux paths are case-sensitive), so a dropped path that is already
// a favourite moves to the drop position instead of appearing twice. Only paths that exist when
// dropped are taken.
//
// Saving writes the list's values in order and only then removes the values beyond its end, so a
// save that stops half-way leaves the old entries or a mix, never a shortened or empty list.
//
// Main thread only; the store and the existence test must outlive the model.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/settings_store.h"

namespace kx::collab::favourites {

inline constexpr std::string_view kFavouriteValuePrefix = "kxcu\\agenda\\item";
inline constexpr int kRowHeight = 22;

// The name an entry shows: the file name, without ".lnk" or ".url" in any case.
std::string FavouriteCaption(std::string_view path);

// What a click did to the selection.
enum class ClickKind { kPlain, kToggle, kRange, kContext };
std::string_view ToString(ClickKind kind);

class FavouritesModel {
 public:
  using Exists = std::function<bool(const std::string& path)>;

  FavouritesModel(store::SettingsStore& store, Exists exists);

  // Reads the values from number 0 on until one is missing or empty.
  void Load();
  // Writes the list (see above).
  void Save();

  // Drops paths before the entry at index (0: at the top; the view passes the entry's index, or
  // the next one for a drop on an entry's lower half). Saves when something changed.
  void Drop(const std::vector<std::string>& paths, std::size_t index);
  // Removes the selected entries and saves.
  void RemoveSelected();

  // Selection: a plain click selects only that entry; a toggle click (Ctrl) flips it; a range
  // click (Shift) selects from the first other selected entry to it and nothing outside; a
  // context click (right button) selects it alone unless it was selected already.
  void Click(std::size_t index, ClickKind kind);
  void SelectAll();

  struct Entry {
    std::string path;
    bool selected = false;
  };
  const std::vector<Entry>& Entries() const { return entries_; }
  std::vector<std::string> SelectedPaths() const;

  // An entry's height in the list: a single entry is drawn twice as high.
  int RowHeight() const { return entries_.size() == 1 ? 2 * kRowHeight : kRowHeight; }

 private:
  std::string ValuePath(std::size_t number) const;

  store::SettingsStore& store_;
  Exists exists_;
  std::vector<Entry> entries_;
};

}  // namespace kx::collab::favourites
