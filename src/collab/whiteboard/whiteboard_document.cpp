/*
 * Tracks the file a whiteboard picture was last saved under and whether it changed since, and
 * writes it through WritePictureFile. Two flags move together: modified_ for any unsaved change,
 * and starred_ for the "*" shown after the name.
 */
#include "collab/whiteboard/whiteboard_document.h"

#include <system_error>

#include "collab/whiteboard/picture_file.h"

namespace kx::collab::whiteboard {

std::string_view ToString(SaveOutcome outcome) {
  switch (outcome) {
    case SaveOutcome::kSaved:
      return "saved";
    case SaveOutcome::kOverwriteRefused:
      return "overwrite refused";
    case SaveOutcome::kWriteFailed:
      return "write failed";
  }
  return "unknown";
}

bool WhiteboardDocument::MarkChanged() {
  // Once modified, every further change asks for the notice; the first change stays silent only
  // when no file name is known yet.
  if (modified_) return true;
  modified_ = true;
  if (file_name_.empty() || starred_) return false;
  starred_ = true;
  return true;
}

SaveOutcome WhiteboardDocument::Save(const Rgb32Image& picture, const std::filesystem::path& chosen,
                                     const ConfirmOverwrite& confirm) {
  const std::filesystem::path stored = WithLowerCaseExtension(chosen);
  std::error_code error;
  // Asks only when lowering the extension gave a different name that already exists, and no
  // confirm callback counts as a refusal. An error from exists counts as the file not existing.
  if (stored != chosen && std::filesystem::exists(stored, error) && !(confirm && confirm(stored))) {
    return SaveOutcome::kOverwriteRefused;
  }
  if (!WritePictureFile(stored, picture)) return SaveOutcome::kWriteFailed;
  // Name and flags change only after a successful write.
  file_name_ = stored;
  modified_ = false;
  starred_ = false;
  return SaveOutcome::kSaved;
}

std::string WhiteboardDocument::Display() const {
  if (file_name_.empty()) return {};
  return file_name_.filename().string() + (starred_ ? "*" : "");
}

}  // namespace kx::collab::whiteboard
