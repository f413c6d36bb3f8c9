// Looks up the files the build step embedded into the program.
#include "platform/embedded.h"

const EmbeddedFile* findEmbedded(const std::string& name) {
  for (int i = 0; i < kEmbeddedFileCount; ++i) {
    if (name == kEmbeddedFiles[i].name) return &kEmbeddedFiles[i];
  }
  return nullptr;
}
