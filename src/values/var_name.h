// Interned variable names: every name has one canonical copy for the whole run, so a
// variable set can find a variable by comparing pointers instead of text.
#pragma once

// The canonical copy of `name` (never null, never freed); equal texts give one pointer.
const char* intern_var_name(const char* name);
