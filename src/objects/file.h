// A file held in memory: its bytes followed by one zero byte. Scripts are read from it.
#pragma once

#include <cstdint>
#include <string>

#include "objects/object.h"
#include "objects/owners.h"

class O_FILE : public OBJECT {
 public:
  O_FILE() : OBJECT(T_FILE) {}
  O_FILE* to_file() override { return this; }

  // Takes ownership of bytes allocated with al_malloc.
  void set_contents(unsigned char* bytes, int64_t size, const char* type);
  unsigned char* get_file() const { return file.get(); }
  int64_t get_file_size() const { return file_size; }
  const char* get_file_type() const { return file_type.c_str(); }

 private:
  void release() override;

  AL_BYTES file;
  int64_t file_size = 0;  // bytes and the terminating zero
  std::string file_type;  // extension with its dot
};
