#include "output/ResultFiles.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "common/Fault.h"

namespace orva {

namespace {

// Code page 1252 bytes 0x80..0x9F by the Unicode character they show (0 for
// the five unassigned bytes). 0xA0..0xFF show U+00A0..U+00FF.
constexpr char32_t Cp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

char codePageByte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (Cp1252High[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

[[noreturn]] void writeFault(const char* text) { throw Fault(FaultKind::Other, text); }

}  // namespace

std::string ToSystemCodePage(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto b = static_cast<unsigned char>(utf8[i]);
        // Bytes after a lead byte: 1 for C2..DF, 2 for E0..EF, 3 for F0..F4.
        int extra = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
        if (extra == 0 || i + static_cast<std::size_t>(extra) >= utf8.size()) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t c = b & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            auto t = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((t & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (t & 0x3F);
        }
        if (!valid) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        out += codePageByte(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string FromSystemCodePage(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        char32_t c = b < 0x80 ? b : b < 0xA0 ? Cp1252High[b - 0x80] : b;
        if (c == 0) c = U'?';
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool ResultFile::Open(const std::string& path, std::string& failure) {
    Close();
    errno = 0;
    f_ = std::fopen(path.c_str(), "wb");
    lineOpen_ = false;
    if (f_ == nullptr) {
        int e = errno;
        failure = std::generic_category().message(e != 0 ? e : EIO);
        return false;
    }
    return true;
}

void ResultFile::Close() {
    if (f_ != nullptr) std::fclose(f_);
    f_ = nullptr;
}

void ResultFile::Write(std::string_view text) {
    if (f_ == nullptr) writeFault("Bad file name or number");
    std::string bytes = ToSystemCodePage(text);
    if (bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size()) writeFault("Device I/O error");
    lineOpen_ = bytes.back() != '\n';
}

void ResultFile::WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
}

void ResultFile::Flush() {
    if (f_ != nullptr && std::fflush(f_) != 0) writeFault("Device I/O error");
}

bool ResultFiles::Open(const std::string& dir, std::string& failedName, std::string& failure) {
    struct Entry {
        ResultFile* file;
        const char* name;
    } entries[] = {{&Output, OutputFileName},
                   {&Liquid, LiquidTableFileName},
                   {&Solids, SolidsTableFileName},
                   {&Bulk, BulkTableFileName}};
    for (const auto& e : entries) {
        std::string path = (std::filesystem::path(dir) / e.name).string();
        if (!e.file->Open(path, failure)) {
            failedName = e.name;
            Close();
            return false;
        }
    }
    return true;
}

void ResultFiles::Close() {
    Output.Close();
    Liquid.Close();
    Solids.Close();
    Bulk.Close();
}

void ResultFiles::Flush() {
    Output.Flush();
    Liquid.Flush();
    Solids.Flush();
    Bulk.Flush();
}

}  // namespace orva
