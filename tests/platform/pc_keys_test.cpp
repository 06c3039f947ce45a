/*
 * Checks the words of a key script at two levels: parseKeyWord() turns one word into a PC
 * keystroke, and parseKeyScript() places a line of words on numbered polls. A key takes one poll
 * and a wait takes as many as it names, up to what PollPacer can count. A word that cannot be used
 * fails the whole script and is named in the error text.
 */
#include "platform/pc_keys.h"

#include <gtest/gtest.h>

#include "platform/headless/key_script.h"
#include "platform/pacer.h"

namespace rivuk {
namespace {

TEST(PcKeys, WordsGiveThePcKeystrokes) {
  // An event is the character and scan code, then the ctrl flag, then the alt flag. Shift has no
  // flag and shows only in the keystroke. Ctrl with a letter gives its place in the alphabet, so
  // ctrl+c has character 3 and ctrl+z 26.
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
      // Shift types the key's shifted character, as a PC keyboard does.
      {"shift+1", {{'!', 2}}},
      {"shift+a", {{'A', 30}}},
      {"shift+/", {{'?', 53}}},
      {"shift+'", {{'"', 40}}},
      {"shift+\\", {{'|', 43}}},
      {"shift+!", {{'!', 2}}},
      {"shift+A", {{'A', 30}}},
      {"ctrl+shift+a", {{1, 30}, true}},
  };
  for (const Case& c : cases) {
    const auto event = parseKeyWord(c.word);
    // The event is dereferenced next, so an unparsed word has to stop the test here.
    ASSERT_TRUE(event) << c.word;
    EXPECT_EQ(*event, c.event) << c.word;
  }
  // "break" and "prtsc" are refused on their own, although both are accepted after "ctrl+".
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
  // The first three keys take polls 5, 6 and 7, the wait takes 8 to 17, and the "2" lands on 18.
  // The double space in the script adds no poll.
  EXPECT_EQ(script->keys[3].poll, 18u);
  EXPECT_EQ(std::get<KeyEvent>(script->keys[3].event).stroke.character, '2');
  EXPECT_EQ(script->endPoll, 19u);

  EXPECT_FALSE(parseKeyScript("space jump", 1, &error));
  EXPECT_EQ(error, "unknown word \"jump\"");
}

TEST(PcKeys, AScriptWaitsNoLongerThanThePacerCanCount) {
  const std::uint64_t most = PollPacer::kMostSlots;
  std::string error;
  // Waits the pacer can count, to the last of its slots.
  for (const std::string& words :
       {std::string("wait:4294967295 space"), "wait:" + std::to_string(most - 1) + " space"}) {
    const auto script = parseKeyScript(words, 1, &error);
    ASSERT_TRUE(script) << words << ": " << error;
    // substr(5) skips "wait:" and stoull stops at the space. The script starts at poll 1, so a
    // wait of n puts the key on poll n + 1; the first case gives 4294967296, which no longer fits
    // in 32 bits.
    EXPECT_EQ(script->keys.back().poll, std::stoull(words.substr(5)) + 1) << words;
  }
  // More is refused, naming the word, also where the waits only add up to more; nothing wraps
  // round to an earlier poll.
  const std::string tooLong[] = {
      "wait:18446744073709551615",
      "wait:18446744073709551614",
      "wait:99999999999999999999999",
      "wait:" + std::to_string(most),
      "space wait:" + std::to_string(most - 1),
      "wait:" + std::to_string(most / 2) + " wait:" + std::to_string(most / 2 + 1),
  };
  for (const std::string& words : tooLong) {
    EXPECT_FALSE(parseKeyScript(words, 1, &error)) << words;
    // For a single word rfind() returns npos, and adding 1 wraps to 0, so the whole string is
    // taken.
    const std::string word = words.substr(words.rfind(' ') + 1);
    EXPECT_EQ(error.rfind("\"" + word + "\" waits longer than the guide can count", 0), 0u)
        << words << ": " << error;
  }
  // Only plain digits count as a number: a sign, a trailing letter or nothing at all makes the
  // word unknown, not too long.
  for (const char* bad : {"wait:", "wait:-1", "wait:1x", "wait:+5"}) {
    EXPECT_FALSE(parseKeyScript(bad, 1, &error)) << bad;
    EXPECT_EQ(error, "unknown word \"" + std::string(bad) + "\"");
  }
}

}  // namespace
}  // namespace rivuk
