// A save made in one session loads in a later one whose start loaded other things first:
// every saved id names what it named when the save was made.
#include <allegro5/allegro.h>

#include <string>

#include "objects/event.h"
#include "objects/image.h"
#include "objects/sprite.h"
#include "scripting/lua_state.h"
#include "scripting/scribe.h"
#include "support/resource_fixture.h"
#include "support/script_file.h"
#include "world/save_state.h"

namespace {

const char* const SCRIPT = R"(
thing = { metadata = function(id) end, poke = function(id) poked = id end })";

struct COLOUR {
  const char* name;
  unsigned char r, g, b;
} const PICTURES[] = {{"a", 255, 0, 0}, {"b", 0, 255, 0}, {"c", 0, 0, 255}, {"d", 255, 255, 255}};

class SaveSessionsTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    for (const COLOUR& c : PICTURES) {
      write_file(std::string("data/gfx/") + c.name + ".png", png_bytes(4, 4, c.r, c.g, c.b));
    }
    mount_folder();
    start_session();
  }

  // What a new run of the program starts with: the id counter at 1, its scripts loaded.
  void new_session() {
    game->close_scripts();
    game->objects().delete_all_objects();
    delete game;
    OBJECT::next_id = 1;
    game = THE_GAME::inst();
    game->open_scripts("");
    game->world().set_global();
    global = game->world().get_global_obj();
    start_session();
  }
  void start_session() {
    ASSERT_NE(add_script_file(game, "data/script/Main.lua", SCRIPT, "Main.lua"), nullptr);
    game->scribe()->load_main();
    OBJECT* proto = game->objects().create_object(T_PROTOTYPE);
    proto->set("name", "Thing");
    proto->set("namespace", "thing");
    game->objects().init_object(proto);
  }
  int load(const char* name) {
    O_IMAGE* image = game->world().load_gfx((std::string(name) + ".png").c_str(), name);
    return image ? image->get_id() : 0;
  }
  // The colour the picture with this id decodes to, as "r,g,b"; "" for no picture.
  std::string colour_of(int id) {
    OBJECT* obj = game->objects().find_object(id, T_IMAGE);
    ALLEGRO_BITMAP* bmp = obj ? obj->to_image()->get_bmp() : nullptr;
    if (!bmp) return "";
    unsigned char r, g, b;
    al_unmap_rgb(al_get_pixel(bmp, 1, 1), &r, &g, &b);
    return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
  }
  double lua_number(const char* name) {
    lua_State* L = game->scribe()->find_lua_state("Main")->get_lua();
    lua_getglobal(L, name);
    double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
  }
};

TEST_F(SaveSessionsTest, EverySavedIdNamesWhatItNamedWhenSaved) {
  int a = load("a"), b = load("b");
  OBJECT* proto = game->objects().find_object_varval(T_PROTOTYPE, "name", "Thing");
  OBJECT* hero = game->objects().create_object(T_OBJECT);
  hero->set("object_index", proto->get_id());
  hero->set("pic_a", a);
  hero->set("pic_b", b);
  game->objects().init_object(hero);
  int hero_id = hero->get_id();
  game->world().register_event(hero_id, "CLICK", "poke");
  std::string red = colour_of(a), green = colour_of(b);
  nlohmann::json doc;
  capture_game_state(&game->world(), &doc);
  doc = nlohmann::json::parse(doc.dump());  // as it comes back from the file

  new_session();
  // The title screen of the next day: other pictures first, B later, an event of its own.
  int c = load("c");
  load("d");
  int b_now = load("b");
  ASSERT_NE(b_now, b);
  game->world().register_sprite("walk", "g", "b", 0, 0, 2, 2, 1, false, 1.0);
  OBJECT* other = game->objects().create_object(T_OBJECT);
  game->objects().init_object(other);
  game->world().register_event(other->get_id(), "OTHER", "poke");

  std::string why;
  ASSERT_TRUE(check_game_state(&game->world(), doc, &why)) << why;
  restore_game_state(&game->world(), doc);

  hero = game->objects().find_object(hero_id, T_OBJECT);
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(colour_of(hero->get_int("pic_a")), red);    // read again from its file
  EXPECT_EQ(colour_of(hero->get_int("pic_b")), green);  // this session's B, moved
  EXPECT_EQ(colour_of(b), green);
  O_SPRITE* walk = game->objects().find_object_varval(T_SPRITE, "name", "walk")->to_sprite();
  int frame_image = 0;
  ASSERT_TRUE(walk->get_image("g", 0, &frame_image, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(frame_image, b);  // the sprite follows its picture
  OBJECT* blue = game->objects().find_object_varval(T_IMAGE, "name", "c");
  ASSERT_NE(blue, nullptr);  // kept, under a fresh id if the save needed its own
  EXPECT_EQ(colour_of(blue->get_id()), "0,0,255");
  EXPECT_TRUE(blue->get_id() == c || blue->get_id() >= doc["next_id"].get<int>());

  game->world().trigger("CLICK", nullptr);
  EXPECT_EQ(lua_number("poked"), hero_id);
  EXPECT_EQ(fatal_code(), 0);
}

TEST_F(SaveSessionsTest, WhatStandsOnASavedIdMovesAside) {
  OBJECT* hero = game->objects().create_object(T_OBJECT);
  game->objects().init_object(hero);
  int hero_id = hero->get_id();
  nlohmann::json doc;
  capture_game_state(&game->world(), &doc);

  new_session();
  OBJECT::next_id = hero_id;  // this session's picture takes the id the saved object had
  int d = load("d");
  ASSERT_EQ(d, hero_id);
  std::string why;
  ASSERT_TRUE(check_game_state(&game->world(), doc, &why)) << why;
  restore_game_state(&game->world(), doc);
  EXPECT_NE(game->objects().find_object(hero_id, T_OBJECT), nullptr);
  OBJECT* white = game->objects().find_object_varval(T_IMAGE, "name", "d");
  ASSERT_NE(white, nullptr);
  EXPECT_NE(white->get_id(), hero_id);
  EXPECT_EQ(colour_of(white->get_id()), "255,255,255");
}

}  // namespace
