/*
 * Reads a DER certificate file and either adds it to the current user's Root system store or
 * removes the matching entry from it. Both entry points read the file through read_bytes and open
 * the store through user_root_store, and both return false at once when the read yields nothing.
 * distrust_test_ca parses the bytes into a certificate context and deletes the store's identical
 * entry. It frees that context on every path once it is made.
 */
#include "tests/reach/test_ca.h"

#include <windows.h>

#include <wincrypt.h>

#include <vector>

namespace {

// Reads the file with one ReadFile call into a 1 << 16 = 65536 byte buffer, so at most that many
// bytes come back. A failed open or read gives an empty vector, which both callers treat as
// failure.
std::vector<unsigned char> read_bytes(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::vector<unsigned char> bytes(1 << 16);
  DWORD got = 0;
  const BOOL ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
  bytes.resize(ok ? got : 0);
  return bytes;
}

HCERTSTORE user_root_store() {
  return CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
}

}  // namespace

bool trust_test_ca(const std::wstring& path) {
  const std::vector<unsigned char> der = read_bytes(path);
  if (der.empty()) return false;
  HCERTSTORE store = user_root_store();
  if (!store) return false;
  // CERT_STORE_ADD_REPLACE_EXISTING replaces a copy already in the store, so running add twice
  // succeeds instead of failing.
  const BOOL added = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(),
                                                      static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING,
                                                      nullptr);
  // Only the close writes the store back.
  CertCloseStore(store, 0);
  return added != FALSE;
}

bool distrust_test_ca(const std::wstring& path) {
  const std::vector<unsigned char> der = read_bytes(path);
  if (der.empty()) return false;
  // The parsed context is what CERT_FIND_EXISTING compares each store entry against.
  PCCERT_CONTEXT wanted = CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
  if (!wanted) return false;
  HCERTSTORE store = user_root_store();
  bool removed = false;
  // When the store cannot be opened, removed stays false, but wanted is still freed below.
  if (store) {
    PCCERT_CONTEXT found = CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, wanted, nullptr);
    // When no entry matches, found is null and the delete is not called.
    removed = found && CertDeleteCertificateFromStore(found);  // frees `found`
    CertCloseStore(store, 0);
  }
  CertFreeCertificateContext(wanted);
  return removed;
}
