/*
 * Tests ParseDrawScript, which reads strokes separated by ';', each a tool name followed by x,y
 * points. It returns a variant holding either the stroke list or an error text.
 */
#include "participant/draw_script.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace kx::participant {
namespace {

using collab::whiteboard::Point;
using collab::whiteboard::WhiteboardTool;

TEST(DrawScript, ReadsStrokesOfToolsAndPoints) {
  // Spaces around entries and the empty entry between ";;" are skipped, so three strokes result.
  // "pen2" maps to kPenMedium.
  const auto parsed = ParseDrawScript(" pen2 10,10 200,10 ;; rect 40,40 120,90;laser 1,2 3,4 5,6 ");
  ASSERT_TRUE(std::holds_alternative<std::vector<DrawStroke>>(parsed))
      << std::get<std::string>(parsed);
  const auto& strokes = std::get<std::vector<DrawStroke>>(parsed);
  ASSERT_EQ(strokes.size(), 3u);
  EXPECT_EQ(strokes[0].tool, WhiteboardTool::kPenMedium);
  EXPECT_EQ(strokes[0].points, (std::vector<Point>{{10, 10}, {200, 10}}));
  EXPECT_EQ(strokes[1].tool, WhiteboardTool::kRectangle);
  EXPECT_EQ(strokes[2].points.size(), 3u);
  // An empty script is valid and holds no strokes.
  EXPECT_TRUE(std::get<std::vector<DrawStroke>>(ParseDrawScript("")).empty());
}

TEST(DrawScript, RefusesWhatIsNoStroke) {
  const struct {
    const char* script;
    const char* reason;
  } cases[] = {
      {"marker 1,1 2,2", "unknown whiteboard tool"},
      {"pen1 1,1", "a whiteboard stroke needs two points"},
      {"pen1 1,1 2", "whiteboard point \"2\""},
      {"pen1 1,1 -2,5", "whiteboard point"},
      {"pen1 1,1 70000,5", "whiteboard point"},
      {"pen1 1,1 2,x", "whiteboard point"},
  };
  // Only the start of each message is compared, so a reason may carry detail after it. A single
  // point, a coordinate without its y, a negative, a too-large or a non-numeric coordinate are
  // each refused.
  for (const auto& c : cases) {
    const auto parsed = ParseDrawScript(c.script);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.script;
    EXPECT_TRUE(std::get<std::string>(parsed).starts_with(c.reason))
        << std::get<std::string>(parsed);
  }
}

}  // namespace
}  // namespace kx::participant
