#pragma once
// The program's texts use "\r\n" and "\r" as line breaks; Qt wants "\n".

#include <QString>
#include <string>

namespace kx::ui {

inline QString DisplayText(const std::string& text) {
  QString out = QString::fromStdString(text);
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return out;
}

}  // namespace kx::ui
