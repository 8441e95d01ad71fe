/*
 * Decides when the notes pad's text goes to the clipboard. It uses the mode from nzcb, whether the
 * clipboard is exchanged with the peer, and a copied flag that each text change clears and each
 * copy sets. TextChanged may copy at once and CopyOnRequest copies on demand. OfferNotesCopy
 * handles the program's end, asking through the yes/no port when a silent copy is not allowed.
 */
#include "collab/notes/notes_model.h"

#include <utility>

#include "foundation/text_trim.h"

namespace kx::collab::notes {

NotesClipboardMode NotesClipboardModeOf(std::int32_t nzcb) {
  switch (nzcb) {
    case 0:
      return NotesClipboardMode::kEveryChange;
    case 1:
      return NotesClipboardMode::kOnRequest;
    case 2:
      return NotesClipboardMode::kSilentlyAtEnd;
    // Any value other than 0, 1 or 2, negatives included, means asking at the end.
    default:
      return NotesClipboardMode::kAskAtEnd;
  }
}

std::string_view ToString(NotesClipboardMode mode) {
  switch (mode) {
    case NotesClipboardMode::kEveryChange:
      return "every change";
    case NotesClipboardMode::kOnRequest:
      return "on request";
    case NotesClipboardMode::kSilentlyAtEnd:
      return "silently at the end";
    case NotesClipboardMode::kAskAtEnd:
      return "ask at the end";
  }
  return "unknown";
}

std::string_view ToString(NotesEndCopy outcome) {
  switch (outcome) {
    case NotesEndCopy::kNothing:
      return "nothing";
    case NotesEndCopy::kCopied:
      return "copied";
    case NotesEndCopy::kAskedAndCopied:
      return "asked and copied";
    case NotesEndCopy::kAskedAndDeclined:
      return "asked and declined";
  }
  return "unknown";
}

NotesModel::NotesModel(std::int32_t nzcb, Ports ports)
    : mode_(NotesClipboardModeOf(nzcb)), ports_(std::move(ports)) {}

void NotesModel::Entered() {
  // Only the first entry clears the text, removing the placeholder; later entries keep what was
  // typed.
  if (!placeholder_shown_) return;
  placeholder_shown_ = false;
  text_.clear();
}

void NotesModel::TextChanged(std::string text) {
  text_ = std::move(text);
  // New text is not on the clipboard yet, so the offer at the end applies again.
  copied_ = false;
  if (mode_ == NotesClipboardMode::kEveryChange && !peer_exchange_ && HasNotes()) Copy();
}

bool NotesModel::HasNotes() const {
  const std::string_view trimmed = foundation::TrimBlanks(text_);
  // Text that is only blanks, or only the placeholder, counts as no notes.
  return !trimmed.empty() && trimmed != kNotesPlaceholder;
}

void NotesModel::CopyOnRequest() {
  if (HasNotes()) Copy();
}

NotesEndCopy NotesModel::OfferNotesCopy() {
  const bool at_end =
      mode_ == NotesClipboardMode::kSilentlyAtEnd || mode_ == NotesClipboardMode::kAskAtEnd;
  if (!at_end || !HasNotes() || copied_) return NotesEndCopy::kNothing;
  // In mode 2 a running peer exchange falls through to the question instead of copying silently.
  if (mode_ == NotesClipboardMode::kSilentlyAtEnd && !peer_exchange_) {
    Copy();
    return NotesEndCopy::kCopied;
  }
  // With no question port the notes count as declined and are not copied.
  if (!ports_.ask_yes_no || !ports_.ask_yes_no(kNotesEndQuestion)) {
    return NotesEndCopy::kAskedAndDeclined;
  }
  Copy();
  return NotesEndCopy::kAskedAndCopied;
}

void NotesModel::Copy() {
  // copied_ is set even without a clipboard port, so the end offer is not made for this text.
  if (ports_.copy_to_clipboard) ports_.copy_to_clipboard(text_);
  copied_ = true;
}

}  // namespace kx::collab::notes
