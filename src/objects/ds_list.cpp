/*
 * Keeps a list's elements as owned VALUE pointers in a vector, and resets size to the vector's
 * length after every change. Adding makes a new element of the matching kind. Insert, replace and
 * delete do nothing for a position outside 0 to size-1, so an insert at size does not append.
 * Reads check the position and then the kind, report fatal code 3 on either failure and hand back
 * a fallback. Searches return the first element whose kind and value both match.
 */
#include "objects/ds_list.h"

#include <cstring>
#include <memory>

#include "base/log.h"

// Lists make their own elements: booleans, doubles and copied texts, never integers.
template <class KIND, class T>
static std::unique_ptr<VALUE> made(T v) {
  // The element is made empty and then given its value through set_val.
  auto value = std::make_unique<KIND>();
  value->set_val(v);
  return value;
}
static std::unique_ptr<VALUE> make_value(bool v) {
  return made<VAL_BOOL>(v);
}
static std::unique_ptr<VALUE> make_value(double v) {
  return made<VAL_DOUBLE>(v);
}
static std::unique_ptr<VALUE> make_value(const char* v) {
  return made<VAL_STR>(v);
}

// Maps each element kind to the VALUE cast that yields it, or null for another kind. Only these
// four kinds are defined, so read and first_index can only be used with them.
template <class KIND>
static const KIND* as_kind(const VALUE* v);
template <>
const VAL_INT* as_kind<VAL_INT>(const VALUE* v) {
  return v->to_int();
}
template <>
const VAL_DOUBLE* as_kind<VAL_DOUBLE>(const VALUE* v) {
  return v->to_double();
}
template <>
const VAL_BOOL* as_kind<VAL_BOOL>(const VALUE* v) {
  return v->to_bool();
}
template <>
const VAL_STR* as_kind<VAL_STR>(const VALUE* v) {
  return v->to_str();
}

// The comparison is exact: a search for 0.3 does not find an element holding 0.1 + 0.2.
static bool same(double a, double b) {
  return a == b;
}  // NaN matches nothing
static bool same(bool a, bool b) {
  return a == b;
}
// Both texts must be non-null; find_index turns a null search text into "" before it gets here.
static bool same(const char* a, const char* b) {
  return std::strcmp(a, b) == 0;
}

void O_DS_LIST::release() {
  clear_values();
}

VALUE* O_DS_LIST::value_at(int pos) const {
  // The pointer stays owned by the list.
  return valid(pos) ? values[pos].get() : nullptr;
}

void O_DS_LIST::add_value(bool v) {
  append(make_value(v));
}
void O_DS_LIST::add_value(double v) {
  append(make_value(v));
}
void O_DS_LIST::add_value(const char* v) {
  append(make_value(v));
}

void O_DS_LIST::append(std::unique_ptr<VALUE> value) {
  values.push_back(std::move(value));
  // Every change to values resets size right after it, because valid and first_index rely on size.
  size = static_cast<int>(values.size());
}

void O_DS_LIST::insert_value(int pos, bool v) {
  // Inserting at pos moves the element there and every later one up by one: [a, b] with x inserted
  // at 1 becomes [a, x, b].
  if (valid(pos)) put(pos, make_value(v));
}
void O_DS_LIST::insert_value(int pos, double v) {
  if (valid(pos)) put(pos, make_value(v));
}
void O_DS_LIST::insert_value(int pos, const char* v) {
  if (valid(pos)) put(pos, make_value(v));
}

void O_DS_LIST::put(int pos, std::unique_ptr<VALUE> value) {
  values.insert(values.begin() + pos, std::move(value));
  size = static_cast<int>(values.size());
}

// An element of the same kind takes the value in place (set_val succeeds only then);
// one of another kind gives way to a new element.
template <class T>
void O_DS_LIST::replace(int pos, T v) {
  if (!valid(pos) || values[pos]->set_val(v)) return;
  // Replacing a double with true frees the VAL_DOUBLE element and stores a new VAL_BOOL.
  values[pos] = make_value(v);
}

void O_DS_LIST::replace_value(int pos, bool v) {
  replace(pos, v);
}
void O_DS_LIST::replace_value(int pos, double v) {
  replace(pos, v);
}
void O_DS_LIST::replace_value(int pos, const char* v) {
  replace(pos, v);
}

void O_DS_LIST::delete_value(int pos) {
  if (!valid(pos)) return;
  // Later elements move down one place: deleting 0 from [a, b] leaves [b].
  values.erase(values.begin() + pos);
  size = static_cast<int>(values.size());
}

void O_DS_LIST::clear_values() {
  while (!values.empty()) values.pop_back();  // newest first, as they were made
  size = 0;
}

bool O_DS_LIST::is_int_value(int pos) const {
  // Each kind test is false for a bad position instead of being fatal, so it can guard the
  // find_*_value reads.
  return valid(pos) && values[pos]->to_int();
}
bool O_DS_LIST::is_double_value(int pos) const {
  return valid(pos) && values[pos]->to_double();
}
bool O_DS_LIST::is_bool_value(int pos) const {
  return valid(pos) && values[pos]->to_bool();
}
bool O_DS_LIST::is_str_value(int pos) const {
  return valid(pos) && values[pos]->to_str();
}

// A bad position or kind is fatal to the game: flagged message and error code 3.
template <class KIND, class T>
T O_DS_LIST::read(int pos, const char* kind, const char* kind_name, T fallback) const {
  // The fallback is returned when report_fatal returns to the caller.
  if (!valid(pos)) {
    report_fatal(3, "Invalid position %d for find %s value. (%d)", pos, kind, size);
    return fallback;
  }
  const KIND* value = as_kind<KIND>(values[pos].get());
  if (!value) {
    report_fatal(3, "Value is not %s.", kind_name);
    return fallback;
  }
  return value->get_val();
}

int O_DS_LIST::find_int_value(int pos) const {
  return read<VAL_INT>(pos, "int", "integer", 0);
}

double O_DS_LIST::find_double_value(int pos) const {
  return read<VAL_DOUBLE>(pos, "double", "double", 0.0);
}

bool O_DS_LIST::find_bool_value(int pos) const {
  return read<VAL_BOOL>(pos, "bool", "bool", false);
}

const char* O_DS_LIST::find_str_value(int pos) const {
  // T is given explicitly so that nullptr converts to the const char* fallback rather than being
  // deduced as its own type.
  return read<VAL_STR, const char*>(pos, "str", "string", nullptr);
}

template <class KIND, class T>
int O_DS_LIST::first_index(T v) const {
  // Elements of another kind are skipped, so a text "1" never matches the double 1.0.
  for (int i = 0; i < size; ++i) {
    const KIND* value = as_kind<KIND>(values[i].get());
    if (value && same(value->get_val(), v)) return i;
  }
  return -1;
}

int O_DS_LIST::find_index(const char* v) const {
  // A null search text is searched as "", which matches an empty text element.
  return first_index<VAL_STR>(v ? v : "");
}
int O_DS_LIST::find_index(double v) const {
  return first_index<VAL_DOUBLE>(v);
}
int O_DS_LIST::find_index(bool v) const {
  return first_index<VAL_BOOL>(v);
}
