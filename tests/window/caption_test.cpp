/*
 * Checks how particle counts are grouped with the user's thousands separator and how the base
 * window caption is built from them. The tests choose the separator through LC_ALL, which belongs
 * to the whole process, so the fixture saves it before a test and restores it afterwards. Captions
 * that are set end up in the fake window runtime's record, where the last test reads them back.
 */
#include <locale.h>
#include <stdlib.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/fake_window_runtime.h"
#include "window/caption.h"
#include "window/user_locale.h"

namespace {

// Points LC_ALL at a locale for one test and puts the environment back afterwards.
class UserLocaleTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* previous = getenv("LC_ALL");
    HadLcAll = previous != nullptr;
    if (HadLcAll) {
      // Copied into a string, because a later setenv may invalidate the pointer getenv returned.
      PreviousLcAll = previous;
    }
  }
  void TearDown() override {
    if (HadLcAll) {
      setenv("LC_ALL", PreviousLcAll.c_str(), 1);
    } else {
      // A variable that was unset has to be removed again; setting it to "" would leave it present
      // but empty.
      unsetenv("LC_ALL");
    }
  }
  // Fails (never skips) when the machine lacks the locale, naming it.
  static void UseLocale(const char* name) {
    // Probed first because an unreadable locale falls back to a comma, which would otherwise hide
    // a missing locale. The assertion returns from this helper alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    locale_t probe = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
    ASSERT_NE(probe, static_cast<locale_t>(nullptr))
        << "locale " << name << " is not installed; scripts/setup-debian.sh generates it";
    freelocale(probe);
    setenv("LC_ALL", name, 1);
  }

  bool HadLcAll = false;
  std::string PreviousLcAll;
};

// True when text is well-formed UTF-8 (no stray continuation byte, no cut sequence).
bool IsValidUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the sequence length: 0xE2 >> 4 is 0xE, so three bytes. A
    // continuation byte such as 0x80 matches no pattern and gives 0.
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    // Checked before the loop below, which would otherwise index past the end on a cut sequence.
    if (length == 0 || i + length > text.size()) {
      return false;
    }
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

TEST_F(UserLocaleTest, FormatCountGroupsByThreesWithComma) {
  ASSERT_NO_FATAL_FAILURE(UseLocale("C"));
  struct Case {
    uint32_t Count;
    const char* Text;
  };
  constexpr Case Cases[] = {
      {0, "0"},
      {5, "5"},
      {999, "999"},
      {1000, "1,000"},
      {69696, "69,696"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {4294967295u, "4,294,967,295"},
  };
  for (const Case& row : Cases) {
    EXPECT_EQ(FormatCount(row.Count), row.Text) << "count " << row.Count;
  }
}

// Switches locale twice in one process, so a separator cached from the German locale would fail
// the second check.
TEST_F(UserLocaleTest, SeparatorFollowsTheEnvironmentEachTime) {
  ASSERT_NO_FATAL_FAILURE(UseLocale("de_DE.UTF-8"));
  EXPECT_EQ(FormatCount(69696), "69.696");
  ASSERT_NO_FATAL_FAILURE(UseLocale("C"));
  EXPECT_EQ(FormatCount(69696), "69,696");
}

TEST_F(UserLocaleTest, UnreadableLocaleFallsBackToComma) {
  // Set directly, since UseLocale would fail on a locale that can't be loaded.
  setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
  EXPECT_EQ(UserThousandsSeparator(), ",");
}

// The French separator is a narrow or plain no-break space depending on the C library; either
// way it is one whole character, never a lone byte of it.
TEST_F(UserLocaleTest, MultiByteSeparatorStaysOneWholeCharacter) {
  ASSERT_NO_FATAL_FAILURE(UseLocale("fr_FR.UTF-8"));
  const std::string separator = UserThousandsSeparator();
  EXPECT_TRUE(separator == "\u202F" || separator == "\u00A0")
      << "separator bytes: " << testing::PrintToString(separator);
  const std::string caption = ComposeBaseCaption(69696);
  EXPECT_TRUE(IsValidUtf8(caption)) << testing::PrintToString(caption);
  EXPECT_EQ(caption, "Vendrasil v1 / #Particles: 69" + separator + "696 / FPS: ");
}

TEST_F(UserLocaleTest, BaseCaptionIsSetAndReturned) {
  ASSERT_NO_FATAL_FAILURE(UseLocale("C"));
  ClearRecordedCaptions();
  const std::string caption = ComposeBaseCaption(69696);
  EXPECT_EQ(caption, "Vendrasil v1 / #Particles: 69,696 / FPS: ");
  // The 41 bytes include the trailing space, after which the frame count is appended.
  EXPECT_EQ(caption.size(), 41u);
  ASSERT_EQ(RecordedCaptions().size(), 1u);
  EXPECT_EQ(RecordedCaptions()[0], caption);
}

}  // namespace
