#include "world/translations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The catalogue covers several cases: a header entry, the same "Open" with and without msgctxt, a
// msgstr continued on a second line with octal and hex escapes, a translated and an empty plural
// entry, a fuzzy entry and an obsolete "#~" entry.
const char* const ESTONIAN_PO = R"po(# The demo's Estonian texts.
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

#: script/Main.lua:12
msgid "Begin"
msgstr "Alusta"

msgctxt "door"
msgid "Open"
msgstr "Ava"

msgid "Open"
msgstr "Lahti"

msgid "Say \"hi\"\tnow\\"
msgstr "Ütle \"tere\"\n"
"kohe\101\x42"

msgid "%d key"
msgid_plural "%d keys"
msgstr[0] "%d võti"
msgstr[1] "%d võtit"

msgid "Untranslated"
msgid_plural "Untranslated ones"
msgstr[0] ""
msgstr[1] ""

#, fuzzy
msgid "Guess"
msgstr "Arvan"

#~ msgid "Old"
#~ msgstr "Vana"
)po";

// A null context finds only entries without msgctxt; any context that is given, even "", is passed
// as a pointer, so "Open" in "window" misses both the "door" entry and the context-free one.
std::string found(const TRANSLATIONS& t, const std::string& id, const char* context = nullptr) {
  std::string c = context ? context : "";
  const std::string* s = t.find(id, context ? &c : nullptr);
  return s ? *s : "<none>";
}

// With no context, n picks the msgstr[N] through the catalogue's plural rule; the ESTONIAN_PO
// header gives form 0 for n == 1 and form 1 otherwise.
std::string found_n(const TRANSLATIONS& t, const std::string& id, unsigned long n) {
  const std::string* s = t.find(id, nullptr, n);
  return s ? *s : "<none>";
}

TEST(Translations, EntriesContextsEscapesAndPluralForms) {
  TRANSLATIONS t;
  PO_FAULT fault;
  ASSERT_TRUE(t.read(ESTONIAN_PO, std::strlen(ESTONIAN_PO), &fault))
      << fault.line << ": " << fault.what;
  EXPECT_EQ(found(t, "Begin"), "Alusta");
  EXPECT_EQ(found(t, "Open", "door"), "Ava");
  EXPECT_EQ(found(t, "Open"), "Lahti");
  EXPECT_EQ(found(t, "Open", "window"), "<none>");
  EXPECT_EQ(found(t, "Say \"hi\"\tnow\\"), "Ütle \"tere\"\nkoheAB");
  EXPECT_EQ(found_n(t, "%d key", 1), "%d võti");
  EXPECT_EQ(found_n(t, "%d key", 3), "%d võtit");
  EXPECT_EQ(found_n(t, "Untranslated", 1), "<none>");  // the caller's msgid
  // The plural id comes back for n = 2 because the caller holds only the singular msgid and could
  // not fall back to the plural text by itself.
  EXPECT_EQ(found_n(t, "Untranslated", 2), "Untranslated ones");
  EXPECT_EQ(found(t, "Guess"), "<none>");  // fuzzy: not used
  EXPECT_EQ(found(t, "Old"), "<none>");    // obsolete
  EXPECT_EQ(found(t, ""), "<none>");       // the header is no translation
}

// Under this three-form rule, n = 1 gives form 0. For n = 22, 22%10 = 2 lies in 2..4 and 22%100 =
// 22 is at least 20, so the form is 1. For n = 12, 12%100 = 12 fails both tests, so the form is 2.
TEST(Translations, PluralFormsFollowTheHeadersRule) {
  const std::string po =
      "msgid \"\"\nmsgstr \"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && "
      "n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\\n\"\n\n"
      "msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
      "msgstr[0] \"%d plik\"\nmsgstr[1] \"%d pliki\"\nmsgstr[2] \"%d plików\"\n";
  TRANSLATIONS t;
  PO_FAULT fault;
  ASSERT_TRUE(t.read(po.data(), po.size(), &fault)) << fault.line << ": " << fault.what;
  EXPECT_EQ(found_n(t, "%d file", 1), "%d plik");
  EXPECT_EQ(found_n(t, "%d file", 22), "%d pliki");
  EXPECT_EQ(found_n(t, "%d file", 12), "%d plików");
}

TEST(Translations, MalformedFilesAreRefusedWithTheirLineAndLeaveNothing) {
  const std::string header = "msgid \"\"\nmsgstr \"\"\n";  // lines 1 and 2
  struct Case {
    std::string po;
    int line;
  } cases[] = {
      {"msgid \"a\"\nmsgstr \"b", 2},                              // no closing quote
      {"msgid \"a\"\n", 1},                                        // no msgstr
      {"msgstr \"b\"\n", 1},                                       // no msgid
      {"msgid \"a\"\nmsgid \"b\"\n", 2},                           // msgid twice
      {"msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n", 3},            // msgstr twice
      {"msgid \"a\"\nmsgstr \"b\" x\n", 2},                        // text after the string
      {"msgid \"a\"\nmsgstr \"\\q\"\n", 2},                        // unknown escape
      {"msgid \"a\"\nmsgstr \"\\x\"\n", 2},                        // \x without digits
      {"msgid \"a\"\nmsgstr \"b\\", 2},                            // backslash at the end
      {"\"lost\"\n", 1},                                           // a string with no keyword
      {"msgid \"a\"\nmsgstring \"b\"\n", 2},                       // unknown keyword
      {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr \"b\"\n", 3},     // plural wants msgstr[N]
      {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[1] \"b\"\n", 3},  // out of order
      {"msgid \"a\"\nmsgstr[0] \"b\"\n", 2},                       // msgstr[N] without a plural
      {"msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n", 4},  // a second entry
      {"msgid \"a\"\nmsgstr \"b\"\nmsgctxt \"c\"\n", 3},                // msgctxt without a msgid
      {header + "msgid \"\"\nmsgstr \"\"\n", 3},                        // a second header
      {std::string("msgid \"a\0\"\nmsgstr \"b\"\n", 22), 1},            // a zero byte
      {"msgid \"\"\nmsgstr \"Plural-Forms: nplurals=2; plural=n +;\\n\"\n", 1},
      {"msgid \"\"\nmsgstr \"Plural-Forms: nplurals=0; plural=0;\\n\"\n", 1},
      {"msgid \"\"\nmsgstr \"Plural-Forms: plural=n;\\n\"\n", 1},
  };
  // The zero-byte case is built with an explicit length of 22 so the '\0' stays inside the string
  // instead of ending it.
  for (const Case& c : cases) {
    TRANSLATIONS t;
    const std::string good = "msgid \"x\"\nmsgstr \"y\"\n";
    PO_FAULT fault;
    // A good catalogue is read first so that the size check below can show a refused read also
    // drops the entries it held before.
    ASSERT_TRUE(t.read(good.data(), good.size(), &fault));
    EXPECT_FALSE(t.read(c.po.data(), c.po.size(), &fault)) << c.po;
    EXPECT_EQ(fault.line, c.line) << c.po << " (" << fault.what << ")";
    EXPECT_FALSE(fault.what.empty());
    EXPECT_EQ(t.size(), 0u) << c.po;  // the earlier catalogue is gone too: untranslated
  }
}

// A leading UTF-8 byte order mark is skipped and CRLF line ends are accepted; an empty input then
// reads successfully and empties the catalogue.
TEST(Translations, LineEndingsByteOrderMarkAndAnEmptyFile) {
  const std::string po = "\xEF\xBB\xBFmsgid \"a\"\r\nmsgstr \"b\"\r\n";
  TRANSLATIONS t;
  PO_FAULT fault;
  ASSERT_TRUE(t.read(po.data(), po.size(), &fault)) << fault.what;
  EXPECT_EQ(found(t, "a"), "b");
  EXPECT_TRUE(t.read("", 0, &fault));
  EXPECT_EQ(t.size(), 0u);
}

}  // namespace
