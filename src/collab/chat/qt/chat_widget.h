#pragma once
// The chat compartment: a title that opens and retracts it (marked while retracted lines are
// waiting to be read), the history, the recipient choice, the input and the send button with
// its "Link senden" entry. A thin view over ChatModel: it shows the model's lines and passes
// the user's input to it; the rules are the model's.
//
// The history is built from plain text with character formats, never from markup, so a peer's
// "<b>" stays "<b>". Only the words the model calls openable (http, https, ftp) become links, and
// a click hands the word to open_link; nothing opens by itself.
//
// The model and the opener must outlive the widget. Main thread only.

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "collab/chat/chat_model.h"

namespace kx::collab::chat {

class ChatWidget final : public QWidget {
 public:
  using LinkOpener = std::function<void(const std::string& link)>;

  ChatWidget(ChatModel& model, LinkOpener open_link, QWidget* parent = nullptr);
  ~ChatWidget() override;

  // The configuration may take the chat away from the user (the setting "chat").
  void SetChatAllowed(bool allowed);

  // For tests and the gallery: the parts as the user meets them.
  QTextBrowser& History() { return *history_; }
  QPlainTextEdit& Input() { return *input_; }
  QPushButton& SendButton() { return *send_; }
  QToolButton& TitleButton() { return *title_; }
  QToolButton& SendMenuButton() { return *send_menu_; }

  // What the buttons and keys do.
  void SendTyped();
  void PushTypedLink();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refresh();
  void RefreshHistory();
  void RefreshInputState();
  void AfterSending();

  ChatModel& model_;
  LinkOpener open_link_;
  bool allowed_ = true;
  QToolButton* title_;
  QWidget* body_;
  QTextBrowser* history_;
  QComboBox* recipients_;
  QPlainTextEdit* input_;
  QPushButton* send_;
  QToolButton* send_menu_;
  QAction* push_link_;
  std::vector<std::string> links_;  // the history's links, by their number in the document
};

}  // namespace kx::collab::chat
