// The plural rule of a PO file's "Plural-Forms" header: a C expression in n (?:, ||, &&,
// comparisons, + - * / %, !, parentheses, whole numbers) that picks a translation's form.
// Parsing is bounded in length and depth; division by zero gives 0.
#pragma once

#include <string>
#include <vector>

class PLURAL_RULE {
 public:
  static constexpr size_t MAX_LENGTH = 1000;
  static constexpr int MAX_DEPTH = 200;  // parser levels: about 20 nested parentheses

  PLURAL_RULE();  // the default rule of two forms: n != 1

  // Reads `expression`; false with the reason, leaving the rule as it was.
  bool parse(const std::string& expression, std::string* why);
  unsigned long evaluate(unsigned long n) const;

  enum OP { NUMBER, VAR_N, NOT, MUL, DIV, MOD, ADD, SUB, LT, GT, LE, GE, EQ, NE, AND, OR, IF };
  struct NODE {
    OP op;
    unsigned long value;  // NUMBER
    int a, b, c;          // operands: indexes into nodes, -1 for none
  };

 private:
  unsigned long eval(int node, unsigned long n) const;
  std::vector<NODE> nodes;
  int root = -1;
};
