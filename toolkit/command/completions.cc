// The completion scripts.
#include "command/completions.h"

#include <fmt/core.h>

#include <string>
#include <vector>

namespace portrait {

namespace {

// The first sentence of `text`, for a one-line description.
std::string Summary(const std::string& text) {
  // The mark is a full stop with a space after it, so the one in "a.png" does not end the
  // sentence. With "Say nothing. Then stop." the result is "Say nothing".
  const size_t end = text.find(". ");
  std::string out =
      text.substr(0, end == std::string::npos ? text.size() : end);
  // Text without that mark is taken whole and may still end in its own full stop.
  if (!out.empty() && out.back() == '.')
    out.pop_back();
  return out;
}

// `text` with each of `special` behind a backslash, and single quotes made
// `'\''`, for a single-quoted word of the shells.
std::string Quoted(const std::string& text, const std::string& special = "") {
  // No shell escapes a quote inside single quotes in the same way, so `'\''` closes the word, adds
  // a quoted quote and opens the word again: "file's" becomes `file'\''s`.
  std::string out;
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else if (special.find(c) != std::string::npos)
      out += std::string("\\") + c;
    else
      out += c;
  }
  return out;
}

// The verbs of `app`.
std::vector<const CLI::App*> VerbsOf(const CLI::App& app) {
  // An empty filter gives every verb that was set up; the overload without an argument gives only
  // those parsed from the command line.
  return app.get_subcommands({});
}

// The named options of `cmd`.
std::vector<const CLI::Option*> OptionsOf(const CLI::App& cmd) {
  // Positional arguments have no name to offer; the scripts complete files for them instead.
  return cmd.get_options(
      [](const CLI::Option* o) { return o->nonpositional(); });
}

// Every name of `opt`: -o and --output.
std::vector<std::string> Names(const CLI::Option* opt) {
  // CLI11 keeps the names without their dashes, so they are put back here.
  std::vector<std::string> names;
  for (const std::string& s : opt->get_snames())
    names.push_back("-" + s);
  for (const std::string& l : opt->get_lnames())
    names.push_back("--" + l);
  return names;
}

// Whether `opt` takes a value after it.
bool TakesValue(const CLI::Option* opt) {
  // A flag expects no items, so its maximum is 0.
  return opt->get_items_expected_max() > 0;
}

// Builds one `case` branch for each verb, which sets the words to offer and the options whose next
// word is a file.
std::string Bash(const CLI::App& app) {
  // `help` has to stay first: the last argument of the format below cuts this list after its first
  // space.
  std::string verbs = "help --help --version";
  std::string cases;
  for (const CLI::App* cmd : VerbsOf(app)) {
    verbs += " " + cmd->get_name();
    std::string words, valued;
    for (const CLI::Option* opt : OptionsOf(*cmd))
      for (const std::string& name : Names(opt)) {
        words += (words.empty() ? "" : " ") + name;
        if (TakesValue(opt))
          valued += "|" + name;
      }
    // Each valued name brings the bar before it and the format adds the last one, as in
    // `|--c|--cxx98|`. The script looks for `|$prev|`, so that only a whole name matches; a verb
    // with no such option gets `|`.
    cases +=
        fmt::format("    {})\n      words='{}'\n      valued='{}|'\n      ;;\n",
                    cmd->get_name(), words, valued);
  }
  // Doubled braces come out as single ones; the lone pairs take the verbs, the branches and the
  // words after `help`.
  return fmt::format(
      R"(# bash completion for portrait_forge, written from its verbs.
_portrait_forge() {{
  local cur=${{COMP_WORDS[COMP_CWORD]}} prev=${{COMP_WORDS[COMP_CWORD-1]}}
  local words valued
  COMPREPLY=()
  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W '{}' -- "$cur"))
    return 0
  fi
  case "${{COMP_WORDS[1]}}" in
{}    help)
      words='{}'
      valued='|'
      ;;
    *)
      return 0
      ;;
  esac
  case "$valued" in
    *"|$prev|"*)
      COMPREPLY=($(compgen -f -- "$cur"))
      return 0
      ;;
  esac
  case "$cur" in
    -*) COMPREPLY=($(compgen -W "$words" -- "$cur")) ;;
    *) COMPREPLY=($(compgen -f -- "$cur")) ;;
  esac
  return 0
}}
complete -o filenames -F _portrait_forge portrait_forge
)",
      verbs, cases, verbs.substr(verbs.find(' ') + 1));
}

std::string Zsh(const CLI::App& app) {
  std::string verbs, cases;
  for (const CLI::App* cmd : VerbsOf(app)) {
    // `_describe` splits name from description at a colon, so colons in the description are
    // escaped.
    verbs += fmt::format("    '{}:{}'\n", cmd->get_name(),
                         Quoted(Summary(cmd->get_description()), ":"));
    std::string specs;
    for (const CLI::Option* opt : OptionsOf(*cmd)) {
      // Brackets and colons delimit the parts of an `_arguments` spec, so they are escaped in the
      // description, as is the backslash itself.
      const std::string what = Quoted(Summary(opt->get_description()), "[]:\\");
      for (const std::string& name : Names(opt))
        specs += fmt::format(" \\\n        '{}[{}]{}'", name, what,
                             TakesValue(opt) ? ":value:_files" : "");
    }
    // Each spec starts with its own line continuation, so a verb without options still leaves a
    // valid command.
    cases += fmt::format(
        "    {})\n      _arguments -s{} \\\n        '*:file:_files'\n      "
        ";;\n",
        cmd->get_name(), specs);
  }
  return fmt::format(
      R"(#compdef portrait_forge
# zsh completion for portrait_forge, written from its verbs.
_portrait_forge() {{
  local -a verbs
  verbs=(
{}    'help:Print the help of a command'
  )
  if (( CURRENT == 2 )); then
    _describe 'command' verbs
    return
  fi
  case $words[2] in
{}    help)
      _describe 'command' verbs
      ;;
  esac
}}
_portrait_forge "$@"
)",
      verbs, cases);
}

std::string Fish(const CLI::App& app) {
  // `-f` turns file names off for the whole command; the `-F` line of each verb below turns them
  // on again once that verb is typed.
  std::string out =
      "# fish completion for portrait_forge, written from its verbs.\n"
      "complete -c portrait_forge -f\n"
      "complete -c portrait_forge -n __fish_use_subcommand -a help -d "
      "'Print the help of a command'\n";
  std::string names;
  for (const CLI::App* cmd : VerbsOf(app))
    names += (names.empty() ? "" : " ") + cmd->get_name();
  for (const CLI::App* cmd : VerbsOf(app)) {
    out += fmt::format(
        "complete -c portrait_forge -n __fish_use_subcommand -a {} -d '{}'\n",
        cmd->get_name(), Quoted(Summary(cmd->get_description())));
    out += fmt::format(
        "complete -c portrait_forge -n '__fish_seen_subcommand_from {}' -F\n",
        cmd->get_name());
    // Fish takes all names of an option in one line and without dashes, so Names() is not used:
    // `-o,--output` gives ` -s o -l output`, and ` -r -F` asks for a file as its value.
    for (const CLI::Option* opt : OptionsOf(*cmd)) {
      std::string flags;
      for (const std::string& s : opt->get_snames())
        flags += " -s " + s;
      for (const std::string& l : opt->get_lnames())
        flags += " -l " + l;
      out += fmt::format(
          "complete -c portrait_forge -n '__fish_seen_subcommand_from {}'{}{} "
          "-d '{}'\n",
          cmd->get_name(), flags, TakesValue(opt) ? " -r -F" : "",
          Quoted(Summary(opt->get_description())));
    }
  }
  out += fmt::format(
      "complete -c portrait_forge -n '__fish_seen_subcommand_from help' -a "
      "'{}'\n",
      names);
  return out;
}

}  // namespace

std::string Completions(const CLI::App& app, Shell shell) {
  switch (shell) {
    case Shell::kBash:
      return Bash(app);
    case Shell::kZsh:
      return Zsh(app);
    case Shell::kFish:
      return Fish(app);
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

}  // namespace portrait
