// A recursive-descent parser with C's precedence, from the conditional down to the unary
// operators, into a flat vector of nodes; evaluation walks the same tree, whose depth the
// parser has bounded.
#include "world/plural_rule.h"

#include <cctype>

namespace {

using NODE = PLURAL_RULE::NODE;

// Each parse method returns the index of the node it built, or -1 on failure. The nodes are
// appended to the caller's vector, and reason holds the message. s is a reference, so the text
// must outlive the parser.
class PARSER {
 public:
  PARSER(const std::string& text, std::vector<NODE>* nodes) : s(text), nodes(nodes) {}

  // A valid expression with text after it is refused: "n 1" parses n, then stops at "unexpected
  // '1'".
  int expression_to_end() {
    int root = conditional(0);
    skip_blanks();
    if (root >= 0 && pos != s.size()) return fail("unexpected '" + std::string(1, s[pos]) + "'");
    return root;
  }
  const std::string& why() const { return reason; }

 private:
  // Only the first message is kept, so the innermost fault is reported and outer levels cannot
  // overwrite it.
  int fail(const std::string& what) {
    if (reason.empty()) reason = what;
    return -1;
  }

  void skip_blanks() {
    while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
  }

  // relation tries "<=" before "<", but the guard also keeps unary from reading "!" out of "!=":
  // in "n == != 1" the operand is refused as "unexpected '!'".
  bool take(const char* token) {
    skip_blanks();
    size_t n = 0;
    while (token[n]) ++n;
    if (s.compare(pos, n, token) != 0) return false;
    // "<" must not take the first character of "<=", nor "!" that of "!=", and so on.
    if (n == 1 && pos + 1 < s.size() && s[pos + 1] == '=' &&
        (token[0] == '<' || token[0] == '>' || token[0] == '!' || token[0] == '=')) {
      return false;
    }
    pos += n;
    return true;
  }

  // Operands are parsed nodes (callers check them); -1 where the operator has none.
  int add(PLURAL_RULE::OP op, int a = -1, int b = -1, int c = -1, unsigned long value = 0) {
    nodes->push_back({op, value, a, b, c});
    return static_cast<int>(nodes->size()) - 1;
  }

  // A binary operator's operands both parsed, else the failure.
  int binary(PLURAL_RULE::OP op, int a, int b) {
    // A failed right operand adds no node. Its partial nodes stay in the vector, but parse throws
    // the whole vector away on failure.
    if (a < 0 || b < 0) return -1;
    return add(op, a, b);
  }

  // Depth is checked only here and in unary. One parenthesis costs 8 levels: conditional at d
  // reaches unary at d+7, whose primary calls conditional at d+8.
  int conditional(int depth) {
    if (depth > PLURAL_RULE::MAX_DEPTH) return fail("nested too deeply");
    int test = logical_or(depth + 1);
    // Without "?", the or-expression is the whole result.
    if (test < 0 || !take("?")) return test;
    // Both branches are full conditionals, so "n ? 1 : n ? 2 : 3" nests to the right, as in C.
    int yes = conditional(depth + 1);
    if (yes < 0) return -1;
    if (!take(":")) return fail("':' expected");
    int no = conditional(depth + 1);
    if (no < 0) return -1;
    return add(PLURAL_RULE::IF, test, yes, no);
  }

  int logical_or(int depth) {
    int left = logical_and(depth + 1);
    while (left >= 0 && take("||")) left = binary(PLURAL_RULE::OR, left, logical_and(depth + 1));
    return left;
  }

  int logical_and(int depth) {
    int left = equality(depth + 1);
    while (left >= 0 && take("&&")) left = binary(PLURAL_RULE::AND, left, equality(depth + 1));
    return left;
  }

  int equality(int depth) {
    int left = relation(depth + 1);
    while (left >= 0) {
      if (take("==")) {
        left = binary(PLURAL_RULE::EQ, left, relation(depth + 1));
      } else if (take("!=")) {
        left = binary(PLURAL_RULE::NE, left, relation(depth + 1));
      } else {
        break;
      }
    }
    return left;
  }

  int relation(int depth) {
    int left = additive(depth + 1);
    while (left >= 0) {
      if (take("<=")) {
        left = binary(PLURAL_RULE::LE, left, additive(depth + 1));
      } else if (take(">=")) {
        left = binary(PLURAL_RULE::GE, left, additive(depth + 1));
      } else if (take("<")) {
        left = binary(PLURAL_RULE::LT, left, additive(depth + 1));
      } else if (take(">")) {
        left = binary(PLURAL_RULE::GT, left, additive(depth + 1));
      } else {
        break;
      }
    }
    return left;
  }

  int additive(int depth) {
    int left = multiplicative(depth + 1);
    while (left >= 0) {
      if (take("+")) {
        left = binary(PLURAL_RULE::ADD, left, multiplicative(depth + 1));
      } else if (take("-")) {
        left = binary(PLURAL_RULE::SUB, left, multiplicative(depth + 1));
      } else {
        break;
      }
    }
    return left;
  }

  int multiplicative(int depth) {
    int left = unary(depth + 1);
    while (left >= 0) {
      if (take("*")) {
        left = binary(PLURAL_RULE::MUL, left, unary(depth + 1));
      } else if (take("/")) {
        left = binary(PLURAL_RULE::DIV, left, unary(depth + 1));
      } else if (take("%")) {
        left = binary(PLURAL_RULE::MOD, left, unary(depth + 1));
      } else {
        break;
      }
    }
    return left;
  }

  int unary(int depth) {
    if (depth > PLURAL_RULE::MAX_DEPTH) return fail("nested too deeply");
    if (take("!")) {
      int operand = unary(depth + 1);
      return operand < 0 ? -1 : add(PLURAL_RULE::NOT, operand);
    }
    return primary(depth);
  }

  int primary(int depth) {
    skip_blanks();
    if (take("(")) {
      int inner = conditional(depth + 1);
      if (inner < 0) return -1;
      if (!take(")")) return fail("')' expected");
      return inner;
    }
    // Only a single 'n' is a variable. In "nn", the second 'n' is left over and refused at the
    // top.
    if (pos < s.size() && s[pos] == 'n') {
      ++pos;
      return add(PLURAL_RULE::VAR_N);
    }
    if (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) return number();
    return fail(pos < s.size() ? "unexpected '" + std::string(1, s[pos]) + "'"
                               : "the expression ends too early");
  }

  // The test runs before multiplying, so value never wraps: value*10+digit fits exactly when value
  // <= (max-digit)/10.
  int number() {
    unsigned long value = 0;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
      unsigned long digit = static_cast<unsigned long>(s[pos] - '0');
      if (value > (~0UL - digit) / 10) return fail("a number too large");
      value = value * 10 + digit;
      ++pos;
    }
    return add(PLURAL_RULE::NUMBER, -1, -1, -1, value);
  }

  const std::string& s;
  std::vector<NODE>* nodes;
  size_t pos = 0;
  std::string reason;
};

}  // namespace

PLURAL_RULE::PLURAL_RULE() {
  // The fixed default always parses, so its reason is not needed.
  std::string unused;
  parse("n != 1", &unused);
}

bool PLURAL_RULE::parse(const std::string& expression, std::string* why) {
  // The length is checked before parsing. The new nodes go into a temporary vector, so any failure
  // leaves nodes and root as they were.
  if (expression.size() > MAX_LENGTH) {
    *why = "the plural expression is longer than " + std::to_string(MAX_LENGTH) + " characters";
    return false;
  }
  std::vector<NODE> parsed;
  PARSER parser(expression, &parsed);
  int top = parser.expression_to_end();
  if (top < 0) {
    *why = "bad plural expression: " + (parser.why().empty() ? "no expression" : parser.why());
    return false;
  }
  nodes = std::move(parsed);
  root = top;
  return true;
}

unsigned long PLURAL_RULE::evaluate(unsigned long n) const {
  // A rule without a parsed root gives 0 for every n.
  return root < 0 ? 0 : eval(root, n);
}

// Arithmetic is unsigned, as gettext's own evaluator does it: it wraps, never overflows.
unsigned long PLURAL_RULE::eval(int index, unsigned long n) const {
  // The recursion depth is bounded by the parser's depth limit.
  const NODE& node = nodes[static_cast<size_t>(index)];
  // The operands are lambdas, so they are evaluated only when called: AND, OR and IF evaluate only
  // what C would, e.g. "n && 5/n" never divides when n is 0.
  auto a = [&] { return eval(node.a, n); };
  auto b = [&] { return eval(node.b, n); };
  switch (node.op) {
    case NUMBER:
      return node.value;
    case VAR_N:
      return n;
    case NOT:
      return !a();
    case MUL:
      return a() * b();
    case DIV: {
      // The divisor is evaluated first; a zero divisor gives 0 without evaluating the dividend.
      unsigned long divisor = b();
      return divisor ? a() / divisor : 0;
    }
    case MOD: {
      unsigned long divisor = b();
      return divisor ? a() % divisor : 0;
    }
    case ADD:
      return a() + b();
    case SUB:
      // Unsigned subtraction wraps: with n = 0, "n - 1" gives the largest unsigned long.
      return a() - b();
    case LT:
      return a() < b();
    case GT:
      return a() > b();
    case LE:
      return a() <= b();
    case GE:
      return a() >= b();
    case EQ:
      return a() == b();
    case NE:
      return a() != b();
    case AND:
      return a() && b();
    case OR:
      return a() || b();
    case IF:
      return a() ? b() : eval(node.c, n);
  }
  // Reached only for an op value outside the enum.
  return 0;
}
