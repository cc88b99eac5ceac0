#include "settings/division_rules.h"

#include <algorithm>

#include "base/text_rules.h"
#include "base/words.h"

namespace kaldra {
namespace {

bool SameInCapitals(char a, char b) { return ToCapital(a) == ToCapital(b); }

// A tag pattern: "*" any run, "?" any one character, the rest in any case.
bool TagMatches(std::string_view pattern, std::string_view tag) {
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (t < tag.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || SameInCapitals(pattern[p], tag[t]))) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      if (p + 1 == pattern.size()) return true;  // a last "*" takes the rest, whatever it is
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Whether a tag pattern's first character alone tells that it does not match the tag: one of
// any case that the tag's first character is not. Every area is tried against the rules one
// after the other, and most patterns begin with a letter that most tags lack. A pattern that
// begins with "*" or "?" matches any first character, and one that begins with "-" may be
// "-$gX", which does not look at the tag: those are left to PatternMatches.
bool FirstCharacterRulesOut(std::string_view pattern, std::string_view tag) {
  if (pattern.empty()) return false;
  const char first = pattern[0];
  if (first == '*' || first == '?' || first == '-') return false;
  return tag.empty() || !SameInCapitals(first, tag[0]);
}

}  // namespace

DivisionRule DivisionRuleOf(std::string_view value) {
  DivisionRule rule;
  const std::vector<Word> words = WordsOf(value);
  if (words.empty()) return rule;
  rule.name = std::string(words[0].text);
  for (std::size_t i = 1; i < words.size(); ++i) rule.patterns.emplace_back(words[i].text);
  return rule;
}

bool PatternMatches(std::string_view pattern, std::string_view tag, char group) {
  if (pattern.size() == 4 && pattern.starts_with("-$") && SameInCapitals(pattern[2], 'g')) {
    return group != 0 && SameInCapitals(pattern[3], group);
  }
  return TagMatches(pattern, tag);
}

std::vector<int> RuleDivisions(const std::vector<DivisionRule>& rules,
                               const std::vector<std::string_view>& division_names) {
  std::vector<int> divisions(rules.size(), -1);
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (rules[i].name.empty()) continue;  // names no division, not even the one outside
    const auto named = std::find(division_names.begin(), division_names.end(), rules[i].name);
    if (named != division_names.end()) {
      divisions[i] = static_cast<int>(named - division_names.begin());
    }
  }
  return divisions;
}

RuleMatch MatchingRule(const std::vector<DivisionRule>& rules,
                       const std::vector<int>& rule_divisions, std::string_view tag, char group) {
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (rule_divisions[i] < 0) continue;  // names no division: it places nothing
    for (const std::string& pattern : rules[i].patterns) {
      if (FirstCharacterRulesOut(pattern, tag)) continue;
      if (PatternMatches(pattern, tag, group)) return {static_cast<int>(i), rule_divisions[i]};
    }
  }
  return {};
}

}  // namespace kaldra
