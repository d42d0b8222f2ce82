// Where the tests find their fixtures and write their files, and how they
// read back the text files a run leaves.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace orva::test {

// The saved-input fixtures of tests/data: the folder that ORVA_TEST_DATA
// names when it is set, else the one the build compiled in, so that a test
// binary runs the same under ctest and on its own.
inline std::filesystem::path TestDataDir() {
    if (const char* dir = std::getenv("ORVA_TEST_DATA"); dir && *dir) return dir;
    return ORVA_TEST_DATA_DIR;
}

// A new, empty directory of the caller's own under the temporary directory
// (TMPDIR), named prefix and six random characters: tests of two builds
// running at once, or two tests of one, never share one. A "/" in prefix (a
// parameterised test's name) becomes "_". The caller removes it.
inline std::filesystem::path ScratchDir(std::string prefix) {
    for (char& c : prefix)
        if (c == '/') c = '_';
    std::string name = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(name.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + name);
    return name;
}

// A file's bytes, as written.
inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// A text's lines without their line ends (LF or CR LF).
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The comma-separated fields of a result table's line, without the blanks
// that pad them.
inline std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) {
        const std::size_t a = field.find_first_not_of(' ');
        const std::size_t b = field.find_last_not_of(' ');
        out.push_back(a == std::string::npos ? std::string() : field.substr(a, b - a + 1));
    }
    return out;
}

// A result table's row of a step: more than three fields, the first a step
// number.
inline bool IsStepRow(const std::vector<std::string>& fields) {
    return fields.size() > 3 && !fields[0].empty() &&
           fields[0].find_first_not_of("0123456789") == std::string::npos;
}

// A result table read by its titles, so that a test finds the columns it
// is about wherever they stand: the fields of the header line (the first)
// and the rows of the steps (the initial row of "Liquid.csv" and
// "Bulk.csv" is rows[0]; "Solids.csv"'s line "0" is no row). In
// "Solids.csv" a phase's name heads its mass column first.
struct ResultTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    // The first column of that title; a test that asks for a title the
    // table lacks fails.
    std::size_t column(const std::string& title) const {
        for (std::size_t k = 0; k < header.size(); ++k)
            if (header[k] == title) return k;
        throw std::out_of_range("no column \"" + title + "\"");
    }
    const std::string& at(std::size_t row, const std::string& title) const { return rows.at(row).at(column(title)); }
    double number(std::size_t row, const std::string& title) const { return std::stod(at(row, title)); }
    // The scalar columns' titles: those before the first group, which
    // starts with an empty field.
    std::vector<std::string> scalarTitles() const {
        std::vector<std::string> titles;
        for (const std::string& h : header) {
            if (h.empty()) break;
            titles.push_back(h);
        }
        return titles;
    }
};

// A table's text (comma-separated) as a ResultTable.
inline ResultTable ReadResultTable(const std::string& text) {
    ResultTable t;
    const std::vector<std::string> lines = Lines(text);
    if (lines.empty()) return t;
    t.header = Fields(lines[0]);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        std::vector<std::string> f = Fields(lines[k]);
        if (IsStepRow(f)) t.rows.push_back(std::move(f));
    }
    return t;
}

}  // namespace orva::test
