// Shortening of the author lists at the head of a problem description, for a
// description line that does not fit its place: first names become initials,
// and four or more authors become the first one and " et al.".
#pragma once
#include <string>
#include <vector>

#include "app/shell/TextUtils.h"

namespace tavrel::app {

// "John Henry Smith" -> "J. H. Smith"; names it cannot read come back unchanged.
std::string AbbreviateFirstNames(const std::string& name);
// The comma-separated list shortened; everything from the first element with a
// digit (a year, an award) stays as it is.
std::string ShortenAuthorList(const std::string& list, bool etAl);

// One segment of a description line: the text shown (display), a mark (link,
// non-empty for a marked segment) and the full text saved when the shown one was
// shortened (full).
using TDescriptionSegment = TTextSegment;
// Rebuilds the line from the segments after shortening them (first or second stage).
void ShortenDescriptionSegments(std::vector<TDescriptionSegment>& segments, std::string& line, bool firstStage);

}  // namespace tavrel::app
