// A catalogue of translations read from a PO file, the format of gettext and the tools
// translators use: entries with an optional msgctxt, msgid, msgid_plural and msgstr or
// msgstr[N], C escapes and strings continued over lines; the header's "Plural-Forms"
// picks a plural entry's form. Bytes in, a catalogue or the line of the first fault out.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "world/plural_rule.h"

struct PO_FAULT {
  int line = 0;
  std::string what;
};

class TRANSLATIONS {
 public:
  static constexpr int MAX_FORMS = 16;  // plural forms of an entry (languages use up to 6)

  // Replaces the catalogue with the file's; on a fault it stays empty and `fault` says
  // where and why.
  bool read(const char* bytes, size_t size, PO_FAULT* fault);
  void clear();
  size_t size() const { return entries.size(); }

  // The translation of `msgid` (in `context` when given, else without one); none when
  // the catalogue has no translation for it.
  const std::string* find(const std::string& msgid, const std::string* context) const;
  // The same for count `n`: the form the plural rule picks. An entry with a msgid_plural
  // but no translation gives msgid for 1 and msgid_plural otherwise, as gettext does.
  const std::string* find(const std::string& msgid, const std::string* context,
                          unsigned long n) const;

  // Where an entry is kept: its msgid, after its context when it has one.
  static std::string key(const std::string& msgid, const std::string* context);

  struct ENTRY {
    std::string plural_id;           // msgid_plural; empty for a plain entry
    std::vector<std::string> forms;  // msgstr, or msgstr[0..]; empty when untranslated
  };

 private:
  std::unordered_map<std::string, ENTRY> entries;
  PLURAL_RULE plural;
  unsigned long nplurals = 2;
};
