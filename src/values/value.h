// Typed values: the four kinds a variable or a list element can hold. A value never
// changes its kind; setting it to another kind is refused.
#pragma once

#include <string>

class VAL_INT;
class VAL_STR;
class VAL_BOOL;
class VAL_DOUBLE;

extern int debug_count_value;  // live VALUE instances of every kind

// A kind is told apart by the to_ casts: each subclass overrides only its own pair to return
// itself, so callers test a kind by checking for null, as VARSET::is_str does.
class VALUE {
 public:
  VALUE();
  VALUE(const VALUE&) = delete;
  VALUE& operator=(const VALUE&) = delete;

  virtual VAL_INT* to_int() { return nullptr; }
  virtual VAL_STR* to_str() { return nullptr; }
  virtual VAL_BOOL* to_bool() { return nullptr; }
  virtual VAL_DOUBLE* to_double() { return nullptr; }
  virtual const VAL_INT* to_int() const { return nullptr; }
  virtual const VAL_STR* to_str() const { return nullptr; }
  virtual const VAL_BOOL* to_bool() const { return nullptr; }
  virtual const VAL_DOUBLE* to_double() const { return nullptr; }
  // The base refuses every kind, and each subclass overrides only its own, so calling set_val(int)
  // through a VALUE* that holds a VAL_DOUBLE lands here and answers false.
  virtual bool set_val(int) { return false; }
  virtual bool set_val(const char*) { return false; }
  virtual bool set_val(bool) { return false; }
  virtual bool set_val(double) { return false; }
  // Virtual because VARIABLE ends a value through VALUE*, and VAL_STR's string must still be
  // destroyed.
  virtual ~VALUE();
};

class VAL_INT : public VALUE {
 public:
  VAL_INT* to_int() override { return this; }
  const VAL_INT* to_int() const override { return this; }
  using VALUE::set_val;
  bool set_val(int v) override;
  int get_val() const { return val; }

 private:
  int val = 0;
};

class VAL_STR : public VALUE {
 public:
  VAL_STR* to_str() override { return this; }
  const VAL_STR* to_str() const override { return this; }
  using VALUE::set_val;
  bool set_val(const char* v) override;  // copies up to the terminating zero; null stores ""
  // Points into the stored string, so it stays valid only until the next set_val or the value's
  // end.
  const char* get_val() const { return val.c_str(); }

 private:
  std::string val;
};

class VAL_BOOL : public VALUE {
 public:
  VAL_BOOL* to_bool() override { return this; }
  const VAL_BOOL* to_bool() const override { return this; }
  using VALUE::set_val;
  bool set_val(bool v) override;
  bool get_val() const { return val; }

 private:
  bool val = false;
};

class VAL_DOUBLE : public VALUE {
 public:
  VAL_DOUBLE* to_double() override { return this; }
  const VAL_DOUBLE* to_double() const override { return this; }
  using VALUE::set_val;
  bool set_val(double v) override;
  double get_val() const { return val; }

 private:
  double val = 0.0;
};
