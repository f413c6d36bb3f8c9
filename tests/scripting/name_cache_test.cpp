// Names found by the identity of the scripts' strings must answer exactly what a lookup
// by text answers, however the objects and frames change between two calls.
#include "scripting/name_cache.h"

#include "objects/object_table.h"
#include "objects/sprite.h"
#include "scripting/script_fixture.h"

namespace {

class NameCacheTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    load_main("HERO_NAME = 'hero'\nVILLAIN_NAME = 'villain'\nWALK = 'walk'\n");
  }
  O_SPRITE* sprite(const char* name) {
    OBJECT* obj = game->objects().create_object(T_SPRITE);
    obj->set("name", name);
    game->objects().init_object(obj);
    return obj->to_sprite();
  }
  // The same Lua string each time: the global's value.
  OBJECT* named(const char* global) {
    lua_State* L = main_lua();
    lua_getglobal(L, global);
    OBJECT* found = named_object(L, game->objects(), T_SPRITE, lua_gettop(L));
    lua_pop(L, 1);
    return found;
  }
  size_t frames(O_SPRITE* of, const char* global) {
    lua_State* L = main_lua();
    lua_getglobal(L, global);
    const O_SPRITE::FRAMES* found = named_group(L, *of, lua_gettop(L));
    lua_pop(L, 1);
    return found ? found->size() : 0;
  }
};

TEST_F(NameCacheTest, AnswersFollowRenamesNewObjectsAndDestruction) {
  O_SPRITE* a = sprite("hero");
  EXPECT_EQ(named("HERO_NAME"), a);
  EXPECT_EQ(named("HERO_NAME"), a);  // from the cache
  EXPECT_EQ(named("VILLAIN_NAME"), nullptr);

  a->set("name", "villain");
  EXPECT_EQ(named("HERO_NAME"), nullptr);
  EXPECT_EQ(named("VILLAIN_NAME"), a);

  O_SPRITE* b = sprite("HERO");  // names compare without case
  EXPECT_EQ(named("HERO_NAME"), b);
  game->objects().destroy_object(b);
  EXPECT_EQ(named("HERO_NAME"), nullptr);
  game->objects().tidy();
  EXPECT_EQ(named("HERO_NAME"), nullptr);

  O_SPRITE* c = sprite("hero");  // may reuse b's memory
  EXPECT_EQ(named("HERO_NAME"), c);
}

TEST_F(NameCacheTest, NumbersAndStringsMadeOnTheFlyAreFoundByTheirText) {
  O_SPRITE* twelve = sprite("12");
  lua_State* L = main_lua();
  for (int i = 0; i < 3; ++i) {
    lua_pushinteger(L, 12);
    EXPECT_EQ(named_object(L, game->objects(), T_SPRITE, lua_gettop(L)), twelve);
    lua_pop(L, 1);
    lua_pushfstring(L, "%d", 12);  // a new string each time
    EXPECT_EQ(named_object(L, game->objects(), T_SPRITE, lua_gettop(L)), twelve);
    lua_pop(L, 1);
  }
  lua_pushboolean(L, 1);
  EXPECT_EQ(named_object(L, game->objects(), T_SPRITE, lua_gettop(L)), nullptr);
  lua_pop(L, 1);
}

TEST_F(NameCacheTest, GroupsFollowTheSpritesFrames) {
  O_SPRITE* s = sprite("s");
  O_SPRITE* t = sprite("t");
  EXPECT_EQ(frames(s, "WALK"), 0u);
  s->add_image(1, 0, 0, 8, 8, "Walk", false);
  s->add_image(1, 8, 0, 8, 8, "walk", false);
  t->add_image(1, 0, 0, 8, 8, "walk", false);
  EXPECT_EQ(frames(s, "WALK"), 2u);
  EXPECT_EQ(frames(t, "WALK"), 1u);  // the same string, another sprite
  s->add_image(1, 16, 0, 8, 8, "walk", false);
  EXPECT_EQ(frames(s, "WALK"), 3u);
}

}  // namespace
