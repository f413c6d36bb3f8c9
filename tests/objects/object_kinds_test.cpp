// The table of object kinds: every type makes an object of itself, and unknown types
// make nothing.
#include "objects/object_kinds.h"

#include "objects/ds_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Every type from 0 to OBJECT_TYPE_COUNT − 1 has a kind whose type matches and a non-empty word,
// and constructs an object that stays broken until create runs.
TEST(ObjectKindsTest, EachKindMakesABrokenObjectOfItsType) {
  for (int type = 0; type < OBJECT_TYPE_COUNT; ++type) {
    std::unique_ptr<OBJECT> obj(construct_object(type));
    ASSERT_NE(obj, nullptr) << type;
    EXPECT_EQ(obj->get_type(), type);
    EXPECT_TRUE(obj->is_broken());
    EXPECT_EQ(object_kind(type)->type, type);
    EXPECT_NE(std::string(object_word(type)), "");
  }
}

// Below and above the range there is no kind and no object, and the word falls back to "object".
TEST(ObjectKindsTest, UnknownTypesMakeNothing) {
  for (int type : {-1, OBJECT_TYPE_COUNT, 1000}) {
    EXPECT_EQ(construct_object(type), nullptr);
    EXPECT_EQ(object_kind(type), nullptr);
    EXPECT_STREQ(object_word(type), "object");
  }
}

// destroy empties the list's values and the variables but keeps the type, so the same object can
// be created again as its own kind; a second destroy returns false.
TEST(ObjectKindsTest, AReusedObjectStartsEmptyAndKeepsItsType) {
  std::unique_ptr<OBJECT> list(construct_object(T_DS_LIST));
  ASSERT_TRUE(list->create());
  list->to_ds_list()->add_value(1.0);
  list->set("name", "bag");
  EXPECT_TRUE(list->destroy());
  EXPECT_FALSE(list->destroy());  // already broken
  EXPECT_EQ(list->to_ds_list()->get_size(), 0);
  EXPECT_EQ(list->get_varset()->size(), 0u);
  EXPECT_EQ(list->get_type(), T_DS_LIST);
}
