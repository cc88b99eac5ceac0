// The Area_Division lines of KALDRA.CTL: which division of DIVISION.LST the word readings place
// an area in, by its tag or its -$g group. Pure functions of the line and the area.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kaldra {

// "Area_Division NAME PATTERN [PATTERN ...]": the division's name, as DIVISION.LST's second
// word, and the patterns that place an area in it.
struct DivisionRule {
  std::string name;  // empty: the line names none, and places nothing
  std::vector<std::string> patterns;
};

// The rule of the value of an Area_Division line (the line after the key and its separator).
DivisionRule DivisionRuleOf(std::string_view value);

// Whether a pattern matches an area: a tag pattern ("*" any run of characters, "?" one; letters
// in any case), or "-$gX", which matches an area whose last -$g option has the letter X, in any
// case (`group`: that letter; 0 when the area has none).
bool PatternMatches(std::string_view pattern, std::string_view tag, char group);

// The index in `division_names` of the division each rule names (the first of that name), -1
// for a rule that names none of them: made once for the many areas placed by the same rules.
std::vector<int> RuleDivisions(const std::vector<DivisionRule>& rules,
                               const std::vector<std::string_view>& division_names);

// The first rule, in file order, with a pattern that matches the area and a division among
// those of the run (`rule_divisions`, from RuleDivisions): its index in `rules` and its
// division's; none: -1 and -1.
struct RuleMatch {
  int rule = -1;
  int division = -1;
};
RuleMatch MatchingRule(const std::vector<DivisionRule>& rules,
                       const std::vector<int>& rule_divisions, std::string_view tag, char group);

}  // namespace kaldra
