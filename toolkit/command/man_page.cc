// portrait_forge(1) from the command's own help.
#include "command/man_page.h"

#include <fmt/core.h>

#include <sstream>
#include <vector>

namespace portrait {

namespace {

// `text` safe to stand in roff: backslashes and hyphens escaped, and a
// line that would start with a control character started with a zero
// width instead.
std::string Escaped(const std::string& text) {
  std::string out;
  bool line_start = true;
  for (char c : text) {
    if (line_start && (c == '.' || c == '\''))
      out += "\\&";
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
    line_start = c == '\n';
  }
  return out;
}

// A paragraph per line of `text`, as --help shows it: lines indented there
// are set as an indented list.
std::string Paragraphs(const std::string& text) {
  std::string out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty())
      continue;
    if (line.rfind("  ", 0) == 0) {
      out += ".IP \"\" 4\n" +
             Escaped(line.substr(line.find_first_not_of(' '))) + "\n";
    } else {
      out += ".PP\n" + Escaped(line) + "\n";
    }
  }
  return out;
}

// The options of `app`, each as --help shows it: its names and what it
// takes in bold and italics, then what it does.
std::string Options(const CLI::App& app, bool positional) {
  const CLI::Formatter formatter;
  std::string out;
  for (const CLI::Option* opt :
       app.get_options([positional](const CLI::Option* o) {
         return positional != o->nonpositional();
       })) {
    const std::string name =
        positional ? opt->get_name(true, false) : opt->get_name(false, true);
    out += fmt::format(".TP\n\\fB{}\\fR{}\n{}\n", Escaped(name),
                       Escaped(formatter.make_option_opts(opt)),
                       Escaped(opt->get_description()));
  }
  return out;
}

// What a new user runs first, each with what it does.
constexpr const char* kExamples = R"(.SH EXAMPLES
.TP
.B portrait_forge forge \-\-c me.jpg \-\-cxx98 cat.png \-\-cxx11 logo.png \-o me.c
Forge a source whose three builds print the three images, a photograph
read for its tones; \fBgcc me.c \-o me && ./me\fR prints the first.
.TP
.B portrait_forge forge \-\-c me.jpg \-\-background light \-\-rows 60 \-o me.c
The same for a light background, the tallest picture 60 rows.
.TP
.B portrait_forge preview me.c \-o me.png \-\-drawings me.jpg cat.png logo.png
Render what the three builds print, each over its image.
.TP
.B portrait_forge check me.c
Check that every rule holds and each build prints the source again.
.TP
.B portrait_forge mask cat.png \-\-width 60 \-o cat.txt
Write an image's text mask, to touch up by hand and forge from.
)";

// What the command reads of its environment.
constexpr const char* kEnvironment = R"(.SH ENVIRONMENT
.TP
.B COLUMNS
The width help is wrapped to when standard output is not a terminal
(default 80).
.TP
.B CC\fR, \fBCXX
The C and C++ compilers \fBcheck \-\-compile\fR builds with (default
gcc and g++).
.TP
.B TMPDIR
Where \fBcheck \-\-compile\fR makes its private directory (default
/tmp).
)";

// Where to read on.
constexpr const char* kSeeAlso = R"(.SH SEE ALSO
.BR gcc (1),
.BR g++ (1),
.BR jp2a (1)
)";

// The usage line of verb `cmd`: its options, then its arguments.
std::string Synopsis(const CLI::App& cmd) {
  std::string out = fmt::format(".B portrait_forge {}\n[\\fIOPTIONS\\fR]",
                                Escaped(cmd.get_name()));
  for (const CLI::Option* opt : cmd.get_options(
           [](const CLI::Option* o) { return !o->nonpositional(); }))
    out += fmt::format(
        fmt::runtime(opt->get_required() ? " \\fI{}\\fR" : " [\\fI{}\\fR]"),
        Escaped(opt->get_name(true, false)));
  return out + "\n.br\n";
}

}  // namespace

std::string ManPage(const CLI::App& app, const std::string& version) {
  std::vector<const CLI::App*> verbs = app.get_subcommands({});
  const std::string summary = app.get_description();
  std::string page = fmt::format(
      ".TH PORTRAIT_FORGE 1 \"\" \"portrait_forge {}\" \"User Commands\"\n"
      ".SH NAME\nportrait_forge \\- {}\n",
      Escaped(version), Escaped(summary.substr(0, summary.find(':'))));
  page += ".SH SYNOPSIS\n";
  for (const CLI::App* cmd : verbs)
    page += Synopsis(*cmd);
  page += ".B portrait_forge\n\\-\\-help | \\-\\-version\n";
  page += ".SH DESCRIPTION\n" + Paragraphs(summary) +
          ".PP\nEach command takes \\fB\\-h\\fR or \\fB\\-\\-help\\fR and says "
          "what follows.\n";
  page += ".SH OPTIONS\n" + Options(app, false);
  page += ".SH COMMANDS\n";
  for (const CLI::App* cmd : verbs) {
    page += fmt::format(".SS {}\n", Escaped(cmd->get_name()));
    page += Paragraphs(cmd->get_description());
    const std::string arguments = Options(*cmd, true);
    if (!arguments.empty())
      page += ".PP\nArguments:\n.RS\n" + arguments + ".RE\n";
    page += ".PP\nOptions:\n.RS\n" + Options(*cmd, false) + ".RE\n";
    page += Paragraphs(cmd->get_footer());
  }
  if (!app.get_footer().empty())
    page += ".SH EXIT STATUS\n" + Paragraphs(app.get_footer());
  page += kExamples;
  page += kEnvironment;
  page += kSeeAlso;
  return page;
}

}  // namespace portrait
