// The report as it goes onto paper in a fixed-pitch font: tabs expanded to
// their stops, and every line that is wider than the page broken into rows,
// the rows after the first indented, so that no character falls off the
// right edge. Page breaks are the printer's: a new page when one is full.
#pragma once

#include <string>
#include <vector>

namespace orva {

// Tab stops every 8 columns, as a text editor shows the report.
inline constexpr int PrintTabColumns = 8;

// The rows to print for text (UTF-8, lines ending in CR LF or LF; a last
// line without an end counts) on a page `columns` characters wide. A long
// line breaks after a blank, at a tab stop where it can (so that the rows
// of a table break alike and their columns stay under each other), else at
// any blank, else at the page edge; its continuation rows start one tab
// stop further in than the line. Blanks at the end of a broken row are
// dropped; every other character is printed.
std::vector<std::string> PrintRows(const std::string& text, int columns);

}  // namespace orva
