/*
 * Keeps an object's variables as owned VARIABLEs in an array ordered by first setting, each
 * variable building its typed value inside itself. Lookups go by text through find_variable or by
 * interned pointer through find_interned, and both feed set_found, which appends when nothing was
 * found and otherwise writes only a value of the same kind. Every change ends in announce, which
 * moves the set's generation and the name's write count and tells the name_changed hook about
 * "name". Getters answer a fixed default for a missing name and log a kind clash.
 */
#include "values/varset.h"

#include <cstring>
#include <new>

#include "base/log.h"
#include "base/utils.h"
#include "values/var_name.h"

int debug_count_variable = 0;
int debug_count_varset = 0;
// Starts at zero, so a name's first guess is the set's first entry.
thread_local uint8_t VARSET::last_place[64] = {};

VARIABLE::VARIABLE(const char* interned, double val) : name(interned) {
  value = new (&storage.as_double) VAL_DOUBLE;  // here, once storage's own life has begun
  value->set_val(val);
  ++debug_count_variable;
}

VARIABLE::VARIABLE(const char* interned, bool val) : name(interned) {
  value = new (&storage.as_bool) VAL_BOOL;  // here, once storage's own life has begun
  value->set_val(val);
  ++debug_count_variable;
}

VARIABLE::VARIABLE(const char* interned, const char* val) : name(interned) {
  value = new (&storage.as_str) VAL_STR;  // here, once storage's own life has begun
  value->set_val(val);
  ++debug_count_variable;
}

VARIABLE::~VARIABLE() {
  // Needed because STORAGE's destructor is empty: nothing else ends the value, and the virtual
  // call reaches the right kind.
  value->~VALUE();
  --debug_count_variable;
}

void (*VARSET::name_changed)(void* owner) = nullptr;

// Also runs after a refused kind clash, so the generation and the name's write count move even
// when no value changed.
void VARSET::announce(const char* interned) {
  ++generation;
  ++var_name_writes(interned);
  // The owner lies beyond the first cache line: read only for a name that may be "name".
  if (interned[0] == 'n' && owner && name_changed && std::strcmp(interned, "name") == 0) {
    name_changed(owner);
  }
}

VARSET::VARSET() {
  ++debug_count_varset;
}

VARSET::~VARSET() {
  clear();
  --debug_count_varset;
}

// Compares text, so any pointer works; answers the first entry in set order.
VARIABLE* VARSET::find_variable(const char* name) const {
  if (!name) return nullptr;
  for (const ENTRY& entry : entries) {
    if (std::strcmp(entry.name, name) == 0) return entry.var;
  }
  return nullptr;
}

static const VALUE* value_of(const VARSET* set, const char* name) {
  const VARIABLE* var = set->find_variable(name);
  return var ? var->get_value() : nullptr;
}

bool VARSET::is_str(const char* name) const {
  const VALUE* v = value_of(this, name);
  return v && v->to_str();
}

// set_val(int) stores a VAL_DOUBLE, so an int set through this class answers false here and true
// from is_double.
bool VARSET::is_int(const char* name) const {
  const VALUE* v = value_of(this, name);
  return v && v->to_int();
}

bool VARSET::is_bool(const char* name) const {
  const VALUE* v = value_of(this, name);
  return v && v->to_bool();
}

bool VARSET::is_double(const char* name) const {
  const VALUE* v = value_of(this, name);
  return v && v->to_double();
}

template <typename T>
VARIABLE* VARSET::append(const char* name, T val) {
  VARIABLE* var = new VARIABLE(intern_var_name(name), val);
  entries.push_back({var->get_name(), var});
  name_bits |= name_bit(var->get_name());
  return var;
}

void VARSET::set_val(const char* name, const char* val) {
  // A null name is ignored without a log line.
  if (name) set_found(find_variable(name), name, val);
}

void VARSET::set_val(const char* name, bool val) {
  if (name) set_found(find_variable(name), name, val);
}

void VARSET::set_val(const char* name, double val) {
  if (name) set_found(find_variable(name), name, val);
}

void VARSET::set_interned(const char* name, const char* val) {
  // The name must come from intern_var_name, because find_interned compares addresses and another
  // pointer with the same text is not found.
  set_found(find_interned(name), name, val);
}

void VARSET::set_interned(const char* name, bool val) {
  set_found(find_interned(name), name, val);
}

void VARSET::set_interned(const char* name, double val) {
  set_found(find_interned(name), name, val);
}

// A variable keeps its kind: a value of another kind is refused with a flagged line.
void VARSET::set_found(VARIABLE* var, const char* name, const char* val) {
  // Missing, or called from add_new: a new variable of this kind is appended.
  if (!var) {
    announce(append(name, val)->get_name());
    return;
  }
  VALUE* v = var->get_value();
  if (v->to_str()) {
    v->set_val(val);
  } else {
    // The old value stays.
    log_bug("Variable types conflicting when setting %s to %s.", name, val ? val : "");
  }
  announce(var->get_name());
}

void VARSET::set_val(const char* name, int val) {
  // For example, set_val("x", 3) stores 3.0, and a later set_val("x", true) is refused because the
  // kind is double.
  set_val(name, static_cast<double>(val));
}

void VARSET::set_found(VARIABLE* var, const char* name, bool val) {
  if (!var) {
    announce(append(name, val)->get_name());
    return;
  }
  VALUE* v = var->get_value();
  if (v->to_bool()) {
    v->set_val(val);
  } else {
    log_bug("Variable types conflicting when setting %s to %d.", name, val ? 1 : 0);
  }
  announce(var->get_name());
}

void VARSET::set_found(VARIABLE* var, const char* name, double val) {
  if (!var) {
    announce(append(name, val)->get_name());
    return;
  }
  VALUE* v = var->get_value();
  if (v->to_double()) {
    v->set_val(val);
  } else {
    log_bug("Variable types conflicting when setting %s to %d.", name, trunc_int(val));
  }
  announce(var->get_name());
}

const char* VARSET::get_str_val(const char* name) const {
  VARIABLE* var = find_variable(name);
  // A missing name gives "", but a kind clash gives null, so callers cannot pass the result on
  // unchecked.
  if (!var) return "";
  const VALUE* v = var->get_value();
  if (v && v->to_str()) return v->to_str()->get_val();
  log_bug("%s cannot return string as its value.", name);
  return nullptr;
}

double VARSET::get_double_val(const char* name) const {
  return double_of(find_variable(name), name);
}

double VARSET::get_double_interned(const char* name) const {
  return double_of(find_interned(name), name);
}

// A missing variable and a kind clash both give 0.0, and only the clash is logged.
double VARSET::double_of(const VARIABLE* var, const char* name) {
  if (!var) return 0.0;
  const VALUE* v = var->get_value();
  if (v && v->to_double()) return v->to_double()->get_val();
  log_bug("%s cannot return double as its value.", name);
  return 0.0;
}

int VARSET::get_int_val(const char* name) const {
  // Truncates the stored double, for example -2.7 gives -2.
  return trunc_int(get_double_val(name));
}

bool VARSET::get_bool_val(const char* name) const {
  VARIABLE* var = find_variable(name);
  if (!var) return false;
  const VALUE* v = var->get_value();
  if (v && v->to_bool()) return v->to_bool()->get_val();
  log_bug("%s cannot return bool as its value.", name);
  return false;
}

// Appends to out without emptying it first.
void VARSET::fetch_all(std::vector<VARIABLE*>* out) const {
  if (!out) return;
  for (const ENTRY& entry : entries) out->push_back(entry.var);
}

void VARSET::clear() {
  // An empty set returns with no announce, so its generation does not move.
  if (entries.empty()) return;
  for (size_t i = entries.size(); i-- > 0;) {
    ++var_name_writes(entries[i].name);  // each name's value is gone
    delete entries[i].var;
  }
  entries.clear();
  // last_place is left as it is; its guesses are checked against entries.size() and the names
  // before use.
  name_bits = 0;
  static const char* const NAME = intern_var_name("name");
  // Announces "name" once, whether or not the set held one, so an index of names hears of every
  // clear that removed variables.
  announce(NAME);
}
