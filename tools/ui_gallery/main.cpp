// kx-ui-gallery <output.png>: renders every skinned control, a framed dialog with an HTML label,
// the program's message dialog and security code entry, the chat compartment, the sheet's glyph
// font and colours and the images composed from them, and the system report's windows into one
// picture, on the built-in sheet. Run it on the offscreen platform (QT_QPA_PLATFORM=offscreen);
// docs/uikit.md gives the command.

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "collab/chat/qt/chat_widget.h"
#include "ui/dialogs/kx_dialog.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/security_code_dialog.h"
#include "sysinfo/qt/report_template_editor_window.h"
#include "sysinfo/qt/sys_info_compartment_widget.h"
#include "sysinfo/report/sys_info_report.h"
#include "ui/skin/desktop_link_opener.h"
#include "ui/skin/kachel_form_frame.h"
#include "ui/skin/kachel_grafik_button.h"
#include "ui/skin/kachel_grafik_check_box.h"
#include "ui/skin/kachel_grafik_double_button.h"
#include "ui/skin/kachel_grafik_slider.h"
#include "ui/skin/kachel_image.h"
#include "ui/skin/kachel_progress_bar.h"
#include "ui/skin/kx_html_label.h"
#include "ui/skin/metal_panel.h"
#include "uikit/built_in_skin_sheet.h"
#include "uikit/glyph_font.h"
#include "uikit/skin_colours.h"
#include "uikit/skin_layout.h"
#include "uikit/window_shape.h"

namespace {

using namespace kx;

// The gallery shows no network pictures.
class NoPictures : public ui::HtmlPictureSource {
 public:
  // Returns no data for any address or size asked for.
  std::optional<std::string> Fetch(const std::string&, std::size_t) override { return {}; }
};

// Each literal is split right after a \x escape whose next letter is a hex digit; joined, that
// letter would be read as part of the escape. The same is done in the captions below.
constexpr char kWelcome[] =
    "<P ALIGN=\"center\"><FONT SIZE=\"4\" COLOR=\"#2C3E50\"><B>Guten Tag!</B></FONT></P>"
    "<BR>Ihre Sitzung <B>4711</B> ist bereit. Der Teilnehmer sieht Ihren Bildschirm, sobald Sie "
    "<I>Verbinden</I> w\xC3\xA4hlen.<BR><BR>"
    "<FONT COLOR=\"clNavy\"><B>Neu:</B></FONT> eigene Dialoge, Schaltfl\xC3\xA4"
    "chen und "
    "Regler im ruhigen Stil.<BR><BR>"
    "Mehr unter <A HREF=\"https://kavalonix.example/neu\">kavalonix.example/neu</A>";

// Atlas images side by side, with their transparent colour left out.
class ImageRow : public QWidget {
 public:
  // Width sums each image plus one gap, trailing gap included, and height is the tallest image:
  // two images 10 and 14 wide with gap 12 give 48.
  ImageRow(const ui::SkinImages& images, std::vector<uikit::Point> anchors, int gap,
           QWidget* parent)
      : QWidget(parent), images_(images), anchors_(std::move(anchors)), gap_(gap) {
    int width = 0, height = 0;
    for (const uikit::Point anchor : anchors_) {
      const uikit::ImageSize size = images_.Measure(anchor);
      width += size.width + gap_;
      height = std::max(height, size.height);
    }
    resize(width, height);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    int x = 0;
    for (const uikit::Point anchor : anchors_) {
      images_.Draw(painter, anchor, QPoint(x, 0), true);
      x += images_.Measure(anchor).width + gap_;
    }
  }

 private:
  // A reference, so the SkinImages must outlive the row.
  const ui::SkinImages& images_;
  std::vector<uikit::Point> anchors_;
  int gap_;
};

// A participant's report as it arrives, and the template that asks for it.
constexpr char kReport[] =
    "<syi cap=\"$cap_pnl$\">\r\n"
    "<node cap=\"$cap_sys$\" exp=\"true\">\r\n"
    "<etr cap=\"$cap_osn$\" val=\"Debian GNU/Linux 12 (bookworm)\" />\r\n"
    "<etr cap=\"$cap_osv$\" val=\"6.01.0 -28-amd64\" />\r\n"
    "<etr cap=\"$cap_syn$\" val=\"WERKSTATT-07\" />\r\n"
    "<etr cap=\"$cap_usn$\" val=\"mbauer\" />\r\n"
    "<etr cap=\"$cap_tzn$\" val=\"Europe/Berlin\" />\r\n"
    "</node>\r\n"
    "<node cap=\"$cap_proc$\" exp=\"true\">\r\n"
    "<etr cap=\"$cap_cpn$\" val=\"Intel(R) Core(TM) i5-8250U\" />\r\n"
    "<etr cap=\"$cap_prc$\" val=\"x86_64, 8 Kerne\" />\r\n"
    "</node>\r\n"
    "<node cap=\"$cap_mem$\">\r\n<etr cap=\"$cap_mph$\" val=\"\" />\r\n</node>\r\n"
    "<node cap=\"$cap_nwk$\" exp=\"true\">\r\n<node cap=\"eth0\">\r\n"
    "<etr cap=\"$cap_na_ip$\" val=\"192.168.10.23\" />\r\n"
    "<etr cap=\"$cap_na_gtw$\" val=\"192.168.10.1\" />\r\n"
    "</node>\r\n</node>\r\n"
    "<node cap=\"$cap_bios$\">\r\n<etr cap=\"$cap_bvr$\" val=\"1.14.0\" />\r\n</node>\r\n"
    "</syi>\r\n";

// Passed as both constructor arguments of the ReportTemplateEditor member.
constexpr char kTemplate[] =
    "<sitmp>\r\n"
    "\t<node cap=\"$cap_sys$\" exp=\"true\">\r\n\t\t<osn cap=\"\" />\r\n"
    "\t\t<osv cap=\"\" />\r\n\t\t<syn cap=\"$cap_syn$\" />\r\n\t</node>\r\n"
    "\t<node cap=\"$cap_nwk$\" exp=\"true\">\r\n\t\t<nwa>\r\n"
    "\t\t<na_ip cap=\"$cap_na_ip$\" />\r\n\t\t<na_gtw cap=\"$cap_na_gtw$\" />\r\n"
    "\t\t</nwa>\r\n\t</node>\r\n"
    "\t<node cap=\"Kasse\" exp=\"true\">\r\n"
    "\t\t<fi cap=\"Kassenprogramm\" path=\"/opt/kasse/bin/kasse\"></fi>\r\n"
    "\t\t<etr val=\"Bitte Filiale angeben\" />\r\n\t</node>\r\n"
    "</sitmp>\r\n";

// Builds every widget as a child of canvas_ in the constructor. The right-hand sections are
// stacked by each returning the y where the next one starts.
class Gallery {
 public:
  // All members are constructed before the body runs, so the widgets made there can refer to
  // chat_model_, group_, opener_, report_ and editor_.
  explicit Gallery(ui::SkinImages& images)
      : images_(images),
        canvas_(
            images, [] { return 0.5; }, nullptr) {
    // Must come before SystemReport, which sizes its widgets from the canvas width and height.
    canvas_.resize(1150, 1000);
    Header();
    Dialog();
    Chat();
    SystemReport(650);
    // Starts the right column level with the dialog form, which is also placed at y 44.
    int y = 44;
    y = Buttons(y);
    y = CheckBoxes(y);
    y = DoubleButtons(y);
    y = SlidersAndBars(y);
    y = Glyphs(y);
    // The dialogs start at x 20, 14 pixels below where the right column ends.
    ProgramDialogs(y + 14);
  }

  QWidget& Canvas() { return canvas_; }

 private:
  static constexpr int kColumn = 440;
  static constexpr int kChatColumn = 880;

  // The label is parented to canvas_, which takes ownership; its font is the standard font in
  // bold.
  QLabel* Caption(const QString& text, int x, int y) {
    auto* label = new QLabel(text, &canvas_);
    QFont font = ui::StandardFont();
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet("color: #5A6B7D");
    label->move(x, y);
    label->adjustSize();
    return label;
  }

  void Header() {
    auto* bar = new ui::TKachelImage(images_, &canvas_);
    bar->SetAnchor(uikit::kFramePieces.title_bar.anchor);
    // The title bar image spans the full canvas width at 24 pixels high.
    bar->setGeometry(0, 0, canvas_.width(), 24);
    // The title is composed into the atlas once, as the program composes its window titles.
    const std::optional<uikit::Point> title = images_.TitleImage("Kavalonix - Skin Gallery");
    // The optional is captured by value; if composing the title failed, only the bar is drawn.
    bar->OnAfterPaint = [this, title](QPainter& painter) {
      if (title) images_.Draw(painter, *title, QPoint(12, 8), true);
    };
  }

  // The pointer resting on a control, as it would after a move there.
  static void Hover(QWidget* widget) {
    // Delivers a button-less MouseMove at the widget's centre synchronously, before the canvas is
    // grabbed.
    const QPoint centre = widget->rect().center();
    QMouseEvent move(QEvent::MouseMove, centre, widget->mapToGlobal(centre), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
  }

  // Offsets come from GlyphOffsets with each glyph's image width. GlyphImage is dereferenced
  // unchecked, so every glyph that GlyphFor returns must have an image.
  void DrawGlyphs(QPainter& painter, std::string_view text, QPoint at) {
    const auto width = [](char glyph) { return uikit::GlyphImage(glyph)->size.width; };
    const std::vector<int> offsets = uikit::GlyphOffsets(text, width);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char glyph = uikit::GlyphFor(text.substr(i, 1));
      images_.Draw(painter, uikit::GlyphImage(glyph)->anchor, at + QPoint(offsets[i], 0), true);
    }
  }

  void Dialog() {
    auto* form = new QWidget(&canvas_);
    auto* frame = new ui::tKAchelFormFrame(images_, form);
    form->setGeometry(20, 44, 390, 300);
    frame->SetTitle("Willkommen bei Kavalonix");
    frame->SetCloseAction([] {});
    frame->SetMaximiseAction([] {});
    frame->SetMinimiseAction([] {});
    // The label gets a picture source that fetches nothing, and opener_ outlives it as a Gallery
    // member.
    auto* label = new ui::TkxHTMLLabel(opener_, std::make_shared<NoPictures>(), form);
    label->Settings().SetWordWrap(true);
    label->Settings().Font = {"Tahoma", 9};
    label->setGeometry(22, 38, 346, 10);
    label->SetHTMLText(kWelcome);
    // The label starts 10 pixels high so that LayOutNow's height, not the initial one, decides
    // where the next row goes.
    label->LayOutNow();  // sizes its height to the text
    int y = label->geometry().bottom() + 18;

    auto* progress_text = new QLabel(
        "\xC3\x9C"
        "bertragung: 62 %",
        form);
    progress_text->setFont(ui::StandardFont());
    progress_text->move(22, y);
    progress_text->adjustSize();
    auto* progress = new ui::tKachelProgressBar(images_, form);
    progress->setGeometry(130, y + 2, 238, 11);
    progress->SetPercent(62);
    progress->SetActive(true);
    y += 26;

    auto* remember = new ui::tKachelGrafikCheckBox(images_, group_, form);
    remember->SetImageSet(2001);
    remember->SetChecked(true);
    remember->move(22, y);
    auto* remember_text = new QLabel("Sitzung aufzeichnen", form);
    remember_text->setFont(ui::StandardFont());
    remember_text->move(42, y);
    remember_text->adjustSize();
    y += 30;

    auto* ok = new ui::tKachelGrafikCheckBox(images_, group_, form);
    ok->SetImageSet(2005);
    auto* connect = new ui::tKachelGrafikCheckBox(images_, group_, form);
    connect->SetImageSet(2006);
    connect->SetChecked(true);
    // Right-aligns the pair: connect's right edge sits at 390 - 22 = 368, and ok ends 8 pixels
    // left of connect.
    connect->move(390 - 22 - connect->width(), y);
    ok->move(connect->x() - 8 - ok->width(), y);
    // Shrinks or grows the form to end 18 pixels below the last row.
    form->resize(390, y + connect->height() + 18);
  }

  // The chat compartment, open, with both sides' lines, a line to a named recipient, a pushed
  // link and a peer's markup shown as the text it is.
  void Chat() {
    using namespace kx::collab::chat;
    // The session is started before terms, panel state and messages are set.
    chat_model_.SessionStarted();
    chat_model_.SetTerms(2, 1);
    chat_model_.SetPanelOpen(true);
    chat_model_.Receive({"Frau Meier", std::string(kEverybody),
                         "Guten Tag, mein Drucker druckt nicht mehr.", 2, 0});
    chat_model_.Send("Gern, ich sehe mir das gleich an.");
    chat_model_.PushLink("https://kavalonix.example/hilfe/drucker");
    chat_model_.Receive({"Frau Meier", "Berater",
                         "<b>Danke!</b> Die Anleitung unter https://kavalonix.example/a4 hatte "
                         "ich schon probiert.",
                         2, 1});
    auto* widget = new ChatWidget(
        chat_model_, [](const std::string&) {}, &canvas_);
    // Sits in its own column at x 880, right of the controls column.
    widget->setGeometry(kChatColumn, 40, 250, 350);
    widget->Input().setPlainText("Einen Moment bitte.");
  }

  int Buttons(int y) {
    Caption(
        "Schaltfl\xC3\xA4"
        "chen",
        kColumn, y);
    y += 20;
    int i = 0;
    for (int id = 3001; id <= 3034; ++id) {
      if (!uikit::ButtonImageSet(id)) continue;
      auto* button = new ui::TKachelGrafikButton(images_, &canvas_);
      button->SetImageSet(id);
      // Counts only ids with an image set, so gaps in the ids leave no holes. Seventeen buttons
      // fit in a row at 23-pixel pitch, so the 18th goes to column 0 of the next row, 22 pixels
      // down.
      button->move(kColumn + (i % 17) * 23, y + (i / 17) * 22);
      // Shows the other states: 3014 and 3030 down, 3034 disabled and 3016 under the pointer.
      if (id == 3014 || id == 3030) button->SetDown(true);
      if (id == 3034) button->setEnabled(false);
      if (id == 3016) Hover(button);
      ++i;
    }
    // Reserves exactly two rows of buttons.
    return y + 2 * 22 + 10;
  }

  int CheckBoxes(int y) {
    Caption("Kontrollk\xC3\xA4stchen", kColumn, y);
    y += 20;
    int x = kColumn;
    for (int id = 2001; id <= 2004; ++id) {
      for (int state = 0; state < 4; ++state) {
        auto* box = new ui::tKachelGrafikCheckBox(images_, group_, &canvas_);
        box->SetImageSet(id);
        // States 0 to 3 give unchecked, checked, unchecked disabled and checked disabled, one of
        // each per id.
        box->SetChecked(state % 2 == 1);
        box->setEnabled(state < 2);
        box->move(x, y);
        x += box->width() + 5;
      }
      x += 12;
    }
    y += 22;
    x = kColumn;
    for (const int id : {2005, 2006}) {
      // 2005 gets unchecked and checked; 2006 gets a third, unchecked and disabled.
      for (int state = 0; state < (id == 2006 ? 3 : 2); ++state) {
        auto* box = new ui::tKachelGrafikCheckBox(images_, group_, &canvas_);
        box->SetImageSet(id);
        box->SetChecked(state == 1);
        box->setEnabled(state < 2);
        box->move(x, y);
        x += box->width() + 6;
      }
    }
    return y + 30;
  }

  int DoubleButtons(int y) {
    Caption(
        "Doppelschaltfl\xC3\xA4"
        "chen",
        kColumn, y);
    y += 20;
    int x = kColumn;
    for (int id = 4001; id <= 4009; ++id) {
      auto* button = new ui::tKachelGrafikDoubleButton(images_, group_, &canvas_);
      button->SetDoubleImageSet(id);
      // 4006 is both checked and marked for attention, and 4009 is the only disabled button.
      button->SetChecked(id == 4002 || id == 4003 || id == 4006);
      button->SetAttention(id == 4006);
      button->SetPanelTicks(20);
      button->setEnabled(id != 4009);
      button->move(x, y);
      x += button->width() + 6;
    }
    return y + 28;
  }

  int SlidersAndBars(int y) {
    Caption("Regler und Fortschritt", kColumn, y);
    y += 22;
    auto* slider = new ui::TKachelGrafikSlider(images_, &canvas_);
    slider->setGeometry(kColumn, y, 180, 11);
    slider->SetValue(6);
    auto* steps = new ui::TKachelGrafikSlider2(images_, &canvas_);
    steps->setGeometry(kColumn + 200, y, 180, 11);
    steps->SetValue(5);
    y += 20;
    auto* off = new ui::TKachelGrafikSlider(images_, &canvas_);
    off->setGeometry(kColumn, y, 180, 11);
    off->setEnabled(false);
    int x = kColumn + 200;
    // Bars are 56 wide at 62-pixel pitch, beside the disabled slider.
    for (const int percent : {0, 40, 100}) {
      auto* bar = new ui::tKachelProgressBar(images_, &canvas_);
      bar->setGeometry(x, y, 56, 11);
      bar->SetPercent(percent);
      x += 62;
    }
    return y + 24;
  }

  int Glyphs(int y) {
    Caption("Glyphen, Hautfarben, Zeiger", kColumn, y);
    y += 20;
    // Reuses the title bar image as the background for the glyph line.
    auto* strip = new ui::TKachelImage(images_, &canvas_);
    strip->SetAnchor(uikit::kFramePieces.title_bar.anchor);
    strip->setGeometry(kColumn, y, 380, 24);
    strip->OnAfterPaint = [this](QPainter& painter) {
      DrawGlyphs(painter, "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ #'*,-./<>\\^", QPoint(6, 8));
    };
    y += 32;
    for (int n = 0; n < uikit::kSkinColourCount; ++n) {
      const uikit::Rgb colour = uikit::SkinColour(images_.Atlas(), n);
      auto* swatch = new QWidget(&canvas_);
      swatch->setGeometry(kColumn + n * 26, y, 20, 20);
      // Swatches are 20 pixels wide at 26-pixel pitch, coloured from the atlas through SkinColour.
      swatch->setStyleSheet(QString("background: rgb(%1, %2, %3); border-radius: 3px")
                                .arg(colour.red)
                                .arg(colour.green)
                                .arg(colour.blue));
    }
    // The pointing arrow as a shaped window cut from its image.
    auto* arrow = new ui::TKachelImage(images_, &canvas_);
    arrow->SetAnchor(uikit::kPointingArrow.anchor);
    // Placed 12 pixels past nine 26-pixel swatch cells.
    arrow->move(kColumn + 9 * 26 + 12, y - 2);
    QRegion shape;
    for (const uikit::Rect& run :
         uikit::ShapeFromImage(images_.Atlas(), uikit::kPointingArrow.anchor).runs) {
      // Each run's right and bottom are turned into a width and height, and the union masks the
      // widget to the arrow's pixels.
      shape += QRect(run.left, run.top, run.right - run.left, run.bottom - run.top);
    }
    arrow->setMask(shape);
    y += 30;
    // The arrow tinted in the ten colours (grey, then the skin colours).
    if (const auto tiles = images_.TintedTiles(uikit::kPointingArrow.anchor)) {
      auto* row = new ImageRow(images_, {tiles->begin(), tiles->end()}, 12, &canvas_);
      row->move(kColumn + 4, y);
      y += row->height();
    }
    return y;
  }

  // The program's own dialogs, framed, as the user meets them.
  void ProgramDialogs(int y) {
    Caption("Dialoge", 20, y);
    y += 22;
    // The skin images are registered before both dialogs are built and cleared after they are
    // captured.
    ui::TkxDialog::SetSkinImages(&images_);
    ui::MessageDialogForm question(
        {"M\xC3\xB6"
         "chten Sie die Sitzung wirklich beenden?\r\nDer Teilnehmer wird benachrichtigt.",
         uikit::MessageDialogType::kConfirmation,
         {uikit::MessageButton::kYes, uikit::MessageButton::kNo},
         ""},
        "Kavalonix");
    ui::SecurityCodeDialog code([](std::string) {});
    code.field()->setText("4711");
    int x = 20;
    // Each dialog is shown and given an event pass so it lays out and paints, then copied into a
    // label pixmap 40 pixels from the previous one and hidden; the dialogs themselves are locals
    // of this method.
    for (QWidget* dialog : {static_cast<QWidget*>(&question), static_cast<QWidget*>(&code)}) {
      dialog->show();
      QApplication::processEvents();
      auto* shot = new QLabel(&canvas_);
      shot->setPixmap(Framed(*dialog));
      shot->move(x, y);
      shot->adjustSize();
      x += shot->width() + 40;
      dialog->hide();
    }
    ui::TkxDialog::SetSkinImages(nullptr);
  }

  // The dialog as its octagonal window shows it, on the canvas's background.
  static QPixmap Framed(QWidget& dialog) {
    QPixmap picture(dialog.size());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // Without a mask, the whole rectangle is drawn; with one, pixels outside it stay transparent,
    // so the canvas shows through.
    painter.setClipRegion(dialog.mask().isEmpty() ? QRegion(dialog.rect()) : dialog.mask());
    painter.drawPixmap(0, 0, dialog.grab());
    return picture;
  }

  // The "Systemdiagnose" compartment with a report, beside the template editor.
  void SystemReport(int y) {
    Caption("Systemdiagnose", 20, y);
    y += 20;
    report_.SessionStarted();
    report_.ReceiveSysInfo(kReport);
    auto* compartment = new sysinfo::SysInfoCompartmentWidget(&canvas_);
    compartment->setAutoFillBackground(true);
    compartment->move(20, y);
    compartment->Show(report_);
    // Fills the canvas height below y less a 12-pixel margin: with y = 670 that is 1000 - 670 - 12
    // = 318.
    compartment->setFixedHeight(canvas_.height() - y - 12);

    Caption("Systemdiagnose konfigurieren", 280, y - 20);
    auto* editor = new sysinfo::ReportTemplateEditorWindow(
        editor_, [](const std::string&) { return std::string(kReport); }, &canvas_);
    // Plain widget flags embed the editor in the canvas instead of opening it as a top-level
    // window.
    editor->setWindowFlags(Qt::Widget);
    editor->setAutoFillBackground(true);
    editor->setGeometry(280, y, canvas_.width() - 280 - 20, canvas_.height() - y - 12);
    editor->Select(2, 0);
  }

  ui::SkinImages& images_;
  kx::collab::chat::ChatModel chat_model_;  // outlives the widget on the canvas
  ui::MetalPanel canvas_;
  sysinfo::SysInfoCompartmentModel report_{2, true, nullptr};
  sysinfo::ReportTemplateEditor editor_{kTemplate, kTemplate};
  uikit::CheckBoxGroup group_;
  ui::DesktopLinkOpener opener_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
    return 2;
  }
  // The application must exist before any widget or pixmap is created.
  QApplication app(argc, argv);
  ui::SkinImages images(uikit::BuiltInSkinSheet());
  Gallery gallery(images);
  gallery.Canvas().show();
  // Lets the shown canvas and its children lay out and paint before the grab.
  QApplication::processEvents();
  // The path is converted from the local 8-bit encoding; a failed save gives exit code 1.
  if (!gallery.Canvas().grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
