#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The run under the users' locale must really be one: otherwise its cases
// would pass under code page 1252 and prove nothing.
TEST(Locale, AChineseLocaleGivesCodePage936) {
  const char* lang = std::getenv("LANG");
  if (!lang || std::string(lang).rfind("zh_CN", 0) != 0) GTEST_SKIP() << "not run under a Chinese locale";
  EXPECT_EQ(GetACP(), 936u);
}

}  // namespace
