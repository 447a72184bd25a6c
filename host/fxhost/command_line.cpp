/*
 * Builds CLI11 validators that parse an option's text strictly and reject it with a message naming
 * the accepted range, and turns a CLI11 parse failure into one readable line. The validators share
 * readWhole and readNumber, which accept only text that strtoll or strtod consumes completely
 * without a range error. Each validator lambda then checks the bounds and returns an empty string
 * to accept the value. describeParseError first finds which subcommand, if any, was parsed, then
 * picks its wording from the error's dynamic type. When no case matches, it falls back to CLI11's
 * own text flattened to one line.
 */
#include "command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// %g prints the shortest form, so bounds such as 0.001 and 1.5 appear as written.
std::string shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

bool readWhole(const std::string& text, long long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno only on failure, so it is cleared first; *end must then be the terminator,
  // which rejects "12x" and "1.5".
  errno = 0;
  value = std::strtoll(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

bool readNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  // strtod accepts "inf" and "nan" without setting errno, so isfinite refuses them here.
  return errno == 0 && *end == '\0' && std::isfinite(value);
}

CLI::Validator checked(std::function<std::string(std::string&)> check) {
  // An empty description keeps the help's type column as the option names it.
  return CLI::Validator(std::move(check), "");
}

// The subcommand the user chose, or null.
const CLI::App* chosenSubcommand(const CLI::App& app) {
  // Returns the first subcommand that parsed() reports as given on the command line.
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    if (sub->parsed()) return sub;
  return nullptr;
}

std::string subcommandNames(const CLI::App& app) {
  std::string names;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    names += (names.empty() ? "" : ", ") + sub->get_name();
  return names;
}

// CLI11's message on one line.
std::string oneLine(const std::string& text) {
  std::string line;
  // Tabs and newlines become spaces, and the trailing spaces they leave are removed.
  for (char c : text) line += c == '\n' || c == '\t' ? ' ' : c;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

CLI::Validator wholeNumber(long long lowest, long long highest) {
  return checked([lowest, highest](std::string& text) -> std::string {
    long long value = 0;
    if (readWhole(text, value) && value >= lowest && value <= highest) return {};
    return "must be a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest) + ", not '" +
           text + "'";
  });
}

CLI::Validator wholeNumber() {
  return checked([](std::string& text) -> std::string {
    long long value = 0;
    // Bounded to the 32-bit int range, so "3000000000" is refused even though strtoll reads it.
    if (readWhole(text, value) && value >= -2147483648LL && value <= 2147483647LL) return {};
    return "must be a whole number, not '" + text + "'";
  });
}

CLI::Validator wholeNumberFrom(long long lowest) {
  return checked([lowest](std::string& text) -> std::string {
    long long value = 0;
    // The upper bound is the 32-bit maximum, whatever `lowest` is.
    if (readWhole(text, value) && value >= lowest && value <= 2147483647) return {};
    return "must be a whole number from " + std::to_string(lowest) + " up, not '" + text + "'";
  });
}

CLI::Validator numberAbove(double lowest) {
  return checked([lowest](std::string& text) -> std::string {
    double value = 0.0;
    if (readNumber(text, value) && value > lowest) return {};
    return "must be a number above " + shown(lowest) + ", not '" + text + "'";
  });
}

CLI::Validator numberFromTo(double lowest, double highest) {
  return checked([lowest, highest](std::string& text) -> std::string {
    double value = 0.0;
    if (readNumber(text, value) && value >= lowest && value <= highest) return {};
    return "must be a number from " + shown(lowest) + " to " + shown(highest) + ", not '" + text + "'";
  });
}

std::string describeParseError(const CLI::App& app, const CLI::ParseError& error, int argc, char** argv) {
  const std::string what = oneLine(error.what());
  const CLI::App* sub = chosenSubcommand(app);
  if (!sub) {
    // The first word is the subcommand the user meant, or an option fxhost does not have.
    if (argc > 1 && argv[1][0] != '-')
      return "unknown subcommand '" + std::string(argv[1]) + "'; the subcommands are " + subcommandNames(app);
    if (argc > 1) return "unknown option " + std::string(argv[1]) + " (fxhost --help)";
    if (dynamic_cast<const CLI::RequiredError*>(&error))
      return "no subcommand given; the subcommands are " + subcommandNames(app) + " (fxhost --help)";
    return what;
  }
  const std::string context = sub->get_name() + ": ";
  const std::string help = " (fxhost " + sub->get_name() + " --help)";
  if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
    // CLI11 lists the extras last first.
    const std::size_t colon = what.find(": ");
    std::vector<std::string> words;
    std::string word;
    // Takes the text after the first ": " and inserts each word at the front, which reverses the
    // order: "c b" becomes "b a"-style order, so "... expected: c b" yields "b c".
    for (char c : what.substr(colon == std::string::npos ? 0 : colon + 2)) {
      if (c == ' ') {
        if (!word.empty()) words.insert(words.begin(), word);
        word.clear();
      } else {
        word += c;
      }
    }
    if (!word.empty()) words.insert(words.begin(), word);
    std::string list;
    for (const std::string& w : words) list += (list.empty() ? "" : " ") + w;
    // Whether the first word after reversal starts with a dash decides "option" or "argument";
    // more than one word adds the plural "s".
    const bool option = !words.empty() && words.front()[0] == '-';
    const std::string kind = option ? "unknown option" : "unexpected argument";
    return context + kind + (words.size() > 1 ? "s " : " ") + list + help;
  }
  if (dynamic_cast<const CLI::ValidationError*>(&error)) {
    // "--block: must be ..." reads better as "--block must be ...".
    const std::size_t colon = what.find(": must ");
    // Cutting at the colon and resuming one character later drops only the colon, so "--block:
    // must be" becomes "--block must be".
    if (colon != std::string::npos) return context + what.substr(0, colon) + what.substr(colon + 1);
    return context + what;
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
    const std::size_t colon = what.find(':');
    // Keeps the text before the first colon and appends "needs a value"; with no colon, substr(0,
    // npos) keeps the whole message.
    return context + what.substr(0, colon) + " needs a value" + help;
  }
  if (dynamic_cast<const CLI::RequiredError*>(&error)) return context + what + help;
  return context + what;
}
