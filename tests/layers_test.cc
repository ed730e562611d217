// The layers of the toolkit held by the build: no file of a layer includes
// a header of a layer above its own. The order is the one
// toolkit/CMakeLists.txt adds the folders in, so a new layer takes its
// floor where it is added; fuzz/ stands apart and may include any layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders the toolkit's build adds, bottom first, as
// toolkit/CMakeLists.txt spells them.
std::vector<std::string> LayersInOrder(const fs::path& toolkit) {
  std::ifstream in(toolkit / "CMakeLists.txt");
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  const std::regex added(R"(^\s*add_subdirectory\((\w+)\))");
  std::vector<std::string> layers;
  std::istringstream lines(all);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, added) && match[1] != "fuzz")
      layers.push_back(match[1]);
  }
  return layers;
}

// One include of a layer's header: where it is and which layer it names.
struct Include {
  std::string file;  // from the repository's root
  int line = 0;
  std::string layer;
  std::string header;
};

// Every `#include "LAYER/..."` in the files under `dir`.
std::vector<Include> IncludesUnder(const fs::path& root, const fs::path& dir) {
  const std::regex include(R"re(^\s*#\s*include\s+"(\w+)/([^"]+)")re");
  std::vector<Include> found;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file())
      continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cc")
      continue;
    std::ifstream in(entry.path());
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      std::smatch match;
      if (std::regex_search(line, match, include))
        found.push_back({entry.path().lexically_relative(root).generic_string(),
                         number, match[1],
                         match[1].str() + "/" + match[2].str()});
    }
  }
  return found;
}

// The includes of a layer above `own`, as "FILE:LINE: includes HEADER" lines.
std::vector<std::string> UpwardIncludes(
    const fs::path& root, const std::vector<std::string>& layers) {
  std::map<std::string, size_t> floor;
  for (size_t i = 0; i < layers.size(); ++i)
    floor[layers[i]] = i;
  std::vector<std::string> upward;
  for (const std::string& own : layers) {
    for (const Include& inc : IncludesUnder(root, root / "toolkit" / own)) {
      const auto it = floor.find(inc.layer);
      if (it != floor.end() && it->second > floor[own])
        upward.push_back(inc.file + ":" + std::to_string(inc.line) +
                         ": includes " + inc.header + ", a layer above " + own);
    }
  }
  std::sort(upward.begin(), upward.end());
  return upward;
}

TEST(Layers, TheBuildAddsTheLayersBottomFirst) {
  const std::vector<std::string> layers =
      LayersInOrder(fs::path(PORTRAIT_ROOT) / "toolkit");
  ASSERT_GE(layers.size(), 6u);
  EXPECT_EQ(layers.front(), "model");
  EXPECT_EQ(layers.back(), "command");
}

TEST(Layers, NoFileIncludesALayerAboveItsOwn) {
  const fs::path root(PORTRAIT_ROOT);
  const std::vector<std::string> upward =
      UpwardIncludes(root, LayersInOrder(root / "toolkit"));
  std::string listed;
  for (const std::string& line : upward)
    listed += line + "\n";
  EXPECT_TRUE(upward.empty()) << listed;
}

// The reading itself, on a small tree: an include down passes, one up is
// named with its place.
TEST(Layers, AnIncludeUpIsNamedWithItsPlace) {
  const fs::path root = fs::path(PORTRAIT_WORK_DIR) / "layers" / "tree";
  fs::remove_all(root);
  fs::create_directories(root / "toolkit" / "low");
  fs::create_directories(root / "toolkit" / "high");
  std::ofstream(root / "toolkit" / "CMakeLists.txt")
      << "add_subdirectory(low)\nadd_subdirectory(high)\n"
         "add_subdirectory(fuzz)\n";
  std::ofstream(root / "toolkit" / "high" / "b.cc")
      << "#include \"low/a.h\"\n#include <vector>\n";
  std::ofstream(root / "toolkit" / "low" / "a.h")
      << "// a\n#include \"low/c.h\"\n  #include \"high/b.h\"\n";
  const std::vector<std::string> layers = LayersInOrder(root / "toolkit");
  ASSERT_EQ(layers, (std::vector<std::string>{"low", "high"}));
  EXPECT_EQ(UpwardIncludes(root, layers),
            (std::vector<std::string>{
                "toolkit/low/a.h:3: includes high/b.h, a layer above low"}));
}

}  // namespace
