// Interned variable names: every name has one canonical copy for the whole run, so a
// variable set can find a variable by comparing pointers instead of text.
#pragma once

#include <cstdint>

// The canonical copy of `name` (never null, never freed); equal texts give one pointer.
const char* intern_var_name(const char* name);

// How many times a variable of this name has been set, made or cleared in any set. A
// reader that derives something from every object's value of one name (the draw order
// from "depth") reads them all again only when this moved. The count sits just before
// the canonical copy's text.
inline uint64_t& var_name_writes(const char* interned) {
  return *reinterpret_cast<uint64_t*>(const_cast<char*>(interned) - sizeof(uint64_t));
}
