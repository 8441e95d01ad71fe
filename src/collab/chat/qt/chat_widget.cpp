/*
 * Shows one ChatModel as a retractable compartment: a checkable title opens and closes the body,
 * which holds the history, a fixed recipient choice, the input and the send buttons. Input reaches
 * the model through SendTyped and PushTypedLink. The model's observer calls Refresh, which
 * rebuilds the whole history document and the buttons' states from the model after every change.
 * Links in the history are anchors numbered into links_, so a click resolves to a word the model's
 * link scan found, and that word is checked again before open_link_ receives it.
 */
#include "collab/chat/qt/chat_widget.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "collab/chat/chat_links.h"

namespace kx::collab::chat {
namespace {

// Every model text is UTF-8, so this is the one conversion into Qt.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr int kCompartmentWidth = 240;
// Links are numbered in the document, so a click names the word the model found, whatever a
// URL parser would make of it.
constexpr const char* kLinkScheme = "kx-chat-link:";

}  // namespace

ChatWidget::ChatWidget(ChatModel& model, LinkOpener open_link, QWidget* parent)
    : QWidget(parent),
      model_(model),
      open_link_(std::move(open_link)),
      title_(new QToolButton(this)),
      body_(new QWidget(this)),
      history_(new QTextBrowser(body_)),
      recipients_(new QComboBox(body_)),
      input_(new QPlainTextEdit(body_)),
      send_(new QPushButton(QStringLiteral("&Senden"), body_)),
      send_menu_(new QToolButton(body_)),
      push_link_(new QAction(QStringLiteral("Link senden"), this)) {
  setMinimumWidth(kCompartmentWidth);

  title_->setCheckable(true);
  title_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QFont title_font = title_->font();
  title_font.setBold(true);
  title_->setFont(title_font);

  history_->setReadOnly(true);
  // With both off, the browser never follows an anchor itself; clicks only reach the anchorClicked
  // handler below.
  history_->setOpenLinks(false);
  history_->setOpenExternalLinks(false);
  history_->setFrameShape(QFrame::NoFrame);
  history_->setMinimumHeight(110);
  history_->setContextMenuPolicy(Qt::CustomContextMenu);

  recipients_->addItem(QStringLiteral("alle"));
  recipients_->setEnabled(false);  // nobody else to choose in this program

  input_->setPlaceholderText(Q(kInputPlaceholder));
  input_->setTabChangesFocus(true);
  input_->setFixedHeight(52);
  // The filter below catches Return and Enter before the editor sees them.
  input_->installEventFilter(this);

  send_->setAutoDefault(false);
  send_menu_->setArrowType(Qt::DownArrow);
  send_menu_->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(send_menu_);
  menu->addAction(push_link_);
  send_menu_->setMenu(menu);

  auto* send_row = new QHBoxLayout;
  send_row->setSpacing(4);
  send_row->addWidget(new QLabel(QStringLiteral(" an "), body_));
  send_row->addWidget(recipients_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(0);
  buttons->addWidget(send_);
  buttons->addWidget(send_menu_);
  send_row->addLayout(buttons);

  auto* body_layout = new QVBoxLayout(body_);
  body_layout->setContentsMargins(0, 0, 0, 0);
  body_layout->setSpacing(4);
  body_layout->addWidget(history_, 1);
  body_layout->addWidget(input_);
  body_layout->addLayout(send_row);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addWidget(title_);
  layout->addWidget(body_, 1);

  // SetPanelOpen calls the observer, so opening the title redraws the body at once and clears the
  // attention mark.
  connect(title_, &QToolButton::toggled, this, [this](bool open) { model_.SetPanelOpen(open); });
  connect(send_, &QPushButton::clicked, this, [this] { SendTyped(); });
  connect(push_link_, &QAction::triggered, this, [this] { PushTypedLink(); });
  connect(input_, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = input_->toPlainText();
    // Limits what can be typed, counted in QString units; the model cuts again by characters in
    // Send.
    if (text.size() > static_cast<qsizetype>(kMaxInputCharacters)) {
      input_->setPlainText(text.left(static_cast<qsizetype>(kMaxInputCharacters)));
      input_->moveCursor(QTextCursor::End);
      return;  // the change above calls back
    }
    RefreshInputState();
  });
  connect(history_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    const QString href = url.toString();
    if (!href.startsWith(QLatin1String(kLinkScheme))) return;
    bool number = false;
    // The part after the scheme must be a whole number, such as 3 in "kx-chat-link:3", and below
    // links_.size(); anything else is ignored.
    const qulonglong index = href.mid(QLatin1String(kLinkScheme).size()).toULongLong(&number);
    if (!number || index >= links_.size()) return;
    const std::string& word = links_[static_cast<std::size_t>(index)];
    // The word is tested again, so only an http, https or ftp word without control characters
    // reaches the opener, and nothing happens when no opener is set.
    if (IsOpenableLink(word) && open_link_) open_link_(word);
  });
  connect(history_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu history_menu;
    QAction* copy =
        history_menu.addAction(QStringLiteral("Chatverlauf in die Zwischenablage kopieren"));
    // The copy entry is greyed out while the history is empty.
    copy->setEnabled(!model_.History().empty());
    if (history_menu.exec(history_->viewport()->mapToGlobal(at)) == copy) {
      QGuiApplication::clipboard()->setText(Q(model_.CopyText()));
    }
  });

  // Registered once every child exists, since Refresh reads them all; the destructor removes it so
  // the model never calls into a destroyed widget.
  model_.SetObserver([this] { Refresh(); });
  title_->setChecked(model_.PanelOpen());
  Refresh();
}

ChatWidget::~ChatWidget() { model_.SetObserver({}); }

void ChatWidget::SetChatAllowed(bool allowed) {
  allowed_ = allowed;
  Refresh();
}

void ChatWidget::SendTyped() {
  // Nothing is sent while the compartment is retracted.
  if (!model_.PanelOpen()) return;
  model_.Send(input_->toPlainText().toStdString());
  // The input is cleared whatever the model answered, also when it refused an empty text or a
  // missing session.
  AfterSending();
}

void ChatWidget::PushTypedLink() {
  if (!model_.PanelOpen()) return;
  model_.PushLink(input_->toPlainText().toStdString());
  AfterSending();
}

void ChatWidget::AfterSending() {
  input_->clear();
  input_->setFocus();
}

bool ChatWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched != input_ || event->type() != QEvent::KeyPress)
    return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // Other keys go on to the editor.
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  // The keypad flag is masked out, so Enter on the keypad acts like Return.
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  if (modifiers == Qt::ShiftModifier || modifiers == Qt::AltModifier) {
    input_->insertPlainText(QStringLiteral("\n"));
  } else if (modifiers != Qt::ControlModifier) {
    // Reached with no modifier or with any combination other than Shift, Alt or Ctrl alone;
    // Ctrl+Enter does nothing.
    SendTyped();
  }
  // The key is consumed in every case, so the editor never adds its own line break.
  return true;
}

void ChatWidget::Refresh() {
  const bool open = model_.PanelOpen();
  // The title is only set when it differs, so the toggled signal does not call back into the model
  // for nothing.
  if (title_->isChecked() != open) title_->setChecked(open);
  title_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
  title_->setText(model_.Attention() ? QStringLiteral("Chat  \u25CF") : QStringLiteral("Chat"));
  body_->setVisible(open);
  // The body is usable only while chat is allowed and a session runs; its visibility follows the
  // panel alone.
  body_->setEnabled(allowed_ && model_.SessionRunning());
  RefreshHistory();
  RefreshInputState();
}

void ChatWidget::RefreshHistory() {
  QTextDocument* document = history_->document();
  // The document is rebuilt from the model each time, and links_ is renumbered in the same pass,
  // so every href index matches links_.
  document->clear();
  QTextCursor cursor(document);
  links_.clear();
  if (model_.History().empty()) {
    QTextCharFormat placeholder;
    placeholder.setForeground(palette().color(QPalette::PlaceholderText));
    cursor.insertText(Q(kHistoryPlaceholder), placeholder);
  }
  bool first = true;
  for (const ShownLine& line : model_.History()) {
    if (!first) cursor.insertBlock();
    first = false;
    QTextCharFormat header;
    header.setFontWeight(QFont::Bold);
    cursor.insertText(Q(line.Header()), header);
    QTextCharFormat body;
    body.setFontItalic(line.ToNamedRecipient());
    std::size_t at = 0;
    for (const LinkRange& link : OpenableLinks(line.text)) {
      // Offsets are byte offsets into the UTF-8 text, and each cut lies at an ASCII break or a
      // word end, so no character is split.
      cursor.insertText(Q(std::string_view(line.text).substr(at, link.offset - at)), body);
      QTextCharFormat anchor = body;
      anchor.setAnchor(true);
      // The href holds only the index; the word itself never becomes a URL.
      anchor.setAnchorHref(QLatin1String(kLinkScheme) + QString::number(links_.size()));
      anchor.setFontUnderline(true);
      anchor.setForeground(palette().color(QPalette::Link));
      const std::string_view word = std::string_view(line.text).substr(link.offset, link.length);
      links_.emplace_back(word);
      cursor.insertText(Q(word), anchor);
      at = link.offset + link.length;
    }
    cursor.insertText(Q(std::string_view(line.text).substr(at)), body);
  }
  // Scrolled to the bottom so the newest line is in view.
  history_->verticalScrollBar()->setValue(history_->verticalScrollBar()->maximum());
}

void ChatWidget::RefreshInputState() {
  const std::string typed = input_->toPlainText().toStdString();
  send_->setEnabled(ChatModel::CanSend(typed));
  // The arrow with "Link senden" is usable whenever sending is; the entry itself also needs a link
  // in the text.
  send_menu_->setEnabled(send_->isEnabled());
  push_link_->setEnabled(ChatModel::CanPushLink(typed));
}

}  // namespace kx::collab::chat
