#include "make/forge.h"

#include <fmt/core.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "check/checker.h"
#include "check/rules.h"
#include "drawing/picture_box.h"
#include "make/fitter.h"
#include "make/fixed_point.h"
#include "make/lengthen.h"
#include "make/padding.h"
#include "make/render.h"
#include "make/search.h"
#include "make/sizing.h"
#include "make/target_relations.h"
#include "make/target_report.h"
#include "model/codes.h"
#include "model/compaction.h"
#include "model/layout_loop.h"
#include "model/location.h"
#include "model/probe.h"
#include "model/stream.h"

namespace portrait {

namespace {

// Times the pictures with targets are searched at most, each time on the
// text the fixed point found with the cells of the time before.
constexpr size_t kSearchRounds = 3;

// Whether the checker laid out exactly the forged text: read it, found the
// forged probe values in it, and ran every picture to its end. Its layouts
// are then what RunLayout gives for the forged text and probe.
bool LaidOutAsForged(const Checked& checked, const std::string& compacted,
                     const std::array<size_t, kPictures>& probe, bool read) {
  if (!read || checked.program.compacted != compacted ||
      checked.program.probe.value != probe)
    return false;
  for (PictureStatus status : checked.status)
    if (status == PictureStatus::kCutShort)
      return false;
  return true;
}

// Checks what the model says of a candidate: every picture within the
// output limit, and no trigraph. That each printed text reads back to the
// same program is checked on the rendered source, by the checker. The
// layouts are those of `laid_out` when it holds them, else run here into
// `layouts`.
bool Verify(const std::string& compacted,
            const std::array<Mask, kPictures>& masks,
            const std::array<size_t, kPictures>& probe, const Checked* laid_out,
            std::array<Layout, kPictures>* layouts, std::string* err) {
  for (size_t k = 0; k < kPictures; ++k) {
    if (!laid_out && !RunLayout(compacted, probe[k], &(*layouts)[k], err)) {
      *err = fmt::format("{}: picture {}: {}", masks[k].name, k + 1, *err);
      return false;
    }
    const Layout& layout = laid_out ? laid_out->layouts[k] : (*layouts)[k];
    if (layout.text.size() > kOutputLimit) {
      const size_t row = CountRows(layout.text.substr(0, kOutputLimit));
      *err = FormatAt(masks[k].name, row, 1,
                      fmt::format("picture {} would print more than {} "
                                  "characters (the limit falls in this row)",
                                  k + 1, kOutputLimit));
      return false;
    }
  }
  const size_t trigraph = FindTrigraph(compacted, 0);
  if (trigraph != std::string::npos) {
    *err = fmt::format(
        "two question marks meet at position {}, where a "
        "trigraph could form",
        trigraph);
    return false;
  }
  return true;
}

// Finds where the probe stands in the main of `base`, as written and as
// stringized, once (unless the caller has `checked` it) the caption and main
// are found to stand in the literal.
bool ReadProbeSites(const Base& base, bool checked, ProbeSites* sites,
                    Failure* failure) {
  if (!checked && !CheckBase(base, failure)) {
    failure->message = "the source: " + failure->message;
    return false;
  }
  std::string err;
  if (!FindProbe(base.source.main_raw, &sites->raw, &err) ||
      !FindProbe(base.source.main_text, &sites->text, &err)) {
    *failure = InputFailure(std::move(err));
    return false;
  }
  return true;
}

// False, with `err` as `failure`: what the drawings and the text cannot be
// made into, a broken rule.
bool Unmade(std::string err, Failure* failure) {
  *failure = RuleFailure(std::move(err));
  return false;
}

// The source text of the fixed point: the real codes in place of the
// stand-ins, which must fit the same way. `compacted` gets its compacted
// text; ReadBack checks it on the model and lays it out.
bool WriteForged(const Base& base, const ProbeSites& sites,
                 const FixedPoint& point, const Trial& trial, Forged* forged,
                 std::string* compacted, Failure* failure) {
  forged->codes = trial.codes;
  forged->probe = trial.probe;
  forged->rows_unused = trial.rows_unused;
  forged->cells_left = trial.cells_left;
  const std::string all_codes = trial.codes[0] + trial.codes[1] +
                                trial.codes[2] +
                                Padding(forged->spare, trial.codes);
  *compacted = point.Text(all_codes, trial.probe);
  Trial check;
  std::string err;
  if (!point.Fit(*compacted, trial.probe, &check, &err) ||
      check.codes != trial.codes) {
    *failure = InternalFailure(
        "internal error: the forged codes do not hold their own text");
    return false;
  }
  const std::string main_raw =
      WithProbeValues(base.source.main_raw, sites.raw, forged->probe);
  forged->source = RenderSource(base, all_codes, main_raw);
  return true;
}

// Fails, naming the first mask too small for the text at the fixed point,
// and the text left after its last row.
bool TooSmall(const std::array<PictureDrawing, kPictures>& pictures,
              const Trial& trial, std::string* err) {
  for (size_t k = 0; k < kPictures; ++k) {
    if (trial.chars_left[k] == 0)
      continue;
    const Mask& mask = pictures[k].mask;
    *err = FormatAt(mask.name, mask.rows.size(), 1,
                    fmt::format("the mask is too small: {} characters of text "
                                "are left after its last row",
                                trial.chars_left[k]));
    return false;
  }
  return true;
}

std::string MissedTargets(const Targets& targets, const Checked& checked);

// The checker reads the forged source as any other source: it must hold
// the forged text, every rule must hold in it, and it must meet the
// `targets`, if any. The model's verdict on the forged text and its
// layouts come first, from the checker's own run when it laid out that
// text; `forged` then gets the layouts.
bool ReadBack(Forged* forged, const std::string& compacted,
              const std::array<Mask, kPictures>& masks, const Targets* targets,
              Failure* failure) {
  Checked checked;
  Failure why;
  const bool read = CheckSource(forged->source, &checked, &why);
  const bool laid_out =
      LaidOutAsForged(checked, compacted, forged->probe, read);
  std::string err;
  if (!Verify(compacted, masks, forged->probe, laid_out ? &checked : nullptr,
              &forged->layouts, &err))
    return Unmade(std::move(err), failure);
  if (read && checked.program.compacted != compacted) {
    *failure = InternalFailure(
        "internal error: the rendered source does not hold the forged text");
    return false;
  }
  if (!read) {
    *failure = InternalFailure(
        fmt::format("internal error: the forged source does not read: {}",
                    Format("forged", forged->source, why)));
    return false;
  }
  if (laid_out)
    forged->layouts = std::move(checked.layouts);
  if (!checked.faults.empty()) {
    *failure = InternalFailure(
        DescribeForgedFault(*forged, checked, masks, checked.faults.front()));
    return false;
  }
  if (!targets)
    return true;
  // The figures are measured on the layouts, given back for that.
  if (laid_out)
    checked.layouts = forged->layouts;
  const std::string missed = MissedTargets(*targets, checked);
  if (missed.empty())
    return true;
  *failure = RuleFailure(missed);
  return false;
}

// The drawing each picture starts from: sized to the text each round, or,
// with targets that give its rows, scaled once to that size (and to the
// widest row they give, else to the drawing's proportions).
void StartDrawings(const std::array<Drawing, kPictures>& drawings,
                   const Targets* targets,
                   std::array<PictureDrawing, kPictures>* pictures) {
  for (size_t k = 0; k < kPictures; ++k) {
    PictureDrawing& picture = (*pictures)[k];
    const Drawing& given = drawings[k];
    const PictureTargets* aim = targets ? &targets->pictures[k] : nullptr;
    const std::optional<size_t> rows =
        aim ? (*aim)[Figure::kRows] : std::nullopt;
    const std::optional<size_t> widest =
        aim ? (*aim)[Figure::kWidestRow] : std::nullopt;
    // The drawing without its margins, made only when it is needed.
    std::optional<Drawing> trimmed;
    auto drawing_trimmed = [&]() -> const Drawing& {
      if (!trimmed) {
        trimmed = Trimmed(given);
        trimmed->name = given.name;
      }
      return *trimmed;
    };
    picture.sized_each_round = !rows;
    if (!rows) {
      drawing_trimmed();
      picture.drawing = std::move(*trimmed);
      continue;
    }
    const size_t columns =
        widest ? *widest : ColumnsFor(drawing_trimmed(), *rows);
    picture.drawing = DrawingAtSize(given, *rows, columns);
    picture.mask = StartingMask(picture.drawing, *aim, false);
  }
}

// The code characters and probe values that the targets settle, when they
// give the codes each picture reads (or where each starts).
bool PlannedText(const Targets& targets, size_t preamble, size_t* total,
                 std::array<size_t, kPictures>* probe) {
  std::array<size_t, kPictures> counts{};
  for (size_t k = 0; k < kPictures; ++k) {
    const PictureTargets& aim = targets.pictures[k];
    const std::optional<size_t>& read = aim[Figure::kCodesRead];
    const std::optional<size_t>& next =
        k + 1 < kPictures ? targets.pictures[k + 1][Figure::kFirstCode]
                          : std::optional<size_t>();
    const std::optional<size_t>& first = aim[Figure::kFirstCode];
    if (read)
      counts[k] = *read;
    else if (next && first && *next > *first)
      counts[k] = *next - *first;
    else
      return false;
  }
  (*probe)[0] = preamble;
  (*probe)[1] = preamble + counts[0];
  (*probe)[2] = preamble + counts[0] + counts[1];
  const size_t codes = counts[0] + counts[1] + counts[2];
  size_t spare = kMinSpareCodes;
  if (targets.caption_begin && *targets.caption_begin >= preamble + codes)
    spare = std::max(spare, *targets.caption_begin - preamble - codes);
  *total = codes + spare;
  return true;
}

// The targets a picture's search missed, named, with the closest figures
// it came to.
std::string SearchMissed(size_t k, const Searched& searched,
                         const PictureTargets& aim, const Mask& mask) {
  std::string what;
  for (const FigureName& name : FigureNames()) {
    const std::optional<size_t>& want = aim[name.figure];
    const size_t got = searched.figures[name.figure];
    if (want && *want != got)
      what += fmt::format("{}{} {} (the closest it came: {})",
                          what.empty() ? "" : ", ", name.key, *want, got);
  }
  if (aim.first_codes && *aim.first_codes != searched.figures.first_codes)
    what += fmt::format("{}first_codes {}", what.empty() ? "" : ", ",
                        *aim.first_codes);
  if (aim.regular && *aim.regular != searched.figures.regular)
    what += fmt::format("{}{}the regular form", what.empty() ? "" : ", ",
                        *aim.regular ? "" : "a picture out of ");
  if (what.empty())
    what = "the picture's end on its last row";
  return fmt::format("{}: {}: the search could not meet {}", mask.name,
                     PictureName(k), what);
}

// Searches the pictures that have targets, on the text of `total` code
// characters and probe `probe`, from the cells each has now; their cells
// are kept from then on.
bool SearchPictures(FixedPoint* point, const Targets& targets,
                    const ForgeAims& aims, size_t total,
                    const std::array<size_t, kPictures>& probe,
                    std::array<PictureDrawing, kPictures>* pictures,
                    Forged* forged, std::string* err) {
  Stream stream;
  if (!point->StreamFor(total, probe, &stream, err))
    return false;
  const StreamFitter fitter(stream);
  for (size_t k = 0; k < kPictures; ++k) {
    const PictureTargets& aim = targets.pictures[k];
    if (!aim.Any())
      continue;
    PictureDrawing& picture = (*pictures)[k];
    // At the size the targets set, the drawing is there already; one sized
    // to the text is sized to this text, and searched at that size from
    // then on.
    if (picture.sized_each_round) {
      Drawing sized;
      if (!SizeToFill(fitter, picture.drawing, &picture.mask, err, &sized))
        return false;
      picture.drawing = std::move(sized);
      picture.sized_each_round = false;
    }
    Searched searched;
    if (!SearchPicture(stream, probe[k], picture.drawing, aim, aims.limits,
                       nullptr, &searched, err))
      return false;
    if (searched.distance > 0) {
      *err = SearchMissed(k, searched, aim, picture.mask);
      return false;
    }
    picture.mask = searched.mask;
    forged->searched[k] = true;
    forged->departures[k] = searched.departure;
  }
  return true;
}

// The targets the forged source misses, as one message; empty when it
// meets them all.
std::string MissedTargets(const Targets& targets, const Checked& checked) {
  std::string what;
  for (const Miss& miss : Missed(targets, Measure(checked)))
    what += fmt::format("\n{}: {}: wanted {}, the closest reached {}",
                        targets.name, miss.target, miss.wanted, miss.got);
  return what.empty() ? what : "the forged source misses targets:" + what;
}

// Whether the targets fix the length of the text: its size, its parts,
// where a picture starts, the codes it reads or the slots it offers.
bool FixesTheLength(const Targets& targets) {
  if (targets.stored || targets.compacted || targets.codes_begin ||
      targets.caption_begin || targets.quote || targets.close)
    return true;
  for (const PictureTargets& aim : targets.pictures)
    if (aim[Figure::kFirstCode] || aim[Figure::kCodesRead] ||
        aim[Figure::kSlotsOffered])
      return true;
  return false;
}

}  // namespace

std::string DescribeForgedFault(const Forged& forged, const Checked& checked,
                                const std::array<Mask, kPictures>& masks,
                                const Fault& fault) {
  const std::string what = fmt::format(
      "internal error: the forged source breaks {}: {}; this is a "
      "fault of portrait_forge, not of the mask",
      RuleName(fault.rule), fault.what);
  const std::vector<size_t>& at = checked.program.compacted_at;
  const size_t pos = static_cast<size_t>(
      std::lower_bound(at.begin(), at.end(), fault.offset) - at.begin());
  for (size_t k = 0; k < kPictures; ++k) {
    const size_t first = forged.probe[k];
    const std::vector<Step>& steps = forged.layouts[k].steps;
    if (pos < first || pos - first >= steps.size())
      continue;
    // The mask row and column where the picture prints what that code wrote.
    const std::string& text = forged.layouts[k].text;
    const size_t out = steps[pos - first].out_begin;
    const LineMap lines(text);
    return FormatAt(masks[k].name, lines.Row(out), lines.Column(out), what);
  }
  return Format("the forged source", forged.source,
                RuleFailure(what, fault.offset));
}

bool ReadCaption(std::string_view text, const Source& base,
                 std::vector<std::string>* caption, std::string* err) {
  std::string codes;
  const bool split = SplitLiteral(base, &codes, caption, err);
  // In a source the forge wrote, the codes are one word, from the first
  // picture's first code past the last one's; a printed text spreads them
  // over rows, and its caption is what follows the codes its pictures read.
  ProbeSite probe;
  std::string no_probe;
  if (split && FindProbe(base.main_text, &probe, &no_probe) &&
      codes.size() > probe.value[2] - std::min(probe.value[2], probe.value[0]))
    return true;
  Analysis analysis;
  Failure why;
  if (!Analyse(text, &analysis, &why))
    return split;
  std::vector<std::string> words = CaptionWords(analysis);
  if (!words.empty())
    *caption = std::move(words);
  if (caption->empty()) {
    *err = "the literal holds no caption after the picture codes";
    return false;
  }
  return true;
}

bool CheckBase(const Base& base, Failure* failure) {
  const std::string joined = PackedCaption(base.caption);
  size_t bad = FindUnquotable(joined, true);
  if (bad != std::string::npos) {
    *failure =
        InputFailure(fmt::format("{} in the caption: it cannot stand in the "
                                 "literal",
                                 Shown(joined[bad])),
                     CaptionAt(base, bad));
    return false;
  }
  const Source& source = base.source;
  bad = FindUnquotable(source.main_text, false);
  if (bad != std::string::npos) {
    *failure =
        InputFailure(fmt::format("{} in the text of main: it cannot stand in "
                                 "the literal and the macro call",
                                 Shown(source.main_text[bad])),
                     source.main_at[bad]);
    return false;
  }
  if (!MainIsTheLayoutLoop(source, failure)) {
    // A main the model does not know breaks a rule of the layout; to the
    // forge it is a source it cannot start from.
    failure->kind = FailureKind::kInput;
    return false;
  }
  return true;
}

std::array<Drawing, kPictures> DrawingsOf(
    const std::array<Mask, kPictures>& masks) {
  return {DrawingOf(masks[0]), DrawingOf(masks[1]), DrawingOf(masks[2])};
}

bool ForgeSource(const Base& base,
                 const std::array<Drawing, kPictures>& drawings,
                 const ForgeAims& aims, Forged* forged, Failure* failure) {
  ProbeSites sites;
  if (!ReadProbeSites(base, aims.base_checked, &sites, failure))
    return false;
  std::string err;
  // Targets past what the program can print are refused before the
  // pictures and the text they ask for are built.
  if (aims.targets && !CheckTargetSizes(*aims.targets, &err)) {
    err = fmt::format("{}: the targets cannot all be met:\n{}",
                      aims.targets->name, err);
    return Unmade(std::move(err), failure);
  }
  std::array<PictureDrawing, kPictures> pictures;
  StartDrawings(drawings, aims.targets, &pictures);
  FixedPoint point(base, sites, &pictures);
  if (!point.Prepare(&err))
    return Unmade(std::move(err), failure);
  Trial trial;
  size_t total = 0;
  std::array<size_t, kPictures> probe{};
  const Targets* targets = aims.targets;
  const bool planned =
      targets && PlannedText(*targets, point.preamble(), &total, &probe);
  // With the text settled by the targets, the pictures are searched on it
  // at once; otherwise on the text the fitted drawings give, and the fixed
  // point is found again from there with the cells found.
  // Drawings that are pictures already (masks the forge wrote) keep their
  // cells; sized ones take the least text their cells hold, which is what
  // those cells give when they come back as masks.
  const bool own =
      !planned && point.TakeOwnCells() &&
      LeastOnCells(&point, pictures).FromBelow(&trial, &total, &forged->rounds);
  if (!planned && !own) {
    if (!FindFixedPoint(&point, std::max(kMinSpareCodes, aims.start_codes),
                        &trial, &total, &forged->rounds, &err))
      return Unmade(std::move(err), failure);
  }
  if (!planned)
    probe = trial.probe;
  if (!planned && (aims.rows || aims.width)) {
    const SizeAim aim =
        aims.rows ? SizeAim{"--rows", Figure::kRows, aims.rows}
                  : SizeAim{"--width", Figure::kWidestRow, aims.width};
    if (!PadToSize(&point, aim, &total, &probe, &trial, &err) ||
        !FindFixedPoint(&point, total, &trial, &total, &forged->rounds, &err))
      return Unmade(std::move(err), failure);
    probe = trial.probe;
  }
  if (!planned && !targets && !aims.rows && !aims.width && aims.fill_buffer) {
    if (!PadToBuffer(&point, &total, &probe, &trial, &forged->rounds, &err))
      return Unmade(std::move(err), failure);
    probe = trial.probe;
  }
  if (targets && !planned && !aims.rows && !aims.width &&
      !FixesTheLength(*targets) &&
      !PadToTargets(&point, pictures, &total, &probe, &err))
    return Unmade(std::move(err), failure);
  if (targets) {
    TextFacts facts;
    if (!point.Facts(total, probe, &facts, &err))
      return Unmade(std::move(err), failure);
    if (!CheckTargets(*targets, facts, &err)) {
      err = fmt::format("{}: the targets cannot all be met:\n{}", targets->name,
                        err);
      return Unmade(std::move(err), failure);
    }
    // The searched pictures keep their cells. Should the fixed point found
    // with them move the text they were searched on, they are searched
    // again on the text it moved to.
    for (size_t round = 1;; ++round) {
      const size_t searched_on = total;
      if (!SearchPictures(&point, *targets, aims, total, probe, &pictures,
                          forged, &err) ||
          !FindFixedPoint(&point, total, &trial, &total, &forged->rounds, &err))
        return Unmade(std::move(err), failure);
      if ((total == searched_on && trial.probe == probe) ||
          round == kSearchRounds)
        break;
      probe = trial.probe;
    }
  }
  if (!TooSmall(pictures, trial, &err))
    return Unmade(std::move(err), failure);
  forged->spare = total - trial.total();
  for (size_t k = 0; k < kPictures; ++k)
    forged->masks[k] = pictures[k].mask;
  for (size_t k = 0; k < kPictures; ++k)
    forged->drawings[k] = pictures[k].sized_each_round
                              ? pictures[k].sizer->LastCells()
                              : pictures[k].drawing;
  std::string compacted;
  return WriteForged(base, sites, point, trial, forged, &compacted, failure) &&
         ReadBack(forged, compacted, forged->masks, targets, failure);
}

bool ForgeStream(const Base& base, size_t total_codes,
                 const std::array<size_t, kPictures>& probe, Stream* stream,
                 std::string* err) {
  ProbeSite site;
  if (!FindProbe(base.source.main_text, &site, err))
    return false;
  const PackedText packed = Pack(base, site);
  const std::string compacted =
      Assemble(packed, std::string(total_codes, kStandInCode), probe);
  StreamParts parts;
  return PrepareStream(base.source, &site, &parts, err) &&
         BuildStream(compacted, parts, probe, stream, err);
}

bool FitAlone(const Base& base, const Mask& mask, size_t total_codes, Fit* fit,
              size_t* slots, Failure* failure) {
  // Probe values of the usual number of digits for a text of this size.
  const size_t pre = RemoveSpaces(StoredPreamble(base.source)).size();
  const std::array<size_t, kPictures> probe = {
      pre, pre + total_codes / 3, pre + total_codes - total_codes / 4};
  Stream stream;
  std::string err;
  if (!ForgeStream(base, total_codes, probe, &stream, &err) ||
      !FitMask(stream, mask, fit, &err))
    return Unmade(std::move(err), failure);
  *slots = stream.chars.size();
  return true;
}

}  // namespace portrait
