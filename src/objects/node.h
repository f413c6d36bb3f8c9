// Nodes of a room graph: a spot in a room with exits to other nodes and the objects
// standing on it. Every step a node fades, starts scripted walks, projects itself
// through the camera and competes for the mouse selection.
#pragma once

#include <vector>

#include "objects/object.h"

class O_NODE : public OBJECT {
 public:
  O_NODE() : OBJECT(T_NODE) {}
  O_NODE* to_node() override { return this; }
  void update() override;

  void connect(int id);                              // once only
  void disconnect(int id);                           // leaves a 0 until tidy
  void insert(int id);                               // once only
  void remove(int id);                               // leaves a 0 until tidy
  void fetch_exits(std::vector<int>* out) const;     // live ids only
  void fetch_contents(std::vector<int>* out) const;  // live ids only
  void tidy() override;
  void renumber(const ID_MOVES& moved) override;
  const std::vector<int>& get_exits() const { return exits; }
  const std::vector<int>& get_contents() const { return contents; }

 private:
  void release() override;
  void fade(OBJECT* global);
  void drop_departed();
  void start_walks(OBJECT* global, const char* target_name, int room);
  void project(OBJECT* global, double* x, double* y);
  void compete_for_selection(OBJECT* global, double distance);

  std::vector<int> exits;
  std::vector<int> contents;
};
