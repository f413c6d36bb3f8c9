// Argument checks and conversions shared by every script function. A failed check
// raises one of the fixed messages as a Lua error without a position prefix; checks
// come before any object is touched, so nothing needs unwinding when they raise.
#pragma once

#include <lua5.2/lua.hpp>

#include <string>

#include "objects/object.h"

extern const char* const NOT_ENOUGH_ARGUMENTS;  // "not enough arguments"
extern const char* const INCORRECT_ARGUMENTS;   // "incorrect arguments"

[[noreturn]] void raise_error(lua_State* L, const char* message);
// "incorrect arguments", noting that argument `index` was not `expected` ("a table").
[[noreturn]] void raise_argument_error(lua_State* L, int index, const char* expected);
// The line that names what was wrong with the arguments of the last failed check,
// "set_color: argument 1 must be a number, got string \"red\"", if the error value
// `message` is that check's; taken once, "" otherwise.
std::string take_argument_detail(const char* message);
const char* running_function(lua_State* L);  // the engine function's script name

void require_args(lua_State* L, int count);               // fewer: "not enough arguments"
void require_args_incorrect(lua_State* L, int count);     // fewer: "incorrect arguments"
void require_number(lua_State* L, int index);             // lenient number test
void require_string(lua_State* L, int index);             // lenient string test
void require_numbers(lua_State* L, int first, int last);  // number test on each of first..last
// The number test on each of first..last fused with reading them: out[0] is argument first.
void arg_numbers(lua_State* L, int first, int last, double* out);

int arg_int(lua_State* L, int index);  // truncated toward zero, saturating
float arg_float(lua_State* L, int index);
double arg_double(lua_State* L, int index);
const char* arg_str(lua_State* L, int index);
// The argument as an interned variable name (values/var_name.h); none when it is neither
// a string nor a number, so this also serves as the lenient string test.
const char* arg_var_name(lua_State* L, int index);
void forget_var_name_cache();  // when a state closes: its strings are gone

OBJECT* global_object(lua_State* L);  // the world's global object, or none
void push_id(lua_State* L, int id);
