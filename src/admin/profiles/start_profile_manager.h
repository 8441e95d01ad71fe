#pragma once
// StartProfileManager: what the start screen's profile manager does, without its window. It
// shows one profile at a time in the bound controls and creates, copies, renames, deletes and
// saves profiles at the server; the list is the profile book's. Every step that leaves a changed
// profile asks first whether to save it. Server failures are shown and end the step; the list
// changes only after the server took the change. Whether anything was stored tells the start
// screen to reload its options.
//
// Borrowed collaborators must outlive it. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "admin/profiles/profile_book.h"
#include "admin/profiles/profile_controls.h"
#include "admin/profiles/profile_server.h"

namespace kx::profiles {

class StartProfileManager {
 public:
  enum class Answer : std::uint8_t { kYes, kNo, kCancel };
  class Questions {
   public:
    virtual ~Questions() = default;
    virtual Answer AskYesNoCancel(const std::string& text) = 0;
    virtual bool AskYesNo(const std::string& text) = 0;
    // The input dialog for a name, with a proposal; std::nullopt when cancelled.
    virtual std::optional<std::string> AskName(const std::string& proposed) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
  };

  StartProfileManager(ProfileBook& book, OptionRegistry& registry, ProfileServer& server,
                      Questions& questions, ProfileControls& controls);

  // The profile shown, by name (empty before the first Select).
  const std::string& Shown() const { return shown_; }
  // Shows the named profile; a changed one is offered for saving first (Cancel keeps it).
  bool Select(std::string_view name);

  bool New();
  bool Copy();
  bool Delete();
  bool Rename(std::string_view typed);
  bool Save();
  bool SaveAs();
  // The change question before the window closes; false keeps it open.
  bool Close();

  bool AnythingStored() const { return stored_; }

 private:
  bool OfferToSave();
  bool Insert(const std::string& name, std::string_view configuration);
  bool AtServer(const std::function<void()>& call);
  void TakeNumber(TKXProfile& profile);

  ProfileBook& book_;
  OptionRegistry& registry_;
  ProfileServer& server_;
  Questions& questions_;
  ProfileControls& controls_;
  std::string shown_;
  bool stored_ = false;
};

}  // namespace kx::profiles
