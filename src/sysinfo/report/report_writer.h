#pragma once
// Writes the lines of a system information report: every tag on its own line ended by CR LF,
// attribute values in double quotes with the five XML special characters escaped, so that any
// caption or value a template or the system supplies reads back as the same text.
//
//   <syi cap="...">            (a bare <syi> without a caption)
//   <node cap="..." exp="...">  (exp only when the template gives one)
//   <etr cap="..." val="..." />
//   </node>
//   </syi>

#include <optional>
#include <string>
#include <string_view>

namespace kx::sysinfo {

// "&", "<", ">", "\"" and "'" as "&amp;", "&lt;", "&gt;", "&quot;" and "&apos;".
std::string EscapeReportText(std::string_view text);

class ReportWriter {
 public:
  void RootStart(std::string_view caption);
  void RootEnd();
  void GroupStart(std::string_view caption, const std::optional<std::string>& exp);
  void GroupEnd();
  void Entry(std::string_view caption, std::string_view value);

  const std::string& Text() const { return text_; }

 private:
  void Line(const std::string& line);

  std::string text_;
};

}  // namespace kx::sysinfo
