/*
 * Checks TSList and the field reader and writer. A TSList holds owned TSObject items made by a
 * factory. Its counted form is the item count followed by each item's SaveToString, quoted and
 * separated by ';', and its plain form omits the count. RawItem writes its text unchanged, so any
 * quoting seen comes from the list. Contact reads and writes one field of each kind in a fixed
 * order with SFieldReader and SFieldWriter, ending with Finish.
 */
#include "foundation/s_list.h"

#include <gtest/gtest.h>

#include "foundation/parse_errors.h"
#include "foundation/quoting.h"
#include "foundation/s_fields.h"
#include "foundation/s_int_list.h"
#include "foundation/s_string_list.h"

namespace kx::foundation {
namespace {

// An item whose text is exactly its one value, to show the list's own quoting.
class RawItem : public TSObject {
 public:
  explicit RawItem(std::string text) : text_(std::move(text)) {}
  static std::unique_ptr<RawItem> CreateFromString(std::string_view text) {
    return std::make_unique<RawItem>(std::string(text));
  }
  std::string SaveToString() const override { return text_; }
  std::unique_ptr<TSObject> Clone() const override { return std::make_unique<RawItem>(text_); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// An object with fields of every kind, written with ":" as its separator.
class Contact : public TSObject {
 public:
  Contact(std::string name, std::int32_t port, bool active, TSList tags)
      : name_(std::move(name)), port_(port), active_(active), tags_(std::move(tags)) {}
  // Fields must be read in the order SaveToString writes them; Finish then refuses any field left
  // over.
  static std::unique_ptr<Contact> CreateFromString(std::string_view text) {
    SFieldReader in(text, kColon);
    std::string name = in.Text();
    const std::int32_t port = in.Int();
    const bool active = in.Bool();
    // The nested list is a single field, read in its counted form with RawItem items.
    TSList tags = in.List(SObjectFactory::Of<RawItem>());
    in.Finish();
    return std::make_unique<Contact>(std::move(name), port, active, std::move(tags));
  }
  std::string SaveToString() const override {
    // Each call appends one field; the result joins them with ':' and encloses fields that need
    // it.
    return SFieldWriter(kColon).Text(name_).Int(port_).Bool(active_).List(tags_).Finish();
  }

  std::string name_;
  std::int32_t port_;
  bool active_;
  TSList tags_;
};

TSList RawList(std::initializer_list<const char*> texts) {
  TSList list(SObjectFactory::Of<RawItem>());
  for (const char* t : texts) list.Add(std::make_unique<RawItem>(t));
  return list;
}

std::vector<std::string> Texts(const TSList& list) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < list.Count(); ++i) out.push_back(list.ItemAs<RawItem>(i).text());
  return out;
}

TEST(TSList, WritesTheDocumentedExampleByteForByte) {
  const TSList list = RawList({"a;b", "c\"d;e"});
  // Each item is enclosed because it holds ';', and the quote inside the second is doubled.
  EXPECT_EQ(list.SaveToCountedString(), "2;\"a;b\";\"c\"\"d;e\"");
  EXPECT_EQ(Texts(TSList::CreateFromCountedString(list.ItemClass(), list.SaveToCountedString())),
            (std::vector<std::string>{"a;b", "c\"d;e"}));
}

TEST(TSList, EmptyListForms) {
  const TSList empty = RawList({});
  EXPECT_EQ(empty.SaveToCountedString(), "0");
  EXPECT_EQ(empty.SaveToPlainString(), "");
  EXPECT_EQ(TSList::CreateFromCountedString(empty.ItemClass(), "0").Count(), 0u);
  // An empty text also reads as an empty counted list, not only "0".
  EXPECT_EQ(TSList::CreateFromCountedString(empty.ItemClass(), "").Count(), 0u);
  EXPECT_EQ(TSList::CreateFromPlainString(empty.ItemClass(), "").Count(), 0u);
}

TEST(TSList, EmptyAndQuoteOnlyItemsRoundTrip) {
  const TSList list = RawList({"", "\"", "x", ""});
  // Empty items write as nothing between separators; the lone quote becomes four quote characters.
  EXPECT_EQ(list.SaveToCountedString(), "4;;\"\"\"\";x;");
  EXPECT_EQ(list.SaveToPlainString(), ";\"\"\"\";x;");
  const auto cls = list.ItemClass();
  EXPECT_EQ(Texts(TSList::CreateFromCountedString(cls, list.SaveToCountedString())), Texts(list));
  EXPECT_EQ(Texts(TSList::CreateFromPlainString(cls, list.SaveToPlainString())), Texts(list));
}

TEST(TSList, RejectsMalformedCountedText) {
  const auto cls = SObjectFactory::Of<RawItem>();
  // Counts that are not numbers, negative, or too high or too low for the items all fail, as do
  // unbalanced quotes.
  for (const char* text : {"x;a", "-1", "3;a;b", "1;a;b", "2;\"a;b", "1;a\"", "2147483647;a"}) {
    EXPECT_THROW(TSList::CreateFromCountedString(cls, text), EParseException) << text;
  }
}

TEST(TSList, CloneListIsIndependentAndAddCopyClones) {
  TSList list = RawList({"a", "b;c"});
  const TSList copy = list.CloneList();
  // Clearing the original must leave the copy's items intact.
  list.Clear();
  // AddCopy adds a clone of the given item, which stays in copy as well.
  list.AddCopy(copy.Item(1));
  EXPECT_EQ(Texts(copy), (std::vector<std::string>{"a", "b;c"}));
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"b;c"}));
}

TEST(TSFields, NestedObjectRoundTripsThroughEveryFieldKind) {
  const Contact contact("Max: \"M\"", -5, true, RawList({"x;y", "z"}));
  const std::string text = contact.SaveToString();
  // The name is enclosed for its ':' and quotes, and true is written as 1. The list field, itself
  // "2;"x;y";z", is enclosed again with its quotes doubled.
  EXPECT_EQ(text, "\"Max: \"\"M\"\"\":-5:1:\"2;\"\"x;y\"\";z\"");

  const auto back = Contact::CreateFromString(text);
  EXPECT_EQ(back->name_, contact.name_);
  EXPECT_EQ(back->port_, -5);
  EXPECT_TRUE(back->active_);
  EXPECT_EQ(Texts(back->tags_), (std::vector<std::string>{"x;y", "z"}));
}

TEST(TSFields, RejectsMissingExtraAndNonNumericFields) {
  EXPECT_THROW(Contact::CreateFromString("a:1:0"), EParseException);  // list missing
  EXPECT_THROW(Contact::CreateFromString("a:1:0:0:extra"), EParseException);
  // A trailing ':' makes an empty fifth field, which still counts as extra.
  EXPECT_THROW(Contact::CreateFromString("a:1:0:0:"), EParseException);  // empty extra field
  // A bad number fails in conversion with EConvertError rather than as a parse error.
  EXPECT_THROW(Contact::CreateFromString("a:one:0:0"), EConvertError);
}

TEST(TSStringList, RoundTripsAndReadsTokens) {
  TSStringList list;
  for (const char* s : {"a", "b;c", "", "d\"e"}) list.Add(s);
  EXPECT_EQ(list.SaveToString(), "a;\"b;c\";;\"d\"\"e\"");
  EXPECT_EQ(TSStringList::CreateFromString(list.SaveToString()), list);
  EXPECT_EQ(TSStringList::CreateFromString("").Count(), 0u);
  // A trailing ';' yields a second, empty string.
  EXPECT_EQ(TSStringList::CreateFromString("a;").Count(), 2u);
  EXPECT_THROW(TSStringList::CreateFromString("a;\"b"), EParseException);
}

TEST(TSIntList, ReadsNumbersAndRejectsEmptyPieces) {
  EXPECT_EQ(TSIntList::Create("").Count(), 0u);
  EXPECT_EQ(TSIntList::Create("1;-2;$10").Values(), (std::vector<std::int32_t>{1, -2, 16}));
  // TSIntList treats every empty piece as a bad number, though an empty text is an empty list.
  for (const char* text : {"1;;2", "1;", ";", "1;x"}) {
    EXPECT_THROW(TSIntList::Create(text), EConvertError) << text;
  }
}

}  // namespace
}  // namespace kx::foundation
