// The engine's part of a saved game as a JSON document: the global object's variables
// (running settings excepted), the live plain instances and nodes with their variables,
// exits, contents and listener registrations, every list's elements, the id counter, and
// the resources (prototypes, events, pictures, sounds, files, sprites) by name with the
// ids they had, which a later session's own take again when the save is loaded.
// Capturing reads the table; checking tells whether a document fits the running game;
// restoring replaces the running state by the document's and cannot fail once checked.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

class WORLD;
class VALUE;

constexpr const char* SAVE_FORMAT = "game-save";  // the document's "format"
constexpr int SAVE_VERSION = 2;                   // the newest "version" this engine reads

// Values inside a save: a boolean, a number or a UTF-8 text as themselves; what JSON
// cannot hold as itself as a one-key object: {"num": "inf" | "-inf" | "nan"} and
// {"bytes": "<hex>"} for a text that is not UTF-8.
nlohmann::json encode_number(double v);
nlohmann::json encode_text(const char* s, size_t n);
nlohmann::json encode_value(const VALUE* v);  // null for a value of no kind
bool is_encoded_scalar(const nlohmann::json& j);
double decode_number(const nlohmann::json& j);
std::string decode_text(const nlohmann::json& j);

// A new document with the format and version, then the engine's sections.
void capture_game_state(WORLD* world, nlohmann::json* doc);
// The format and version, then every engine section against the running game.
bool check_game_state(WORLD* world, const nlohmann::json& doc, std::string* why);
// Discards the live plain instances (the global object excepted), nodes and lists
// without "DESTROY", tidies the table, remakes the saved ones with their ids, their
// listeners and the global variables, and moves the id counter above every saved id.
void restore_game_state(WORLD* world, const nlohmann::json& doc);
