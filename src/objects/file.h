// A file held in memory: its bytes followed by one zero byte. Scripts are read from it.
#pragma once

#include <cstdint>
#include <string>

#include "objects/object.h"

class O_FILE : public OBJECT {
 public:
  O_FILE();
  ~O_FILE() override;

  O_FILE* to_file() override { return this; }
  bool destroy() override;
  void clear() override;

  // Takes ownership of bytes allocated with al_malloc.
  void set_contents(unsigned char* bytes, int64_t size, const char* type);
  unsigned char* get_file() const { return file; }
  int64_t get_file_size() const { return file_size; }
  const char* get_file_type() const { return file_type.c_str(); }

 private:
  unsigned char* file = nullptr;  // owned, al_malloc
  int64_t file_size = 0;          // bytes and the terminating zero
  std::string file_type;          // extension with its dot
};
