/*
 * Builds a report text one tag line at a time. Every public method goes through Line, which
 * appends the line and CR LF unless that would pass kMaxReportSize; in that case it drops the line
 * and sets truncated_.
 */
#include "sysinfo/report/report_writer.h"

namespace kx::sysinfo {

std::string EscapeReportText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

void ReportWriter::RootStart(std::string_view caption) {
  Line(caption.empty() ? "<syi>" : "<syi cap=\"" + EscapeReportText(caption) + "\">");
}

void ReportWriter::RootEnd() { Line("</syi>"); }

void ReportWriter::GroupStart(std::string_view caption, const std::optional<std::string>& exp) {
  std::string line = "<node cap=\"" + EscapeReportText(caption) + "\"";
  if (exp) line += " exp=\"" + EscapeReportText(*exp) + "\"";
  Line(line + ">");
}

void ReportWriter::GroupEnd() { Line("</node>"); }

void ReportWriter::Entry(std::string_view caption, std::string_view value) {
  Line("<etr cap=\"" + EscapeReportText(caption) + "\" val=\"" + EscapeReportText(value) +
       "\" />");
}

void ReportWriter::Line(const std::string& line) {
  // The +2 counts the CR LF, so text_ never passes the limit; a smaller line after a dropped
  // larger one can still be added.
  if (text_.size() + line.size() + 2 > kMaxReportSize) {
    truncated_ = true;
    return;
  }
  text_ += line;
  text_ += "\r\n";
}

}  // namespace kx::sysinfo
