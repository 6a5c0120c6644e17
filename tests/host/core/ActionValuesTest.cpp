// The descriptor, list and reference suites as a module uses them: through the C tables, with
// handles, checking codes, ordering, copies and that nothing is left alive.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/HostObjects.h"
#include "core/Suites.h"
#include "platform/Platform.h"
#include "support/ScopedCodePage.h"
#include "support/TestHost.h"

namespace {

using host::CountLiveObjects;
using host::Descriptor;
using host::ToDescriptor;
using testing_support::HostTest;

// Drives the suites' function tables directly: a test makes objects, puts values into them, reads
// them back and frees what it made. Some checks go past the tables and look at the host's own
// object through ToDescriptor, which shows what was stored without making another copy. The
// fixture checks for leaks when a test ends, so objects handed out by getters have to be freed
// like those the test made. Codes are written through K, which takes an array of exactly five
// chars, four and the terminator, so shorter codes are padded with spaces or they do not compile.
constexpr LmCode K(const char (&code)[5]) { return LmFourCC(code); }

class ActionValuesTest : public HostTest {
 protected:
  // Runs after the test body, even one that an ASSERT ended early, so a test stopped halfway also
  // reports the objects it had not freed yet.
  ~ActionValuesTest() override { EXPECT_TRUE(testHost.NothingLeaked()); }

  // The caller owns the result and must free it. A failed Make is only an EXPECT here, because a
  // fatal assertion needs a function that returns void; the test then goes on with null.
  LmDescriptor NewDescriptor() {
    LmDescriptor out = nullptr;
    EXPECT_EQ(kLmNoError, d.Make(&out));
    return out;
  }
  // Asks for the keys by index from 0 to count - 1, so the result has the descriptor's own order
  // and can be compared with the order of the puts. A failed GetCount leaves count at 0 and gives
  // an empty list.
  std::vector<LmCode> KeysOf(LmDescriptor descriptor) {
    uint32_t count = 0;
    EXPECT_EQ(kLmNoError, d.GetCount(descriptor, &count));
    std::vector<LmCode> keys;
    for (uint32_t i = 0; i < count; ++i) {
      LmCode key = 0;
      EXPECT_EQ(kLmNoError, d.GetKey(descriptor, i, &key));
      keys.push_back(key);
    }
    return keys;
  }

  // The tables come straight from the host's accessors, so no suite has to be acquired or released
  // around a test.
  const LmDescriptorSuite& d = host::DescriptorSuite();
  const LmListSuite& l = host::ListSuite();
  const LmReferenceSuite& r = host::ReferenceSuite();
  const LmHandleSuite2& h = host::HandleSuite2();
};

// Puts one value of each of eleven types under a key of its own, frees the sources, then checks
// the key order, the types and the values in that order.
TEST_F(ActionValuesTest, EveryTypeComesBackAsPutInFirstPutOrder) {
  LmDescriptor desc = NewDescriptor();
  LmDescriptor inner = NewDescriptor();
  ASSERT_EQ(kLmNoError, d.PutInteger(inner, K("EQlt"), 10));
  LmList list = nullptr;
  ASSERT_EQ(kLmNoError, l.Make(&list));
  ASSERT_EQ(kLmNoError, l.PutString(list, "x"));
  LmReference ref = nullptr;
  ASSERT_EQ(kLmNoError, r.Make(&ref));
  ASSERT_EQ(kLmNoError, r.PutEnumerated(ref, K("Dcmn"), K("Ordn"), K("Trgt")));
  // One byte more than needed: "/a/b.jpg" is 8 characters, 9 bytes with its terminator. The size
  // check on gotPath near the end expects 9, so the path comes back sized to its text, not to this
  // handle.
  LmHandle path = h.New(10);
  char* address = nullptr;
  // The bytes are reached through the address that locking gives, so the copy has to stand between
  // the lock and the unlock.
  h.SetLock(path, 1, &address, nullptr);
  std::memcpy(address, "/a/b.jpg", 9);
  h.SetLock(path, 0, nullptr, nullptr);

  ASSERT_EQ(kLmNoError, d.PutInteger(desc, K("Dpth"), -8));
  ASSERT_EQ(kLmNoError, d.PutFloat(desc, K("Flt "), 0.25));
  ASSERT_EQ(kLmNoError, d.PutUnitFloat(desc, K("Wdth"), K("#Rlt"), 262.5));
  ASSERT_EQ(kLmNoError, d.PutString(desc, K("Nm  "), "name"));
  ASSERT_EQ(kLmNoError, d.PutBoolean(desc, K("Fltt"), 1));
  ASSERT_EQ(kLmNoError, d.PutList(desc, K("InpD"), list));
  ASSERT_EQ(kLmNoError, d.PutObject(desc, K("As  "), K("JPEG"), inner));
  ASSERT_EQ(kLmNoError, d.PutEnumerated(desc, K("Svng"), K("YsN "), K("N   ")));
  ASSERT_EQ(kLmNoError, d.PutReference(desc, K("null"), ref));
  ASSERT_EQ(kLmNoError, d.PutClass(desc, K("T   "), K("RGBM")));
  ASSERT_EQ(kLmNoError, d.PutPath(desc, K("In  "), path));
  // The descriptor holds copies: the module frees its own objects at once.
  d.Free(inner);
  l.Free(list);
  r.Free(ref);
  h.Dispose(path);

  EXPECT_EQ((std::vector<LmCode>{K("Dpth"), K("Flt "), K("Wdth"), K("Nm  "), K("Fltt"), K("InpD"),
                                 K("As  "), K("Svng"), K("null"), K("T   "), K("In  ")}),
            KeysOf(desc));
  struct TypeCase {
    LmCode key;
    LmCode type;
  };
  const TypeCase kTypes[] = {
      {K("Dpth"), kLmTypeInteger}, {K("Flt "), kLmTypeFloat},      {K("Wdth"), kLmTypeUnitFloat},
      {K("Nm  "), kLmTypeText},    {K("Fltt"), kLmTypeBoolean},    {K("InpD"), kLmTypeList},
      {K("As  "), kLmTypeObject},  {K("Svng"), kLmTypeEnumerated}, {K("null"), kLmTypeReference},
      {K("T   "), kLmTypeClass},   {K("In  "), kLmTypePath}};
  for (const TypeCase& c : kTypes) {
    LmCode type = 0;
    EXPECT_EQ(kLmNoError, d.GetType(desc, c.key, &type)) << host::CodeText(c.key);
    EXPECT_EQ(c.type, type) << host::CodeText(c.key);
  }

  int32_t integer = 0;
  EXPECT_EQ(kLmNoError, d.GetInteger(desc, K("Dpth"), &integer));
  EXPECT_EQ(-8, integer);
  double real = 0;
  EXPECT_EQ(kLmNoError, d.GetFloat(desc, K("Flt "), &real));
  // Exact comparison works because 0.25 and 262.5 have exact binary forms; a value such as 0.1
  // could differ if it passed through another precision.
  EXPECT_EQ(0.25, real);
  LmCode unit = 0;
  EXPECT_EQ(kLmNoError, d.GetUnitFloat(desc, K("Wdth"), &unit, &real));
  EXPECT_EQ(K("#Rlt"), unit);
  EXPECT_EQ(262.5, real);
  char text[16];
  uint32_t length = 0;
  EXPECT_EQ(kLmNoError, d.GetStringLength(desc, K("Nm  "), &length));
  // The length leaves out the terminator, so a buffer for GetString needs one byte more than this.
  EXPECT_EQ(4u, length);
  EXPECT_EQ(kLmNoError, d.GetString(desc, K("Nm  "), text, sizeof text));
  EXPECT_STREQ("name", text);
  LmBool flag = 0;
  EXPECT_EQ(kLmNoError, d.GetBoolean(desc, K("Fltt"), &flag));
  EXPECT_EQ(1, flag);
  LmCode type = 0, value = 0;
  EXPECT_EQ(kLmNoError, d.GetEnumerated(desc, K("Svng"), &type, &value));
  EXPECT_EQ(K("YsN "), type);
  EXPECT_EQ(K("N   "), value);
  EXPECT_EQ(kLmNoError, d.GetClass(desc, K("T   "), &value));
  EXPECT_EQ(K("RGBM"), value);

  LmCode classCode = 0;
  LmDescriptor gotInner = nullptr;
  // The class comes back beside the object, not inside it. This is fatal on failure because the
  // next call reads through gotInner.
  ASSERT_EQ(kLmNoError, d.GetObject(desc, K("As  "), &classCode, &gotInner));
  EXPECT_EQ(K("JPEG"), classCode);
  EXPECT_EQ(kLmNoError, d.GetInteger(gotInner, K("EQlt"), &integer));
  EXPECT_EQ(10, integer);
  LmList gotList = nullptr;
  ASSERT_EQ(kLmNoError, d.GetList(desc, K("InpD"), &gotList));
  EXPECT_EQ(kLmNoError, l.GetString(gotList, 0, text, sizeof text));
  EXPECT_STREQ("x", text);
  LmReference gotRef = nullptr;
  ASSERT_EQ(kLmNoError, d.GetReference(desc, K("null"), &gotRef));
  EXPECT_EQ(kLmNoError, r.GetEnumerated(gotRef, &type, &value));
  EXPECT_EQ(K("Trgt"), value);
  LmHandle gotPath = nullptr;
  ASSERT_EQ(kLmNoError, d.GetPath(desc, K("In  "), &gotPath));
  EXPECT_EQ("/a/b.jpg", host::HandleText(gotPath).value_or("(dead)"));
  EXPECT_EQ(9, h.GetSize(gotPath));

  for (LmDescriptor x : {gotInner, desc}) d.Free(x);
  l.Free(gotList);
  r.Free(gotRef);
  // A handle received from a getter is given back with DisposeReceived, while the one made with
  // New above went through Dispose.
  h.DisposeReceived(gotPath);
}

TEST_F(ActionValuesTest, PuttingAKeyAgainReplacesItInPlace) {
  LmDescriptor desc = NewDescriptor();
  d.PutInteger(desc, K("aaaa"), 1);
  d.PutInteger(desc, K("bbbb"), 2);
  d.PutInteger(desc, K("cccc"), 3);
  // The new value also has another type, text in place of an integer, and the key still keeps its
  // middle position.
  ASSERT_EQ(kLmNoError, d.PutString(desc, K("bbbb"), "two"));
  EXPECT_EQ((std::vector<LmCode>{K("aaaa"), K("bbbb"), K("cccc")}), KeysOf(desc));
  EXPECT_EQ("two", ToDescriptor(desc)->GetText(K("bbbb")).value_or("?"));

  ASSERT_EQ(kLmNoError, d.Erase(desc, K("aaaa")));
  EXPECT_EQ(kLmErrKeyMissing, d.Erase(desc, K("aaaa")));
  // Starts at 1 so that the 0 checked below can only come from the call. A missing key is an
  // answer for HasKey, not an error as it is for Erase.
  LmBool has = 1;
  EXPECT_EQ(kLmNoError, d.HasKey(desc, K("aaaa"), &has));
  EXPECT_EQ(0, has);
  LmCode key = 0;
  // Two keys are left after the erase, at indices 0 and 1, so 2 is the first index out of range.
  EXPECT_EQ(kLmErrIndexRange, d.GetKey(desc, 2, &key));
  // Clear empties the descriptor but leaves it alive: its keys can still be asked for, and it
  // still has to be freed.
  ASSERT_EQ(kLmNoError, d.Clear(desc));
  EXPECT_TRUE(KeysOf(desc).empty());
  d.Free(desc);
}

// Every getter answers a missing key with -1715 and another type with -1703, and leaves its
// out arguments alone.
TEST_F(ActionValuesTest, GettersReportMissingKeysAndOtherTypes) {
  LmDescriptor desc = NewDescriptor();
  d.PutClass(desc, K("clss"), K("RGBM"));
  d.PutInteger(desc, K("long"), 5);
  using Getter = LmErr (*)(const LmDescriptorSuite&, LmDescriptor, LmCode);
  struct Case {
    const char* name;
    // The key of an entry whose type the getter does not accept, not a type code: "clss" for the
    // integer getter, "long" for the others.
    LmCode storedOtherType;
    Getter get;
  };
  // These are static because the lambdas below become plain function pointers and so cannot
  // capture locals. Each starts with a value that a stray write would change, and the checks after
  // the loop look for that.
  static int32_t i = 77;
  static double f = 77;
  static char text[8] = "keep";
  static LmCode code = 77;
  static LmBool flag = 77;
  static LmDescriptor obj = nullptr;
  static LmList list = nullptr;
  static LmReference ref = nullptr;
  static LmHandle path = nullptr;
  static uint32_t length = 77;
  const Case kCases[] = {
      {"integer", K("clss"), [](auto& s, auto x, auto k) { return s.GetInteger(x, k, &i); }},
      {"float", K("long"), [](auto& s, auto x, auto k) { return s.GetFloat(x, k, &f); }},
      {"unit float", K("long"),
       [](auto& s, auto x, auto k) { return s.GetUnitFloat(x, k, &code, &f); }},
      {"string", K("long"),
       [](auto& s, auto x, auto k) { return s.GetString(x, k, text, sizeof text); }},
      {"string length", K("long"),
       [](auto& s, auto x, auto k) { return s.GetStringLength(x, k, &length); }},
      {"boolean", K("long"), [](auto& s, auto x, auto k) { return s.GetBoolean(x, k, &flag); }},
      {"enumerated", K("long"),
       [](auto& s, auto x, auto k) { return s.GetEnumerated(x, k, &code, &code); }},
      {"object", K("long"), [](auto& s, auto x, auto k) { return s.GetObject(x, k, &code, &obj); }},
      {"reference", K("long"), [](auto& s, auto x, auto k) { return s.GetReference(x, k, &ref); }},
      {"list", K("long"), [](auto& s, auto x, auto k) { return s.GetList(x, k, &list); }},
      {"class", K("long"), [](auto& s, auto x, auto k) { return s.GetClass(x, k, &code); }},
      {"path", K("long"), [](auto& s, auto x, auto k) { return s.GetPath(x, k, &path); }},
  };
  // Twelve getters with two refused calls each. The out arguments are checked once after all 24,
  // which is enough because nothing resets them in between.
  for (const Case& c : kCases) {
    EXPECT_EQ(kLmErrKeyMissing, c.get(d, desc, K("none"))) << c.name;
    EXPECT_EQ(kLmErrWrongType, c.get(d, desc, c.storedOtherType)) << c.name;
  }
  EXPECT_EQ(77, i);
  EXPECT_EQ(77.0, f);
  EXPECT_STREQ("keep", text);
  EXPECT_EQ(77u, code);
  EXPECT_EQ(77, flag);
  EXPECT_EQ(77u, length);
  EXPECT_EQ(nullptr, obj);
  EXPECT_EQ(nullptr, list);
  EXPECT_EQ(nullptr, ref);
  EXPECT_EQ(nullptr, path);
  d.Free(desc);
}

TEST_F(ActionValuesTest, NullArgumentsAndDeadHandlesAreRefused) {
  LmDescriptor desc = NewDescriptor();
  int32_t value = 0;
  char buffer[4];
  EXPECT_EQ(kLmErrParam, d.Make(nullptr));
  EXPECT_EQ(kLmErrParam, d.PutString(desc, K("Nm  "), nullptr));
  EXPECT_EQ(kLmErrParam, d.PutObject(desc, K("As  "), K("JPEG"), nullptr));
  EXPECT_EQ(kLmErrParam, d.PutPath(desc, K("In  "), nullptr));
  // Nothing is stored under this key, yet the answer is the parameter error and not the missing
  // key: arguments are checked before the lookup.
  EXPECT_EQ(kLmErrParam, d.GetInteger(desc, K("Dpth"), nullptr));
  // A limit of 0 leaves no room even for the terminator, so it is refused, not answered with an
  // empty text.
  EXPECT_EQ(kLmErrParam, d.GetString(desc, K("Nm  "), buffer, 0));
  EXPECT_EQ(kLmErrParam, d.GetInteger(nullptr, K("Dpth"), &value));
  EXPECT_TRUE(ToDescriptor(desc)->IsEmpty()) << "a refused put stores nothing";
  EXPECT_EQ(kLmNoError, d.Free(desc));
  // A freed handle is known to be dead: refused, not used.
  EXPECT_EQ(kLmErrParam, d.Free(desc));
  EXPECT_EQ(kLmErrParam, d.PutInteger(desc, K("Dpth"), 8));
  EXPECT_EQ(kLmErrParam, l.Free(nullptr));
  EXPECT_EQ(kLmErrParam, r.Free(nullptr));
}

// A get gives a new, independent object each time; a put stores a copy that later changes of
// the module's object do not reach.
TEST_F(ActionValuesTest, NestedValuesAreCopiedBothWays) {
  // Builds three levels, a reference in a list in inner in outer, so that one put into outer has
  // to copy all of them.
  LmDescriptor outer = NewDescriptor();
  LmDescriptor inner = NewDescriptor();
  LmList list = nullptr;
  l.Make(&list);
  LmReference ref = nullptr;
  r.Make(&ref);
  r.PutName(ref, K("Dcmn"), "photo");
  l.PutReference(list, ref);
  l.PutInteger(list, 1);
  d.PutList(inner, K("lst "), list);
  d.PutObject(outer, K("obj "), K("Cls1"), inner);
  // Changed after the put: the outer descriptor keeps what was put.
  d.PutInteger(inner, K("late"), 1);
  l.PutInteger(list, 2);

  // Points into outer's own storage, so it is not freed here and is read before outer is.
  const host::ObjectValue* stored = ToDescriptor(outer)->GetObject(K("obj "));
  ASSERT_NE(nullptr, stored);
  EXPECT_FALSE(stored->descriptor.Has(K("late")));
  const host::List* storedList = stored->descriptor.GetList(K("lst "));
  ASSERT_NE(nullptr, storedList);
  // The list held the reference and the 1 when it was put; a count of 3 would mean that the later
  // 2 had reached the stored copy.
  ASSERT_EQ(2u, storedList->Count());
  EXPECT_EQ(host::Value::OfReference(host::Reference().PutName(K("Dcmn"), "photo")),
            *storedList->At(0));

  LmDescriptor got1 = nullptr, got2 = nullptr;
  LmCode classCode = 0;
  ASSERT_EQ(kLmNoError, d.GetObject(outer, K("obj "), &classCode, &got1));
  ASSERT_EQ(kLmNoError, d.GetObject(outer, K("obj "), &classCode, &got2));
  EXPECT_NE(got1, got2);
  // Emptying one result must not touch the other, though both came from the same entry.
  d.Clear(got1);
  EXPECT_TRUE(ToDescriptor(got2)->Has(K("lst ")));
  // Nesting a descriptor in itself stores a copy of what it held then.
  ASSERT_EQ(kLmNoError, d.PutObject(got2, K("self"), K("Cls1"), got2));
  // The two keys are "lst " and "self".
  EXPECT_EQ(2u, ToDescriptor(got2)->Count());

  for (LmDescriptor x : {outer, inner, got1, got2}) EXPECT_EQ(kLmNoError, d.Free(x));
  l.Free(list);
  r.Free(ref);
}

// Texts are cut to the buffer, never inside a double-byte character.
TEST_F(ActionValuesTest, StringsAreCutAtCharacterBoundaries) {
  // Has to come before the conversion and last through the reads: the byte counts in the table
  // hold only where each of these characters takes two bytes.
  testing_support::ScopedCodePage chineseCodePage(936);
  const std::string chinese = platform::Utf8ToAnsi("中文");  // 4 bytes
  struct Case {
    std::string stored;
    uint32_t limit;
    std::string want;
  };
  // The limit counts the terminator. With 4, three bytes are left for text: one whole character
  // and half of the next, so only the first 2 bytes are given. With 2, one byte is left, which
  // holds no whole character, so the text is empty. In the last case the three bytes hold "a" and
  // one character exactly.
  const Case kCases[] = {{chinese, 5, chinese},
                         {chinese, 4, chinese.substr(0, 2)},
                         {chinese, 3, chinese.substr(0, 2)},
                         {chinese, 2, ""},
                         {"abc", 3, "ab"},
                         {"abc", 1, ""},
                         {"a" + chinese, 4, std::string("a").append(chinese, 0, 2)}};
  LmDescriptor desc = NewDescriptor();
  for (const Case& c : kCases) {
    d.PutString(desc, K("TEXT"), c.stored.c_str());
    char buffer[8];
    // Filled again for each case, so that a byte past the limit still reads 'z' unless this call
    // wrote it. The largest limit is 5, so buffer[c.limit] stays inside the 8 bytes.
    std::memset(buffer, 'z', sizeof buffer);
    // A text that had to be cut is still a success; the return code does not tell the caller that
    // some is missing.
    ASSERT_EQ(kLmNoError, d.GetString(desc, K("TEXT"), buffer, c.limit));
    EXPECT_EQ(c.want, std::string(buffer)) << platform::AnsiToUtf8(c.stored) << " / " << c.limit;
    EXPECT_EQ('z', buffer[c.limit]) << "wrote past the limit";
  }
  d.Free(desc);
}

TEST_F(ActionValuesTest, ListsAppendAndAnswerByIndex) {
  LmList list = nullptr;
  ASSERT_EQ(kLmNoError, l.Make(&list));
  l.PutInteger(list, 7);
  l.PutString(list, "style");
  const uint8_t bytes[] = {1, 2, 3};
  l.PutData(list, bytes, sizeof bytes);
  LmHandle path = host::MakeTextHandle("/photos/a.jpg");
  l.PutPath(list, path);
  h.Dispose(path);

  uint32_t count = 0;
  EXPECT_EQ(kLmNoError, l.GetCount(list, &count));
  EXPECT_EQ(4u, count);
  int32_t integer = 0;
  EXPECT_EQ(kLmNoError, l.GetInteger(list, 0, &integer));
  EXPECT_EQ(7, integer);
  EXPECT_EQ(kLmErrWrongType, l.GetInteger(list, 1, &integer));
  // Four entries have indices 0 to 3, so 4, the count itself, is already out of range.
  EXPECT_EQ(kLmErrIndexRange, l.GetInteger(list, 4, &integer));
  LmCode type = 0;
  EXPECT_EQ(kLmErrIndexRange, l.GetType(list, 4, &type));

  // A text entry can be taken as a host text, as the style list is read.
  LmZString z = nullptr;
  ASSERT_EQ(kLmNoError, l.GetZString(list, 1, &z));
  char text[16];
  host::ZStringSuite().GetText(z, text, sizeof text);
  EXPECT_STREQ("style", text);
  host::ZStringSuite().Release(z);

  uint8_t out[3] = {};
  uint32_t size = 0;
  // Without a buffer the call only reports the size. With one, size must first hold the buffer's
  // capacity: 2 is refused for these 3 bytes, 3 is accepted.
  EXPECT_EQ(kLmNoError, l.GetData(list, 2, nullptr, &size));
  EXPECT_EQ(3u, size);
  size = 2;
  EXPECT_EQ(kLmErrParam, l.GetData(list, 2, out, &size)) << "a short buffer gets no part";
  size = 3;
  EXPECT_EQ(kLmNoError, l.GetData(list, 2, out, &size));
  EXPECT_EQ(0, std::memcmp(bytes, out, 3));

  LmHandle got = nullptr;
  ASSERT_EQ(kLmNoError, l.GetPath(list, 3, &got));
  EXPECT_EQ("/photos/a.jpg", host::HandleText(got).value_or(""));
  h.DisposeReceived(got);
  l.Free(list);
}

TEST_F(ActionValuesTest, ReferencesReadTheirLastPutElementFirst) {
  LmReference ref = nullptr;
  ASSERT_EQ(kLmNoError, r.Make(&ref));
  LmCode form = 0;
  EXPECT_EQ(kLmErrKeyMissing, r.GetForm(ref, &form)) << "an empty reference names nothing";
  // The index goes in first and the name last, so the getters below answer for the name, and the
  // index is reached only through the container.
  r.PutIndex(ref, K("Dcmn"), 3);
  r.PutName(ref, K("Lyr "), "Background");

  LmCode classCode = 0;
  EXPECT_EQ(kLmNoError, r.GetForm(ref, &form));
  EXPECT_EQ(kLmFormName, form);
  EXPECT_EQ(kLmNoError, r.GetDesiredClass(ref, &classCode));
  EXPECT_EQ(K("Lyr "), classCode);
  char name[8];
  EXPECT_EQ(kLmNoError, r.GetName(ref, name, sizeof name));
  // Eight bytes hold seven characters and the terminator, so "Background" is cut without an error.
  EXPECT_STREQ("Backgro", name);
  uint32_t index = 0;
  EXPECT_EQ(kLmErrWrongType, r.GetIndex(ref, &index));

  LmReference container = nullptr;
  // The container is a new reference without the last put element. The index that was the wrong
  // type on ref can be read from it, and it is freed separately.
  ASSERT_EQ(kLmNoError, r.GetContainer(ref, &container));
  ASSERT_NE(nullptr, container);
  EXPECT_EQ(kLmNoError, r.GetIndex(container, &index));
  EXPECT_EQ(3u, index);
  LmReference outermost = ref;  // anything but null
  // The container has a single element, so nothing encloses it: the call succeeds and writes null,
  // which leaves nothing to free.
  ASSERT_EQ(kLmNoError, r.GetContainer(container, &outermost));
  EXPECT_EQ(nullptr, outermost);

  r.Free(container);
  r.Free(ref);
}

TEST_F(ActionValuesTest, LiveCountsFollowMakeAndFree) {
  // Counts are compared with this starting point, so objects that were already alive do not
  // matter.
  const host::LiveObjects before = CountLiveObjects();
  LmDescriptor desc = NewDescriptor();
  LmList list = nullptr;
  l.Make(&list);
  d.PutList(desc, K("InpD"), list);
  LmList got = nullptr;
  d.GetList(desc, K("InpD"), &got);
  host::LiveObjects during = CountLiveObjects();
  EXPECT_EQ(before.descriptors + 1, during.descriptors);
  // The two are the list made here and the one got back; the copy held inside the descriptor is
  // not counted.
  EXPECT_EQ(before.lists + 2, during.lists);
  // Shows that the leak check the fixture relies on does report objects that are still alive.
  EXPECT_FALSE(testHost.NothingLeaked());
  d.Free(desc);
  l.Free(list);
  l.Free(got);
  EXPECT_EQ(before, CountLiveObjects());
}

}  // namespace
