/*
 * Parses the whiteboard draw script into strokes. The text is split at ';' and each piece is read
 * word by word: the first word names the tool and each later word is a point. The first problem
 * found ends parsing with its message; otherwise all strokes are returned in script order.
 */
#include "participant/draw_script.h"

#include <charconv>
#include <sstream>

namespace kx::participant {
namespace {

namespace wb = collab::whiteboard;

constexpr std::size_t kMaxStrokes = 1000;
constexpr std::size_t kMaxPoints = 1000;

std::optional<wb::WhiteboardTool> ToolNamed(std::string_view name) {
  struct Named {
    std::string_view name;
    wb::WhiteboardTool tool;
  };
  static constexpr Named kTools[] = {
      {"laser", wb::WhiteboardTool::kLaser},    {"pen1", wb::WhiteboardTool::kPenThin},
      {"pen2", wb::WhiteboardTool::kPenMedium}, {"pen3", wb::WhiteboardTool::kPenThick},
      {"rect", wb::WhiteboardTool::kRectangle}, {"ellipse", wb::WhiteboardTool::kEllipse},
      {"eraser", wb::WhiteboardTool::kEraser},
  };
  for (const Named& named : kTools) {
    if (named.name == name) return named.tool;
  }
  return std::nullopt;
}

std::optional<int> Coordinate(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes no leading blank or '+', and the end check rejects trailing characters, so
  // "10,20,30" fails because its Y text is "20,30"; "-5" parses and is then rejected by the range.
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 65535) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::variant<std::vector<DrawStroke>, std::string> ParseDrawScript(std::string_view script) {
  std::vector<DrawStroke> strokes;
  std::size_t start = 0;
  // The <= lets the piece after the last ';' be read; an empty or blank script therefore gives an
  // empty stroke list, not an error.
  while (start <= script.size()) {
    const std::size_t end = std::min(script.find(';', start), script.size());
    std::istringstream words{std::string(script.substr(start, end - start))};
    start = end + 1;
    std::string word;
    if (!(words >> word)) continue;  // an empty stroke between two ";"
    DrawStroke stroke;
    const auto tool = ToolNamed(word);
    if (!tool) return "unknown whiteboard tool \"" + word + "\"";
    stroke.tool = *tool;
    while (words >> word) {
      const std::size_t comma = word.find(',');
      const auto x = Coordinate(std::string_view(word).substr(0, comma));
      // A word without a comma has no Y and fails, even when it is a valid number such as "10".
      const auto y = comma == std::string::npos
                         ? std::nullopt
                         : Coordinate(std::string_view(word).substr(comma + 1));
      if (!x || !y) return "whiteboard point \"" + word + "\" is not X,Y";
      // The limits are checked before adding, so exactly 1000 points or 1000 strokes are still
      // accepted.
      if (stroke.points.size() == kMaxPoints) return "a whiteboard stroke has too many points";
      stroke.points.push_back({*x, *y});
    }
    if (stroke.points.size() < 2) return "a whiteboard stroke needs two points";
    if (strokes.size() == kMaxStrokes) return "the whiteboard script has too many strokes";
    strokes.push_back(std::move(stroke));
  }
  return strokes;
}

}  // namespace kx::participant
