// Descriptors as JSON: every type survives the round trip, the form on disk is the documented
// one, and damaged input is refused with a message that names the place.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/DescriptorJson.h"
#include "platform/Platform.h"
#include "support/ScopedCodePage.h"

namespace {

using host::Descriptor;
using host::List;
using host::Reference;
using host::Value;

// Checks the JSON form of descriptors in both directions. Round trips go from descriptor to text
// and back and compare the two; one test compares the written JSON with a literal. The remaining
// tests feed damaged, too deeply nested or unencodable input to the decoder and look for an error
// code and a telling fragment of the message. The fixture sets the ANSI code page first, because
// descriptor texts hold ANSI bytes while the JSON holds UTF-8.
constexpr LmCode K(const char (&code)[5]) { return LmFourCC(code); }

class DescriptorJsonTest : public ::testing::Test {
 protected:
  // 936 can hold the Chinese texts used below; under a code page without them Utf8ToAnsi could not
  // give their bytes.
  testing_support::ScopedCodePage codePage{936};
};

TEST_F(DescriptorJsonTest, EveryTypeRoundTrips) {
  Descriptor inner;
  inner.PutInteger(K("EQlt"), 12).PutList(K("lst "), List().Append(Value::Text("x")));
  Descriptor d;
  // The numbers are awkward ones: INT32_MIN is the end of the range, 0.1 has no exact binary form
  // and so needs enough digits written, and JSON has no number for infinity.
  d.PutText(K("Stln"), platform::Utf8ToAnsi("垂直画框"))
      .PutInteger(K("ImBr"), INT32_MIN)
      .PutFloat(K("flt "), 0.1)
      .PutFloat(K("inf "), std::numeric_limits<double>::infinity())
      .PutUnitFloat(K("Wdth"), K("#Rlt"), -262.5)
      .PutBoolean(K("InSd"), false)
      .PutObject(K("As  "), K("JPEG"), inner)
      .PutEnumerated(K("ThSz"), K("ThSz"), K("ThCt"))
      .PutReference(K("null"), Reference()
                                   .PutIndex(K("Dcmn"), 2)
                                   .PutName(K("Lyr "), "bg")
                                   .PutEnumerated(K("Chnl"), K("Ordn"), K("Trgt"))
                                   .PutClass(K("Prpr")))
      .PutClass(K("T   "), K("RGBM"))
      .PutPath(K("InpD"), platform::Utf8ToAnsi("/照片/旅行/"))
      .Put(K("data"), Value::Data({0, 1, 0xFE, 0xFF}))
      .Put(K("zstr"), Value::ZString("host text"))
      .PutList(K("Lctn"), List().Append(Value::Integer(1)).Append(Value::OfList(List())))
      // Bytes that are no GB18030 text (a lead byte at the end) are kept as they are.
      .PutText(K("bad "), std::string("ok\x81", 3))
      .PutText(K("cr  "), "line\r\nbreak\t\"quoted\"");
  Descriptor back;
  ASSERT_TRUE(host::DecodeDescriptor(host::EncodeDescriptor(d), &back).IsOk());
  EXPECT_EQ(d, back);

  // NaN is tested apart because it is unequal to itself, so comparing whole descriptors would fail
  // even after a perfect round trip.
  Descriptor nan;
  nan.PutFloat(K("nan "), std::numeric_limits<double>::quiet_NaN());
  ASSERT_TRUE(host::DecodeDescriptor(host::EncodeDescriptor(nan), &back).IsOk());
  // If the entry were lost, the fallback 0 would fail the check too.
  EXPECT_TRUE(std::isnan(back.GetFloat(K("nan ")).value_or(0)));
}

TEST_F(DescriptorJsonTest, WritesTheDocumentedForm) {
  Descriptor d;
  d.PutText(K("Stln"), platform::Utf8ToAnsi("简单"))
      .PutUnitFloat(K("Wdth"), K("#Rlt"), 2.5)
      .PutObject(K("As  "), K("JPEG"), Descriptor().PutInteger(K("EQlt"), 10))
      .PutEnumerated(K("Svng"), K("YsN "), K("N   "))
      .PutReference(K("null"), Reference().PutName(K("Dcmn"), "a"))
      .Put(LmCode(0x00000001), Value::Boolean(true));
  // The outer array keeps the order of the entries. A key that is not four printable characters,
  // such as code 1, is written as hexadecimal digits.
  nlohmann::json want = nlohmann::json::parse(R"([
    {"key": "Stln", "type": "text", "value": "简单"},
    {"key": "Wdth", "type": "unitFloat", "value": {"unit": "#Rlt", "value": 2.5}},
    {"key": "As  ", "type": "object",
     "value": {"class": "JPEG", "descriptor": [{"key": "EQlt", "type": "integer", "value": 10}]}},
    {"key": "Svng", "type": "enumerated", "value": {"type": "YsN ", "value": "N   "}},
    {"key": "null", "type": "reference",
     "value": [{"class": "Dcmn", "form": "name", "name": "a"}]},
    {"key": "0x00000001", "type": "boolean", "value": true}
  ])");
  // Comparing parsed values ignores spacing and the order of members within an object, but not the
  // order of array elements.
  EXPECT_EQ(want, host::DescriptorToJson(d));
}

TEST_F(DescriptorJsonTest, RefusesDamagedInputNamingThePlace) {
  struct Case {
    const char* json;
    // A fragment the message must contain, so the rest of its wording is free to change.
    const char* mentions;
  };
  // Each input breaks one thing. 4294967296 is 2 to the 32nd, past any 32-bit integer; "Stl" is a
  // key of three characters; the nested object shows that the message gives the whole path down to
  // the bad entry.
  const Case kCases[] = {
      {"[{\"key\": \"Stln\", \"type\": \"text\", \"value\": ", "not valid JSON"},
      {"{\"key\": \"Stln\"}", "expected an array of entries"},
      {"[{\"key\": \"Stl\", \"type\": \"text\", \"value\": \"a\"}]", "entry 0 key"},
      {"[{\"key\": \"ImBr\", \"type\": \"integer\", \"value\": 4294967296}]", "out of range"},
      {"[{\"key\": \"ImBr\", \"type\": \"integer\", \"value\": 1.5}]", "expected an integer"},
      {"[{\"key\": \"ImBr\", \"type\": \"long\", \"value\": 1}]", "unknown type \"long\""},
      {"[{\"key\": \"ImBr\", \"type\": \"integer\"}]", "entry 0 \"ImBr\""},
      {"[{\"key\": \"As  \", \"type\": \"object\", \"value\": {\"class\": \"JPEG\", "
       "\"descriptor\": [{\"key\": \"EQlt\", \"type\": \"boolean\", \"value\": 1}]}}]",
       "entry 0 \"As  \" descriptor entry 0 \"EQlt\": expected true or false"},
      {"[{\"key\": \"data\", \"type\": \"data\", \"value\": \"abc\"}]", "hexadecimal"},
      {"[{\"key\": \"null\", \"type\": \"reference\", \"value\": [{\"class\": \"Dcmn\", "
       "\"form\": \"nearest\"}]}]",
       "element 0 form"},
  };
  for (const Case& c : kCases) {
    Descriptor out;
    // A marker entry: if the decoder cleared or partly filled its output before failing, this
    // would be gone.
    out.PutInteger(K("keep"), 1);
    host::Status s = host::DecodeDescriptor(c.json, &out);
    EXPECT_EQ(kLmErrParam, s.Code()) << c.json;
    EXPECT_NE(std::string::npos, s.Message().find(c.mentions)) << s.Message();
    EXPECT_TRUE(out.Has(K("keep"))) << "a refused decode leaves the descriptor alone";
  }
}

// A list value nested depth levels deep, as JSON text: the entry's list holds a list, ...
std::string NestedLists(int depth) {
  // Depth 1 is an entry with an empty list. Both loops run depth - 1 times, so the brackets
  // balance: depth 2 gives one list item inside the entry's list.
  std::string text = "[{\"key\": \"Lctn\", \"type\": \"list\", \"value\": ";
  for (int i = 1; i < depth; ++i) text += "[{\"type\": \"list\", \"value\": ";
  text += "[]";
  for (int i = 1; i < depth; ++i) text += "}]";
  return text + "}]";
}

TEST_F(DescriptorJsonTest, RefusesNestingPastTheBoundsWithAMessage) {
  struct Case {
    std::string json;
    const char* mentions;
  };
  // Two bounds are at work. The text bound counts brackets and acts even on text that is not
  // complete JSON, like the run of '['. The value bound counts lists: 33 of them make 2 + 32 * 2 +
  // 1 = 67 bracket levels, under 104, so that case gets past the first bound and meets the second.
  const Case kCases[] = {
      // Once a stack overflow: the decoder followed every level.
      {NestedLists(100000), "nests deeper than 104 levels"},
      {std::string(200000, '['), "nests deeper than 104 levels"},
      {NestedLists(host::kMaxValueDepth + 1), "values nest deeper than 32 levels"},
  };
  for (const Case& c : kCases) {
    Descriptor out;
    host::Status s = host::DecodeDescriptor(c.json, &out);
    EXPECT_EQ(kLmErrParam, s.Code()) << c.mentions;
    EXPECT_NE(std::string::npos, s.Message().find(c.mentions)) << s.Message();
  }

  Descriptor deepest;
  // Exactly the permitted depth must still decode, which pins the bound from the other side.
  ASSERT_TRUE(host::DecodeDescriptor(NestedLists(host::kMaxValueDepth), &deepest).IsOk());
  const List* list = deepest.GetList(K("Lctn"));
  // The entry's own list is level 1, so 31 steps lead to level 32. An item that is no list gives
  // null, which ends the loop and fails the assertion after it.
  for (int level = 1; list != nullptr && level < host::kMaxValueDepth; ++level) {
    ASSERT_EQ(1u, list->Count()) << "level " << level;
    list = list->At(0)->If<List>();
  }
  ASSERT_NE(nullptr, list);
  EXPECT_TRUE(list->IsEmpty());

  // JSON built in memory reaches the decoder without the text's bounds.
  nlohmann::json deep = nlohmann::json::array();
  // Builds from the inside out, each pass wrapping what exists in one more list item. Moving
  // matters: a copy would walk the whole nest again on every pass.
  for (int i = 0; i < 100000; ++i) {
    nlohmann::json item = {{"type", "list"}};
    item["value"] = std::move(deep);
    deep = nlohmann::json::array();
    deep.push_back(std::move(item));
  }
  // The outermost item stands as a descriptor entry, and entries need a key where list items have
  // none.
  deep[0]["key"] = "Lctn";
  host::Status s = host::DescriptorFromJson(deep, &deepest);
  EXPECT_NE(std::string::npos, s.Message().find("values nest deeper")) << s.Message();
}

TEST_F(DescriptorJsonTest, RefusesTextsTheCodePageCannotHold) {
  // Replaces the fixture's 936 with a Western code page that has no Chinese characters. The
  // decoder must then refuse the text rather than put in substitutes.
  ASSERT_TRUE(platform::SetAnsiCodePage(1252));
  Descriptor out;
  host::Status s =
      host::DecodeDescriptor(R"([{"key": "Stln", "type": "text", "value": "简单"}])", &out);
  EXPECT_EQ(kLmErrParam, s.Code());
  EXPECT_NE(std::string::npos, s.Message().find("ANSI code page")) << s.Message();
  EXPECT_TRUE(
      host::DecodeDescriptor(R"([{"key": "Stln", "type": "text", "value": "café"}])", &out).IsOk());
  // The two UTF-8 bytes of é become the single byte E9 in code page 1252.
  EXPECT_EQ("caf\xE9", out.GetText(K("Stln")).value_or(""));
}

}  // namespace
