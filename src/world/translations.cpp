// The PO reader works line by line: comments, a keyword with its string, or a string that
// continues the last keyword's. An entry ends where the next one's first keyword (or the
// end of the file) comes. Translations marked fuzzy are read but not used, as msgfmt
// leaves them out.
#include "world/translations.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "base/utils.h"

namespace {

using ENTRY = TRANSLATIONS::ENTRY;

// The has_ flags are kept apart from the strings because an empty string is a valid value; msgid
// "" marks the header. forms gets one element for each msgstr or msgstr[N].
struct PENDING {  // the entry being read
  int line = 0;   // of its first keyword
  bool has_context = false, has_id = false, has_plural = false, has_str = false;
  bool fuzzy = false;
  std::string context, id, plural_id;
  std::vector<std::string> forms;
};

// Each reader is used for one run. The pending entry, the continued string and the fuzzy flag
// carry state from one line to the next.
class PO_READER {
 public:
  PO_READER(const char* bytes, size_t size) : p(bytes), end(bytes + size) {}

  bool run(std::unordered_map<std::string, ENTRY>* out, std::string* header, int* header_line,
           PO_FAULT* fault);

 private:
  bool line_fault(const std::string& what) { return fault_at(line_number, what); }
  bool entry_fault(const std::string& what) { return fault_at(entry.line, what); }
  // Always returns false, so callers can return its result directly.
  bool fault_at(int line, const std::string& what) {
    fault->line = line;
    fault->what = what;
    return false;
  }
  bool next_line(const char** start, const char** stop);
  bool read_line(const char* s, const char* e);
  bool keyword(const char* s, const char* e);
  bool string_literal(const char** s, const char* e, std::string* out);
  bool escape(const char** s, const char* e, std::string* out);
  bool finish_entry();
  bool start_entry_if_done();

  const char* p;
  const char* end;
  int line_number = 0;
  PENDING entry;
  bool fuzzy_next = false;           // a "#, fuzzy" comment came before the next entry
  // Points into entry. start_entry_if_done clears it when entry is reset, so it never points into
  // a discarded entry.
  std::string* continued = nullptr;  // the string a line of only a string continues
  std::unordered_map<std::string, ENTRY>* entries = nullptr;
  std::string* header_text = nullptr;
  int* header_at = nullptr;
  PO_FAULT* fault = nullptr;
};

bool PO_READER::run(std::unordered_map<std::string, ENTRY>* out, std::string* header,
                    int* header_line, PO_FAULT* where) {
  entries = out;
  header_text = header;
  header_at = header_line;
  fault = where;
  // A UTF-8 byte-order mark is skipped so the first keyword still parses.
  if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;  // a byte-order mark
  const char* s;
  const char* e;
  while (next_line(&s, &e)) {
    if (std::memchr(s, '\0', static_cast<size_t>(e - s))) return line_fault("a zero byte");
    if (!read_line(s, e)) return false;
  }
  // The last entry has no following keyword to close it, so it is finished here, and an incomplete
  // last entry fails.
  return finish_entry();
}

// Line numbers start at 1. A last line without a newline is still returned, and one trailing
// carriage return is dropped so CRLF files read the same.
bool PO_READER::next_line(const char** start, const char** stop) {
  if (p >= end) return false;
  ++line_number;
  const char* newline =
      static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
  const char* e = newline ? newline : end;
  *start = p;
  p = newline ? newline + 1 : end;
  if (e > *start && e[-1] == '\r') --e;
  *stop = e;
  return true;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool PO_READER::read_line(const char* s, const char* e) {
  while (s < e && is_blank(*s)) ++s;
  if (s == e) return true;
  if (*s == '#') {
    if (e - s >= 2 && s[1] == '~') return true;  // an obsolete entry, kept for translators
    // The completed entry is finished first so the flag marks the next entry. After A's msgstr,
    // "#, fuzzy" and then msgid B, A is stored unmarked and B is fuzzy.
    if (e - s >= 2 && s[1] == ',' && std::string(s, e).find("fuzzy") != std::string::npos) {
      if (!start_entry_if_done()) return false;
      fuzzy_next = true;
    }
    return true;
  }
  if (*s == '"') {
    if (!continued) return line_fault("a string without a keyword before it");
    std::string more;
    if (!string_literal(&s, e, &more)) return false;
    continued->append(more);
    return true;
  }
  return keyword(s, e);
}

// An entry that has its msgstr is complete: what comes next starts the following one.
bool PO_READER::start_entry_if_done() {
  if (!entry.has_str) return true;
  if (!finish_entry()) return false;
  entry = PENDING{};
  continued = nullptr;
  return true;
}

bool PO_READER::keyword(const char* s, const char* e) {
  const char* name = s;
  while (s < e && (std::isalpha(static_cast<unsigned char>(*s)) || *s == '_')) ++s;
  std::string word(name, s);
  int index = -1;
  if (s < e && *s == '[') {
    const char* digits = ++s;
    while (s < e && std::isdigit(static_cast<unsigned char>(*s)) && s - digits < 3) ++s;
    if (s == digits || s >= e || *s != ']') return line_fault("a bad msgstr[N] index");
    index = std::atoi(std::string(digits, s).c_str());
    ++s;
  }
  bool known = word == "msgctxt" || word == "msgid" || word == "msgid_plural" || word == "msgstr";
  if (!known || (index >= 0 && word != "msgstr")) {
    return line_fault("unknown keyword '" + std::string(name, s) + "'");
  }
  // Only msgctxt and msgid can begin a new entry; msgid_plural and msgstr add to the current one.
  if ((word == "msgctxt" || word == "msgid") && !start_entry_if_done()) return false;
  std::string* target = nullptr;
  if (word == "msgctxt") {
    if (entry.has_context || entry.has_id) return line_fault("msgctxt must come before msgid");
    entry.has_context = true;
    target = &entry.context;
  } else if (word == "msgid") {
    if (entry.has_id) return line_fault("msgid without a msgstr before it");
    entry.has_id = true;
    target = &entry.id;
  } else if (word == "msgid_plural") {
    if (!entry.has_id || entry.has_plural || entry.has_str) {
      return line_fault("msgid_plural must follow a msgid");
    }
    entry.has_plural = true;
    target = &entry.plural_id;
  } else if (!entry.has_id) {
    return line_fault("msgstr without a msgid");
  } else if (index < 0) {
    if (entry.has_plural) return line_fault("a plural entry wants msgstr[0], msgstr[1], ...");
    if (entry.has_str) return line_fault("a second msgstr");
    entry.has_str = true;
    entry.forms.emplace_back();
    target = &entry.forms.back();
  } else {
    if (!entry.has_plural) return line_fault("msgstr[N] without a msgid_plural");
    // Forms must come in order: a file whose first form is msgstr[1] has forms.size() 0 at that
    // point and is refused.
    if (index != static_cast<int>(entry.forms.size())) {
      return line_fault("msgstr[" + std::to_string(index) + "] out of order");
    }
    if (index >= TRANSLATIONS::MAX_FORMS) return line_fault("too many plural forms");
    entry.has_str = true;
    entry.forms.emplace_back();
    target = &entry.forms.back();
  }
  // An entry's line and fuzzy mark are taken at its first keyword: msgctxt, or msgid when no
  // context came before it.
  if (word == "msgctxt" || (word == "msgid" && !entry.has_context)) {
    entry.line = line_number;
    entry.fuzzy = fuzzy_next;
    fuzzy_next = false;
  }
  while (s < e && is_blank(*s)) ++s;
  if (s >= e || *s != '"') return line_fault(word + " wants a string in double quotes");
  if (!string_literal(&s, e, target)) return false;
  // Later lines holding only a string are appended to this same target.
  continued = target;
  return true;
}

// A C string in double quotes starting at *s; only blanks may follow it on the line.
bool PO_READER::string_literal(const char** s, const char* e, std::string* out) {
  // Characters are appended to out, not written over it.
  const char* c = *s + 1;
  while (true) {
    if (c >= e) return line_fault("a string without its closing quote");
    if (*c == '"') break;
    if (*c == '\\') {
      ++c;
      if (!escape(&c, e, out)) return false;
      continue;
    }
    out->push_back(*c++);
  }
  ++c;
  while (c < e && is_blank(*c)) ++c;
  // Anything but blanks after the closing quote is refused, a trailing comment included.
  if (c < e) return line_fault("text after the closing quote");
  *s = c;
  return true;
}

// The escape after a backslash at *c; *c moves past it.
bool PO_READER::escape(const char** c, const char* e, std::string* out) {
  if (*c >= e) return line_fault("a backslash at the end of the line");
  char k = *(*c)++;
  static const char simple_from[] = "ntrabfv\\\"'?";
  static const char simple_to[] = "\n\t\r\a\b\f\v\\\"'?";
  // strchr also matches the terminating zero when k is zero, so k is tested to reject that match.
  if (const char* at = std::strchr(simple_from, k); at && k) {
    out->push_back(simple_to[at - simple_from]);
    return true;
  }
  // Up to three octal digits are read: \101 gives 65, while \777 gives 511 and is refused.
  if (k >= '0' && k <= '7') {
    int value = k - '0';
    for (int i = 0; i < 2 && *c < e && **c >= '0' && **c <= '7'; ++i)
      value = value * 8 + *(*c)++ - '0';
    if (value > 0xFF) return line_fault("an octal escape above \\377");
    out->push_back(static_cast<char>(value));
    return true;
  }
  if (k == 'x') {
    int value = 0, digits = 0;
    // At most two hexadecimal digits are read: \x414 gives 'A' followed by the character '4'.
    for (; digits < 2 && *c < e && hex_digit(**c) >= 0; ++digits)
      value = value * 16 + hex_digit(*(*c)++);
    if (digits == 0) return line_fault("\\x without hexadecimal digits");
    out->push_back(static_cast<char>(value));
    return true;
  }
  return line_fault(std::string("unknown escape \\") + k);
}

bool PO_READER::finish_entry() {
  // Nothing pending, as after an empty file or only comments, is not an error.
  if (!entry.has_id && !entry.has_context) return true;
  if (!entry.has_str) {
    return entry_fault(entry.has_id ? "msgid without a msgstr" : "msgctxt without a msgid");
  }
  // A msgid "" without a context is the header. Only its first form is kept, and a nonzero header
  // line means one was already seen, since lines start at 1.
  if (!entry.has_context && entry.id.empty()) {
    if (*header_at) return entry_fault("a second header (msgid \"\")");
    *header_text = entry.forms[0];
    *header_at = entry.line;
    return true;
  }
  std::string key = TRANSLATIONS::key(entry.id, entry.has_context ? &entry.context : nullptr);
  // A fuzzy entry, or one with any empty form, is stored with no forms, so lookups treat it as
  // untranslated; it still takes up its key, and a duplicate of it is still refused.
  bool translated = !entry.fuzzy;
  for (const std::string& form : entry.forms) translated = translated && !form.empty();
  ENTRY stored{entry.plural_id, translated ? entry.forms : std::vector<std::string>{}};
  if (!entries->emplace(key, std::move(stored)).second) {
    return entry_fault("a second entry for the same msgid");
  }
  return true;
}

// The header's "Plural-Forms: nplurals=N; plural=EXPR;" line, if any.
bool read_plural_forms(const std::string& header, unsigned long* nplurals, PLURAL_RULE* rule,
                       std::string* why) {
  // Without a Plural-Forms line, the caller's defaults stay.
  size_t at = header.find("Plural-Forms:");
  if (at == std::string::npos) return true;
  std::string line = header.substr(at, header.find('\n', at) - at);
  size_t n_at = line.find("nplurals=");
  // plural= is searched for only after nplurals=, so the rule must follow the count.
  size_t p_at = line.find("plural=", n_at == std::string::npos ? 0 : n_at + 9);
  if (n_at == std::string::npos || p_at == std::string::npos) {
    *why = "Plural-Forms wants nplurals=N; plural=EXPRESSION;";
    return false;
  }
  char* stop = nullptr;
  // No digits give 0, and a negative count wraps to a huge value; the range check refuses both.
  unsigned long n = std::strtoul(line.c_str() + n_at + 9, &stop, 10);
  if (n < 1 || n > TRANSLATIONS::MAX_FORMS) {
    *why = "nplurals must be 1 to " + std::to_string(TRANSLATIONS::MAX_FORMS);
    return false;
  }
  // "nplurals=2; plural=(n != 1);" gives n 2 and the expression "(n != 1)".
  std::string expression = line.substr(p_at + 7);
  size_t semicolon = expression.find(';');
  if (semicolon != std::string::npos) expression.resize(semicolon);
  // nplurals is set only after the rule parses.
  if (!rule->parse(expression, why)) return false;
  *nplurals = n;
  return true;
}

}  // namespace

// Context "" gives "\x04id" and no context gives "\x05id", so the two are looked up separately.
std::string TRANSLATIONS::key(const std::string& msgid, const std::string* context) {
  // gettext's own separator between a context and its msgid; "\x05" keeps the two kinds apart
  return context ? *context + '\x04' + msgid : '\x05' + msgid;
}

void TRANSLATIONS::clear() {
  entries.clear();
  plural = PLURAL_RULE();
  nplurals = 2;
}

// The catalogue is cleared first and results go into locals, so a failed read leaves it empty
// rather than half filled.
bool TRANSLATIONS::read(const char* bytes, size_t size, PO_FAULT* fault) {
  clear();
  std::unordered_map<std::string, ENTRY> read_entries;
  std::string header;
  int header_line = 0;
  PO_READER reader(bytes, size);
  if (!reader.run(&read_entries, &header, &header_line, fault)) return false;
  PLURAL_RULE rule;
  unsigned long forms = 2;
  std::string why;
  if (!read_plural_forms(header, &forms, &rule, &why)) {
    *fault = {header_line, why};
    return false;
  }
  entries = std::move(read_entries);
  plural = std::move(rule);
  nplurals = forms;
  return true;
}

const std::string* TRANSLATIONS::find(const std::string& msgid, const std::string* context) const {
  auto it = entries.find(key(msgid, context));
  if (it == entries.end() || it->second.forms.empty()) return nullptr;
  return &it->second.forms[0];
}

// An entry without a plural msgid returns its single form whatever n is.
const std::string* TRANSLATIONS::find(const std::string& msgid, const std::string* context,
                                      unsigned long n) const {
  auto it = entries.find(key(msgid, context));
  if (it == entries.end()) return nullptr;
  const ENTRY& entry = it->second;
  if (entry.plural_id.empty()) return entry.forms.empty() ? nullptr : &entry.forms[0];
  // With the rule (n != 1), n 5 picks form 1.
  unsigned long form = plural.evaluate(n);
  if (form >= nplurals) form = 0;  // a rule that picks past its forms: gettext takes the first
  if (form < entry.forms.size()) return &entry.forms[form];
  // When the chosen form was not stored, this returns nullptr for n 1 and the entry's plural msgid
  // otherwise.
  return n == 1 ? nullptr : &entry.plural_id;
}
