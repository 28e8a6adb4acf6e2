#include "search/page/result_rows.h"

#include <limits>

#include "search/page/batch_replace.h"
#include "search/page/magnet_link.h"

// The layout of the search site's result page: "\n" is a line feed, the
// colons after the field names are full-width as the site writes them.
const Text title_pattern =
    "\n</a></h3>\n<dl class=\"BotInfo\">\n<div class=\"item-list\">(.*)\n</div>\n<dt>";
const Text date_pattern = "创建日期：<span>(.*)</span>";
const Text size_pattern = "\n文件大小：<span>(.*B)</span>";
const Text popularity_pattern = "\n访问热度：<span>(\\d{1,100000})</span>";
const Text hash_pattern = "target=\"_blank\" href=\"/(.*).html\">";
const Text link_pattern = "<a href=\"(th.*)\" class=\"download\">迅雷链接</a>";

namespace {

const Text kHighlightOpen = "<span class=\"highlight\">";
const Text kHighlightClose = "</span>";

// Past every match: where the last hit's stretch of the page ends.
constexpr int kPageEnd = std::numeric_limits<int>::max();

}  // namespace

Text make_hit_record(const Text& title, const Text& date, const Text& size, const Text& hash) {
  const Text link = magnet_link(hash);
  // Three lines: title, date and size; the magnet link under two labels.
  return "片名 " + title + "创建日期:" + date + "  " + "文件大小:" + size + "\r\n" +
         "磁力链接 " + link + "\r\n" +
         "迅雷链接 " + link + "\r\n";
}

ResultHit read_hit(const FieldObjects& objects, const HitMatches& matches) {
  // Match number 0 reads as the empty text.
  const auto field = [&](FieldObject object) { return objects[object].submatch_text(matches[object], 1); };
  ResultHit hit;
  for (size_t object = 0; object < kFields.size(); ++object) {
    hit.cells[kFields[object].column] = field(static_cast<FieldObject>(object));
  }
  // The site wraps the searched words in highlight markup; the words stay.
  hit.cells[kColTitle] = batch_replace(hit.cells[kColTitle], std::nullopt, std::nullopt, std::nullopt, kHighlightOpen,
                                       Text(), kHighlightClose, Text());
  hit.record = make_hit_record(hit.cells[kColTitle], hit.cells[kColDate], hit.cells[kColSize], hit.cells[kColHash]);
  return hit;
}

PageHits::FieldMatches::FieldMatches(const RegexObject& object) : object_(&object), count_(object.match_count()) {
  load();
}

int PageHits::FieldMatches::first_in(int from, int before) {
  while (next_start_ < from) advance();
  if (next_start_ >= before) return 0;
  const int match = next_;
  advance();
  return match;
}

int PageHits::FieldMatches::last_in(int from, int before) {
  int last = 0;
  for (; next_start_ < before; advance()) {
    if (next_start_ >= from) last = next_;
  }
  return last;
}

void PageHits::FieldMatches::advance() {
  ++next_;
  load();
}

void PageHits::FieldMatches::load() { next_start_ = next_ <= count_ ? object_->match_extent(next_).first : kPageEnd; }

// Fields are found by where they stand between the titles, not by their
// number: a hit that lacks a field, or a hit whose title is not found, must
// not hand its neighbours another hit's values (a title with another
// torrent's magnet link).
PageHits::PageHits(const FieldObjects& objects)
    : objects_(objects), hits_(objects[kTitleObject].match_count()), title_(objects[kTitleObject].match_extent(1)) {
  for (size_t k = 0; k < fields_.size(); ++k) {
    if (kFields[k].place != FieldPlace::kTitle) fields_[k] = FieldMatches(objects[k]);
  }
}

bool PageHits::next(ResultHit& hit) {
  if (next_hit_ > hits_) return false;
  const int i = next_hit_++;
  const RegexObject::Extent next_title =
      i < hits_ ? objects_[kTitleObject].match_extent(i + 1) : RegexObject::Extent{kPageEnd, kPageEnd};
  HitMatches matches{};
  for (size_t object = 0; object < kFields.size(); ++object) {
    switch (kFields[object].place) {
      case FieldPlace::kTitle:
        matches[object] = i;
        break;
      case FieldPlace::kBeforeTitle:
        matches[object] = fields_[object].last_in(previous_title_end_, title_.first);
        break;
      case FieldPlace::kAfterTitle:
        matches[object] = fields_[object].first_in(title_.end, next_title.first);
        break;
    }
  }
  hit = read_hit(objects_, matches);
  previous_title_end_ = title_.end;
  title_ = next_title;
  return true;
}
