// The map of the code in docs/ARCHITECTURE.md held to the tree: every file
// of the code folders listed once, under the section of its folder, with a
// line of what it holds, and no file listed that is gone. And every link
// between the pages names a file that is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The map, from the repository's root.
constexpr std::string_view kMap = "docs/ARCHITECTURE.md";

// The folders whose every file the map lists, and the files of the top.
constexpr std::array<std::string_view, 8> kFolders = {
    "toolkit", "tests", "bench", "tools", "source", "cxx", "web", ".ci"};
constexpr std::array<std::string_view, 2> kTopFiles = {"CMakeLists.txt",
                                                       "CMakePresets.json"};

// Names inside those folders that are not the code's own: hidden files,
// and what Python and npm leave behind.
bool Skipped(const std::string& name) {
  return name.starts_with(".") || name == "__pycache__" ||
         name == "node_modules";
}

// Every file in the map's scope, as a path from the root with '/'.
std::set<std::string> FilesInScope(const fs::path& root) {
  std::set<std::string> files;
  for (std::string_view top : kTopFiles)
    if (fs::is_regular_file(root / top))
      files.insert(std::string(top));
  for (std::string_view folder : kFolders) {
    const fs::path dir = root / folder;
    if (!fs::is_directory(dir))
      continue;
    for (auto it = fs::recursive_directory_iterator(dir);
         it != fs::recursive_directory_iterator(); ++it) {
      if (Skipped(it->path().filename().string())) {
        if (it->is_directory())
          it.disable_recursion_pending();
        continue;
      }
      if (it->is_directory())
        continue;
      files.insert(it->path().lexically_relative(root).generic_string());
    }
  }
  return files;
}

// One row of the map: the file, its line of what it holds, the folder of
// the section it stands in ("" for the top), and its line in the map.
struct Row {
  std::string path;
  std::string what;
  std::string section;
  size_t line = 0;
};

// What was read of the map: its rows and the folders of its sections.
struct Map {
  std::vector<Row> rows;
  std::set<std::string> sections;
  std::vector<std::string> faults;
};

// The text between the first pair of backquotes in `text`, or "".
std::string Quoted(std::string_view text) {
  const size_t open = text.find('`');
  if (open == std::string_view::npos)
    return "";
  const size_t close = text.find('`', open + 1);
  if (close == std::string_view::npos)
    return "";
  return std::string(text.substr(open + 1, close - open - 1));
}

// `text` without the spaces around it.
std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return "";
  return std::string(
      text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Reads the rows of the section "## The files": rows directly under it are
// the top's, and each "### `FOLDER/`" opens the section of that folder.
Map ReadMap(const std::string& text) {
  Map map;
  std::istringstream lines(text);
  std::string line, section;
  bool inside = false;
  for (size_t number = 1; std::getline(lines, line); ++number) {
    const std::string place = std::string(kMap) + ":" + std::to_string(number);
    if (line.starts_with("## ")) {
      inside = line == "## The files";
      section.clear();
      continue;
    }
    if (!inside)
      continue;
    if (line.starts_with("### ")) {
      section = Quoted(line);
      if (!section.ends_with("/")) {
        map.faults.push_back(
            place + ": a section of the files is headed ### `FOLDER/`");
        continue;
      }
      section.pop_back();
      map.sections.insert(section);
      continue;
    }
    if (!line.starts_with("| `"))
      continue;
    const size_t bar = line.find('|', 1);
    Row row;
    row.path = Quoted(line.substr(0, bar));
    if (bar != std::string::npos) {
      const size_t end = line.find('|', bar + 1);
      row.what = Trimmed(line.substr(bar + 1, end == std::string::npos
                                                  ? std::string::npos
                                                  : end - bar - 1));
    }
    row.section = section;
    row.line = number;
    map.rows.push_back(row);
  }
  return map;
}

// The folder `path` stands in, "" for a file of the top.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The section a file belongs under: the deepest section of the map whose
// folder holds it, or, when none does, its top folder's (which may not be
// there yet). Files of the top belong directly under "## The files".
std::string SectionFor(const std::string& path,
                       const std::set<std::string>& sections) {
  std::string folder = FolderOf(path);
  for (std::string at = folder; !at.empty(); at = FolderOf(at))
    if (sections.count(at))
      return at;
  return folder.substr(0, folder.find('/'));
}

// How a section is named in a message.
std::string SectionName(const std::string& section) {
  return section.empty() ? "directly under ## The files"
                         : "under ### `" + section + "/`";
}

// What is wrong with the map against the files, one line a fault, each
// saying what to add, remove or move and where.
std::vector<std::string> Faults(const Map& map,
                                const std::set<std::string>& files) {
  std::vector<std::string> faults = map.faults;
  std::map<std::string, size_t> listed;
  for (const Row& row : map.rows) {
    const std::string place =
        std::string(kMap) + ":" + std::to_string(row.line) + ": ";
    if (row.path.empty()) {
      faults.push_back(place + "a row of the files names no `file`");
      continue;
    }
    auto [first, fresh] = listed.emplace(row.path, row.line);
    if (!fresh) {
      faults.push_back(place + "`" + row.path +
                       "` is listed again (first at line " +
                       std::to_string(first->second) + "): remove this row");
      continue;
    }
    if (!files.count(row.path)) {
      faults.push_back(place + "`" + row.path +
                       "` is listed, but no such file is in the code folders: "
                       "remove its row");
      continue;
    }
    const std::string section = SectionFor(row.path, map.sections);
    if (row.section != section)
      faults.push_back(place + "`" + row.path + "` is listed " +
                       SectionName(row.section) + ": move its row " +
                       SectionName(section));
    if (row.what.empty())
      faults.push_back(place + "`" + row.path +
                       "` has no line of what it holds: write one");
  }
  for (const std::string& file : files) {
    if (listed.count(file))
      continue;
    const std::string section = SectionFor(file, map.sections);
    const bool there = section.empty() || map.sections.count(section);
    faults.push_back(std::string(kMap) + ": `" + file +
                     "` is not listed: add the row | `" + file +
                     "` | what it holds | " + SectionName(section) +
                     (there ? "" : " (a new section)"));
  }
  return faults;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

TEST(Architecture, TheMapListsEveryFileOfTheCodeAndNoOther) {
  const fs::path root = PORTRAIT_ROOT;
  std::ifstream in(root / kMap);
  ASSERT_TRUE(in) << "cannot read " << kMap;
  std::ostringstream text;
  text << in.rdbuf();
  const Map map = ReadMap(text.str());
  ASSERT_FALSE(map.rows.empty()) << kMap << " lists no file under ## The files";
  const std::vector<std::string> faults = Faults(map, FilesInScope(root));
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

// The checks themselves, on a small map and tree: each kind of fault is
// found, and said with what to do about it.
TEST(Architecture, EachFaultOfTheMapIsNamedWithItsMend) {
  const Map map = ReadMap(
      "# Architecture\n"
      "## The files\n"
      "| file | what |\n"
      "|------|------|\n"
      "| `CMakeLists.txt` | the build |\n"
      "### `toolkit/model/`\n"
      "| `toolkit/model/codes.h` | the codes |\n"
      "| `toolkit/model/gone.h` | a file that was removed |\n"
      "| `toolkit/model/codes.h` | again |\n"
      "| `toolkit/check/rules.h` | in the wrong section |\n"
      "| `toolkit/model/lexer.h` |  |\n"
      "### `toolkit/check/`\n"
      "## How data flows\n"
      "| `toolkit/model/not_a_row.h` | outside the files |\n");
  const std::set<std::string> files = {
      "CMakeLists.txt",          "toolkit/model/codes.h",
      "toolkit/check/rules.h",   "toolkit/model/lexer.h",
      "toolkit/check/checker.h", "web/index.html"};
  const std::vector<std::string> expected = {
      "docs/ARCHITECTURE.md:8: `toolkit/model/gone.h` is listed, but no such "
      "file is in the code folders: remove its row",
      "docs/ARCHITECTURE.md:9: `toolkit/model/codes.h` is listed again (first "
      "at line 7): remove this row",
      "docs/ARCHITECTURE.md:10: `toolkit/check/rules.h` is listed under ### "
      "`toolkit/model/`: move its row under ### `toolkit/check/`",
      "docs/ARCHITECTURE.md:11: `toolkit/model/lexer.h` has no line of what "
      "it holds: write one",
      "docs/ARCHITECTURE.md: `toolkit/check/checker.h` is not listed: add the "
      "row | `toolkit/check/checker.h` | what it holds | under ### "
      "`toolkit/check/`",
      "docs/ARCHITECTURE.md: `web/index.html` is not listed: add the row | "
      "`web/index.html` | what it holds | under ### `web/` (a new section)",
  };
  EXPECT_EQ(Joined(Faults(map, files)), Joined(expected));
}

// The scope: the code folders' files, hidden files and what tools leave
// behind aside, and the two files of the top; nothing else of the root.
TEST(Architecture, TheScopeIsTheCodeFolders) {
  const fs::path root = fs::path(PORTRAIT_WORK_DIR) / "scope";
  fs::remove_all(root);
  for (const char* file :
       {"CMakeLists.txt", "README.md", "pictures/a.txt", "toolkit/model/a.h",
        "toolkit/model/.a.h.swp", "tools/__pycache__/x.pyc",
        "web/node_modules/p/index.js", "web/site/index.html", ".ci/run"}) {
    fs::create_directories((root / file).parent_path());
    std::ofstream(root / file) << "x";
  }
  const std::set<std::string> expected = {"CMakeLists.txt", "toolkit/model/a.h",
                                          "web/site/index.html", ".ci/run"};
  EXPECT_EQ(FilesInScope(root), expected);
  fs::remove_all(root);
}

// The relative links of a page, `[text](target)` with any #part cut off,
// each with its line.
std::vector<std::pair<size_t, std::string>> Links(const std::string& text) {
  std::vector<std::pair<size_t, std::string>> links;
  std::istringstream lines(text);
  std::string line;
  for (size_t number = 1; std::getline(lines, line); ++number) {
    for (size_t at = line.find("]("); at != std::string::npos;
         at = line.find("](", at + 2)) {
      const size_t end = line.find(')', at + 2);
      if (end == std::string::npos)
        break;
      std::string target = line.substr(at + 2, end - at - 2);
      target = target.substr(0, target.find('#'));
      if (target.empty() || target.find("://") != std::string::npos ||
          target.find(' ') != std::string::npos)
        continue;
      links.emplace_back(number, target);
    }
  }
  return links;
}

TEST(Docs, EveryLinkBetweenThePagesNamesAFileThatIsThere) {
  const fs::path root = PORTRAIT_ROOT;
  std::vector<fs::path> pages = {root / "README.md"};
  for (const auto& entry : fs::directory_iterator(root / "docs"))
    if (entry.path().extension() == ".md")
      pages.push_back(entry.path());
  std::vector<std::string> faults;
  for (const fs::path& page : pages) {
    std::ifstream in(page);
    ASSERT_TRUE(in) << "cannot read " << page;
    std::ostringstream text;
    text << in.rdbuf();
    for (const auto& [line, target] : Links(text.str()))
      if (!fs::exists(page.parent_path() / target))
        faults.push_back(page.lexically_relative(root).generic_string() + ":" +
                         std::to_string(line) + ": the link to " + target +
                         " names no file");
  }
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

}  // namespace
