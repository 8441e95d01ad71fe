// The compartment and the template editor on the offscreen platform: the panels show the
// report's values as plain text, open and close, copy the report's lines, and the editor's
// actions reach its model and its preview.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "support/offscreen_app.h"
#include "sysinfo/qt/report_template_editor_window.h"
#include "sysinfo/qt/sys_info_compartment_widget.h"

namespace kx::sysinfo {
namespace {

// A second panel, closed, holds a sub-panel; a value carries markup that must stay text.
constexpr const char* kReport =
    "<syi cap=\"$cap_pnl$\">\r\n"
    "<node cap=\"$cap_sys$\" exp=\"true\">\r\n"
    "<etr cap=\"$cap_osn$\" val=\"Debian GNU/Linux 12\" />\r\n"
    "<etr cap=\"$cap_syn$\" val=\"&lt;b&gt;host&lt;/b&gt;\" />\r\n"
    "</node>\r\n"
    "<node cap=\"$cap_nwk$\">\r\n<node cap=\"eth0\">\r\n"
    "<etr cap=\"$cap_na_ip$\" val=\"192.0.2.7\" />\r\n"
    "</node>\r\n</node>\r\n</syi>\r\n";

bool Shows(const QWidget& widget, const QString& text) {
  for (const QLabel* label : widget.findChildren<QLabel*>()) {
    if (label->text() == text && label->isVisibleTo(&widget)) return true;
  }
  return false;
}

QAction* ActionNamed(QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

class SysInfoCompartmentWidgetTest : public ::testing::Test {
 protected:
  QApplication& app_ = kx::test::OffscreenApp();
  SysInfoCompartmentModel model_{2, true, nullptr};
  SysInfoCompartmentWidget widget_;
};

TEST_F(SysInfoCompartmentWidgetTest, ShowsTheReportsValuesAsPlainTextInCollapsiblePanels) {
  model_.SessionStarted();
  model_.ReceiveSysInfo(kReport);
  widget_.Show(model_);
  widget_.show();

  EXPECT_TRUE(Shows(widget_, "Debian GNU/Linux 12"));
  EXPECT_TRUE(Shows(widget_, "<b>host</b>"));  // the peer's markup stays text
  for (const QLabel* label : widget_.findChildren<QLabel*>()) {
    if (label->text() == "<b>host</b>") {
      EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
  }
  const auto headers = widget_.findChildren<QToolButton*>("panelHeader");
  ASSERT_EQ(headers.size(), 2);
  EXPECT_EQ(headers[0]->text(), "Betriebssystem");
  EXPECT_EQ(headers[1]->text(), "Netzwerk");
  // The network panel came closed: its values appear once it is opened.
  EXPECT_FALSE(Shows(widget_, "192.0.2.7"));
  headers[1]->click();
  EXPECT_TRUE(Shows(widget_, "192.0.2.7"));
  EXPECT_TRUE(Shows(widget_, "eth0"));
  headers[1]->click();
  EXPECT_FALSE(Shows(widget_, "192.0.2.7"));
}

TEST_F(SysInfoCompartmentWidgetTest, CopiesTheReportsLinesAndEnablesTheMenuAsTheModelSays) {
  QAction* request = ActionNamed(widget_.Menu(), "Systeminformation anfordern");
  QAction* copy = ActionNamed(widget_.Menu(), "Systeminformation in die Zwischenablage kopieren");
  ASSERT_TRUE(request && copy);
  int requests = 0;
  widget_.SetRequestHandler([&requests] { ++requests; });

  model_.SessionStarted();
  model_.ReceiveSysInfo("");  // declined: the hint's link asks again
  widget_.Show(model_);
  EXPECT_TRUE(request->isEnabled());
  EXPECT_FALSE(copy->isEnabled());
  const auto labels = widget_.findChildren<QLabel*>();
  ASSERT_FALSE(labels.empty());
  emit labels.front()->linkActivated("request");
  EXPECT_EQ(requests, 1);

  model_.RequestSysInfo(false);
  model_.ReceiveSysInfo(kReport);
  widget_.Show(model_);
  EXPECT_FALSE(request->isEnabled());
  ASSERT_TRUE(copy->isEnabled());
  copy->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), CopyText(model_.View()));
  EXPECT_NE(QGuiApplication::clipboard()->text().indexOf("   IP-Adresse: 192.0.2.7\r\n"), -1);
}

TEST(ReportTemplateEditorWindow, ActionsEditTheTemplateAndThePreviewShowsWhatItYields) {
  kx::test::OffscreenApp();
  ReportTemplateEditor editor("", "");
  std::string previewed;
  ReportTemplateEditorWindow window(editor, [&previewed](const std::string& report_template) {
    previewed = report_template;
    return std::string(kReport);
  });
  QAction* new_section = ActionNamed(window.Actions(), "Neue Sektion");
  QAction* text = ActionNamed(window.Actions(), QString::fromUtf8("Text einfügen"));
  ASSERT_TRUE(new_section && text);

  // Renaming the new section asks for a name; the modal question is answered at once.
  QTimer::singleShot(0, [] {
    if (QWidget* question = QApplication::activeModalWidget()) question->close();
  });
  new_section->trigger();
  ASSERT_EQ(editor.Model().Sections().size(), 1u);
  EXPECT_EQ(editor.Model().Sections()[0].caption, "Neue Sektion 1");

  window.Select(0);
  text->trigger();
  ASSERT_EQ(editor.Model().Sections()[0].items.size(), 1u);
  auto* field = window.findChildren<QLineEdit*>().front();
  field->setText("Bitte & \"danke\"");
  emit field->textEdited(field->text());
  EXPECT_EQ(editor.Model().Sections()[0].items[0].text, "Bitte & \"danke\"");
  EXPECT_TRUE(editor.AsksBeforeClosing());

  window.SetPreviewShown(true);
  EXPECT_EQ(previewed, editor.Model().Write());
  EXPECT_NE(previewed.find("<etr val=\"Bitte &amp; &quot;danke&quot;\" />"), std::string::npos)
      << previewed;
  EXPECT_TRUE(Shows(window, "Debian GNU/Linux 12"));
}

TEST(ReportTemplateEditorWindow, DragsFromTheCatalogueAndWithinTheTemplateLandWhereDropped) {
  kx::test::OffscreenApp();
  ReportTemplateEditor editor("", "");
  ReportTemplateEditorWindow window(editor, [](const std::string&) { return std::string(); });
  QTreeWidget* catalogue = window.findChildren<QTreeWidget*>().front();
  QTreeWidget& tree = window.TemplateTree();
  using Place = ReportTemplateEditorWindow::DropPlace;
  const auto captions = [&editor] {
    std::vector<std::string> sections;
    for (const TemplateSection& section : editor.Model().Sections()) {
      sections.push_back(section.caption);
    }
    return sections;
  };

  // Two catalogue sections below the last one, then the second moved above the first.
  window.Drop(*catalogue->topLevelItem(0), true, nullptr, Place::kBelow);
  window.Drop(*catalogue->topLevelItem(1), true, nullptr, Place::kBelow);
  const std::string first = TemplateCatalogue()[0].caption;
  const std::string second = TemplateCatalogue()[1].caption;
  EXPECT_EQ(captions(), (std::vector<std::string>{first, second}));
  window.Drop(*tree.topLevelItem(1), false, tree.topLevelItem(0), Place::kAbove);
  EXPECT_EQ(captions(), (std::vector<std::string>{second, first}));
  // ... and back below it.
  window.Drop(*tree.topLevelItem(0), false, tree.topLevelItem(1), Place::kBelow);
  EXPECT_EQ(captions(), (std::vector<std::string>{first, second}));

  // A catalogue item dropped on a section's title is appended to it; the first item of a
  // section dragged below its last goes to the end.
  const std::vector<TemplateItem>& items = editor.Model().Sections()[1].items;
  const std::size_t count = items.size();
  ASSERT_GE(count, 2u);
  window.Drop(*catalogue->topLevelItem(0)->child(0), true, tree.topLevelItem(1), Place::kOn);
  ASSERT_EQ(items.size(), count + 1);
  EXPECT_EQ(items.back().tag_text, TemplateCatalogue()[0].items[0].tag_text);
  const std::string moved = items.front().tag_text;
  window.Drop(*tree.topLevelItem(1)->child(0), false,
              tree.topLevelItem(1)->child(static_cast<int>(count)), Place::kBelow);
  ASSERT_EQ(items.size(), count + 1);
  EXPECT_EQ(items.back().tag_text, moved);
  EXPECT_EQ(tree.currentItem(), tree.topLevelItem(1)->child(static_cast<int>(count)));
  EXPECT_TRUE(editor.Model().Changed());
}

}  // namespace
}  // namespace kx::sysinfo
