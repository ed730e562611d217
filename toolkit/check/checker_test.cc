/*
 * Exercises the checker from both sides, starting from the checked-in source. That source and the
 * three texts its model predicts must pass, also with CR LF line ends. One-place changes to it
 * must each yield a fault with the expected rule, offset and wording, found by way of the steps
 * and compacted positions of the unbroken analysis. Texts that cannot be read at all must make
 * CheckSource return false with a Failure instead of a list of faults. The remaining tests cover
 * spaces inside the literal and the printed form of a fault.
 */
#include "check/checker.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/file.h"
#include "testdata/fixture.h"

namespace portrait {
namespace {

std::string Good() { return CheckedInSource(); }

// Uses EXPECT_TRUE because ASSERT_TRUE returns without a value and so cannot stand in a function
// that returns one. Passing here means only that the text could be read; callers look at `faults`
// themselves.
Checked MustRead(const std::string& text) {
  Checked checked;
  std::string err;
  Failure why;
  EXPECT_TRUE(CheckSource(text, &checked, &why)) << why.message;
  return checked;
}

// The line map is built from an empty text, so only the rule and the message tell anything here,
// not the row and column.
std::string Listed(const std::vector<Fault>& faults) {
  return FormatFaults("f", "", faults);
}

TEST(Checker, TheSourceAndItsPrintedTextsPass) {
  const Checked good = MustRead(Good());
  EXPECT_TRUE(good.faults.empty()) << Listed(good.faults);
  for (size_t k = 0; k < 3; ++k) {
    // As printed, and as a Windows build prints it, with CR LF line ends.
    std::string crlf;
    for (char ch : good.layouts[k].text)
      crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    for (const std::string& text : {good.layouts[k].text, crlf}) {
      const Checked printed = MustRead(text);
      EXPECT_TRUE(printed.faults.empty()) << "picture " << k + 1 << "\n"
                                          << Listed(printed.faults);
      // Equal compacted text shows that the line breaks a picture puts into its literal, CR LF
      // included, leave no trace in the codes the builds read.
      EXPECT_EQ(printed.program.compacted, good.program.compacted);
    }
  }
}

// The first step of picture `k` at or after which `pred` holds.
size_t FindStep(const Layout& layout, const std::function<bool(size_t)>& pred) {
  // The predicate gets an index, not a step, so that it can also look at the step after it. When
  // nothing matches, the test is marked failed and the caller goes on with step 0.
  for (size_t s = 0; s < layout.steps.size(); ++s)
    if (pred(s))
      return s;
  ADD_FAILURE() << "no such step";
  return 0;
}

// The good text with the code at compacted position `pos` set to `code`.
void SetCode(const Checked& c, size_t pos, char code, std::string* text) {
  (*text)[c.program.compacted_at[pos]] = code;
}

// The cast matters where char is signed: isalnum is undefined for negative values other than EOF.
bool IsWordChar(char ch) {
  return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
}

// One fault must match `rule`, `found` and the returned offset together. The offset counts in the
// changed text, so a change that inserts characters has to return a position that is still right
// afterwards.
struct Broken {
  const char* what;
  Rule rule;
  const char* found;  // part of the fault's message
  // Makes the one-place change; returns the offset the fault must name.
  std::function<size_t(const Checked&, std::string*)> change;
};

TEST(Checker, EachBrokenSourceNamesItsRuleAndPlace) {
  const std::string good = Good();
  const Checked c = MustRead(good);
  ASSERT_TRUE(c.faults.empty());
  // Searching from the macro call on keeps a number from being matched among the codes or first
  // lines that stand before it.
  auto in_main = [&](const std::string& text, const std::string& what) {
    const size_t at = text.find(what, text.find("q(,"));
    EXPECT_NE(at, std::string::npos) << what;
    return at;
  };
  const Broken cases[] = {
      {"a space between q and (", Rule::kSecondRow, "macro without parameters",
       [](const Checked&, std::string* t) {
         // In "#define q(" the parenthesis is at offset 9, so the space lands right before it. The
         // preprocessor then defines q without parameters, and the fault is expected at the space
         // itself.
         const size_t at = t->find("#define q(");
         t->insert(at + 9, " ");
         return at + 9;
       }},
      {"something inside R\"()\"", Rule::kSecondRow, "R\"()\" together",
       [](const Checked& c, std::string* t) {
         t->insert(t->find("R\"()\"") + 3, " ");
         return c.program.source.define_at;
       }},
      {"a break inside a token outside the literal", Rule::kTokens,
       "breaks the token",
       [](const Checked& c, std::string* t) {
         // In main, a text code whose run starts with two word characters
         // takes one of them, and the next code writes a space.
         const Layout& l = c.layouts[2];
         // Two word characters at the start of the run make sure the cut falls inside a token: a
         // run that printed "int" would now print "i" and then a space.
         const size_t s = FindStep(l, [&](size_t s) {
           const Step& st = l.steps[s];
           return st.quotes == 8 && st.out_end - st.out_begin >= 2 &&
                  IsWordChar(l.text[st.out_begin]) &&
                  IsWordChar(l.text[st.out_begin + 1]);
         });
         SetCode(c, l.steps[s].code, ']', t);
         SetCode(c, l.steps[s + 1].code, '#', t);
         return c.program.compacted_at[l.steps[s + 1].code];
       }},
      {"the source itself splits a token", Rule::kTokens,
       "where every picture prints `9999`",
       [&](const Checked&, std::string* t) {
         // The 3 skips "o_[", so `at` is the first 9 and the newline goes between "99" and "99".
         // The fault names the start of the token, not the break.
         const size_t at = t->find("o_[9999]") + 3;
         t->insert(at + 2, "\n");
         return at;
       }},
      {"a row that ends on a double quote inside the literal",
       Rule::kLiteralRows, "ends on a double quote inside the literal",
       [](const Checked& c, std::string* t) {
         // The run that prints the quote opening the literal ends on it,
         // and a row break follows.
         const Layout& l = c.layouts[0];
         // `quotes` counts the double quotes printed before a step. A step below 3 followed by one
         // at exactly 3 is therefore the one that prints the third quote.
         const size_t s = FindStep(l, [&](size_t s) {
           return l.steps[s].quotes < 3 && s + 1 < l.steps.size() &&
                  l.steps[s + 1].quotes == 3;
         });
         const size_t quote = l.text.rfind('"', l.steps[s].out_end - 1);
         // A text code is kTextBase plus the length of its run. With a run that begins at output
         // offset 100 and a quote at 104, the new length is 104 + 1 - 100 = 5, so the quote is its
         // last character.
         SetCode(
             c, l.steps[s].code,
             static_cast<char>(kTextBase + quote + 1 - l.steps[s].out_begin),
             t);
         SetCode(c, l.steps[s + 1].code, '!', t);
         return c.program.compacted_at[l.steps[s + 1].code];
       }},
      {"no space between the closing quote and q", Rule::kTokens,
       "right after the literal's closing quote",
       [](const Checked& c, std::string* t) {
         const Layout& l = c.layouts[2];
         const size_t s = FindStep(l, [&](size_t s) {
           return l.steps[s].quotes < 8 && s + 1 < l.steps.size() &&
                  l.steps[s + 1].quotes == 8;
         });
         // A one-character text run takes the place of whatever followed the eighth quote, so text
         // touches the quote directly. The fault belongs to the step that printed the quote, hence
         // `s` and not `s + 1`.
         SetCode(c, l.steps[s + 1].code, ']', t);
         return c.program.compacted_at[l.steps[s].code];
       }},
      {"a double quote among the codes", Rule::kAlphabet,
       "a double quote in the codes of picture 2",
       [](const Checked& c, std::string* t) {
         // The quote must be escaped, since a bare one would end the literal. The offset returned
         // is that of the backslash.
         const size_t at = c.program.compacted_at[c.layouts[1].steps[10].code];
         t->replace(at, 1, "\\\"");
         return at;
       }},
      {"two question marks in the caption", Rule::kTrigraph,
       "two question marks",
       [](const Checked&, std::string* t) {
         const size_t at = t->find("Kestrel") + 3;
         t->replace(at, 2, "??");
         return at;
       }},
      {"a probe value off by one", Rule::kProbe, "picture 2 (c++98) begins at",
       [&](const Checked& c, std::string* t) {
         const std::string old = std::to_string(c.program.probe.value[1]);
         const size_t at = in_main(*t, " " + old + " ") + 1;
         t->replace(at, old.size(),
                    std::to_string(c.program.probe.value[1] + 1));
         return at;
       }},
      {"a picture that needs more slots than its codes offer", Rule::kSlots,
       "codes past its last one",
       [](const Checked& c, std::string* t) {
         // Picture 2 starts at value[1], so the position before it holds the last code of picture
         // 1.
         const size_t last = c.program.probe.value[1] - 1;
         // Cutting a run of n characters to one leaves n - 1 still to print, and these must
         // outnumber the spare slots. With 10 spare slots a run of 12 will do, as 11 are left; a
         // run of 11 will not.
         EXPECT_GT(c.program.compacted[last] - kTextBase,
                   static_cast<int>(c.layouts[0].stats.spare_slots) + 1);
         SetCode(c, last, ']', t);
         return c.program.compacted_at[last];
       }},
      {"a picture over 9998 characters", Rule::kLimit,
       "picture 2 (c++98) prints",
       [](const Checked& c, std::string* t) {
         // Every space run of picture 2 at its widest.
         size_t limit_code = 0;
         for (size_t p = c.program.probe.value[1]; p < c.program.probe.value[2];
              ++p) {
           const char code = c.program.compacted[p];
           if (code > kSpaceBase && code < kTextBase)
             SetCode(c, p, '[', t);
         }
         // The widened text is laid out again to learn where the limit is crossed. The last step
         // that begins at or before kOutputLimit is the one wanted, and its position still maps
         // through `c` because codes were replaced one for one.
         Checked wide;
         std::string err;
         Failure why;
         EXPECT_TRUE(CheckSource(*t, &wide, &why)) << why.message;
         for (const Step& s : wide.layouts[1].steps)
           if (s.out_begin <= kOutputLimit)
             limit_code = s.code;
         return c.program.compacted_at[limit_code];
       }},
  };
  for (const Broken& b : cases) {
    SCOPED_TRACE(b.what);
    std::string text = good;
    const size_t offset = b.change(c, &text);
    Checked broken;
    std::string err;
    Failure why;
    // A broken rule must leave the text readable: the result is true and the trouble is in
    // `faults`.
    ASSERT_TRUE(CheckSource(text, &broken, &why)) << why.message;
    // Other faults may stand beside the wanted one, as a single change can break several rules.
    bool named = false;
    for (const Fault& f : broken.faults)
      named = named || (f.rule == b.rule && f.offset == offset &&
                        f.what.find(b.found) != std::string::npos);
    EXPECT_TRUE(named) << "want " << RuleName(b.rule) << " at "
                       << FormatFaults("f", text, {{offset, b.rule, b.found}})
                       << "got\n"
                       << FormatFaults("f", text, broken.faults);
  }
}

TEST(Checker, NotASourceOfThisKind) {
  const std::string good = Good();
  // 6 MiB of scattered but repeatable bytes. The first is 0, so the text cannot open with an
  // #include.
  std::string huge(6 << 20, '\0');
  for (size_t k = 0; k < huge.size(); ++k)
    huge[k] = static_cast<char>((k * 2654435761u) >> 13);
  std::string off_the_end = good;
  const size_t probe = off_the_end.find("? 77 :");
  ASSERT_NE(probe, std::string::npos);
  // Position 1770 still lies inside the text, but the codes read from there run off its end. That
  // is a different failure from a probe value that is itself past the end.
  off_the_end.replace(probe + 2, 2, "1770");
  // A probe value of the text's length is past its last character; its
  // two digits more make the text two longer.
  const std::string length =
      std::to_string(MustRead(good).program.compacted.size() + 2);
  std::string at_the_end = good;
  at_the_end.replace(probe + 2, 2, length);
  // A literal that holds the first lines and nothing after them: their
  // three quotes, and no codes, caption or fourth quote.
  std::string first_lines_only = good;
  const size_t codes = first_lines_only.find("N[]=\\\"") + 7;
  // The 2 takes in the escaped quote, so it is erased as well, while the bare quote that closes
  // the literal stays.
  first_lines_only.erase(codes,
                         first_lines_only.find("\\\"\" q(,") + 2 - codes);
  // `message` needs to be only a part of the formatted failure; where it begins with a row and
  // column, it pins the place too.
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"empty", "", "1:1: the first line is not an #include"},
      {"truncated", good.substr(0, good.size() / 2),
       "the literal of N never ends"},
      {"binary", huge, "the first line is not an #include"},
      {"no N[]=\"", "#include<stdio.h>\n#define q(R,b) #b\nint x;\n",
       "no N[]=\""},
      {"unknown escape", "#include<stdio.h>\n#define q\nchar N[]=\"\\q\"q(,m)",
       "unknown escape \\q"},
      {"no macro call", "#include<stdio.h>\n#define q\nchar N[]=\"a\";\n",
       "no macro call q(,"},
      {"too few quotes",
       "#include<stdio.h>\n#define q\nchar N[]=\"a\" "
       "q(,sizeof('y')>1?1:*d?2:3)",
       "holds 0 double quotes"},
      {"the first lines' quotes alone", first_lines_only,
       "3:34: the literal of N holds 3 double quotes and ends with one"},
      {"codes that run past the end of the text", off_the_end,
       "picture 1 (c): the picture codes run past the end of the text"},
      {"a probe value at the text's end", at_the_end,
       "picture 1 (c): the probe value " + length +
           " lies past the end of the text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Checked checked;
    Failure why;
    EXPECT_FALSE(CheckSource(c.text, &checked, &why));
    const std::string said = Format("f", c.text, why);
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
  }
}

TEST(Checker, SpacesAnywhereInTheLiteralChangeNothing) {
  // Megabytes of spaces among the codes compact away.
  std::string text = Good();
  const Checked c = MustRead(text);
  // The spaces go right before the sixth code, at its offset in the source and not in the
  // compacted text.
  text.insert(c.program.compacted_at[c.codes_begin + 5],
              std::string(4 << 20, ' '));
  const Checked spaced = MustRead(text);
  EXPECT_TRUE(spaced.faults.empty()) << Listed(spaced.faults);
  EXPECT_EQ(spaced.program.compacted, c.program.compacted);
}

TEST(Checker, FaultsReadAsCompilerDiagnostics) {
  // Offset 4 is the "d": the second row starts at offset 3, after the newline, which gives 2:2.
  EXPECT_EQ(FormatFaults("p.c", "ab\ncd", {{4, Rule::kLiteralRows, "x"}}),
            "p.c:2:2: rule 4 (rows in the literal): x\n");
}

}  // namespace
}  // namespace portrait
