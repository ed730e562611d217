// Writes the floor program of a portrait build: one that prints the same
// bytes with a single puts of a constant string, and does nothing else.
//   make_floor PROGRAM OUT.c
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_floor PROGRAM OUT\n");
    return 2;
  }
  FILE* in = popen(argv[1], "r");
  if (!in) {
    std::perror(argv[1]);
    return 2;
  }
  std::string text;
  char buf[4096];
  for (size_t got; (got = std::fread(buf, 1, sizeof buf, in)) > 0;)
    text.append(buf, got);
  if (pclose(in) != 0 || text.empty() || text.back() != '\n') {
    std::fprintf(stderr, "make_floor: %s did not print a text\n", argv[1]);
    return 2;
  }
  text.pop_back();  // puts writes the newline
  std::string src = "#include <stdio.h>\nint main(void) {\n  puts(\n";
  std::string piece;
  for (char c : text) {
    if (c == '"' || c == '\\')
      piece += '\\';
    piece += c == '\n' ? std::string("\\n") : std::string(1, c);
    if (c == '\n' || piece.size() > 100) {
      src += "    \"" + piece + "\"\n";
      piece.clear();
    }
  }
  src += "    \"" + piece + "\");\n  return 0;\n}\n";
  FILE* out = std::fopen(argv[2], "w");
  if (!out || std::fwrite(src.data(), 1, src.size(), out) != src.size() ||
      std::fclose(out) != 0) {
    std::perror(argv[2]);
    return 2;
  }
  return 0;
}
