#pragma once
// Turning the field patterns' matches into list rows and collected records,
// one hit at a time; the worker (search_worker.cpp) runs the loop over them.
#include <array>
#include <cstddef>
#include <limits>

#include "regex/regex_object.h"
#include "search/page/result_columns.h"
#include "text/text.h"

// The built-in field patterns: the search site's own page layout.
extern const Text title_pattern;
extern const Text date_pattern;
extern const Text size_pattern;
extern const Text popularity_pattern;
extern const Text hash_pattern;
extern const Text link_pattern;

// Where a field stands on the page relative to its hit's title.
enum class FieldPlace {
  kTitle,        // the title itself: one hit per match
  kBeforeTitle,  // the last match between the previous title and this one
  kAfterTitle,   // the first match between this title and the next
};

// The fields of a hit, listed once: V(object, key, name, pattern, column,
// place) gives FieldObject, each field's place among the worker's objects
// over a page, and kFields: its key in the settings file, its name for the
// user, built-in pattern, column and place. The title comes first: its
// matches make the hits. The site writes the info-hash in the hit's link,
// above its title; the rest below it. A new field is one row; the settings
// keys, the objects and the count follow.
#define QUENLIT_HIT_FIELDS(V)                                                                  \
  V(kTitleObject, "title", "片名", title_pattern, kColTitle, kTitle)                           \
  V(kDateObject, "date", "日期", date_pattern, kColDate, kAfterTitle)                          \
  V(kSizeObject, "size", "大小", size_pattern, kColSize, kAfterTitle)                          \
  V(kPopularityObject, "popularity", "热度", popularity_pattern, kColPopularity, kAfterTitle)  \
  V(kHashObject, "hash", "特征码", hash_pattern, kColHash, kBeforeTitle)                       \
  V(kLinkObject, "link", "下载链接", link_pattern, kColLink, kAfterTitle)

enum FieldObject {
#define QUENLIT_HIT_FIELD_ENUM(object, key, name, pattern, column, place) object,
  QUENLIT_HIT_FIELDS(QUENLIT_HIT_FIELD_ENUM)
#undef QUENLIT_HIT_FIELD_ENUM
};

struct FieldSpec {
  const char* key;
  const char* name;
  const Text* pattern;
  ResultColumn column;
  FieldPlace place;
};
inline constexpr std::array kFields = {
#define QUENLIT_HIT_FIELD_ROW(object, key, name, pattern, column, place) \
  FieldSpec{key, name, &pattern, column, FieldPlace::place},
    QUENLIT_HIT_FIELDS(QUENLIT_HIT_FIELD_ROW)
#undef QUENLIT_HIT_FIELD_ROW
};
constexpr std::size_t kFieldCount = kFields.size();

// One object per field, over one page's text, in the order of kFields.
using FieldObjects = std::array<RegexObject, kFieldCount>;

// One hit, handed whole to the window's thread: columns 1..6, the record and
// the site that gave it. Column 0 (the row number) and the site column are
// worked out where the row is added.
struct ResultHit {
  std::array<Text, kColumnCount> cells;
  Text record;
  std::size_t site = 0;  // its index in the settings
};

// The record of one hit as appended to the collected text (three CRLF lines).
Text make_hit_record(const Text& title, const Text& date, const Text& size, const Text& hash);

// Which match of each of the objects belongs to one hit: a match number
// (1-based) per object, in the order of kFields; 0 where the hit has no such
// field.
using HitMatches = std::array<int, kFieldCount>;

// The hit made of those matches (group 1 of each), title cleaned; a field
// without a match is the empty text.
ResultHit read_hit(const FieldObjects& objects, const HitMatches& matches);

// The hits of one page, read one at a time: one per match of the title
// pattern, in page order, each with its own fields: the info-hash is the last
// hash match between the previous title and this one (the site writes it in
// the hit's link, above the title), the date, size, popularity and link the
// first match of each between this title and the next (or the page's end). A
// field not found there is empty; field matches outside every hit are never
// read. The six objects must have been created over one text and outlive the
// reader.
class PageHits {
public:
  explicit PageHits(const FieldObjects& objects);

  // The next hit in page order; false (and `hit` untouched) after the last.
  bool next(ResultHit& hit);

private:
  // One field object's matches, taken in page order: each stretch asked for
  // lies after the one before, so every match's place is read once per page.
  class FieldMatches {
  public:
    FieldMatches() = default;
    explicit FieldMatches(const RegexObject& object);
    // The first match that starts in [from, before), or 0.
    int first_in(int from, int before);
    // The last match that starts in [from, before), or 0.
    int last_in(int from, int before);

  private:
    void advance();
    void load();

    const RegexObject* object_ = nullptr;
    int count_ = 0;
    int next_ = 1;          // the first match not yet passed over
    int next_start_ = std::numeric_limits<int>::max();  // where it starts; this once there is none
  };

  const FieldObjects& objects_;
  std::array<FieldMatches, kFieldCount> fields_;  // the title's entry stays unused
  int hits_;
  int next_hit_ = 1;
  int previous_title_end_ = 0;
  RegexObject::Extent title_;
};
