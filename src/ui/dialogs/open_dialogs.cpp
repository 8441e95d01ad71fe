/*
 * Keeps a function-local static list of form pointers without duplicates; HideAll detaches the
 * list before hiding.
 */
#include "ui/dialogs/open_dialogs.h"

#include <algorithm>

namespace kx::ui {
namespace {

std::vector<QWidget*>& List() {
  static std::vector<QWidget*> forms;
  return forms;
}

}  // namespace

void OpenDialogs::Add(QWidget* form) {
  if (std::find(List().begin(), List().end(), form) == List().end()) List().push_back(form);
}

void OpenDialogs::Remove(QWidget* form) { std::erase(List(), form); }

const std::vector<QWidget*>& OpenDialogs::Forms() { return List(); }

void OpenDialogs::HideAll() {
  // The list is swapped out first, so a Remove during hiding works on the new, empty list.
  const std::vector<QWidget*> forms = std::exchange(List(), {});
  for (QWidget* form : forms) form->hide();
}

}  // namespace kx::ui
