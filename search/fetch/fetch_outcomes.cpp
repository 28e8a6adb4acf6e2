#include "search/fetch/fetch_result.h"

#include <cstddef>
#include <iterator>

namespace {

constexpr FetchOutcomeRow kOutcomes[] = {
#define QUENLIT_FETCH_OUTCOME_ROW(outcome, name, failure, try_next) {FetchOutcome::outcome, name, failure, try_next},
    QUENLIT_FETCH_OUTCOMES(QUENLIT_FETCH_OUTCOME_ROW)
#undef QUENLIT_FETCH_OUTCOME_ROW
};

}  // namespace

// The rows stand in the enum's order; a value outside it reads as the last.
const FetchOutcomeRow& fetch_outcome_row(FetchOutcome outcome) {
  const auto row = static_cast<std::size_t>(outcome);
  return kOutcomes[row < std::size(kOutcomes) ? row : std::size(kOutcomes) - 1];
}
