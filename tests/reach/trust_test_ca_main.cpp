// trust_test_ca.exe add|remove CA.der: trusts the test CA inside the Wine
// prefix it runs in (scripts/run.sh --https), or stops trusting it.
#include <cwchar>
#include <string>

#include "tests/reach/test_ca.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const std::wstring path = argv[2];
  if (std::wcscmp(argv[1], L"add") == 0) return trust_test_ca(path) ? 0 : 1;
  if (std::wcscmp(argv[1], L"remove") == 0) return distrust_test_ca(path) ? 0 : 1;
  return 2;
}
