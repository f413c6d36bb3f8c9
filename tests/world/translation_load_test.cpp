// The game's translations read from the data: a folder and the archive, and the files
// that are refused without ending the game.
#include "base/log.h"
#include "support/resource_fixture.h"

namespace {

const char* const PO = "msgid \"Begin\"\nmsgstr \"Alusta\"\n";

std::string translated(THE_GAME* game, const char* msgid) {
  const std::string* s = game->world().translations().find(msgid, nullptr);
  return s ? *s : "<none>";
}

class TranslationLoadTest : public ResourceTest {};

TEST_F(TranslationLoadTest, FromTheDataFolderAndTheArchive) {
  write_file("data/lang/et.po", PO);
  mount_folder();
  EXPECT_TRUE(game->world().load_translations("lang/et.po"));
  EXPECT_EQ(translated(game, "Begin"), "Alusta");
  EXPECT_TRUE(log->has_line("Translations read: data/lang/et.po, 1 entries"));
}

TEST_F(TranslationLoadTest, ArchiveEntriesAreComplemented) {
  write_archive({{"data/lang/et.po", PO}});  // stored complemented
  mount_archive();
  EXPECT_TRUE(game->world().load_translations("lang/et.po"));
  EXPECT_EQ(translated(game, "Begin"), "Alusta");
}

TEST_F(TranslationLoadTest, RefusedOrMissingFilesLeaveTheGameUntranslatedAndRunning) {
  write_file("data/lang/et.po", PO);
  write_file("data/lang/bad.po", "msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n");
  write_file("data/lang/empty.po", "");
  mount_folder();
  ASSERT_TRUE(game->world().load_translations("lang/et.po"));
  EXPECT_FALSE(game->world().load_translations("lang/bad.po"));
  EXPECT_TRUE(
      log->has_line("### BUG ### Translations refused: data/lang/bad.po:3: a second "
                    "msgstr; the game goes on untranslated"));
  EXPECT_EQ(translated(game, "Begin"), "<none>");

  ASSERT_TRUE(game->world().load_translations("lang/et.po"));
  EXPECT_FALSE(game->world().load_translations("lang/none.po"));
  EXPECT_TRUE(log->has_line(
      "### BUG ### File not found: data/lang/none.po; the game goes on untranslated"));
  EXPECT_EQ(translated(game, "Begin"), "<none>");

  EXPECT_TRUE(game->world().load_translations("lang/empty.po"));
  EXPECT_EQ(fatal_code(), 0);
}

}  // namespace
