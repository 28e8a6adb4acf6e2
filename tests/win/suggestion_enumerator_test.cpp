// The keyword box's suggestions as the platform reads them: on Windows the
// suggestion list enumerates on a background thread of its own, while the
// window's thread remembers keywords. Every call of the enumerator may come
// from any thread at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "search/keyword_history.h"
#include "win32/suggestion_enumerator_win32.h"

namespace {

// Each published list is one generation: "g<generation>:<place>", whole.
std::wstring text_of(unsigned generation, std::size_t place) {
  return L"g" + std::to_wstring(generation) + L":" + std::to_wstring(place);
}

struct ReadText {
  unsigned long generation = 0;
  unsigned long place = 0;
};

bool parse(const wchar_t* text, ReadText& read) {
  wchar_t* end = nullptr;
  if (text[0] != L'g') return false;
  read.generation = wcstoul(text + 1, &end, 10);
  if (*end != L':') return false;
  read.place = wcstoul(end + 1, &end, 10);
  return *end == L'\0';
}

// Reads what one Next gives: all of one generation, in places that follow
// one another. False, with the reason, otherwise.
testing::AssertionResult one_piece(LPOLESTR* texts, ULONG count) {
  ReadText first{}, read{};
  for (ULONG i = 0; i < count; ++i) {
    if (!parse(texts[i], i == 0 ? first : read)) return testing::AssertionFailure() << "not a text of ours";
    if (i > 0 && (read.generation != first.generation || read.place != first.place + i)) {
      return testing::AssertionFailure() << "torn: g" << first.generation << ":" << first.place << " then g"
                                         << read.generation << ":" << read.place;
    }
  }
  return testing::AssertionSuccess();
}

// Four readers call Reset, Next, Skip, Clone, AddRef and Release on one
// enumerator and on their clones, while another thread remembers keywords and
// publishes the list after each. Each Next gives texts of one list, whole;
// no count of references is lost (the enumerator is freed exactly when the
// last is released, which the final counts show).
TEST(SuggestionEnumerator, EveryCallIsSafeFromAnyThreadWhileKeywordsAreRemembered) {
  const auto texts = std::make_shared<SuggestionTexts>();
  IEnumString* shared = new_suggestion_enumerator(texts);
  ASSERT_NE(shared, nullptr);

  std::atomic<bool> done{false};
  std::thread remembering([&] {
    KeywordHistory history(50);
    for (unsigned generation = 1; generation <= 3000; ++generation) {
      history.add("k" + std::to_string(generation));
      std::vector<std::wstring> list;
      for (std::size_t place = 0; place < history.keywords().size(); ++place) {
        list.push_back(text_of(generation, place));
      }
      texts->publish(std::move(list));
    }
    done = true;
  });

  std::atomic<int> torn{0}, unread{0};
  std::vector<std::thread> readers;
  for (int reader = 0; reader < 4; ++reader) {
    readers.emplace_back([&] {
      while (!done) {
        LPOLESTR got[8] = {};
        ULONG given = 0;
        shared->AddRef();
        shared->Reset();
        if (SUCCEEDED(shared->Next(8, got, &given))) {
          if (!one_piece(got, given)) ++torn;
          for (ULONG i = 0; i < given; ++i) CoTaskMemFree(got[i]);
        } else {
          ++unread;
        }
        shared->Skip(1);
        IEnumString* clone = nullptr;
        if (SUCCEEDED(shared->Clone(&clone)) && clone) {
          // A clone alone with its thread reads one list whole to its end.
          clone->Reset();
          std::vector<LPOLESTR> all;
          LPOLESTR one = nullptr;
          while (clone->Next(1, &one, nullptr) == S_OK) all.push_back(one);
          if (!all.empty() && !one_piece(all.data(), static_cast<ULONG>(all.size()))) ++torn;
          for (LPOLESTR text : all) CoTaskMemFree(text);
          EXPECT_EQ(clone->Release(), 0u);
        }
        shared->Release();
      }
    });
  }
  remembering.join();
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(unread.load(), 0);

  // Every AddRef met its Release: one reference is left, the test's own.
  EXPECT_EQ(shared->AddRef(), 2u);
  EXPECT_EQ(shared->Release(), 1u);
  EXPECT_EQ(shared->Release(), 0u);
}

// A clone reads the same list from the same place, even after the texts
// have changed; Reset reads the texts as they are now.
TEST(SuggestionEnumerator, ACloneGoesOnFromTheSamePlaceAndResetReadsTheNewTexts) {
  const auto texts = std::make_shared<SuggestionTexts>();
  texts->publish({L"甲", L"乙", L"丙"});
  IEnumString* enumerator = new_suggestion_enumerator(texts);
  ASSERT_NE(enumerator, nullptr);
  LPOLESTR got = nullptr;
  ASSERT_EQ(enumerator->Next(1, &got, nullptr), S_OK);
  EXPECT_STREQ(got, L"甲");
  CoTaskMemFree(got);
  texts->publish({L"新"});
  IEnumString* clone = nullptr;
  ASSERT_EQ(enumerator->Clone(&clone), S_OK);
  ASSERT_EQ(clone->Next(1, &got, nullptr), S_OK);
  EXPECT_STREQ(got, L"乙");
  CoTaskMemFree(got);
  clone->Reset();
  ASSERT_EQ(clone->Next(1, &got, nullptr), S_OK);
  EXPECT_STREQ(got, L"新");
  CoTaskMemFree(got);
  EXPECT_EQ(clone->Next(1, &got, nullptr), S_FALSE);
  EXPECT_EQ(clone->Release(), 0u);
  EXPECT_EQ(enumerator->Release(), 0u);
}

}  // namespace
