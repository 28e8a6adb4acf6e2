#pragma once
// A fetch's outcome as a word, so that a failed check says which it was.
#include "search/fetch_result.h"

inline const char* outcome_name(FetchOutcome outcome) {
  switch (outcome) {
    case FetchOutcome::kWhole: return "whole";
    case FetchOutcome::kIncomplete: return "incomplete";
    case FetchOutcome::kUnreachable: return "unreachable";
    case FetchOutcome::kNoAnswer: return "no answer";
    case FetchOutcome::kProxyUnreachable: return "proxy unreachable";
    case FetchOutcome::kProxyRefused: return "proxy refused";
    case FetchOutcome::kCertificateInvalid: return "certificate invalid";
    case FetchOutcome::kStopped: return "stopped";
    case FetchOutcome::kProxyUnusable: return "proxy unusable";
  }
  return "?";
}
