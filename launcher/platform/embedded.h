// Files carried inside the launcher's program file (pictures and font), found by name.
#pragma once

#include <cstddef>
#include <string>

struct EmbeddedFile {
  const char* name;           // e.g. "gfx/Cursor.png"
  const unsigned char* data;  // the file's bytes
  size_t size;
};

extern const EmbeddedFile kEmbeddedFiles[];  // generated at build time
extern const int kEmbeddedFileCount;

// The embedded file of that exact name, or none.
const EmbeddedFile* findEmbedded(const std::string& name);
