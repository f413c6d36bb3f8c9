#include "objects/object.h"

#include <climits>

#include "base/log.h"
#include "base/utils.h"

int debug_count_object = 0;
int OBJECT::next_id = 1;

OBJECT::OBJECT(int type) : type(type) {
  ++debug_count_object;
  variables.owner = this;
}

OBJECT::~OBJECT() {
  variables.owner = nullptr;  // nobody indexes an object being deleted
  --debug_count_object;
}

bool OBJECT::create() {
  if (!broken) return false;
  // Ids stay unique and positive: once the counter has run through the whole int range
  // (it then reads -1) no further object can be made live.
  if (next_id <= 0) {
    log_bug("Maximum id limit exceeded.");
    return false;
  }
  id = next_id;
  next_id = next_id == INT_MAX ? -1 : next_id + 1;
  broken = false;
  return true;
}

bool OBJECT::destroy() {
  if (broken) return false;
  clear();
  return true;
}

void OBJECT::clear() {
  broken = true;
  id = 0;
  variables.clear();
  release();
}

void OBJECT::set(const char* name, int val) {
  variables.set_val(name, static_cast<double>(val));
}
void OBJECT::set(const char* name, const char* val) {
  variables.set_val(name, val);
}
void OBJECT::set(const char* name, bool val) {
  variables.set_val(name, val);
}
void OBJECT::set(const char* name, double val) {
  variables.set_val(name, val);
}
const char* OBJECT::get_str(const char* name) const {
  return variables.get_str_val(name);
}
bool OBJECT::get_bool(const char* name) const {
  return variables.get_bool_val(name);
}
double OBJECT::get_double(const char* name) const {
  return variables.get_double_val(name);
}
int OBJECT::get_int(const char* name) const {
  return round_int(variables.get_double_val(name));
}
