#pragma once
// The open-dialog list: every dialog form of the program while it exists (the common dialogs)
// or while it is shown (message dialogs). The program's end hides whatever is still in it, so no
// dialog outlives the session's windows. UI thread only.

#include <QWidget>
#include <vector>

namespace kx::ui {

class OpenDialogs {
 public:
  static void Add(QWidget* form);
  static void Remove(QWidget* form);
  static const std::vector<QWidget*>& Forms();
  // Hides every listed form and empties the list.
  static void HideAll();
};

}  // namespace kx::ui
