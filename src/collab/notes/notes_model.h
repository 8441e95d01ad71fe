#pragma once
// The notes pad ("Notizen"): text the consultant keeps during a session, for nobody else. The
// setting nzcb says how the notes reach the clipboard: 0 on every change, 1 only on request,
// 2 silently at the program's end, 3 after a question at the end (the default, and what any
// other value means).
//
// While the clipboard is exchanged with the peer, the notes never reach the clipboard by
// themselves (neither on a change nor silently at the end: the question is asked instead), since
// the clipboard's content would travel to the participant. A copy the user asks for (the menu,
// Ctrl+C) is the user's choice and stays as it is.
//
// Main thread only; the ports are called synchronously.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kx::collab::notes {

inline constexpr std::string_view kNotesPlaceholder =
    "Hier können Sie Notizen während der Sitzung festhalten. Ihre Notizen sind nicht für andere "
    "sichtbar.";
inline constexpr std::string_view kNotesEndQuestion =
    "Die Notizschublade wurde genutzt und nach der letzten Änderung nicht in die Zwischenablage "
    "kopiert.\r\nSollen die Notizen jetzt in die Zwischenablage kopiert werden?";
inline constexpr std::size_t kMaxNotesCharacters = 3000;

enum class NotesClipboardMode {
  kEveryChange = 0,
  kOnRequest = 1,
  kSilentlyAtEnd = 2,
  kAskAtEnd = 3,
};
NotesClipboardMode NotesClipboardModeOf(std::int32_t nzcb);
std::string_view ToString(NotesClipboardMode mode);

// What OfferNotesCopy did.
enum class NotesEndCopy { kNothing, kCopied, kAskedAndCopied, kAskedAndDeclined };
std::string_view ToString(NotesEndCopy outcome);

class NotesModel {
 public:
  struct Ports {
    std::function<void(const std::string& text)> copy_to_clipboard;
    std::function<bool(std::string_view question)> ask_yes_no;
  };

  NotesModel(std::int32_t nzcb, Ports ports);

  // Whether the clipboard currently goes to and comes from the peer.
  void SetPeerClipboardExchange(bool on) { peer_exchange_ = on; }

  // The pad shows the placeholder until it is entered the first time.
  bool PlaceholderShown() const { return placeholder_shown_; }
  void Entered();

  // The pad's text changed (cut to kMaxNotesCharacters bytes of UTF-8 whole characters by the
  // view; the model takes it as it is).
  void TextChanged(std::string text);
  const std::string& Text() const { return text_; }

  // The pad holds something other than the placeholder and blanks.
  bool HasNotes() const;
  // Ctrl+C or Ctrl+X in the pad: the user put the text on the clipboard.
  void CopiedByKeys() { copied_ = true; }
  // The menu entry, enabled only with HasNotes.
  void CopyOnRequest();
  bool Copied() const { return copied_; }

  // At the program's end, in modes 2 and 3, for notes not copied since their last change.
  NotesEndCopy OfferNotesCopy();

 private:
  void Copy();

  NotesClipboardMode mode_;
  Ports ports_;
  bool peer_exchange_ = false;
  bool placeholder_shown_ = true;
  bool copied_ = false;
  std::string text_;
};

}  // namespace kx::collab::notes
