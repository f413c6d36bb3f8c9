/*
 * Counts live values of every kind in debug_count_value, and each kind's set_val stores its
 * argument and answers true.
 */
#include "values/value.h"

int debug_count_value = 0;

VALUE::VALUE() {
  ++debug_count_value;
}
VALUE::~VALUE() {
  --debug_count_value;
}

bool VAL_INT::set_val(int v) {
  val = v;
  return true;
}

bool VAL_STR::set_val(const char* v) {
  val = v ? v : "";
  return true;
}

bool VAL_BOOL::set_val(bool v) {
  val = v;
  return true;
}

bool VAL_DOUBLE::set_val(double v) {
  val = v;
  return true;
}
