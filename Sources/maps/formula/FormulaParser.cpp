/*
 * Turns formula text into a tree by recursive descent, with one method per precedence level from
 * ?: down to numbers, names and function calls, each calling the next tighter level. A Parser
 * reads one string left to right through pos_. The first failure records a message and a 1-based
 * position, and every caller then passes null back up the chain. parse() wraps this into a Parsed
 * result, and fold() afterwards collapses constant subtrees from the leaves up.
 */
#include "FormulaParser.h"

#include "FormulaArithmetic.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace expression {
namespace {

// Each parenthesis counts twice; 255 characters of nesting still compile.
constexpr int kMaxNesting = 520;

// One callable name: the Op it builds and how many comma-separated arguments a call must have.
struct Function {
    const char* name;
    Op op;
    int arity;
};

// findFunction searches this table in order, and unknownName lists it in the same order; "ln" is a
// second name for Op::Log.
const Function kFunctions[] = {
    {"sin", Op::Sin, 1},     {"cos", Op::Cos, 1},     {"tan", Op::Tan, 1},   {"asin", Op::Asin, 1},
    {"acos", Op::Acos, 1},   {"atan", Op::Atan, 1},   {"sinh", Op::Sinh, 1}, {"cosh", Op::Cosh, 1},
    {"tanh", Op::Tanh, 1},   {"exp", Op::Exp, 1},     {"log", Op::Log, 1},   {"ln", Op::Log, 1},
    {"log10", Op::Log10, 1}, {"sqrt", Op::Sqrt, 1},   {"abs", Op::Abs, 1},   {"floor", Op::Floor, 1},
    {"ceil", Op::Ceil, 1},   {"sign", Op::Sign, 1},   {"min", Op::Min, 2},   {"max", Op::Max, 2},
    {"pow", Op::Pow, 2},
};

// The stop alert shows about five lines of 50 characters: an unknown name is cut to leave
// room for what the user may write instead.
constexpr std::size_t kShownName = 24, kShownMessage = 240;

// Names longer than 24 characters are cut and marked "...". Function names are then appended while
// the text, plus room for a closing " ...", stays within 240 characters; when the next name would
// pass that, the list ends with " ..." instead.
std::string unknownName(const std::string& name, std::size_t at) {
    std::string shown = name.size() > kShownName ? name.substr(0, kShownName) + "..." : name;
    std::string text = "Unknown name \"" + shown + "\" at position " + std::to_string(at) +
                       ": use x, mu, pi, e and the functions";
    for (const Function& f : kFunctions) {
        if (text.size() + 1 + std::strlen(f.name) + 4 > kShownMessage) return text + " ...";
        text += ' ';
        text += f.name;
    }
    return text;
}

// Linear search by exact, case-sensitive match; returns null for anything not in the table, which
// primary() reports through unknownName.
const Function* findFunction(const std::string& name) {
    for (const Function& f : kFunctions)
        if (name == f.name) return &f;
    return nullptr;
}

// Keeps a reference to the text rather than a copy, so it must not outlive the string it was
// given; one Parser reads one formula once.
class Parser {
public:
    explicit Parser(const std::string& text) : s_(text) {}

    // Leading blanks alone count as an empty formula. After a full choice(), any leftover
    // character is an error: "x)" fails with Unexpected ")" at position 2.
    NodePtr parse() {
        skipBlanks();
        if (pos_ >= s_.size()) return failWhole("Type a formula of x and mu", 1);
        NodePtr n = choice();
        if (!n) return nullptr;
        skipBlanks();
        if (pos_ < s_.size()) return unexpected();
        return n;
    }

    // Only the first failure is kept; position is 1-based and stays 0 while nothing has failed.
    std::string message;
    int position = 0;

private:
    // The first failure wins: errors raised again while the recursion unwinds leave message and
    // position as they are. It always returns null, so callers can return its result directly.
    NodePtr fail(const std::string& what, std::size_t at) {
        if (message.empty()) {
            position = static_cast<int>(at);
            message = what + " at position " + std::to_string(at);
        }
        return nullptr;
    }

    // A message that names its place itself, or needs none.
    NodePtr failWhole(const std::string& text, std::size_t at) {
        if (message.empty()) {
            position = static_cast<int>(at);
            message = text;
        }
        return nullptr;
    }

    // Reports the character at pos_, or the end of the text. Control bytes below 0x20 and DEL are
    // shown as a two-digit hex code rather than written raw into the message.
    NodePtr unexpected() {
        std::size_t at = pos_ + 1;
        if (pos_ >= s_.size()) return fail("The formula ends too soon", at);
        unsigned char c = static_cast<unsigned char>(s_[pos_]);
        if (c < 0x20 || c == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", c);
            return fail(std::string("Unexpected character (code ") + code + ")", at);
        }
        return fail(std::string("Unexpected \"") + s_[pos_] + "\"", at);
    }

    // Only spaces and tabs count as blanks; newlines and other whitespace reach the grammar and
    // are reported as unexpected.
    void skipBlanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }

    // Takes the operator text when it comes next (and not as the start of a longer one).
    bool accept(const char* op) {
        skipBlanks();
        std::size_t n = std::char_traits<char>::length(op);
        if (s_.compare(pos_, n, op) != 0) return false;
        // "<" must not take the first half of "<=", "=" alone is no operator.
        if (n == 1 && (op[0] == '<' || op[0] == '>') && pos_ + 1 < s_.size() && s_[pos_ + 1] == '=')
            return false;
        pos_ += n;
        return true;
    }

    // Raises depth_ for the lifetime of one choice() or signed_() call and lowers it on every
    // return path, success or failure, so the limit counts only the current nesting.
    struct Deeper {
        Parser& p;
        explicit Deeper(Parser& parser) : p(parser) { ++p.depth_; }
        ~Deeper() { --p.depth_; }
    };

    // Lowest precedence and right-associative: both branches are full choices, so a ? b : c ? d :
    // e reads as a ? b : (c ? d : e). Without a "?", the condition is returned as the whole
    // expression.
    NodePtr choice() {
        Deeper guard(*this);
        if (depth_ > kMaxNesting) return fail("The formula is nested too deeply", pos_ + 1);
        NodePtr cond = orExpr();
        if (!cond) return nullptr;
        if (!accept("?")) return cond;
        NodePtr yes = choice();
        if (!yes) return nullptr;
        if (!accept(":")) {
            skipBlanks();
            return fail("Expected \":\" of \"? :\"", pos_ + 1);
        }
        NodePtr no = choice();
        if (!no) return nullptr;
        return makeChoice(std::move(cond), std::move(yes), std::move(no));
    }

    // Left-associative chain for one precedence level: operands come from next and fold leftwards,
    // so 8 - 3 - 2 gives (8 - 3) - 2 = 3. The operators are tried in list order, which is why
    // relation() lists "<=" and ">=" before "<" and ">".
    template <typename Next>
    NodePtr leftChain(Next next, std::initializer_list<std::pair<const char*, Op>> ops) {
        NodePtr left = (this->*next)();
        while (left) {
            bool found = false;
            for (const auto& [text, op] : ops) {
                if (!accept(text)) continue;
                NodePtr right = (this->*next)();
                // A missing right operand has already been reported by next, so the whole chain
                // fails.
                if (!right) return nullptr;
                left = binary(op, std::move(left), std::move(right));
                found = true;
                break;
            }
            if (!found) break;
        }
        return left;
    }

    NodePtr orExpr() { return leftChain(&Parser::andExpr, {{"||", Op::Or}}); }
    NodePtr andExpr() { return leftChain(&Parser::equality, {{"&&", Op::And}}); }
    NodePtr equality() { return leftChain(&Parser::relation, {{"==", Op::Eq}, {"!=", Op::Ne}}); }
    NodePtr relation() {
        return leftChain(&Parser::sum, {{"<=", Op::Le}, {">=", Op::Ge}, {"<", Op::Lt}, {">", Op::Gt}});
    }
    NodePtr sum() { return leftChain(&Parser::product, {{"+", Op::Add}, {"-", Op::Sub}}); }
    NodePtr product() { return leftChain(&Parser::signed_, {{"*", Op::Mul}, {"/", Op::Div}}); }

    // Prefix signs bind looser than ^, so -2^2 is -(2^2) = -4, and a unary plus is dropped. Each
    // sign nests one level deeper, so a long run of signs reaches the depth limit just as
    // parentheses do.
    NodePtr signed_() {
        Deeper guard(*this);
        if (depth_ > kMaxNesting) return fail("The formula is nested too deeply", pos_ + 1);
        if (accept("-")) {
            NodePtr a = signed_();
            return a ? unary(Op::Neg, std::move(a)) : nullptr;
        }
        if (accept("+")) return signed_();
        return power();
    }

    // Right-associative, because the exponent is parsed by signed_(): 2^3^2 is 2^(3^2) = 512, and
    // a signed exponent such as 2^-1 is allowed.
    NodePtr power() {
        NodePtr base = primary();
        if (!base || !accept("^")) return base;
        NodePtr exponent = signed_();
        return exponent ? binary(Op::Pow, std::move(base), std::move(exponent)) : nullptr;
    }

    // Bytes 0xB5 and 0xB9 are accepted so that primary() can turn them into mu and pi; a longer
    // name that merely contains them stays unknown.
    static bool isNameStart(unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == 0xB5 || c == 0xB9;
    }
    static bool isNamePart(unsigned char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // Reads digits, an optional fraction and an optional exponent: "5." and ".5" are numbers, a
    // lone "." is not. No sign is read here, because a leading minus belongs to signed_().
    NodePtr number() {
        std::size_t start = pos_;
        while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
        }
        if (pos_ == start + 1 && s_[start] == '.') return fail("A lone \".\" is not a number", start + 1);
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            std::size_t e = pos_ + 1;
            if (e < s_.size() && (s_[e] == '+' || s_[e] == '-')) ++e;
            // "2e" followed by no digits is the number 2 and the constant e multiplied
            // nowhere: call it what it is.
            if (e >= s_.size() || !isDigit(s_[e])) return fail("The exponent of this number has no digits", start + 1);
            pos_ = e;
            while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
        }
        double v = 0;
        auto [end, ec] = std::from_chars(s_.data() + start, s_.data() + pos_, v);
        if (ec == std::errc::result_out_of_range) {
            // Beyond the doubles: as large as it can be, or zero.
            bool tiny = false;
            // Only a "-" right after the exponent marker counts as tiny: 1e-400 becomes 0, while
            // 1e400 becomes HUGE_VAL.
            for (std::size_t i = start; i < pos_; ++i)
                if ((s_[i] == 'e' || s_[i] == 'E') && i + 1 < pos_ && s_[i + 1] == '-') tiny = true;
            v = tiny ? 0 : HUGE_VAL;
        } else if (ec != std::errc() || end != s_.data() + pos_) {
            return fail("Malformed number", start + 1);
        }
        return leaf(Node::Number, v);
    }

    // Operators that need an operand before them get their own message: "x+*2" gives Expected a
    // number, a name or "(" before "*" at position 3. Any other character goes through
    // unexpected().
    NodePtr primary() {
        skipBlanks();
        if (pos_ >= s_.size()) return fail("Expected a number, a name or \"(\"; the formula ends too soon", pos_ + 1);
        unsigned char c = static_cast<unsigned char>(s_[pos_]);
        if (isDigit(static_cast<char>(c)) || c == '.') return number();
        if (c == '(') {
            std::size_t open = pos_ + 1;
            ++pos_;
            NodePtr inner = choice();
            if (!inner) return nullptr;
            if (!accept(")")) {
                skipBlanks();
                if (pos_ >= s_.size()) return fail("The \"(\" here is never closed", open);
                return fail("Expected \")\"", pos_ + 1);
            }
            return inner;
        }
        if (!isNameStart(c)) {
            if (c == ')' || c == '*' || c == '/' || c == '^' || c == '<' || c == '>' || c == '=' ||
                c == '&' || c == '|' || c == '?' || c == ':' || c == ',' || c == '!')
                return fail(std::string("Expected a number, a name or \"(\" before \"") + s_[pos_] + "\"",
                            pos_ + 1);
            return unexpected();
        }
        // A name runs over letters, digits, underscores and the two bytes, so "x2" is one unknown
        // name, not x times 2.
        std::size_t start = pos_;
        while (pos_ < s_.size() && isNamePart(static_cast<unsigned char>(s_[pos_]))) ++pos_;
        std::string name = s_.substr(start, pos_ - start);
        if (name == "\xB5") name = "mu";
        if (name == "\xB9") name = "pi";
        if (name == "x") return leaf(Node::X);
        if (name == "mu") return leaf(Node::Mu);
        if (name == "pi") return leaf(Node::Number, 3.141592653589793);
        if (name == "e") return leaf(Node::Number, 2.718281828459045);
        const Function* f = findFunction(name);
        // failWhole is used because unknownName already states the position.
        if (!f) return failWhole(unknownName(name, start + 1), start + 1);
        // Functions must be called with parentheses: "sin x" fails here.
        if (!accept("(")) return fail("\"" + name + "\" needs its argument in parentheses", start + 1);
        std::vector<NodePtr> args;
        skipBlanks();
        if (!accept(")")) {
            for (;;) {
                NodePtr arg = choice();
                if (!arg) return nullptr;
                args.push_back(std::move(arg));
                if (accept(")")) break;
                if (!accept(",")) {
                    skipBlanks();
                    if (pos_ >= s_.size()) return fail("The \"(\" of \"" + name + "\" is never closed", start + 1);
                    return fail("Expected \",\" or \")\"", pos_ + 1);
                }
            }
        }
        // Arity is checked only after all arguments are read, so "min(1)" fails with "min" takes 2
        // arguments, not 1, and "sin()" with "sin" takes 1 argument, not 0.
        if (static_cast<int>(args.size()) != f->arity)
            return fail("\"" + name + "\" takes " + std::to_string(f->arity) +
                            (f->arity == 1 ? " argument" : " arguments") + ", not " + std::to_string(args.size()),
                        start + 1);
        if (f->arity == 1) return unary(f->op, std::move(args[0]));
        return binary(f->op, std::move(args[0]), std::move(args[1]));
    }

    const std::string& s_;
    std::size_t pos_ = 0;
    // Current nesting of choice() and signed_() calls, compared against kMaxNesting.
    int depth_ = 0;
};

} // namespace

// On failure the tree is null and message and position come from the first error; on success the
// message stays empty and the position 0.
Parsed parse(const std::string& text) {
    Parsed result;
    Parser parser(text);
    result.tree = parser.parse();
    if (!result.tree) {
        result.message = parser.message;
        result.position = parser.position;
    }
    return result;
}

// Post-order: children are folded first, so constant parts collapse from the leaves up, and 2*3+x
// becomes 6+x. A node folds only when all the operands it needs are numbers; X, Mu and Ref nodes
// are never replaced.
void fold(NodePtr& n) {
    if (n->a) fold(n->a);
    if (n->b) fold(n->b);
    if (n->c) fold(n->c);
    auto isNumber = [](const NodePtr& p) { return p && p->kind == Node::Number; };
    switch (n->kind) {
    case Node::Unary:
        if (isNumber(n->a)) n = leaf(Node::Number, apply1(n->op, n->a->number));
        break;
    case Node::Binary:
        if (isNumber(n->a) && isNumber(n->b)) n = leaf(Node::Number, apply2(n->op, n->a->number, n->b->number));
        break;
    // A constant condition picks its branch even when the branches depend on x or mu: any non-zero
    // value, NaN included, keeps b.
    case Node::Choice:
        if (isNumber(n->a)) {
            // The branch is moved out before n is reassigned, because reassigning n destroys the
            // old node and both branches with it.
            NodePtr keep = std::move(n->a->number != 0 ? n->b : n->c);
            n = std::move(keep);
        }
        break;
    default: break;
    }
}

} // namespace expression
