// Named variables and the ordered variable set every object carries. Names match
// exactly (case matters); a variable keeps the kind and the place it was first given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/utils.h"
#include "values/value.h"

extern int debug_count_variable;  // live VARIABLE instances
extern int debug_count_varset;    // live VARSET instances

// One cache line: its name, its value and the value's kind are read in one go.
class alignas(64) VARIABLE {
 public:
  // A variable of the interned name holding a value of the kind of `val`.
  VARIABLE(const char* interned, double val);
  VARIABLE(const char* interned, bool val);
  VARIABLE(const char* interned, const char* val);
  ~VARIABLE();
  VARIABLE(const VARIABLE&) = delete;
  VARIABLE& operator=(const VARIABLE&) = delete;

  VALUE* get_value() const { return value; }
  const char* get_name() const { return name; }  // interned (var_name.h)

 private:
  // The value lives inside the variable: one block, one cache line's reach, instead of
  // a second block found through a pointer.
  union STORAGE {
    STORAGE() {}
    ~STORAGE() {}
    VAL_DOUBLE as_double;
    VAL_BOOL as_bool;
    VAL_STR as_str;
  };
  VALUE* value = nullptr;  // the one living in storage
  const char* name;        // canonical copy, not owned
  STORAGE storage;
};

class VARSET {
 public:
  VARSET();
  ~VARSET();
  VARSET(const VARSET&) = delete;
  VARSET& operator=(const VARSET&) = delete;

  VARIABLE* find_variable(const char* name) const;
  // The same for a name from intern_var_name, by comparing pointers: the scripts' way.
  VARIABLE* find_interned(const char* name) const {
    unsigned slot = name_slot(name);
    if (!(name_bits & uint64_t{1} << slot)) return nullptr;  // surely absent
    // Objects made alike hold their variables in the same order: where the name was last
    // found is where it most likely is in this set too.
    size_t guess = last_place[slot];
    if (guess < entries.size() && entries[guess].name == name) return entries[guess].var;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].name != name) continue;
      last_place[slot] = static_cast<uint8_t>(i < 256 ? i : 255);
      return entries[i].var;
    }
    return nullptr;
  }
  bool has_var(const char* name) const { return find_variable(name) != nullptr; }
  double get_double_interned(const char* name) const;  // get_double_val by interned name
  bool is_str(const char* name) const;
  bool is_int(const char* name) const;
  bool is_bool(const char* name) const;
  bool is_double(const char* name) const;

  void set_val(const char* name, const char* val);
  void set_val(const char* name, int val);  // stored as a double
  void set_val(const char* name, bool val);
  void set_val(const char* name, double val);
  // The same for a name from intern_var_name.
  void set_interned(const char* name, const char* val);
  void set_interned(const char* name, bool val);
  void set_interned(const char* name, double val);

  // A variable the set does not have yet, added without looking for it first: filling an
  // empty set from a list of distinct names takes linear time.
  void add_new(const char* name, const char* val) { set_found(nullptr, name, val); }
  void add_new(const char* name, bool val) { set_found(nullptr, name, val); }
  void add_new(const char* name, double val) { set_found(nullptr, name, val); }

  const char* get_str_val(const char* name) const;  // "" when missing, null on a kind clash
  double get_double_val(const char* name) const;
  int get_int_val(const char* name) const;  // truncates toward zero
  bool get_bool_val(const char* name) const;

  // Reading ahead in two steps, the second needing the memory the first asked for: the
  // entries, then the variables with their values (the first few).
  void prefetch_entries() const {
    size_t n = entries.size() < PREFETCHED ? entries.size() : PREFETCHED;
    if (n == 0) return;
    read_soon(entries.data());  // the array may begin in one line and end in the next
    read_soon(reinterpret_cast<const char*>(entries.data() + n) - 1);
  }
  void prefetch_variables() const {
    for (size_t i = 0; i < entries.size() && i < PREFETCHED; ++i) read_soon(entries[i].var);
  }

  void fetch_all(std::vector<VARIABLE*>* out) const;  // set order; the set keeps ownership
  size_t size() const { return entries.size(); }
  void clear();

  // Counts the sets and clears: readers that keep values they derived from the set (the
  // renderer's drawing settings) know when to read them again.
  unsigned long long get_generation() const { return generation; }

 private:
  template <typename T>
  VARIABLE* append(const char* name, T val);  // answers the new variable
  void announce(const char* interned);        // after every change
  static double double_of(const VARIABLE* var, const char* name);
  void set_found(VARIABLE* var, const char* name, const char* val);
  void set_found(VARIABLE* var, const char* name, bool val);
  void set_found(VARIABLE* var, const char* name, double val);

  // The variables (owned) in order of first setting, each beside its interned name, so a
  // search reads one array instead of every variable; and a bit per name (by its
  // address) for names surely not in the set.
  struct ENTRY {
    const char* name;
    VARIABLE* var;
  };
  std::vector<ENTRY> entries;
  uint64_t name_bits = 0;
  unsigned long long generation = 0;
  static constexpr size_t PREFETCHED = 8;
  static unsigned name_slot(const char* interned) {  // 0 .. 63, by the name's address
    return static_cast<unsigned>((reinterpret_cast<uintptr_t>(interned) * 0x9E3779B97F4A7C15u) >>
                                 58);
  }
  static uint64_t name_bit(const char* interned) { return uint64_t{1} << name_slot(interned); }
  // By name slot: the place in its set where a name was last found (a guess, per thread).
  static thread_local uint8_t last_place[64];

 public:
  // Whoever keeps an index of names hears of every set of "name" and every clear, with
  // the set's owner (none: not watched). Last: a search reads the set's first fields.
  static void (*name_changed)(void* owner);
  void* owner = nullptr;
};
