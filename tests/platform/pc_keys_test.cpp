#include "platform/pc_keys.h"

#include <gtest/gtest.h>

#include "platform/headless/key_script.h"

namespace rivuk {
namespace {

TEST(PcKeys, WordsGiveThePcKeystrokes) {
  struct Case {
    const char* word;
    KeyEvent event;
  };
  const Case cases[] = {
      {"7", {{'7', 8}}},
      {"A", {{'A', 30}}},
      {"space", {{' ', 57}}},
      {"enter", {{13, 28}}},
      {"backspace", {{8, 14}}},
      {"tab", {{9, 15}}},
      {"esc", {{27, 1}}},
      {"shift+tab", {{0, 15}}},
      {"f1", {{0, 59}}},
      {"f10", {{0, 68}}},
      {"f11", {{0, 133}}},
      {"f12", {{0, 134}}},
      {"shift+f1", {{0, 84}}},
      {"ctrl+f10", {{0, 103}, true}},
      {"alt+f12", {{0, 140}, false, true}},
      {"up", {{224, 72}}},
      {"pgdn", {{224, 81}}},
      {"del", {{224, 83}}},
      {"ctrl+left", {{224, 115}, true}},
      {"ctrl+pgup", {{224, 132}, true}},
      {"ctrl+home", {{224, 119}, true}},
      {"alt+a", {{0, 30}, false, true}},
      {"alt+1", {{0, 120}, false, true}},
      {"alt+0", {{0, 129}, false, true}},
      {"alt+=", {{0, 131}, false, true}},
      {"ctrl+c", {{3, 46}, true}},
      {"ctrl+z", {{26, 44}, true}},
      {"ctrl+2", {{0, 3}, true}},
      {"ctrl+prtsc", {{0, 114}, true}},
      {"ctrl+break", kCtrlBreak},
  };
  for (const Case& c : cases) {
    const auto event = parseKeyWord(c.word);
    ASSERT_TRUE(event) << c.word;
    EXPECT_EQ(*event, c.event) << c.word;
  }
  for (const char* bad : {"", "f13", "banana", "break", "prtsc"}) {
    EXPECT_FALSE(parseKeyWord(bad)) << bad;
  }
}

TEST(PcKeys, ScriptPlacesKeysOnConsecutivePolls) {
  std::string error;
  const auto script = parseKeyScript("space 7  enter wait:10 2", 5, &error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->keys.size(), 4u);
  EXPECT_EQ(script->keys[0].poll, 5u);
  EXPECT_EQ(script->keys[2].poll, 7u);
  EXPECT_EQ(script->keys[3].poll, 18u);
  EXPECT_EQ(std::get<KeyEvent>(script->keys[3].event).stroke.character, '2');
  EXPECT_EQ(script->endPoll, 19u);

  EXPECT_FALSE(parseKeyScript("space jump", 1, &error));
  EXPECT_EQ(error, "jump");
}

}  // namespace
}  // namespace rivuk
