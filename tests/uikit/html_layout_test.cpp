/*
 * Checks the HTML label layout end to end. Each test feeds markup through LayOutHtml with
 * fixed-width metrics and an in-memory picture store, then compares the plain text, line count and
 * the run, anchor and picture boxes that come back. The fixture holds the settings, metrics and
 * pictures shared by every Lay call in a test. A setting changed earlier in a test therefore stays
 * in force for its later calls; word wrap turned on by Wrapped is one example. Hover tracking,
 * auto-sizing, and the rule that word wrap and horizontal sizing exclude each other are tested
 * against the same layout types.
 */
#include "uikit/html_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "uikit/fixed_width_text_metrics.h"
#include "uikit/html_auto_size.h"
#include "uikit/html_link_hover.h"

// Layout numbers below use the fixed-width metrics at 10 points: every character 10 pixels wide
// (11 when bold), every text 14 pixels high; a line starts 1 pixel in.
namespace kx::uikit {
namespace {

// Answers picture lookups from a map keyed by source, width and height together. A picture added
// for one requested size is not found for another, and Add on an existing key replaces its size.
class FakePictures final : public LoadedPictures {
 public:
  void Add(const HtmlPictureRequest& request, TextExtent size) { loaded_[Key(request)] = size; }
  // Returns nothing for an unregistered request, and the layout then lists that request under
  // missing_pictures.
  std::optional<TextExtent> Find(const HtmlPictureRequest& request) const override {
    const auto found = loaded_.find(Key(request));
    if (found == loaded_.end()) return std::nullopt;
    return found->second;
  }

 private:
  static std::tuple<std::string, int, int> Key(const HtmlPictureRequest& r) {
    return {r.source, r.width, r.height};
  }
  std::map<std::tuple<std::string, int, int>, TextExtent> loaded_;
};

class HtmlLayoutTest : public testing::Test {
 protected:
  // Fixes the base font at 10 points so the pixel numbers in the tests hold; text outside any FONT
  // tag keeps this font.
  HtmlLayoutTest() { settings.Font = {"Tahoma", 10}; }

  // Lays out markup in a label 300 by 100 unless the test gives another size. The width is used
  // for aligned and wrapped lines and bounds a stretched background.
  HtmlLayout Lay(std::string_view markup, int width = 300, int height = 100) {
    return LayOutHtml(markup, settings, width, height, metrics, pictures);
  }
  // Turns word wrap on in the shared settings and never turns it off, so later Lay calls in the
  // same test wrap too.
  HtmlLayout Wrapped(std::string_view markup, int width) {
    settings.SetWordWrap(true);
    return Lay(markup, width);
  }

  HtmlLabelSettings settings;
  FixedWidthTextMetrics metrics;
  FakePictures pictures;
};

TEST_F(HtmlLayoutTest, BoldRunThenPlainTextOnOneLine) {
  const HtmlLayout layout = Lay("<B>Hallo</B> Welt");
  EXPECT_EQ(layout.PlainText, "Hallo Welt");
  EXPECT_EQ(layout.LineCount, 1);
  ASSERT_EQ(layout.runs.size(), 2u);
  EXPECT_TRUE(layout.runs[0].font.bold);
  // Bold characters are 11 wide, so the five of "Hallo" run from 1 to 56. The five plain
  // characters after them continue from 56 to 106, which is also the layout width.
  EXPECT_EQ(layout.runs[0].box, (Rect{1, 0, 56, 14}));
  EXPECT_FALSE(layout.runs[1].font.bold);
  EXPECT_EQ(layout.runs[1].box, (Rect{56, 0, 106, 14}));
  EXPECT_EQ(layout.width, 106);
  EXPECT_EQ(layout.height, 14);
}

TEST_F(HtmlLayoutTest, StyleTagsSwitchItalicAndUnderline) {
  // Italic closes before underline and every tag splits the text into a new run, giving italic
  // only, both, underline only, then neither.
  const HtmlLayout layout = Lay("<I>a<U>b</I>c</U>d");
  ASSERT_EQ(layout.runs.size(), 4u);
  const bool expected[4][2] = {{true, false}, {true, true}, {false, true}, {false, false}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(layout.runs[i].font.italic, expected[i][0]) << i;
    EXPECT_EQ(layout.runs[i].font.underline, expected[i][1]) << i;
  }
}

TEST_F(HtmlLayoutTest, WordWrapBreaksBetweenWordsOnly) {
  struct Case {
    const char* markup;
    int width;
    const char* plain;
  };
  // Wrap stays on across cases because Wrapped leaves it set. In the tag case, bold "Hal" is 33
  // wide and "lo" is 20, so the joined word of 53 is wider than 45 and stays on the first line.
  for (const Case& c : {
           // Room for two words: 1 + 100 < 120, but 101 + 40 is not.
           Case{"eins zwei drei", 120, "eins zwei \r\ndrei"},
           // Exactly filling the width does not fit: the width must stay below it.
           {"eins zwei drei", 141, "eins zwei \r\ndrei"},
           {"eins zwei drei", 142, "eins zwei drei"},
           // A word at least as wide as the label stays where it is.
           {"ab cdefgh ij", 50, "ab cdefgh \r\nij"},
           {"supercalifragilistic", 30, "supercalifragilistic"},
           // A word split by tags is not broken at the tag.
           {"<B>Hal</B>lo welt", 45, "Hallo \r\nwelt"},
       }) {
    EXPECT_EQ(Wrapped(c.markup, c.width).PlainText, c.plain) << c.markup << " @" << c.width;
  }
  // Two lines of 14 give a height of 28, and the wrapped word "drei" starts again at x = 1 on the
  // second line, 40 wide.
  const HtmlLayout layout = Wrapped("eins zwei drei", 120);
  EXPECT_EQ(layout.LineCount, 2);
  EXPECT_EQ(layout.height, 28);
  EXPECT_EQ(layout.runs.back().box, (Rect{1, 14, 41, 28}));
}

TEST_F(HtmlLayoutTest, WithoutWordWrapOnlyBreakTagsEndLines) {
  // Without word wrap the width of 20 is ignored, so the first line keeps all 14 characters and is
  // 141 wide. Two break tags in a row leave an empty middle line, making three lines of 14.
  const HtmlLayout layout = Lay("eins zwei drei<BR><br/>vier", 20);
  EXPECT_EQ(layout.PlainText, "eins zwei drei\r\n\r\nvier");
  EXPECT_EQ(layout.LineCount, 3);
  EXPECT_EQ(layout.height, 42);
  EXPECT_EQ(layout.width, 141);
}

TEST_F(HtmlLayoutTest, ParagraphAlignmentPlacesTheLineAndEndResetsToLeft) {
  // "Text" is 40 wide, so its line is 41: centre 100 - 20, right 100 - 21.
  const HtmlLayout centred = Lay("<P ALIGN=\"center\">Text</P>Next", 200);
  EXPECT_EQ(centred.PlainText, "Text\r\nNext");
  ASSERT_EQ(centred.runs.size(), 2u);
  EXPECT_EQ(centred.runs[0].box.left, 80);
  EXPECT_EQ(centred.runs[1].box.left, 1);

  // Right alignment moves the line's 1-pixel start to the right side: "ab" makes a 21-wide line,
  // so it starts at 100 - 21 = 79 and ends at 99.
  EXPECT_EQ(Lay("<P ALIGN=\"right\">ab", 100).runs[0].box, (Rect{79, 0, 99, 14}));
  // The alignment holds for the following lines until </P>.
  const HtmlLayout right = Lay("<P ALIGN=\"right\">ab<BR>c", 100);
  // "c" makes an 11-wide line on the second row, so it starts at 100 - 11 = 89.
  EXPECT_EQ(right.runs[1].box.left, 89);
  // Never left of 0.
  EXPECT_EQ(Lay("<P ALIGN=\"center\">abcdef", 10).runs[0].box.left, 0);
  EXPECT_EQ(Lay("<P ALIGN=\"right\">abcdef", 10).runs[0].box.left, 0);
}

TEST_F(HtmlLayoutTest, FontTagsChangeSizeAndColourAndTheStackRestoresThem) {
  // SIZE 5 is the step for 16 points and clNavy is a named colour. The closing tag restores the
  // 10-point black base.
  const HtmlLayout sized = Lay("<FONT SIZE=\"5\" COLOR=\"clNavy\">Big</FONT>small");
  ASSERT_EQ(sized.runs.size(), 2u);
  EXPECT_EQ(sized.runs[0].font.points, 16);
  EXPECT_EQ(sized.runs[0].colour, (Rgb{0, 0, 128}));
  // At 16 points the three characters measure 48 wide and 20 high, so "small" begins at 49 and its
  // 14-pixel box starts 6 down.
  EXPECT_EQ(sized.runs[0].box, (Rect{1, 0, 49, 20}));  // the line is as high as its tallest run
  EXPECT_EQ(sized.runs[1].font.points, 10);
  EXPECT_EQ(sized.runs[1].colour, (Rgb{0, 0, 0}));
  EXPECT_EQ(sized.runs[1].box, (Rect{49, 6, 99, 20}));  // standing on the line's bottom

  // The third closing tag has no open FONT left to end, so it is ignored and "d" and "e" both use
  // the base colour and face. The face set by the outer tag stays on the run after the inner tag
  // closes.
  const HtmlLayout nested = Lay(
      "<FONT COLOR=\"#FF0000\" FACE=\"Arial\">r<FONT COLOR=\"clNavy\">n</FONT>r</FONT>d</FONT>e");
  ASSERT_EQ(nested.runs.size(), 5u);
  const Rgb expected[] = {{255, 0, 0}, {0, 0, 128}, {255, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(nested.runs[i].colour, expected[i]) << i;
  EXPECT_EQ(nested.runs[2].font.name, "Arial");
  EXPECT_EQ(nested.runs[3].font.name, "Tahoma");
}

TEST_F(HtmlLayoutTest, FontNestingBeyondTheLimitIsIgnoredWithItsClosingTags) {
  std::string markup;
  // Fills the font stack to kMaxFontNesting with red, so the navy tag that follows is one too
  // many.
  for (std::size_t i = 0; i < kMaxFontNesting; ++i) markup += "<FONT COLOR=\"clRed\">";
  markup += "<FONT COLOR=\"clNavy\">a</FONT>b";
  for (std::size_t i = 0; i < kMaxFontNesting; ++i) markup += "</FONT>";
  markup += "c";
  const HtmlLayout layout = Lay(markup);
  // Both a and b stay red: the excess navy tag never applied and its closing tag is dropped with
  // it. The remaining kMaxFontNesting closing tags are then exactly enough to bring c back to
  // black.
  ASSERT_EQ(layout.runs.size(), 3u);
  EXPECT_EQ(layout.runs[0].colour, (Rgb{255, 0, 0}));
  EXPECT_EQ(layout.runs[1].colour, (Rgb{255, 0, 0}));
  EXPECT_EQ(layout.runs[2].colour, (Rgb{0, 0, 0}));
}

TEST_F(HtmlLayoutTest, LinkIsUnderlinedInAnchorColourAndRecordsItsRectangle) {
  // The anchor colour from the settings replaces the text colour only inside the link. Bold from
  // the unclosed B tag carries through the link and after it.
  settings.AnchorColor = {0, 0, 200};
  const HtmlLayout layout = Lay("<B>go <A HREF=\"http://x.example/\">here</A> now");
  ASSERT_EQ(layout.runs.size(), 3u);
  EXPECT_TRUE(layout.runs[1].font.underline);
  EXPECT_TRUE(layout.runs[1].font.bold);
  EXPECT_EQ(layout.runs[1].colour, (Rgb{0, 0, 200}));
  EXPECT_FALSE(layout.runs[2].font.underline);
  EXPECT_TRUE(layout.runs[2].font.bold);
  EXPECT_EQ(layout.runs[2].colour, (Rgb{0, 0, 0}));
  ASSERT_EQ(layout.anchors.size(), 1u);
  // "go " is three bold characters from 1 to 34, and "here" is four more from 34 to 78.
  EXPECT_EQ(layout.anchors[0].rect, (Rect{34, 0, 78, 14}));
  EXPECT_EQ(layout.anchors[0].address, "http://x.example/");
  EXPECT_EQ(layout.anchors[0].text, "here");

  // AnchorAt counts the left and top edges as inside and the right and bottom edges as outside, so
  // x = 78 and y = 14 just miss.
  ASSERT_NE(layout.AnchorAt(34, 0), nullptr);
  EXPECT_NE(layout.AnchorAt(77, 13), nullptr);
  EXPECT_EQ(layout.AnchorAt(33, 5), nullptr);
  EXPECT_EQ(layout.AnchorAt(78, 5), nullptr);
  EXPECT_EQ(layout.AnchorAt(40, 14), nullptr);
}

TEST_F(HtmlLayoutTest, LinkOverSeveralLinesHasOneRectanglePerLine) {
  // Wrapping at 120 splits the link as in the word-wrap test. Each line gets its own rectangle and
  // its part of the text, and the first part keeps its trailing space.
  const HtmlLayout layout = Wrapped("<A HREF=\"mailto:a@b\">eins zwei drei</A>", 120);
  ASSERT_EQ(layout.anchors.size(), 2u);
  EXPECT_EQ(layout.anchors[0].rect, (Rect{1, 0, 101, 14}));
  EXPECT_EQ(layout.anchors[0].text, "eins zwei ");
  EXPECT_EQ(layout.anchors[1].rect, (Rect{1, 14, 41, 28}));
  EXPECT_EQ(layout.anchors[1].address, "mailto:a@b");
  // An unclosed link ends with the text; a new link closes the open one; empty links vanish.
  EXPECT_EQ(Lay("<A HREF=\"h\">x").anchors.size(), 1u);
  // The second A ends the first after "a" and the extra closing tag is ignored. The third link
  // holds no text, so two anchors remain, with b at 11 to 21.
  const HtmlLayout two = Lay("<A HREF=\"1\">a<A HREF=\"2\">b</A></A><A HREF=\"3\"></A>");
  ASSERT_EQ(two.anchors.size(), 2u);
  EXPECT_EQ(two.anchors[0].address, "1");
  EXPECT_EQ(two.anchors[1].rect, (Rect{11, 0, 21, 14}));
}

TEST_F(HtmlLayoutTest, MalformedMarkupNeverLoopsOrReadsPastTheEnd) {
  struct Case {
    const char* markup;
    const char* plain;
    int lines;
  };
  // An empty input has no lines at all, while every other case here yields one or more even when
  // no text survives. The closing paragraph tag in the last case starts a new line on its own.
  for (const Case& c : {
           Case{"", "", 0},
           {"ab<B", "ab", 1},
           {"a<", "a", 1},
           {"<", "", 1},
           {"<BR", "", 1},  // an unfinished tag is dropped, even a break
           {"a<SCRIPT>b</SCRIPT>c", "abc", 1},
           {"a>b", "a>b", 1},
           {"<><//><  >x", "x", 1},
           {"<A HREF=\"unclosed>x", "x", 1},  // the quote ends with the tag
           {"</A></FONT></P>y", "\r\ny", 2},
       }) {
    const HtmlLayout layout = Lay(c.markup);
    EXPECT_EQ(layout.PlainText, c.plain) << c.markup;
    EXPECT_EQ(layout.LineCount, c.lines) << c.markup;
  }
}

TEST_F(HtmlLayoutTest, SourceLineBreaksBecomeBreakTagsOnlyWhenAsked) {
  // Without the setting, CR, LF and CRLF are dropped, not turned into spaces. With it, each of the
  // three forms counts as one break, so a CRLF gives a single break.
  EXPECT_EQ(Lay("a\r\nb\nc\rd").PlainText, "abcd");
  settings.ReplaceLineBreaksWithBR = true;
  EXPECT_EQ(Lay("a\r\nb\nc\rd").PlainText, "a\r\nb\r\nc\r\nd");
}

TEST_F(HtmlLayoutTest, MarkupIsCutAtTheLimitWithoutSplittingACharacter) {
  // Bytes beyond kMaxHtmlMarkupBytes are cut off, so the 100 surplus characters never reach the
  // plain text.
  EXPECT_EQ(Lay(std::string(kMaxHtmlMarkupBytes + 100, 'a')).PlainText.size(), kMaxHtmlMarkupBytes);
  // The last character takes two bytes and only the first falls within the limit, so the whole
  // character is dropped rather than split.
  const std::string split = std::string(kMaxHtmlMarkupBytes - 1, 'a') + "\xC3\xA4";
  EXPECT_EQ(Lay(split).PlainText.size(), kMaxHtmlMarkupBytes - 1);
}

TEST_F(HtmlLayoutTest, LoadedPicturesTakeRoomWithSpacingAndRaiseTheLine) {
  const std::string source = "http://h.example/p.jpg";
  // Registers the picture under exactly the size the tag will request, 20 by 30, so the layout
  // finds it loaded.
  pictures.Add({source, 20, 30}, {20, 30});
  const std::string tag =
      "<IMG SRC=\"" + source + "\" WIDTH=\"20\" HEIGHT=\"30\" HSPACE=\"2\" VSPACE=\"3\">";
  const HtmlLayout inline_picture = Lay("a" + tag + "b");
  ASSERT_EQ(inline_picture.pictures.size(), 1u);
  // Spacing on both sides, VSPACE below only on the first line: the line is 30 + 3 high.
  EXPECT_EQ(inline_picture.pictures[0].box, (Rect{13, 0, 33, 30}));
  // Text sits on the line's bottom at 33 - 14 = 19. "a" runs from 1 to 11, the picture starts
  // after 2 pixels of HSPACE at 13, and "b" starts 2 pixels after the picture at 35.
  EXPECT_EQ(inline_picture.runs[0].box, (Rect{1, 19, 11, 33}));
  EXPECT_EQ(inline_picture.runs[1].box, (Rect{35, 19, 45, 33}));
  EXPECT_EQ(inline_picture.height, 33);
  EXPECT_TRUE(inline_picture.missing_pictures.empty());

  // At the start of a later line: no left spacing, VSPACE above and below.
  const HtmlLayout second_line = Lay("x<BR>" + tag);
  ASSERT_EQ(second_line.pictures.size(), 1u);
  EXPECT_EQ(second_line.pictures[0].box, (Rect{1, 17, 21, 47}));
  // Line two begins at 14 and the picture sits 3 below it, from 17 to 47, so that line is 3 + 30 +
  // 3 = 36 high.
  EXPECT_EQ(second_line.height, 14 + 36);
}

TEST_F(HtmlLayoutTest, PicturesNotLoadedOrNotAllowedTakeNoRoom) {
  const HtmlLayout waiting =
      Lay("a<IMG SRC=\"https://h/p.jpeg\" WIDTH=\"5\">b<IMG SRC=\"https://h/p.jpeg\" WIDTH=\"5\">");
  // Neither copy is drawn, and b still starts at 11 as if the tags were absent. The two identical
  // requests are listed once, with the missing HEIGHT as 0.
  EXPECT_TRUE(waiting.pictures.empty());
  EXPECT_EQ(waiting.runs[1].box.left, 11);
  EXPECT_EQ(waiting.missing_pictures,
            (std::vector<HtmlPictureRequest>{{"https://h/p.jpeg", 5, 0}}));

  // Each of these sources has a picture registered, yet none is drawn or requested. Upper-case
  // extensions, file, ftp and javascript schemes, and bare or relative paths are all refused.
  for (const char* source : {"http://h/p.PNG", "http://h/p.JPG", "file:///tmp/p.jpg", "/tmp/p.jpg",
                             "p.jpg", "ftp://h/p.jpg", "javascript:x.jpg"}) {
    pictures.Add({source, 0, 0}, {10, 10});
    const HtmlLayout refused = Lay(std::string("<IMG SRC=\"") + source + "\">");
    EXPECT_TRUE(refused.pictures.empty()) << source;
    EXPECT_TRUE(refused.missing_pictures.empty()) << source;
  }
  // Embedded movies have no player here.
  EXPECT_EQ(Lay("a<EMBED SRC=\"http://h/m.swf\" WIDTH=\"50\">b").runs[1].box.left, 11);
}

TEST_F(HtmlLayoutTest, BackgroundPictureIsPlacedOrStretchedToTheLabel) {
  const std::string source = "http://h/b.jpg";
  const HtmlLayout waiting =
      Lay("<BA SRC=\"" + source + "\" POSX=\"5\" POSY=\"6\" STRETCH=\"TRUE\">", 100, 50);
  EXPECT_FALSE(waiting.background);
  EXPECT_EQ(waiting.missing_pictures, (std::vector<HtmlPictureRequest>{{source, 95, 44}}));

  pictures.Add({source, 95, 44}, {95, 44});
  pictures.Add({source, 10, 20}, {10, 20});
  const HtmlLayout stretched =
      Lay("<BA SRC=\"" + source + "\" POSX=\"5\" POSY=\"6\" STRETCH=\"TRUE\">", 100, 50);
  ASSERT_TRUE(stretched.background);
  // The stretched box runs from the given position to the label's right and bottom edges.
  EXPECT_EQ(stretched.background->box, (Rect{5, 6, 100, 50}));
  const HtmlLayout sized =
      Lay("<BACKGROUND SRC=\"" + source + "\" WIDTH=\"10\" HEIGHT=\"20\" POSX=\"1\">", 100, 50);
  ASSERT_TRUE(sized.background);
  // With WIDTH, HEIGHT and no POSY, the box is 10 by 20 at x = 1, y = 0; the picture was
  // registered for exactly this request.
  EXPECT_EQ(sized.background->box, (Rect{1, 0, 11, 20}));
}

TEST_F(HtmlLayoutTest, HoverEntersAndLeavesEachLinkOnce) {
  const HtmlLayout layout = Lay("<A HREF=\"http://a/\">aa</A><A HREF=\"http://b/\">bb</A> x");
  ASSERT_EQ(layout.anchors.size(), 2u);  // 1..21 and 21..41
  HtmlLinkHover hover;
  // Move reports the link left and the link entered by each pointer step; entering from outside
  // any link has no exit.
  HtmlLinkHover::Change change = hover.Move(layout, 5, 5);
  EXPECT_FALSE(change.exited);
  ASSERT_TRUE(change.entered);
  EXPECT_EQ(change.entered->address, "http://a/");
  // Moving within the same anchor reports nothing, so each link is entered and left once.
  change = hover.Move(layout, 15, 7);
  EXPECT_FALSE(change.exited || change.entered);
  // x = 25 lies in the second anchor (21 to 41), so one step both leaves the first link and enters
  // the second.
  change = hover.Move(layout, 25, 7);
  ASSERT_TRUE(change.exited && change.entered);
  EXPECT_EQ(change.exited->address, "http://a/");
  EXPECT_EQ(change.entered->address, "http://b/");
  change = hover.Move(layout, 45, 7);
  EXPECT_TRUE(change.exited && !change.entered);
  EXPECT_FALSE(hover.Current());
  // Leave reports an exit only while a link is current; after moving back into b it reports b.
  EXPECT_FALSE(hover.Leave().exited);
  hover.Move(layout, 25, 7);
  EXPECT_EQ(hover.Leave().exited->address, "http://b/");
}

TEST(HtmlAutoSize, WidthAndHeightFollowTheTextUnlessDocked) {
  HtmlLayout layout;
  layout.width = 120;
  layout.height = 42;
  const TextExtent before{300, 100};
  struct Case {
    AutoSizeType type;
    LabelDock dock;
    TextExtent after;
  };
  // Docking at top or bottom keeps the width from before, and only the height follows the text.
  // Docking left or right keeps the height. Client docking keeps both sizes whatever the auto-size
  // type.
  for (const Case& c : {
           Case{AutoSizeType::asBoth, LabelDock::kNone, {120, 42}},
           {AutoSizeType::asNone, LabelDock::kNone, {300, 100}},
           {AutoSizeType::asHorizontal, LabelDock::kNone, {120, 100}},
           {AutoSizeType::asVertical, LabelDock::kNone, {300, 42}},
           {AutoSizeType::asBoth, LabelDock::kTop, {300, 42}},
           {AutoSizeType::asBoth, LabelDock::kBottom, {300, 42}},
           {AutoSizeType::asBoth, LabelDock::kLeft, {120, 100}},
           {AutoSizeType::asBoth, LabelDock::kRight, {120, 100}},
           {AutoSizeType::asBoth, LabelDock::kClient, {300, 100}},
       }) {
    EXPECT_EQ(AutoSizedExtent(c.type, c.dock, layout, before), c.after)
        << ToString(c.type) << " " << static_cast<int>(c.dock);
  }
}

TEST(HtmlLabelSettings, WordWrapAndHorizontalSizingExcludeEachOther) {
  struct Case {
    AutoSizeType before;
    AutoSizeType after_wrap;
  };
  // Turning word wrap on drops the horizontal part of auto-sizing: horizontal becomes none and
  // both becomes vertical.
  for (const Case& c : {Case{AutoSizeType::asNone, AutoSizeType::asNone},
                        {AutoSizeType::asVertical, AutoSizeType::asVertical},
                        {AutoSizeType::asHorizontal, AutoSizeType::asNone},
                        {AutoSizeType::asBoth, AutoSizeType::asVertical}}) {
    HtmlLabelSettings settings;
    settings.SetAutoSizeType(c.before);
    settings.SetWordWrap(true);
    EXPECT_EQ(ToString(settings.AutoSize()), ToString(c.after_wrap)) << ToString(c.before);
  }
  HtmlLabelSettings settings;
  settings.SetAutoSizeType(AutoSizeType::asNone);
  settings.SetWordWrap(true);
  // The rule runs both ways: vertical sizing leaves wrap on, but asking for horizontal sizing
  // turns wrap off.
  settings.SetAutoSizeType(AutoSizeType::asVertical);
  EXPECT_TRUE(settings.WordWrap());
  settings.SetAutoSizeType(AutoSizeType::asHorizontal);
  EXPECT_FALSE(settings.WordWrap());
}

}  // namespace
}  // namespace kx::uikit
