// The compiler matrix: the source text and each printed text, built by every
// compiler and in every mode at hand, print the picture of the mode's
// dialect byte for byte; and the warnings they give are the recorded ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "model/difference.h"
#include "model/model.h"
#include "run.h"

namespace {

using namespace portrait;
using namespace portrait_tests;
namespace fs = std::filesystem;

// One compiler in one mode.
struct Mode {
  std::string name;      // "gcc -std=c89", as in the record
  std::string compiler;  // full path, empty when not installed
  std::vector<std::string> flags;
  // Used as an index into the three predicted pictures, so the value of a Dialect must be its
  // position in kDialects.
  Dialect dialect;
  bool warnings;  // gcc and clang: -Wall -Wextra -pedantic, checked
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Mode;
// without it a parameter would be shown as raw bytes.
void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

// Lists 61 modes: 15 C modes for each of two compilers, 14 C++ modes for each of two more, and
// three single entries. A compiler with an empty path is listed too, so its tests appear as
// skipped instead of vanishing.
std::vector<Mode> Modes() {
  std::vector<Mode> modes;
  const char* c_modes[] = {
      "c89",   "c90",   "iso9899:199409", "c99",   "c11",   "c17",
      "c18",   "c2x",   "gnu89",          "gnu90", "gnu99", "gnu11",
      "gnu17", "gnu18", "gnu2x"};
  const char* cxx98_modes[] = {"c++98", "c++03", "gnu++98", "gnu++03"};
  const char* cxx11_modes[] = {"c++11",   "c++14",   "c++17",   "c++20",
                               "c++2b",   "gnu++11", "gnu++14", "gnu++17",
                               "gnu++20", "gnu++2b"};
  const std::pair<const char*, const char*> cc[] = {{"gcc", GCC_PATH},
                                                    {"clang", CLANG_PATH}};
  const std::pair<const char*, const char*> cxx[] = {{"g++", GXX_PATH},
                                                     {"clang++", CLANGXX_PATH}};
  for (const auto& [name, path] : cc)
    for (const char* m : c_modes)
      modes.push_back({std::string(name) + " -std=" + m,
                       path,
                       {std::string("-std=") + m},
                       Dialect::kC,
                       true});
  for (const auto& [name, path] : cxx) {
    // The printed texts are saved as .c files, so -x c++ states the language outright; clang++
    // would otherwise add a warning of its own about C input treated as C++. The option affects
    // only files that come after it on the command line.
    for (const char* m : cxx98_modes)
      modes.push_back({std::string(name) + " -std=" + m,
                       path,
                       {std::string("-std=") + m, "-x", "c++"},
                       Dialect::kCxx98,
                       true});
    for (const char* m : cxx11_modes)
      modes.push_back({std::string(name) + " -std=" + m,
                       path,
                       {std::string("-std=") + m, "-x", "c++"},
                       Dialect::kCxx11,
                       true});
  }
  modes.push_back({"tcc", TCC_PATH, {}, Dialect::kC, false});
  modes.push_back({"pcc", PCC_PATH, {}, Dialect::kC, false});
  modes.push_back({"chibicc",
                   CHIBICC_PATH,
                   {"-I" + std::string(PORTRAIT_CHIBICC_INCLUDE)},
                   Dialect::kC,
                   false});
  return modes;
}

// A test name from a mode's name: g++ -std=gnu++98 -> gxx_gnuxx98.
std::string TestName(const std::string& name) {
  // googletest accepts only letters, digits and underscores here, and each name must be unique. A
  // run of other characters gives one underscore, and none at the start: "gcc -std=c89" becomes
  // gcc_std_c89.
  std::string out;
  for (char c : name) {
    if (c == '+')
      out += 'x';
    else if (std::isalnum(static_cast<unsigned char>(c)))
      out += c;
    else if (!out.empty() && out.back() != '_')
      out += '_';
  }
  return out;
}

// The warning record: "MODE: MESSAGE" lines, numbers of three digits or
// more written as N.
std::multimap<std::string, std::string> Record() {
  std::multimap<std::string, std::string> record;
  std::istringstream in(Slurp(PORTRAIT_WARNINGS_RECORD));
  for (std::string line; std::getline(in, line);) {
    // The first colon followed by a space ends the mode, so the bare colon in "iso9899:199409"
    // stays in the key, and later colons stay in the message.
    const size_t colon = line.find(": ");
    if (line.empty() || line[0] == '#' || colon == std::string::npos)
      continue;
    record.emplace(line.substr(0, colon), line.substr(colon + 2));
  }
  return record;
}

// The warnings in a compiler's output, in the record's form.
std::set<std::string> Warnings(const std::string& err) {
  // Two digits are left alone: "C90" stays as it is, while 4095 becomes N.
  static const std::regex number("[0-9]{3,}");
  std::set<std::string> found;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find("warning: ");
    if (at == std::string::npos)
      continue;
    // Skips the nine characters of "warning: " and drops the file and position before them, so the
    // same message from different places counts once.
    std::string message = line.substr(at + 9);
    // Compilers choose curly or plain quotes by locale; the record is matched with plain ones.
    for (const char* quote : {"\u2018", "\u2019"})
      for (size_t q; (q = message.find(quote)) != std::string::npos;)
        message.replace(q, std::string(quote).size(), "'");
    found.insert(std::regex_replace(message, number, "N"));
  }
  return found;
}

class Matrix : public ::testing::TestWithParam<Mode> {};

TEST_P(Matrix, SourceAndPrintedTextsPrintTheModesPicture) {
  const Mode& m = GetParam();
  if (m.compiler.empty() || !fs::exists(m.compiler))
    GTEST_SKIP() << m.name << ": the compiler is not installed";
  Program program;
  std::string err;
  Failure why;
  ASSERT_TRUE(LoadProgram(Slurp(PORTRAIT_SOURCE_FILE), &program, &why))
      << why.message;
  std::array<std::string, 3> pictures;
  for (size_t k = 0; k < 3; ++k) {
    Layout layout;
    ASSERT_TRUE(Predict(program, kDialects[k], &layout, &why)) << why.message;
    // The layout's text lacks the final newline that the programs print.
    pictures[k] = layout.text + "\n";
  }
  const fs::path dir =
      fs::path(PORTRAIT_WORK_DIR) / "matrix" / TestName(m.name);
  // Each mode has its own directory, so tests run in parallel don't overwrite each other's
  // pictures or a.out.
  fs::create_directories(dir);
  std::vector<std::pair<std::string, std::string>> texts = {
      {"source", PORTRAIT_SOURCE_FILE}};
  for (size_t k = 0; k < 3; ++k) {
    const std::string file =
        (dir / ("picture" + std::to_string(k + 1) + ".c")).string();
    Spit(file, pictures[k]);
    texts.push_back({"picture " + std::to_string(k + 1), file});
  }
  // All four texts, whichever dialect's picture they are, must print this one picture.
  const std::string& expected = pictures[static_cast<size_t>(m.dialect)];
  std::set<std::string> warnings;
  for (const auto& [label, file] : texts) {
    const std::string exe = (dir / "a.out").string();
    std::vector<std::string> argv = {m.compiler};
    argv.insert(argv.end(), m.flags.begin(), m.flags.end());
    if (m.warnings)
      argv.insert(argv.end(), {"-Wall", "-Wextra", "-pedantic"});
    argv.insert(argv.end(), {file, "-o", exe});
    // All texts share one output path; removing the last program keeps a stale one from being run
    // in place of the new.
    fs::remove(exe);
    const Ran built = RunProgram(argv);
    ASSERT_EQ(built.status, 0) << m.name << ", " << label << ":\n" << built.err;
    const std::set<std::string> w = Warnings(built.err);
    warnings.insert(w.begin(), w.end());
    const Ran ran = RunProgram({exe});
    EXPECT_EQ(ran.status, 0) << label;
    // Compared as a bool so that a failure shows the first difference, not two whole pictures.
    EXPECT_TRUE(ran.out == expected)
        << m.name << ", " << label << ": "
        << FirstDifference(expected, ran.out, "expected", "printed");
  }
  if (!m.warnings)
    return;
  // The check goes one way: a new warning fails, while a recorded one that no longer appears
  // passes. Warnings of the four texts are pooled, so the record doesn't tell which text gave one.
  const auto record = Record();
  const auto [from, to] = record.equal_range(m.name);
  std::set<std::string> known;
  for (auto it = from; it != to; ++it)
    known.insert(it->second);
  // Gathered into a single failure, in the record's own "MODE: MESSAGE" form.
  std::string unknown;
  for (const std::string& w : warnings)
    if (!known.count(w))
      unknown += m.name + ": " + w + "\n";
  if (!unknown.empty())
    ADD_FAILURE() << "warnings not in " << PORTRAIT_WARNINGS_RECORD << ":\n"
                  << unknown;
}

INSTANTIATE_TEST_SUITE_P(Compilers, Matrix, ::testing::ValuesIn(Modes()),
                         [](const auto& info) {
                           return TestName(info.param.name);
                         });

}  // namespace
