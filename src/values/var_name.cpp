#include "values/var_name.h"

#include <cstring>
#include <new>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// The canonical copies, each a block holding its write count and then its text. They
// live as long as the process: a set may be cleared during exit, after statics are gone.
struct NAME_STORE {
  std::unordered_set<std::string_view> texts;  // viewing the copies themselves
  std::vector<char*> blocks;
};

NAME_STORE& store() {
  static NAME_STORE* names = new NAME_STORE;
  return *names;
}

const char* make_interned(NAME_STORE& names, std::string_view text) {
  char* block = new char[sizeof(uint64_t) + text.size() + 1];
  new (block) uint64_t(0);
  char* copy = block + sizeof(uint64_t);
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  names.blocks.push_back(block);
  names.texts.insert(std::string_view(copy, text.size()));
  return copy;
}

}  // namespace

const char* intern_var_name(const char* name) {
  NAME_STORE& names = store();
  std::string_view text(name ? name : "");
  auto it = names.texts.find(text);
  return it != names.texts.end() ? it->data() : make_interned(names, text);
}
