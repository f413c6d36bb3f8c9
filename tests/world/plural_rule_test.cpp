/*
 * Checks PLURAL_RULE, which parses a C-style expression in n and evaluates it to the index of a
 * plural form. The first test parses rules from real languages and traces counts through them. The
 * second feeds rules that must be refused, each with a reason in why, and shows that a failed
 * parse leaves the rule in place, here the starting n != 1.
 */
#include "world/plural_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each case pairs counts with expected forms; in the mixed arithmetic rule n = 1 gives !0 + 6 - 3
// - 3 = 1 and n = 2 gives 0.
TEST(PluralRule, RulesOfRealLanguagesPickTheirForms) {
  struct Case {
    const char* rule;
    std::vector<unsigned long> n;
    std::vector<unsigned long> form;
  } cases[] = {
      {"n != 1", {0, 1, 2, 5}, {1, 0, 1, 1}},
      {"0", {0, 1, 7}, {0, 0, 0}},
      {"(n > 1)", {0, 1, 2}, {0, 0, 1}},
      {"(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)",  // Polish
       {1, 2, 5, 12, 22, 25, 112},
       {0, 1, 2, 2, 1, 2, 2}},
      {"n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2",
       {1, 11, 21, 3, 13, 5},
       {0, 2, 0, 1, 2, 2}},  // Russian
      {"n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5",
       {0, 1, 2, 3, 11, 100},
       {0, 1, 2, 3, 4, 5}},  // Arabic
      {"!(n - 1) + 2 * 3 - 6 / 2 - 3", {1, 2}, {1, 0}},
      {"n / 0 + n % 0", {7}, {0}},  // division by zero gives 0
  };
  for (const Case& c : cases) {
    PLURAL_RULE rule;
    std::string why;
    // The rule must parse before any count is tried; why holds the parser's reason on failure.
    ASSERT_TRUE(rule.parse(c.rule, &why)) << c.rule << ": " << why;
    for (size_t i = 0; i < c.n.size(); ++i) {
      EXPECT_EQ(rule.evaluate(c.n[i]), c.form[i]) << c.rule << " with n = " << c.n[i];
    }
  }
}

TEST(PluralRule, BadRulesAreRefusedWithAReasonAndTheOldRuleStays) {
  // 300 nested parentheses: refused, while the 401-term chain below parses.
  const std::string deep = std::string(300, '(') + "n" + std::string(300, ')');
  const std::string chained = [] {
    std::string s = "n";
    for (int i = 0; i < 400; ++i) s += "+n";
    return s;
  }();
  // Empty, unfinished, unbalanced, unknown names, assignment, a number too large, deep nesting,
  // 2000 negations and a chain one term longer with trailing spaces are all refused.
  for (const std::string& bad :
       {std::string(""), std::string("n +"), std::string("n ? 1"), std::string("(n"),
        std::string("m"), std::string("n = 1"), std::string("99999999999999999999999"), deep,
        std::string(2000, '!') + "n", chained + "+n" + std::string(300, ' ')}) {
    PLURAL_RULE rule;
    std::string why;
    EXPECT_FALSE(rule.parse(bad, &why)) << bad.substr(0, 40);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(rule.evaluate(1), 0u);  // still n != 1
    EXPECT_EQ(rule.evaluate(3), 1u);
  }
  PLURAL_RULE long_chain;  // long but within the limits: evaluated without trouble
  std::string why;
  ASSERT_TRUE(long_chain.parse(chained, &why)) << why;
  // 401 terms of n with n = 2 sum to 802.
  EXPECT_EQ(long_chain.evaluate(2), 802u);
}

}  // namespace
