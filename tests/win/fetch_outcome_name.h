#pragma once
// A fetch's outcome as a word, so that a failed check says which it was.
#include "search/fetch/fetch_result.h"

inline const char* outcome_name(FetchOutcome outcome) { return fetch_outcome_row(outcome).name; }
