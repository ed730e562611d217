// Help wrapped to the terminal.
#include "command/help_format.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace portrait {

namespace {

constexpr size_t kNarrowest = 40;
constexpr size_t kDefaultWidth = 80;

// Where the words of `line` begin that its continuations line up under: an
// option's description (two spaces or more after its name, within the
// first half of the line), else the line's own indent.
size_t IndentOf(const std::string& line, size_t width) {
  const size_t own = line.find_first_not_of(' ');
  if (own == std::string::npos)
    return 0;
  if (own > 0 && line[own] == '-') {
    const size_t gap = line.find("  ", own);
    if (gap != std::string::npos) {
      const size_t words = line.find_first_not_of(' ', gap);
      if (words != std::string::npos && words <= width / 2)
        return words;
    }
  }
  return own;
}

// One line broken between words to `width`, into `out`; a usage line is
// left whole, as it names the program by the path it was run by.
void WrapLine(const std::string& line, size_t width, std::string* out) {
  if (line.size() <= width || line.rfind("Usage:", 0) == 0) {
    *out += line + "\n";
    return;
  }
  const size_t indent = IndentOf(line, width);
  std::string head = line.substr(0, indent);
  std::istringstream words(line.substr(indent));
  std::string word, current = head;
  bool first = true;
  while (words >> word) {
    const bool fits = current.size() + (first ? 0 : 1) + word.size() <= width;
    if (!first && !fits) {
      *out += current + "\n";
      current = std::string(indent, ' ');
      first = true;
    }
    current += (first ? "" : " ") + word;
    first = false;
  }
  *out += current + "\n";
}

}  // namespace

size_t HelpWidth() {
  winsize size{};
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
      size.ws_col > 0)
    return std::max<size_t>(size.ws_col, kNarrowest);
  if (const char* columns = std::getenv("COLUMNS")) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(columns, &end, 10);
    if (end != columns && *end == '\0' && n > 0)
      return std::max<size_t>(n, kNarrowest);
  }
  return kDefaultWidth;
}

std::string Wrapped(const std::string& text, size_t width) {
  std::string out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    WrapLine(line, width, &out);
  return out;
}

std::string WrappedFormatter::make_help(const CLI::App* app, std::string name,
                                        CLI::AppFormatMode mode) const {
  return Wrapped(CLI::Formatter::make_help(app, std::move(name), mode),
                 HelpWidth());
}

}  // namespace portrait
