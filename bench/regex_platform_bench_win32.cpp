// Prints the time the six field patterns take over a 1000-hit result page in
// the project's engine and in the system's own regular-expression object
// ("VBScript.RegExp", Wine's or Windows'), and how many times faster ours is.
// Both get the same page (ours its code page 936 bytes, as the program runs
// it; the system's object its UTF-16), the same patterns and the worker's
// flags (letters without regard to case, multiline, every match).
#include <windows.h>

#include <oleauto.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "bench/best_time.h"
#include "bench/sample_result_page.h"
#include "regex/regex_engine.h"
#include "search/page/page_decoding.h"
#include "search/page/result_rows.h"
#include "text/code_page.h"

namespace {

DISPID dispid(IDispatch* object, const wchar_t* name) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return id;
}

void put(IDispatch* object, const wchar_t* name, VARIANT value) {
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  object->Invoke(dispid(object, name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                 nullptr);
}

VARIANT call(IDispatch* object, const wchar_t* name, WORD how, VARIANT* argument) {
  VARIANT result;
  VariantInit(&result);
  DISPPARAMS params{argument, nullptr, argument ? 1u : 0u, 0};
  object->Invoke(dispid(object, name), IID_NULL, LOCALE_USER_DEFAULT, how, &params, &result, nullptr, nullptr);
  return result;
}

// Compile and match with the system's object: the count of matches, or -1.
long platform_matches(const std::u16string& pattern, const std::u16string& page) {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(L"VBScript.RegExp", &clsid))) return -1;
  IDispatch* regex = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&regex)))) {
    return -1;
  }
  VARIANT value;
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(pattern.data()), static_cast<UINT>(pattern.size()));
  put(regex, L"Pattern", value);
  VariantClear(&value);
  value.vt = VT_BOOL;
  value.boolVal = VARIANT_TRUE;
  for (const wchar_t* flag : {L"IgnoreCase", L"Global", L"Multiline"}) put(regex, flag, value);
  VARIANT subject;
  subject.vt = VT_BSTR;
  subject.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(page.data()), static_cast<UINT>(page.size()));
  VARIANT matches = call(regex, L"Execute", DISPATCH_METHOD, &subject);
  VariantClear(&subject);
  long count = -1;
  if (matches.vt == VT_DISPATCH && matches.pdispVal) {
    VARIANT n = call(matches.pdispVal, L"Count", DISPATCH_PROPERTYGET, nullptr);
    if (n.vt == VT_I4) count = n.lVal;
    VariantClear(&n);
  }
  VariantClear(&matches);
  regex->Release();
  return count;
}

}  // namespace

int main() {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const Text page = decode_page_text(sample_result_page(1000), true);
  const std::u16string page16 = multibyte_to_utf16(kCodePageGbk, page).value_or(std::u16string());
  std::printf("page: %zu bytes (code page 936), %zu UTF-16 units\n", page.size(), page16.size());
  const char* names[] = {"title", "date", "size", "popularity", "hash", "link"};
  const GbkSubject reading(page);
  // The page read in place once, for the six patterns together.
  const double read = best_ms(30, [&] { GbkSubject{page}; });
  std::printf("reading the page in place: %.3f ms (counted once in ours below)\n", read);
  double ours_total = read, platform_total = 0;
  for (size_t i = 0; i < kFields.size(); ++i) {
    const std::u16string pattern = multibyte_to_utf16(kCodePageGbk, *kFields[i].pattern).value_or(std::u16string());
    RegexOptions options;
    options.ignore_case = options.multiline = options.global = true;
    size_t ours_count = 0;
    long platform_count = 0;
    // Ours as the program runs it: over the page's code page 936 bytes in
    // place (read once for all six patterns, timed below). Over UTF-16, as
    // the system's object gets it, for comparison.
    const double ours = best_ms(30, [&] {
      ours_count = CompiledRegex::compile(pattern, options)->execute(reading).size();
    });
    const double ours16 = best_ms(30, [&] { CompiledRegex::compile(pattern, options)->execute(page16); });
    const double platform = best_ms(5, [&] { platform_count = platform_matches(pattern, page16); });
    std::printf("%-11s matches %5zu / %5ld  ours %7.3f ms (over UTF-16 %7.3f)  system's %8.3f ms  %6.1fx%s\n",
                names[i], ours_count, platform_count, ours, ours16, platform, platform / ours,
                platform_count < 0 ? "  (the system's object refuses the pattern: left out of the sum)" : "");
    if (platform_count < 0) continue;
    ours_total += ours;
    platform_total += platform;
  }
  std::printf("patterns both run, compile+match: ours %.3f ms, the system's object %.3f ms: %.1fx\n", ours_total,
              platform_total, platform_total / ours_total);
  CoUninitialize();
  return 0;
}
