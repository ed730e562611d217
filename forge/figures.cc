/*
 * Condenses an analysed portrait text into plain numbers and renders them for people or scripts.
 * Measure copies the counts the analysis already holds and derives the rest from each picture's
 * printed text; both renderers take their numbers from the resulting Figures alone. One index ties
 * a layout, its dialect and its PictureFigures together, so that order must stay the same
 * throughout. The two outputs cut the compacted text at the same borders, but the table names the
 * last position of a part while the JSON gives the position after it.
 */
#include "figures.h"

#include <fmt/core.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace portrait {

Figures Measure(const Analysis& checked) {
  Figures f;
  f.stored = checked.program.source.Stored().size();
  f.compacted = checked.program.compacted.size();
  f.codes_begin = checked.codes_begin;
  f.caption_begin = checked.caption_begin;
  f.quote = checked.quote;
  for (size_t k = 0; k < 3; ++k) {
    const Layout& l = checked.layouts[k];
    const std::string& printed = l.text;
    PictureFigures& p = f.pictures[k];
    // The starting position comes from the program and the dialect, not from the layout, which
    // supplies the counts below.
    p.first_code = ProbeValue(checked.program, kDialects[k]);
    p.codes_read = l.stats.codes_read;
    p.row_breaks = l.stats.row_breaks;
    p.space_codes = l.stats.space_codes;
    p.text_codes = l.stats.text_codes;
    // Rows and widths are measured on the text as printed, so leading spaces count.
    p.rows = CountRows(printed);
    p.widest = WidestRow(printed);
    p.printed = printed.size();
    p.slots_offered = l.stats.text_slots;
    p.slots_spare = l.stats.spare_slots;
    p.rows_continued = l.stats.rows_continued;
  }
  return f;
}

namespace {

std::string N(size_t v) { return fmt::format("{}", v); }

// Turns the half-open [begin, end) into an inclusive range with its length: 120 and 420 give
// "120-419 (300)". The early return also keeps end - 1 from wrapping round when end is 0.
std::string Range(size_t begin, size_t end) {
  if (end <= begin)
    return "none";
  return fmt::format("{}-{} ({})", begin, end - 1, end - begin);
}

// Renders rows of cells as a table with aligned columns.
std::string Table(const std::vector<std::vector<std::string>>& rows) {
  // Widths must be known before any row is written, hence two passes over the rows. They count
  // bytes, so columns line up for plain ASCII cells.
  std::vector<size_t> width;
  for (const auto& row : rows)
    for (size_t c = 0; c < row.size(); ++c) {
      // Columns are added as longer rows turn up, so rows may differ in length.
      if (width.size() <= c)
        width.push_back(0);
      width[c] = std::max(width[c], row[c].size());
    }
  std::string out;
  for (size_t r = 0; r < rows.size(); ++r) {
    out += "|";
    for (size_t c = 0; c < rows[r].size(); ++c)
      out += " " + rows[r][c] + std::string(width[c] - rows[r][c].size(), ' ') +
             " |";
    out += "\n";
    // The first row is the heading. Its rule needs w + 2 dashes because each cell has a space on
    // both sides: width 5 takes 7.
    if (r == 0) {
      out += "|";
      for (size_t w : width)
        out += std::string(w + 2, '-') + "|";
      out += "\n";
    }
  }
  return out;
}

}  // namespace

std::string FiguresTable(const Figures& f) {
  std::string out = fmt::format(
      "stored text: {} characters ({} bytes with the terminator)\n"
      "compacted text: {} characters\n\n",
      f.stored, f.stored + 1, f.compacted);
  // The parts follow each other without gaps, each starting where the last ended. With the quote
  // at 500 and 600 compacted characters, main is "501-598 (98)" and the closing parenthesis stands
  // at 599.
  out += Table({
      {"compacted positions", "content"},
      {Range(0, f.codes_begin), "preamble, ending with the opening quote"},
      {Range(f.codes_begin, f.caption_begin), "picture codes"},
      {Range(f.caption_begin, f.quote), "caption"},
      {N(f.quote), "the fourth double quote"},
      {Range(f.quote + 1, f.compacted - 1), "text of main"},
      {N(f.compacted - 1), ") added by the compaction"},
  });
  out += "\n";
  // These column labels are fixed text, so they must match the order of kDialects by which Measure
  // filled the pictures.
  std::vector<std::vector<std::string>> rows = {
      {"", "picture 1", "picture 2", "picture 3"},
      {"chosen by", "C build", "C++98 build", "C++11 build"}};
  // Appends one row to `rows`: the name, then `value` applied to each picture in column order.
  // Rows appear in the order of the calls below.
  auto add = [&](const std::string& name, auto value) {
    std::vector<std::string> row = {name};
    for (const PictureFigures& p : f.pictures)
      row.push_back(value(p));
    rows.push_back(row);
  };
  add("first code", [](const PictureFigures& p) { return N(p.first_code); });
  add("codes read", [](const PictureFigures& p) {
    // Count first, then the inclusive positions: 50 codes from 200 read "50 (200-249)".
    return fmt::format("{} ({}-{})", p.codes_read, p.first_code,
                       p.first_code + p.codes_read - 1);
  });
  add("row break codes",
      [](const PictureFigures& p) { return N(p.row_breaks); });
  add("space codes", [](const PictureFigures& p) { return N(p.space_codes); });
  add("text codes", [](const PictureFigures& p) { return N(p.text_codes); });
  add("rows printed", [](const PictureFigures& p) { return N(p.rows); });
  add("widest row", [](const PictureFigures& p) { return N(p.widest); });
  add("characters printed",
      [](const PictureFigures& p) { return N(p.printed); });
  add("text slots offered",
      [](const PictureFigures& p) { return N(p.slots_offered); });
  add("slots to spare in the last text code",
      [](const PictureFigures& p) { return N(p.slots_spare); });
  add("rows continued with a backslash",
      [](const PictureFigures& p) { return N(p.rows_continued); });
  return out + Table(rows);
}

std::string FiguresJson(const Figures& f) {
  using nlohmann::ordered_json;
  // The ordered variant keeps keys in the order written here; the default json type would sort
  // them by name.
  ordered_json pictures = ordered_json::array();
  for (size_t k = 0; k < f.pictures.size(); ++k) {
    const PictureFigures& p = f.pictures[k];
    pictures.push_back({{"picture", k + 1},
                        {"dialect", DialectName(kDialects[k])},
                        {"first_code", p.first_code},
                        {"codes_read", p.codes_read},
                        {"row_breaks", p.row_breaks},
                        {"space_codes", p.space_codes},
                        {"text_codes", p.text_codes},
                        {"rows", p.rows},
                        {"widest_row", p.widest},
                        {"printed", p.printed},
                        {"slots_offered", p.slots_offered},
                        {"slots_spare", p.slots_spare},
                        {"rows_continued", p.rows_continued}});
  }
  // A braced list becomes an object only if each element is a pair starting with a string. So {0,
  // codes_begin} stays an array, here a begin and an excluded end.
  const ordered_json parts = {{"preamble", {0, f.codes_begin}},
                              {"codes", {f.codes_begin, f.caption_begin}},
                              {"caption", {f.caption_begin, f.quote}},
                              {"quote", f.quote},
                              {"main", {f.quote + 1, f.compacted - 1}},
                              {"close", f.compacted - 1}};
  const ordered_json all = {{"stored", f.stored},
                            {"compacted", f.compacted},
                            {"parts", parts},
                            {"pictures", pictures}};
  return all.dump(2) + "\n";
}

}  // namespace portrait
