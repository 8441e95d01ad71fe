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

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kx::sysinfo {

// A template that repeats groups over many adapters or files could make a report without end;
// lines beyond this size are left out.
inline constexpr std::size_t kMaxReportSize = 4 * 1024 * 1024;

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
  // Whether a line was left out for the size limit.
  bool Truncated() const { return truncated_; }

 private:
  void Line(const std::string& line);

  std::string text_;
  bool truncated_ = false;
};

}  // namespace kx::sysinfo
