/*
 * Converts layout fonts to Qt fonts and measures text with them for the label layout.
 */
#include "ui/skin/qt_text_metrics.h"

#include <QFontMetrics>

namespace kx::ui {

QFont ToQFont(const uikit::TextFont& font) {
  QFont qfont(QString::fromStdString(font.name));
  qfont.setPointSize(font.points);
  qfont.setBold(font.bold);
  qfont.setItalic(font.italic);
  qfont.setUnderline(font.underline);
  return qfont;
}

uikit::TextExtent QtTextMetrics::Measure(std::string_view text, const uikit::TextFont& font) const {
  const QFontMetrics metrics(ToQFont(font));
  const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // The height is the font's line height, not the text's, so an empty string measures as width 0
  // and still one line high.
  return {metrics.horizontalAdvance(qtext), metrics.height()};
}

}  // namespace kx::ui
