#pragma once
// Turning the six field patterns' matches into list rows and collected records.
// Platform-free: the Windows side only supplies a ResultSink.
#include <array>

#include "regex/regex_object.h"
#include "text/text.h"

// The six field patterns, in the order of the worker's six objects.
extern const Text title_pattern;
extern const Text date_pattern;
extern const Text size_pattern;
extern const Text popularity_pattern;
extern const Text hash_pattern;
extern const Text link_pattern;
extern const std::array<const Text*, 6> field_patterns;

enum ResultColumn { kColNumber, kColTitle, kColSize, kColDate, kColPopularity, kColHash, kColLink, kColumnCount };

// One hit, handed whole to the window's thread: columns 1..6 and the record.
// Column 0 (the row number) is worked out where the row is added.
struct ResultHit {
  std::array<Text, kColumnCount> cells;
  Text record;
};

// Where add_result_rows puts its hits. add_hit must add the row, its cells
// and append the record as one unit; yield runs between hits.
class ResultSink {
public:
  virtual ~ResultSink() = default;
  virtual void add_hit(ResultHit hit) = 0;
  virtual void yield() = 0;
};

// The record of one hit as appended to the collected text (three CRLF lines).
Text make_hit_record(const Text& title, const Text& date, const Text& size, const Text& hash);

// Which match of each of the six objects belongs to one hit: a match number
// (1-based) per object, in the order of field_patterns; 0 where the hit has
// no such field.
using HitMatches = std::array<int, 6>;

// The hit made of those matches (group 1 of each), title cleaned; a field
// without a match is the empty text.
ResultHit read_hit(const std::array<RegexObject, 6>& objects, const HitMatches& matches);

// One hit per match of the title pattern, in page order, each with its own
// fields: the info-hash is the last hash match between the previous title
// and this one (the site writes it in the hit's link, above the title), the
// date, size, popularity and link the first match of each between this title
// and the next (or the page's end). A field not found there is empty; field
// matches outside every hit are never read. The six objects must have been
// created over one text.
void add_result_rows(const std::array<RegexObject, 6>& objects, ResultSink& sink);
