#pragma once
// The saved picture's side of the whiteboard: the file name it was last saved under and whether
// the drawing changed since. The compartment asks for a name (the first time, or on "save as"),
// then Save writes the picture under that name with its extension in lower case.
//
// Because names differ by case here, "Bild.JPG" and "Bild.jpg" are two files: when lowering the
// extension makes the name one the user did not choose and that file exists, the user is asked
// again before it is overwritten. A failed write keeps the modified flag, so the change is not
// taken for saved. Main thread only.

#include <filesystem>
#include <functional>
#include <string>

#include "collab/whiteboard/rgb32_image.h"

namespace kx::collab::whiteboard {

enum class SaveOutcome {
  kSaved,
  kOverwriteRefused,  // the user did not want the other-case file overwritten
  kWriteFailed,       // the file could not be written; the user must be told
};
std::string_view ToString(SaveOutcome outcome);

class WhiteboardDocument {
 public:
  // Asked with the name that would be overwritten; true overwrites.
  using ConfirmOverwrite = std::function<bool(const std::filesystem::path&)>;

  // The drawing changed. True when the peer is to be told (the shower sends the notice): on a
  // change after the first one, or on the first one when a file name is known, which then shows
  // a "*".
  bool MarkChanged();

  // chosen: the name the user confirmed in the dialog.
  SaveOutcome Save(const Rgb32Image& picture, const std::filesystem::path& chosen,
                   const ConfirmOverwrite& confirm);

  bool Modified() const { return modified_; }
  const std::filesystem::path& FileName() const { return file_name_; }
  // The file name as the compartment shows it: the name, with "*" once changed since saving.
  std::string Display() const;

 private:
  bool modified_ = false;
  bool starred_ = false;
  std::filesystem::path file_name_;
};

}  // namespace kx::collab::whiteboard
