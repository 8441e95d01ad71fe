/*
 * Checks NotesModel, a notes text with a placeholder that copies to the clipboard through one
 * callback and asks the user through another. The mode value given to the constructor decides when
 * copies happen. While typing, copies happen only in mode zero and only without a peer clipboard
 * exchange. At the end OfferNotesCopy copies, asks or does nothing, and reports which.
 */
#include "collab/notes/notes_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::collab::notes {
namespace {

// Pad records every copy and every question in order, answers each question with the given answer,
// and calls Entered at once so the placeholder is gone before the tests type.
struct Pad {
  explicit Pad(std::int32_t nzcb, bool answer = true)
      : model(nzcb, {[this](const std::string& text) { copies.push_back(text); },
                     [this, answer](std::string_view question) {
                       questions.emplace_back(question);
                       return answer;
                     }}) {
    model.Entered();
  }
  std::vector<std::string> copies;
  std::vector<std::string> questions;
  NotesModel model;
};

TEST(NotesModel, ChangesReachTheClipboardOnlyInModeZeroAndNeverWhileExchanged) {
  struct Case {
    std::int32_t nzcb;
    bool exchange;
    std::size_t copies;
  };
  // In mode zero each of the two non-blank texts is copied, which gives two copies. Blank text is
  // not copied, and an active exchange stops copying even in mode zero.
  for (const Case& c : {Case{0, false, 2}, Case{0, true, 0}, Case{1, false, 0}, Case{2, false, 0},
                        Case{3, false, 0}}) {
    Pad pad(c.nzcb);
    pad.model.SetPeerClipboardExchange(c.exchange);
    pad.model.TextChanged("a");
    pad.model.TextChanged("ab");
    pad.model.TextChanged("   ");  // nothing to copy
    EXPECT_EQ(pad.copies.size(), c.copies) << c.nzcb << " " << c.exchange;
  }
}

TEST(NotesModel, TheEndCopiesAsTheModeSays) {
  struct Case {
    std::int32_t nzcb;
    bool exchange;
    bool answer;
    NotesEndCopy outcome;
  };
  // Mode 2 copies without asking but asks while the exchange is on; modes 3 and 7 ask; mode 1 does
  // nothing at the end.
  for (const Case& c : {Case{2, false, true, NotesEndCopy::kCopied},
                        Case{2, true, false, NotesEndCopy::kAskedAndDeclined},
                        Case{3, false, true, NotesEndCopy::kAskedAndCopied},
                        Case{3, false, false, NotesEndCopy::kAskedAndDeclined},
                        Case{7, false, true, NotesEndCopy::kAskedAndCopied},
                        Case{1, false, true, NotesEndCopy::kNothing}}) {
    Pad pad(c.nzcb, c.answer);
    pad.model.SetPeerClipboardExchange(c.exchange);
    pad.model.TextChanged("Rückruf um 15 Uhr");
    EXPECT_EQ(pad.model.OfferNotesCopy(), c.outcome) << c.nzcb << " " << c.exchange;
    const bool copied =
        c.outcome == NotesEndCopy::kCopied || c.outcome == NotesEndCopy::kAskedAndCopied;
    // A copy is made only for the two copied outcomes, with the text exactly as typed, and any
    // question asked is kNotesEndQuestion.
    EXPECT_EQ(pad.copies,
              copied ? std::vector<std::string>{"Rückruf um 15 Uhr"} : std::vector<std::string>{});
    const bool asked =
        c.outcome == NotesEndCopy::kAskedAndCopied || c.outcome == NotesEndCopy::kAskedAndDeclined;
    EXPECT_EQ(pad.questions.size(), asked ? 1U : 0U);
    if (asked) {
      EXPECT_EQ(pad.questions[0], kNotesEndQuestion);
    }
  }
}

TEST(NotesModel, NotesCopiedByKeysAndUnchangedAreNotOfferedAgain) {
  Pad pad(3);
  pad.model.TextChanged("Notiz");
  // CopiedByKeys marks the current text as copied, so the end offers nothing until the text
  // changes again.
  pad.model.CopiedByKeys();
  EXPECT_EQ(pad.model.OfferNotesCopy(), NotesEndCopy::kNothing);
  pad.model.TextChanged("Notiz 2");
  EXPECT_EQ(pad.model.OfferNotesCopy(), NotesEndCopy::kAskedAndCopied);
}

TEST(NotesModel, PlaceholderAndBlanksAreNoNotes) {
  NotesModel model(3, {});
  EXPECT_TRUE(model.PlaceholderShown());
  EXPECT_FALSE(model.HasNotes());
  // Before Entered, the placeholder text itself counts as no notes; text of only whitespace counts
  // as none too, and CopyOnRequest then copies nothing.
  model.TextChanged(std::string(kNotesPlaceholder));
  EXPECT_FALSE(model.HasNotes());
  model.Entered();
  EXPECT_FALSE(model.PlaceholderShown());
  EXPECT_TRUE(model.Text().empty());
  model.TextChanged(" \t ");
  EXPECT_FALSE(model.HasNotes());
  model.CopyOnRequest();
  EXPECT_FALSE(model.Copied());
  EXPECT_EQ(model.OfferNotesCopy(), NotesEndCopy::kNothing);
}

}  // namespace
}  // namespace kx::collab::notes
