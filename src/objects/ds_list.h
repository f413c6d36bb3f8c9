// Script-visible lists of typed values (booleans, numbers, texts), addressed from 0.
#pragma once

#include <memory>
#include <vector>

#include "objects/object.h"

// Every position check goes through valid. A position is good only when it is below size, which is
// refreshed after each change to values.
class O_DS_LIST : public OBJECT {
 public:
  O_DS_LIST() : OBJECT(T_DS_LIST) {}
  O_DS_LIST* to_ds_list() override { return this; }

  void add_value(bool v);
  void add_value(double v);
  void add_value(const char* v);
  void insert_value(int pos, bool v);
  void insert_value(int pos, double v);
  void insert_value(int pos, const char* v);
  void replace_value(int pos, bool v);
  void replace_value(int pos, double v);
  void replace_value(int pos, const char* v);
  void delete_value(int pos);
  void clear_values();
  int get_size() const { return size; }
  bool is_empty() const { return size == 0; }
  bool is_int_value(int pos) const;
  bool is_double_value(int pos) const;
  bool is_bool_value(int pos) const;
  bool is_str_value(int pos) const;
  int find_int_value(int pos) const;  // bad position or kind: message, error code 3
  double find_double_value(int pos) const;
  bool find_bool_value(int pos) const;
  const char* find_str_value(int pos) const;
  int find_index(const char* v) const;  // -1 when absent
  int find_index(double v) const;
  int find_index(bool v) const;
  // The pointer stays valid until that element is deleted, replaced by one of another kind, or the
  // list is cleared.
  VALUE* value_at(int pos) const;  // null outside the list

 private:
  void release() override;
  // The bound is strict: a position equal to size is rejected, so insert_value cannot add at the
  // end.
  bool valid(int pos) const { return pos >= 0 && pos < size; }
  void append(std::unique_ptr<VALUE> value);
  void put(int pos, std::unique_ptr<VALUE> value);
  template <class T>
  void replace(int pos, T v);
  template <class KIND, class T>
  T read(int pos, const char* kind, const char* kind_name, T fallback) const;
  template <class KIND, class T>
  int first_index(T v) const;

  // The order in the vector is the list order. Each unique_ptr frees its element when it is
  // erased, overwritten by replace or popped by clear_values.
  std::vector<std::unique_ptr<VALUE>> values;
  int size = 0;
};
