/*
 * Text is cut at its line ends, each line becomes one cell per column with its tabs spread into
 * blanks, and a line wider than the page is broken into several rows. PrintRows drives this:
 * expandTabs makes the cells, wrap asks breakAt where to cut, and join turns cells back into
 * bytes. Widths are counted in cells throughout, so a multi-byte character takes one column and is
 * not split.
 */
#include "app/PrintLayout.h"

#include <algorithm>

namespace orva {

namespace {

// A line as its characters (UTF-8 sequences), one per column.
using Cells = std::vector<std::string>;

Cells expandTabs(const std::string& line) {
    Cells cells;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '\t') {
            // At least one blank goes in even when the column is already on a stop: a tab at
            // column 3 adds five cells, one at column 8 adds eight.
            do cells.emplace_back(" ");
            while (cells.size() % PrintTabColumns != 0);
            ++i;
            continue;
        }
        // One character: a lead byte and its continuation bytes.
        std::size_t e = i + 1;
        while (e < line.size() && (static_cast<unsigned char>(line[e]) & 0xC0) == 0x80) ++e;
        cells.emplace_back(line, i, e - i);
        i = e;
    }
    return cells;
}

std::string join(Cells::const_iterator from, Cells::const_iterator to) {
    std::string s;
    for (auto it = from; it != to; ++it) s += *it;
    return s;
}

bool blank(const std::string& cell) { return cell == " "; }

// Where to end a row of at most `room` cells taken from `rest`, which
// starts at column `origin` of the unbroken line.
std::size_t breakAt(const Cells& rest, std::size_t room, std::size_t origin) {
    // The caller passes more cells than room, so rest[b - 1] exists. Scanning from the right makes
    // the first blank that ends on a stop the widest such row, while anyBlank keeps the rightmost
    // blank as second choice. The result is at least 1, so wrap's loop moves on.
    std::size_t anyBlank = 0;
    for (std::size_t b = room; b >= 1; --b) {
        if (!blank(rest[b - 1])) continue;
        // A row of blanks alone carries nothing.
        if (std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(b), blank)) break;
        if ((origin + b) % PrintTabColumns == 0) return b;
        if (anyBlank == 0) anyBlank = b;
    }
    return anyBlank != 0 ? anyBlank : room;
}

void wrap(const Cells& line, std::size_t columns, std::vector<std::string>& rows) {
    if (line.size() <= columns) {
        rows.push_back(join(line.begin(), line.end()));
        return;
    }
    std::size_t leading = 0;
    while (leading < line.size() && blank(line[leading])) ++leading;
    const std::size_t stop = PrintTabColumns;
    std::size_t indent = (leading + stop - 1) / stop * stop + stop;
    // With 80 columns, 3 leading blanks give an indent of 16 and the cap is 40. The capped indent
    // is still a multiple of the stop, which keeps table columns aligned, and leaves at least half
    // the page for text.
    indent = std::min(indent, columns / 2 / stop * stop);
    std::size_t at = 0;
    bool first = true;
    while (at < line.size()) {
        const std::size_t lead = first ? 0 : indent;
        const std::size_t room = columns - lead;
        Cells rest(line.begin() + static_cast<std::ptrdiff_t>(at), line.end());
        std::size_t take = rest.size() <= room ? rest.size() : breakAt(rest, room, at);
        std::size_t end = take;
        while (end > 0 && blank(rest[end - 1]) && take < rest.size()) --end;
        rows.push_back(std::string(lead, ' ') + join(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(end)));
        // Moves on by take, not end, so the blanks dropped from this row do not reappear at the
        // start of the next.
        at += take;
        first = false;
    }
}

}  // namespace

std::vector<std::string> PrintRows(const std::string& text, int columns) {
    const std::size_t width = static_cast<std::size_t>(std::max(columns, 2 * PrintTabColumns));
    std::vector<std::string> rows;
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t e = text.find('\n', p);
        const std::size_t next = e == std::string::npos ? text.size() : e + 1;
        if (e == std::string::npos) e = text.size();
        std::size_t len = e - p;
        if (len > 0 && text[p + len - 1] == '\r') --len;
        // An empty line still yields one empty row, which keeps the report's blank lines.
        wrap(expandTabs(text.substr(p, len)), width, rows);
        p = next;
    }
    return rows;
}

}  // namespace orva
