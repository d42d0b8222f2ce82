// orva-buffercheck: the liquid's log f(O2) of every written step against the
// buffer the run names, the buffer computed here from its own reaction.
//
//   orva-buffercheck WORKING-DIRECTORY
//
// Reads Output.txt (the buffer's name), Liquid.csv and Bulk.csv of a run and
// prints one CSV row per step: T (°C), P (bar), the liquid's and the system's
// mass (g), the liquid's share of the system, the reported log f(O2), the
// buffer's log f(O2) at that T and P, their difference, and the liquid's
// SiO2 and FeO + Fe2O3 (wt%). The quartz-fayalite-magnetite and
// hematite-magnetite buffers are taken from the standard states of quartz (or
// the stable silica polymorph), fayalite, magnetite, hematite and O2 at the
// step's T and P; nickel-nickel oxide and iron-wüstite from the relations the
// program states for them. A measuring tool, not part of the program.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/inputs/Startup.h"
#include "common/Constants.h"
#include "common/Host.h"
#include "common/SharedState.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"

namespace {

using Row = std::map<std::string, double>;

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    std::size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, ',')) out.push_back(trim(f));
    return out;
}

// Rows of a result table keyed by column title (blanks removed); steps only.
std::vector<Row> readTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<Row> rows;
    std::string line;
    if (!std::getline(in, line)) return rows;
    std::vector<std::string> head = split(line);
    for (auto& h : head) {
        std::string t;
        for (char c : h)
            if (c != ' ') t += c;
        h = t;
    }
    while (std::getline(in, line)) {
        std::vector<std::string> f = split(line);
        if (f.empty() || f[0].empty() || f[0].find_first_not_of("0123456789") != std::string::npos) continue;
        Row r;
        for (std::size_t i = 0; i < f.size() && i < head.size(); ++i) {
            if (head[i].empty()) continue;
            char* end = nullptr;
            double v = std::strtod(f[i].c_str(), &end);
            r[head[i]] = (end && *end == 0 && !f[i].empty()) ? v : NAN;
        }
        rows.push_back(r);
    }
    return rows;
}

double log10fO2(const std::string& buffer, double T, double P) {
    using namespace orva;
    constexpr double R = 8.3143;
    Gibbs(T, P);
    double gSiO2 = std::min({double(EndmemberG0(QuartzSpecies)), double(EndmemberG0(TridymiteSpecies)),
                             double(EndmemberG0(CristobaliteSpecies))});
    double qfm = (3.0 * gSiO2 + 2.0 * EndmemberG0(MagnetiteSpecies) - 3.0 * EndmemberG0(FayaliteSpecies) - GO2) /
                 (R * T) / std::log(10.0);
    if (buffer == "Q-Fa-Mt") return qfm;
    if (buffer.rfind("QFM", 0) == 0 && buffer.size() == 5) return qfm + std::stod(buffer.substr(3));
    if (buffer == "Hm-Mt")
        return (6.0 * EndmemberG0(HematiteSpecies) - 4.0 * EndmemberG0(MagnetiteSpecies) - GO2) / (R * T) /
               std::log(10.0);
    if (buffer == "Ni-NiO") return -24930.0 / T + 9.36;
    if (buffer == "Fe-FeO") return -26834.7 / T + 6.471;
    return NAN;
}

class QuietHost final : public orva::Host {
public:
    orva::MsgResult MessageBox(const std::string&, orva::MsgButtons, orva::MsgIcon) override {
        return orva::MsgResult::OK;
    }
    void Beep() override {}
    void SetStatus(const std::string&) override {}
    void DoEvents() override {}
    void ShowProgress(const orva::ProgressView&) override {}
    bool ShowsProgress() const override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orva-buffercheck WORKING-DIRECTORY\n");
        return 2;
    }
    std::string dir = argv[1];
    std::ifstream report(dir + "/Output.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
    std::size_t at = text.find("O2 buffer: ");
    std::string buffer = at == std::string::npos ? "Absent" : text.substr(at + 11, text.find_first_of(" \r\n", at + 11) - at - 11);

    QuietHost host;
    orva::SetHost(&host);
    orva::ResetSharedState();
    orva::LoadDatabaseTables();
    orva::ApplyStartupCorrections();

    std::vector<Row> liquid = readTable(dir + "/Liquid.csv");
    std::vector<Row> bulk = readTable(dir + "/Bulk.csv");
    std::printf("step,T,P,liqmass,sysmass,liqfrac,logfo2,buffer,offset,sio2,fe\n");
    for (std::size_t i = 0; i < liquid.size(); ++i) {
        Row& r = liquid[i];
        if (r["Step"] == 0) continue;
        double T = NAN;
        for (auto& [k, v] : r)
            if (k.rfind("T(", 0) == 0) T = v;
        double P = r["P(bars)"];
        double m = r["Mass(g)"];
        double sys = NAN;
        for (auto& b : bulk)
            if (b["Step"] == r["Step"]) sys = b["Mass(g)"];
        double reported = r["logf(O2)"];
        double buf = buffer == "Absent" ? NAN : log10fO2(buffer, T + 273.15, P);
        std::printf("%g,%.2f,%.2f,%.4f,%.4f,%.5f,%.4f,%.4f,%.4f,%.3f,%.3f\n", r["Step"], T, P, m, sys,
                    m / sys, reported, buf, reported - buf, r["SiO2(wt%)"], r["FeO(wt%)"] + r["Fe2O3(wt%)"]);
    }
    orva::SetHost(nullptr);
    return 0;
}
