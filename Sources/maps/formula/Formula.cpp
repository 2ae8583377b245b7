#include "Formula.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#if defined(__x86_64__) && defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#define ILVARON_MACHINE_CODE 1
#endif

namespace expression {
namespace {

constexpr int kMaxStack = 512;
// Each parenthesis counts twice; 255 characters of nesting still compile.
constexpr int kMaxNesting = 520;

struct Function {
    const char* name;
    Op op;
    int arity;
};

const Function kFunctions[] = {
    {"sin", Op::Sin, 1},     {"cos", Op::Cos, 1},     {"tan", Op::Tan, 1},   {"asin", Op::Asin, 1},
    {"acos", Op::Acos, 1},   {"atan", Op::Atan, 1},   {"sinh", Op::Sinh, 1}, {"cosh", Op::Cosh, 1},
    {"tanh", Op::Tanh, 1},   {"exp", Op::Exp, 1},     {"log", Op::Log, 1},   {"ln", Op::Log, 1},
    {"log10", Op::Log10, 1}, {"sqrt", Op::Sqrt, 1},   {"abs", Op::Abs, 1},   {"floor", Op::Floor, 1},
    {"ceil", Op::Ceil, 1},   {"sign", Op::Sign, 1},   {"min", Op::Min, 2},   {"max", Op::Max, 2},
};

const Function* findFunction(const std::string& name) {
    for (const Function& f : kFunctions)
        if (name == f.name) return &f;
    return nullptr;
}

double truth(bool b) { return b ? 1.0 : 0.0; }

double sign(double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : v == 0 ? 0.0 : v; }

double apply1(Op op, double a) {
    switch (op) {
    case Op::Neg: return -a;
    case Op::Sin: return std::sin(a);
    case Op::Cos: return std::cos(a);
    case Op::Tan: return std::tan(a);
    case Op::Asin: return std::asin(a);
    case Op::Acos: return std::acos(a);
    case Op::Atan: return std::atan(a);
    case Op::Sinh: return std::sinh(a);
    case Op::Cosh: return std::cosh(a);
    case Op::Tanh: return std::tanh(a);
    case Op::Exp: return std::exp(a);
    case Op::Log: return std::log(a);
    case Op::Log10: return std::log10(a);
    case Op::Sqrt: return std::sqrt(a);
    case Op::Abs: return std::fabs(a);
    case Op::Floor: return std::floor(a);
    case Op::Ceil: return std::ceil(a);
    case Op::Sign: return sign(a);
    default: return a;
    }
}

double apply2(Op op, double a, double b) {
    switch (op) {
    case Op::Add: return a + b;
    case Op::Sub: return a - b;
    case Op::Mul: return a * b;
    case Op::Div: return a / b;
    case Op::Pow: return std::pow(a, b);
    case Op::Lt: return truth(a < b);
    case Op::Le: return truth(a <= b);
    case Op::Gt: return truth(a > b);
    case Op::Ge: return truth(a >= b);
    case Op::Eq: return truth(a == b);
    case Op::Ne: return truth(a != b);
    case Op::And: return truth(a != 0 && b != 0);
    case Op::Or: return truth(a != 0 || b != 0);
    case Op::Min: return b < a ? b : a;
    case Op::Max: return b > a ? b : a;
    default: return a;
    }
}

// A number with its derivative in x.
struct Dual {
    double v, d;
};

Dual dual1(Op op, Dual a) {
    double v = apply1(op, a.v);
    switch (op) {
    case Op::Neg: return {v, -a.d};
    case Op::Sin: return {v, std::cos(a.v) * a.d};
    case Op::Cos: return {v, -std::sin(a.v) * a.d};
    case Op::Tan: {
        double c = std::cos(a.v);
        return {v, a.d / (c * c)};
    }
    case Op::Asin: return {v, a.d / std::sqrt(1 - a.v * a.v)};
    case Op::Acos: return {v, -a.d / std::sqrt(1 - a.v * a.v)};
    case Op::Atan: return {v, a.d / (1 + a.v * a.v)};
    case Op::Sinh: return {v, std::cosh(a.v) * a.d};
    case Op::Cosh: return {v, std::sinh(a.v) * a.d};
    case Op::Tanh: return {v, (1 - v * v) * a.d};
    case Op::Exp: return {v, v * a.d};
    case Op::Log: return {v, a.d / a.v};
    case Op::Log10: return {v, a.d / (a.v * 2.302585092994046)};
    case Op::Sqrt: return {v, a.d / (2 * v)};
    case Op::Abs: return {v, (a.v < 0 ? -a.d : a.d)};
    // Steps are flat wherever they have a slope at all.
    case Op::Floor:
    case Op::Ceil:
    case Op::Sign: return {v, 0};
    default: return {v, a.d};
    }
}

Dual dual2(Op op, Dual a, Dual b) {
    double v = apply2(op, a.v, b.v);
    switch (op) {
    case Op::Add: return {v, a.d + b.d};
    case Op::Sub: return {v, a.d - b.d};
    case Op::Mul: return {v, a.d * b.v + a.v * b.d};
    case Op::Div: return {v, (a.d * b.v - a.v * b.d) / (b.v * b.v)};
    case Op::Pow: {
        // The power rule needs no logarithm, so negative bases with constant exponents
        // keep their slope; a varying exponent adds the logarithmic term.
        double d = 0;
        if (a.d != 0) d = b.v * std::pow(a.v, b.v - 1) * a.d;
        if (b.d != 0) d += v * std::log(a.v) * b.d;
        return {v, d};
    }
    case Op::Min: return b.v < a.v ? b : Dual{v, a.d};
    case Op::Max: return b.v > a.v ? b : Dual{v, a.d};
    default: return {v, 0}; // comparisons and logic are flat
    }
}

bool isUnary(Op op) { return op == Op::Neg || (op >= Op::Sin && op <= Op::Sign); }

// ---- Parsing into a tree -------------------------------------------------------------

struct Node {
    // A Ref stands for a part of the formula inside its slope: the value already
    // computed for that part can be taken again instead of computed twice.
    enum Kind { Number, X, Mu, Unary, Binary, Choice, Ref } kind;
    explicit Node(Kind k) : kind(k) {}
    Op op = Op::Const;
    double number = 0;
    std::unique_ptr<Node> a, b, c;
    const Node* target = nullptr; // of a Ref
};
using NodePtr = std::unique_ptr<Node>;

NodePtr leaf(Node::Kind k, double number = 0) {
    NodePtr n(new Node(k));
    n->number = number;
    return n;
}

NodePtr unary(Op op, NodePtr a) {
    NodePtr n(new Node(Node::Unary));
    n->op = op;
    n->a = std::move(a);
    return n;
}

NodePtr binary(Op op, NodePtr a, NodePtr b) {
    NodePtr n(new Node(Node::Binary));
    n->op = op;
    n->a = std::move(a);
    n->b = std::move(b);
    return n;
}

class Parser {
public:
    explicit Parser(const std::string& text) : s_(text) {}

    NodePtr parse() {
        skipBlanks();
        if (pos_ >= s_.size()) return fail("The formula is empty", 1);
        NodePtr n = choice();
        if (!n) return nullptr;
        skipBlanks();
        if (pos_ < s_.size()) return unexpected();
        return n;
    }

    std::string message;
    int position = 0;

private:
    NodePtr fail(const std::string& what, std::size_t at) {
        if (message.empty()) {
            position = static_cast<int>(at);
            message = what + " at position " + std::to_string(at);
        }
        return nullptr;
    }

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

    struct Deeper {
        Parser& p;
        explicit Deeper(Parser& parser) : p(parser) { ++p.depth_; }
        ~Deeper() { --p.depth_; }
    };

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
        NodePtr n(new Node(Node::Choice));
        n->a = std::move(cond);
        n->b = std::move(yes);
        n->c = std::move(no);
        return n;
    }

    template <typename Next>
    NodePtr leftChain(Next next, std::initializer_list<std::pair<const char*, Op>> ops) {
        NodePtr left = (this->*next)();
        while (left) {
            bool found = false;
            for (const auto& [text, op] : ops) {
                if (!accept(text)) continue;
                NodePtr right = (this->*next)();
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

    NodePtr power() {
        NodePtr base = primary();
        if (!base || !accept("^")) return base;
        NodePtr exponent = signed_();
        return exponent ? binary(Op::Pow, std::move(base), std::move(exponent)) : nullptr;
    }

    static bool isNameStart(unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == 0xB5 || c == 0xB9;
    }
    static bool isNamePart(unsigned char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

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
            for (std::size_t i = start; i < pos_; ++i)
                if ((s_[i] == 'e' || s_[i] == 'E') && i + 1 < pos_ && s_[i + 1] == '-') tiny = true;
            v = tiny ? 0 : HUGE_VAL;
        } else if (ec != std::errc() || end != s_.data() + pos_) {
            return fail("Malformed number", start + 1);
        }
        return leaf(Node::Number, v);
    }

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
        if (!f) return fail("Unknown name \"" + name + "\"", start + 1);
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
        if (static_cast<int>(args.size()) != f->arity)
            return fail("\"" + name + "\" takes " + std::to_string(f->arity) +
                            (f->arity == 1 ? " argument" : " arguments") + ", not " + std::to_string(args.size()),
                        start + 1);
        if (f->arity == 1) return unary(f->op, std::move(args[0]));
        return binary(f->op, std::move(args[0]), std::move(args[1]));
    }

    const std::string& s_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

// Parts that depend on neither x nor mu become numbers once, here.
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
    case Node::Choice:
        if (isNumber(n->a)) {
            NodePtr keep = std::move(n->a->number != 0 ? n->b : n->c);
            n = std::move(keep);
        }
        break;
    default: break;
    }
}


// ---- The slope as a formula of its own ---------------------------------------------

// Builds f' from f with exactly the arithmetic of the dual numbers above, step for step,
// so that machine code running it gives the very numbers the interpreter gives. Nothing
// is simplified beyond folding numbers: x*0 stays, as infinity times zero must.
class Deriver {
public:
    // A formula whose slope would outgrow this many nodes (powers of powers repeat
    // their parts) keeps the interpreter's dual numbers instead.
    static constexpr std::size_t kMaxNodes = 20000;

    NodePtr derive(const Node& n) {
        if (over()) return num(0);
        switch (n.kind) {
        case Node::Number:
        case Node::Mu: return num(0);
        case Node::X: return num(1);
        case Node::Unary: return unarySlope(n);
        case Node::Binary: return binarySlope(n);
        case Node::Choice: return choose(copy(*n.a), derive(*n.b), derive(*n.c));
        case Node::Ref: return derive(*n.target);
        }
        return num(0);
    }

    bool over() const { return nodes_ > kMaxNodes; }

    // Parts of this tree become Refs in the slope; it must outlive the slope.
    void referTo(const Node& formula) { collect(formula); original_ = true; }

private:
    void collect(const Node& n) {
        parts_.insert(&n);
        for (const NodePtr* child : {&n.a, &n.b, &n.c})
            if (*child) collect(**child);
    }
    bool belongs(const Node& n) const { return parts_.count(&n) != 0; }

    NodePtr num(double v) {
        ++nodes_;
        return leaf(Node::Number, v);
    }
    // A part of the formula itself (not of its slope) is referred to, not copied.
    NodePtr copy(const Node& n) {
        ++nodes_;
        if (original_ && (n.kind == Node::Unary || n.kind == Node::Binary || n.kind == Node::Choice) &&
            belongs(n)) {
            NodePtr r(new Node(Node::Ref));
            r->target = &n;
            return r;
        }
        NodePtr c(new Node(n.kind));
        c->op = n.op;
        c->number = n.number;
        c->target = n.target;
        if (over()) return c;
        if (n.a) c->a = copy(*n.a);
        if (n.b) c->b = copy(*n.b);
        if (n.c) c->c = copy(*n.c);
        return c;
    }
    NodePtr un(Op op, NodePtr a) {
        ++nodes_;
        return unary(op, std::move(a));
    }
    NodePtr bin(Op op, NodePtr a, NodePtr b) {
        ++nodes_;
        return binary(op, std::move(a), std::move(b));
    }
    NodePtr choose(NodePtr c, NodePtr yes, NodePtr no) {
        ++nodes_;
        NodePtr n(new Node(Node::Choice));
        n->a = std::move(c);
        n->b = std::move(yes);
        n->c = std::move(no);
        return n;
    }

    NodePtr unarySlope(const Node& n) {
        const Node& a = *n.a;
        NodePtr da = derive(a);
        switch (n.op) {
        case Op::Neg: return un(Op::Neg, std::move(da));
        case Op::Sin: return bin(Op::Mul, un(Op::Cos, copy(a)), std::move(da));
        case Op::Cos: return bin(Op::Mul, un(Op::Neg, un(Op::Sin, copy(a))), std::move(da));
        case Op::Tan: return bin(Op::Div, std::move(da), bin(Op::Mul, un(Op::Cos, copy(a)), un(Op::Cos, copy(a))));
        case Op::Asin: return bin(Op::Div, std::move(da), un(Op::Sqrt, oneMinusSquare(a)));
        case Op::Acos: return bin(Op::Div, un(Op::Neg, std::move(da)), un(Op::Sqrt, oneMinusSquare(a)));
        case Op::Atan: return bin(Op::Div, std::move(da), bin(Op::Add, num(1), bin(Op::Mul, copy(a), copy(a))));
        case Op::Sinh: return bin(Op::Mul, un(Op::Cosh, copy(a)), std::move(da));
        case Op::Cosh: return bin(Op::Mul, un(Op::Sinh, copy(a)), std::move(da));
        case Op::Tanh:
            return bin(Op::Mul, bin(Op::Sub, num(1), bin(Op::Mul, copy(n), copy(n))), std::move(da));
        case Op::Exp: return bin(Op::Mul, copy(n), std::move(da));
        case Op::Log: return bin(Op::Div, std::move(da), copy(a));
        case Op::Log10: return bin(Op::Div, std::move(da), bin(Op::Mul, copy(a), num(2.302585092994046)));
        case Op::Sqrt: return bin(Op::Div, std::move(da), bin(Op::Mul, num(2), copy(n)));
        case Op::Abs: {
            NodePtr flipped = un(Op::Neg, copy(*da));
            return choose(bin(Op::Lt, copy(a), num(0)), std::move(flipped), std::move(da));
        }
        default: return num(0); // floor, ceil, sign
        }
    }

    NodePtr oneMinusSquare(const Node& a) { return bin(Op::Sub, num(1), bin(Op::Mul, copy(a), copy(a))); }

    NodePtr binarySlope(const Node& n) {
        const Node &a = *n.a, &b = *n.b;
        switch (n.op) {
        case Op::Add:
        case Op::Sub: return bin(n.op, derive(a), derive(b));
        case Op::Mul:
            return bin(Op::Add, bin(Op::Mul, derive(a), copy(b)), bin(Op::Mul, copy(a), derive(b)));
        case Op::Div:
            return bin(Op::Div,
                       bin(Op::Sub, bin(Op::Mul, derive(a), copy(b)), bin(Op::Mul, copy(a), derive(b))),
                       bin(Op::Mul, copy(b), copy(b)));
        case Op::Pow: {
            // The power rule where the base varies, plus the logarithmic term where the
            // exponent does, each only where its slope is not zero.
            NodePtr da = derive(a), db = derive(b);
            NodePtr rule = bin(Op::Mul, bin(Op::Mul, copy(b), bin(Op::Pow, copy(a), bin(Op::Sub, copy(b), num(1)))),
                               copy(*da));
            NodePtr first = choose(bin(Op::Ne, std::move(da), num(0)), std::move(rule), num(0));
            NodePtr second = bin(Op::Mul, bin(Op::Mul, copy(n), un(Op::Log, copy(a))), copy(*db));
            NodePtr both = bin(Op::Add, copy(*first), std::move(second));
            return choose(bin(Op::Ne, std::move(db), num(0)), std::move(both), std::move(first));
        }
        case Op::Min: return choose(bin(Op::Lt, copy(b), copy(a)), derive(b), derive(a));
        case Op::Max: return choose(bin(Op::Gt, copy(b), copy(a)), derive(b), derive(a));
        default: return num(0); // comparisons and logic are flat
        }
    }

    std::size_t nodes_ = 0;
    bool original_ = false;
    std::unordered_set<const Node*> parts_;
};

// Work in a part: its operations, a call to the library counting for many.
[[maybe_unused]] int cost(const Node& n) {
    int c = 0;
    if (n.kind == Node::Unary) c = n.op == Op::Neg || n.op == Op::Abs ? 1 : 20;
    else if (n.kind == Node::Binary) c = n.op == Op::Pow ? 20 : 1;
    else if (n.kind == Node::Choice || n.kind == Node::Ref) c = 1;
    for (const NodePtr* child : {&n.a, &n.b, &n.c})
        if (*child && c < 100) c += cost(**child);
    return c;
}

// The parts worth keeping for the slope: a step or two is computed again sooner than
// kept and fetched.
[[maybe_unused]] void collectTargets(const Node& n, std::unordered_set<const Node*>& targets) {
    if (n.kind == Node::Ref && cost(*n.target) >= 3) targets.insert(n.target);
    for (const NodePtr* child : {&n.a, &n.b, &n.c})
        if (*child) collectTargets(**child, targets);
}

} // namespace

class Compiler {
public:
    explicit Compiler(Program& p) : p_(p) {}

    // Keep the values of these parts, where every run computes them, for their Refs.
    void share(const std::unordered_set<const Node*>& parts) { shared_ = &parts; }

    void emit(const Node& n) {
        emitNode(n);
        if (shared_ && conditional_ == 0 && kept_.size() < kMaxKept && shared_->count(&n) && !kept_.count(&n)) {
            const auto k = static_cast<std::int32_t>(kept_.size());
            kept_[&n] = k;
            push(Op::Keep, k, 0);
        }
    }

    static constexpr std::size_t kMaxKept = 32;

private:
    void emitNode(const Node& n) {
        switch (n.kind) {
        case Node::Number:
            p_.consts_.push_back(n.number);
            push(Op::Const, static_cast<std::int32_t>(p_.consts_.size() - 1), +1);
            break;
        case Node::X: push(Op::X, 0, +1); break;
        case Node::Mu: push(Op::Mu, 0, +1); break;
        case Node::Unary:
            emit(*n.a);
            push(n.op, 0, 0);
            break;
        case Node::Binary:
            emit(*n.a);
            if (std::int32_t operand = 0; fusable(n.op) && leafOperand(*n.b, operand)) {
                push(fused(n.op), operand, 0);
                break;
            }
            emit(*n.b);
            push(n.op, 0, -1);
            break;
        case Node::Choice: {
            emit(*n.a);
            std::size_t skipYes = p_.code_.size();
            push(Op::JumpIfFalse, 0, -1);
            ++conditional_;
            emit(*n.b);
            std::size_t skipNo = p_.code_.size();
            push(Op::Jump, 0, 0);
            --depth_; // only one branch leaves its value
            p_.code_[skipYes].arg = static_cast<std::int32_t>(p_.code_.size());
            emit(*n.c);
            --conditional_;
            p_.code_[skipNo].arg = static_cast<std::int32_t>(p_.code_.size());
            break;
        }
        case Node::Ref:
            if (auto k = kept_.find(n.target); k != kept_.end()) push(Op::Recall, k->second, +1);
            else emit(*n.target);
            break;
        }
    }

    static bool fusable(Op op) { return op == Op::Add || op == Op::Sub || op == Op::Mul || op == Op::Div; }
    static Op fused(Op op) {
        return op == Op::Add ? Op::AddL : op == Op::Sub ? Op::SubL : op == Op::Mul ? Op::MulL : Op::DivL;
    }
    bool leafOperand(const Node& n, std::int32_t& operand) {
        switch (n.kind) {
        case Node::X: operand = kOperandX; return true;
        case Node::Mu: operand = kOperandMu; return true;
        case Node::Number:
            p_.consts_.push_back(n.number);
            operand = static_cast<std::int32_t>(p_.consts_.size() - 1);
            return true;
        default: return false;
        }
    }

    void push(Op op, std::int32_t arg, int change) {
        p_.code_.push_back(Instr{op, arg});
        depth_ += change;
        if (depth_ > p_.depth_) p_.depth_ = depth_;
    }

    Program& p_;
    int depth_ = 0;
    const std::unordered_set<const Node*>* shared_ = nullptr;
    std::unordered_map<const Node*, std::int32_t> kept_;
    int conditional_ = 0;
};

namespace {

#ifdef ILVARON_MACHINE_CODE

// ---- Machine code (x86-64, SSE2) -----------------------------------------------------
//
// The stack program maps straight onto registers: place k of the stack is xmm(k+2), so
// each instruction becomes one or two machine instructions. x and mu stay where they
// arrive, in xmm0 and xmm1, constants in a pool behind the code. Functions of the library
// are called; as they take xmm0 and xmm1 and every xmm register is the callee's, a
// program with calls keeps x and mu in xmm14 and xmm15 and saves them and the places
// below the argument in a frame. The page is written first and only then made
// executable, never both at once.

constexpr int kFirstPlace = 2;
constexpr int kPlaces = 12;
// The frame: x, mu, the saved places, the count of an iteration and the kept values,
// rounded so that calls find the stack 16-byte aligned (the return address takes 8).
constexpr std::uint8_t kSaveArea = 16, kCounter = kSaveArea + 8 * kPlaces;
constexpr std::int32_t kKept = kCounter + 8;
constexpr std::int32_t kFrame = 8 + 16 * ((kKept + 8 * static_cast<std::int32_t>(Compiler::kMaxKept) + 15) / 16);
static_assert(kFrame % 16 == 8 && kCounter < 128, "frame layout");
// The pool: two sign masks and 1.0 (16 bytes each, as packed operations read 16), then
// the program's constants.
constexpr std::int32_t kSignMask = 0, kAbsMask = 16, kOne = 32, kConsts = 48;

using Unary = double (*)(double);

Unary libraryFunction(Op op) {
    switch (op) {
    case Op::Sin: return [](double a) { return std::sin(a); };
    case Op::Cos: return [](double a) { return std::cos(a); };
    case Op::Tan: return [](double a) { return std::tan(a); };
    case Op::Asin: return [](double a) { return std::asin(a); };
    case Op::Acos: return [](double a) { return std::acos(a); };
    case Op::Atan: return [](double a) { return std::atan(a); };
    case Op::Sinh: return [](double a) { return std::sinh(a); };
    case Op::Cosh: return [](double a) { return std::cosh(a); };
    case Op::Tanh: return [](double a) { return std::tanh(a); };
    case Op::Exp: return [](double a) { return std::exp(a); };
    case Op::Log: return [](double a) { return std::log(a); };
    case Op::Log10: return [](double a) { return std::log10(a); };
    case Op::Floor: return [](double a) { return std::floor(a); };
    case Op::Ceil: return [](double a) { return std::ceil(a); };
    case Op::Sign: return [](double a) { return sign(a); };
    default: return nullptr;
    }
}

double power(double a, double b) { return std::pow(a, b); }

class Assembler {
public:
    enum Shape {
        Value,         // double (double x, double mu)
        ValueAndSlope, // ValueSlope (double x, double mu): a program that leaves both
        Iterate,       // double (double x, double mu, int32 n): the value applied n times
    };

    // Machine code for the program, or an empty vector when it does not fit the registers.
    std::vector<std::uint8_t> assemble(const std::vector<Instr>& code, const std::vector<double>& consts, Shape shape) {
        const int results = shape == ValueAndSlope ? 2 : 1;
        const std::size_t n = code.size();
        if (n == 0) return {};
        std::vector<std::size_t> label(n + 1, 0);
        std::vector<int> depthAt(n + 1, -1);
        for (const Instr& in : code) {
            if (in.op == Op::Pow || libraryFunction(in.op)) calls_ = true;
            if (in.op == Op::Keep) keeps_ = true;
        }
        if (calls_) {
            x_ = 14;
            mu_ = 15;
            scratch_ = 0;
            sse(0x66, 0x28, x_, 0);
            sse(0x66, 0x28, mu_, 1);
        }
        if (calls_ || keeps_) {
            raw({0x48, 0x81, 0xEC});
            imm32(kFrame);     // sub rsp, kFrame
            frame(0x11, 0, 0); // movsd [rsp], xmm0: x
            frame(0x11, 1, 8); // movsd [rsp+8], xmm1: mu
            if (shape == Iterate) raw({0x89, 0x7C, 0x24, kCounter}); // mov [rsp+kCounter], edi
        }
        std::size_t skipLoop = 0, loopTop = 0;
        if (shape == Iterate) {
            raw({0x85, 0xFF, 0x0F, 0x8E}); // test edi, edi; jle
            skipLoop = out_.size();
            imm32(0);
            loopTop = out_.size();
            if (calls_) frame(0x11, x_, 0); // where calls bring x back from
        }
        int sp = 0;
        bool reachable = true;
        for (std::size_t pc = 0; pc < n; ++pc) {
            label[pc] = out_.size();
            // A jump's target continues at the depth the jump left; after an unconditional
            // jump only a target can follow.
            if (depthAt[pc] >= 0) {
                if (reachable && sp != depthAt[pc]) return {};
                sp = depthAt[pc];
            } else if (!reachable) {
                return {};
            }
            reachable = true;
            const Instr& in = code[pc];
            const int top = kFirstPlace + sp - 1, below = top - 1, next = top + 1;
            switch (in.op) {
            case Op::Const:
            case Op::X:
            case Op::Mu:
                if (sp >= kPlaces ||
                    !load(0x10, next, in.op == Op::Const ? in.arg : in.op == Op::X ? kOperandX : kOperandMu, consts))
                    return {};
                ++sp;
                break;
            case Op::Add: case Op::Sub: case Op::Mul: case Op::Div:
                if (sp < 2) return {};
                sse(0xF2, arithmetic(in.op), below, top);
                --sp;
                break;
            case Op::AddL: case Op::SubL: case Op::MulL: case Op::DivL:
                if (sp < 1 || !load(arithmetic(in.op), top, in.arg, consts)) return {};
                break;
            case Op::Keep:
                if (sp < 1 || in.arg < 0 || static_cast<std::size_t>(in.arg) >= Compiler::kMaxKept) return {};
                frame(0x11, top, kKept + 8 * in.arg);
                break;
            case Op::Recall:
                if (sp >= kPlaces || in.arg < 0 || static_cast<std::size_t>(in.arg) >= Compiler::kMaxKept) return {};
                frame(0x10, next, kKept + 8 * in.arg);
                ++sp;
                break;
            case Op::Neg:
                if (sp < 1) return {};
                pool(0x66, 0x57, top, kSignMask); // xorpd
                break;
            case Op::Abs:
                if (sp < 1) return {};
                pool(0x66, 0x54, top, kAbsMask); // andpd
                break;
            case Op::Sqrt:
                if (sp < 1) return {};
                sse(0xF2, 0x51, top, top);
                break;
            case Op::Lt: case Op::Le: case Op::Eq: case Op::Ne:
                if (sp < 2) return {};
                compare(below, top, in.op == Op::Lt ? 1 : in.op == Op::Le ? 2 : in.op == Op::Eq ? 0 : 4);
                --sp;
                break;
            case Op::Gt: case Op::Ge:
                // a > b is b < a, with no change for NaN.
                if (sp < 2) return {};
                compare(top, below, in.op == Op::Gt ? 1 : 2);
                sse(0x66, 0x28, below, top);
                --sp;
                break;
            case Op::And: case Op::Or:
                if (sp < 2) return {};
                sse(0x66, 0x57, scratch_, scratch_); // xorpd: zero
                sse(0xF2, 0xC2, below, scratch_);
                byte(4); // below != 0
                sse(0xF2, 0xC2, top, scratch_);
                byte(4);
                sse(0x66, in.op == Op::And ? 0x54 : 0x56, below, top);
                pool(0x66, 0x54, below, kOne);
                --sp;
                break;
            case Op::Min: case Op::Max:
                // minsd t, b gives t < b ? t : b, which is the language's b < a ? b : a.
                if (sp < 2) return {};
                sse(0xF2, in.op == Op::Min ? 0x5D : 0x5F, top, below);
                sse(0x66, 0x28, below, top);
                --sp;
                break;
            case Op::Pow:
                if (sp < 2) return {};
                sse(0x66, 0x28, 0, below);
                sse(0x66, 0x28, 1, top);
                call(reinterpret_cast<const void*>(&power), sp - 2);
                sse(0x66, 0x28, below, 0);
                --sp;
                break;
            case Op::JumpIfFalse:
            case Op::Jump: {
                if (in.arg < 0 || static_cast<std::size_t>(in.arg) > n || static_cast<std::size_t>(in.arg) <= pc)
                    return {};
                if (in.op == Op::JumpIfFalse) {
                    if (sp < 1) return {};
                    sse(0x66, 0x57, scratch_, scratch_); // xorpd: zero
                    sse(0x66, 0x2E, top, scratch_);      // ucomisd: NaN is not false
                    --sp;
                    raw({0x7A, 0x06});       // jp over the je
                    raw({0x0F, 0x84});       // je
                } else {
                    raw({0xE9}); // jmp
                }
                jumps_.push_back({out_.size(), static_cast<std::size_t>(in.arg)});
                imm32(0);
                int& at = depthAt[static_cast<std::size_t>(in.arg)];
                if (at >= 0 && at != sp) return {};
                at = sp;
                if (in.op == Op::Jump) reachable = false;
                break;
            }
            default: {
                const Unary f = libraryFunction(in.op);
                if (!f || sp < 1) return {};
                sse(0x66, 0x28, 0, top);
                call(reinterpret_cast<const void*>(f), sp - 1);
                sse(0x66, 0x28, top, 0);
                break;
            }
            }
        }
        label[n] = out_.size();
        if (depthAt[n] >= 0) {
            if (reachable && depthAt[n] != sp) return {};
            sp = depthAt[n];
        } else if (!reachable) {
            return {};
        }
        if (sp != results) return {};
        if (shape == Iterate) {
            sse(0x66, 0x28, x_, kFirstPlace);
            if (calls_) raw({0x83, 0x6C, 0x24, kCounter, 0x01}); // sub dword [rsp+kCounter], 1
            else raw({0x83, 0xEF, 0x01});                         // sub edi, 1
            raw({0x0F, 0x85});                                    // jnz
            imm32(0);
            patch(out_.size() - 4, static_cast<std::int64_t>(loopTop) - static_cast<std::int64_t>(out_.size()));
            patch(skipLoop, static_cast<std::int64_t>(out_.size()) - static_cast<std::int64_t>(skipLoop + 4));
            if (x_ != 0) sse(0x66, 0x28, 0, x_);
        } else {
            sse(0x66, 0x28, 0, kFirstPlace);
            if (results == 2) sse(0x66, 0x28, 1, kFirstPlace + 1);
        }
        if (calls_ || keeps_) {
            raw({0x48, 0x81, 0xC4});
            imm32(kFrame); // add rsp, kFrame
        }
        raw({0xC3});
        for (const Jump& j : jumps_)
            patch(j.at, static_cast<std::int64_t>(label[j.target]) - static_cast<std::int64_t>(j.at + 4));
        // The pool, 16-byte aligned.
        while (out_.size() % 16) byte(0xCC);
        const std::size_t poolStart = out_.size();
        const std::uint64_t masks[] = {0x8000000000000000u, 0, 0x7FFFFFFFFFFFFFFFu, 0};
        append(masks, sizeof masks);
        const double one[] = {1.0, 0.0};
        append(one, sizeof one);
        if (!consts.empty()) append(consts.data(), consts.size() * sizeof(double));
        for (const PoolUse& u : poolUses_)
            patch(u.at, static_cast<std::int64_t>(poolStart + static_cast<std::size_t>(u.offset)) -
                            static_cast<std::int64_t>(u.at + 4 + u.after));
        return std::move(out_);
    }

private:
    struct Jump {
        std::size_t at, target;
    };
    struct PoolUse {
        std::size_t at;
        std::int32_t offset;
        int after; // bytes of the instruction behind its displacement
    };

    static std::uint8_t arithmetic(Op op) {
        switch (op) {
        case Op::Add: case Op::AddL: return 0x58;
        case Op::Mul: case Op::MulL: return 0x59;
        case Op::Sub: case Op::SubL: return 0x5C;
        default: return 0x5E;
        }
    }

    void byte(std::uint8_t b) { out_.push_back(b); }
    void raw(std::initializer_list<std::uint8_t> bytes) { out_.insert(out_.end(), bytes); }
    void imm32(std::int32_t v) {
        for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    }
    void patch(std::size_t at, std::int64_t v) {
        const auto u = static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
        for (int i = 0; i < 4; ++i) out_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (8 * i));
    }
    void append(const void* p, std::size_t size) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out_.insert(out_.end(), b, b + size);
    }
    void head(std::uint8_t prefix, std::uint8_t op, int reg, int rm) {
        if (prefix) byte(prefix);
        if (reg >= 8 || rm >= 8) byte(static_cast<std::uint8_t>(0x40 | (reg >= 8 ? 4 : 0) | (rm >= 8 ? 1 : 0)));
        byte(0x0F);
        byte(op);
    }
    // op xmm(reg), xmm(rm)
    void sse(std::uint8_t prefix, std::uint8_t op, int reg, int rm) {
        head(prefix, op, reg, rm);
        byte(static_cast<std::uint8_t>(0xC0 | (reg & 7) << 3 | (rm & 7)));
    }
    // op xmm(reg), [rsp+disp] (scalar double; 0x11 stores)
    void frame(std::uint8_t op, int reg, std::int32_t disp) {
        head(0xF2, op, reg, 0);
        const bool near = disp < 128;
        byte(static_cast<std::uint8_t>((near ? 0x44 : 0x84) | (reg & 7) << 3));
        byte(0x24);
        if (near) byte(static_cast<std::uint8_t>(disp));
        else imm32(disp);
    }
    // op xmm(reg), [pool+offset]
    void pool(std::uint8_t prefix, std::uint8_t op, int reg, std::int32_t offset, int after = 0) {
        head(prefix, op, reg, 0);
        byte(static_cast<std::uint8_t>(0x05 | (reg & 7) << 3));
        poolUses_.push_back({out_.size(), offset, after});
        imm32(0);
    }
    // op xmm(reg), operand: a constant, x or mu (op 0x10 loads it)
    bool load(std::uint8_t op, int reg, std::int32_t arg, const std::vector<double>& consts) {
        if (arg == kOperandX || arg == kOperandMu) {
            const int from = arg == kOperandX ? x_ : mu_;
            if (op == 0x10) sse(0x66, 0x28, reg, from); // movapd
            else sse(0xF2, op, reg, from);
        } else if (arg >= 0 && static_cast<std::size_t>(arg) < consts.size()) {
            pool(0xF2, op, reg, kConsts + 8 * arg);
        } else {
            return false;
        }
        return true;
    }
    // a = (a pred b) ? 1 : 0
    void compare(int a, int b, std::uint8_t predicate) {
        sse(0xF2, 0xC2, a, b);
        byte(predicate);
        pool(0x66, 0x54, a, kOne);
    }
    // Calls f with its arguments in xmm0 (and xmm1), keeping the places below them.
    void call(const void* f, int keep) {
        for (int k = 0; k < keep; ++k) frame(0x11, kFirstPlace + k, kSaveArea + 8 * k);
        raw({0x48, 0xB8}); // mov rax, f
        const auto address = reinterpret_cast<std::uintptr_t>(f);
        for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(address >> (8 * i)));
        raw({0xFF, 0xD0}); // call rax
        for (int k = 0; k < keep; ++k) frame(0x10, kFirstPlace + k, kSaveArea + 8 * k);
        frame(0x10, x_, 0);
        frame(0x10, mu_, 8);
    }

    bool calls_ = false, keeps_ = false;
    int x_ = 0, mu_ = 1, scratch_ = 14; // registers
    std::vector<std::uint8_t> out_;
    std::vector<Jump> jumps_;
    std::vector<PoolUse> poolUses_;
};

// One mapping of machine code, unmapped with its last user.
class CodeBlock {
public:
    explicit CodeBlock(const std::vector<std::uint8_t>& bytes) {
        if (bytes.empty()) return;
        const long page = sysconf(_SC_PAGESIZE);
        if (page <= 0) return;
        size_ = (bytes.size() + static_cast<std::size_t>(page) - 1) / static_cast<std::size_t>(page) *
                static_cast<std::size_t>(page);
        void* p = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return;
        std::memcpy(p, bytes.data(), bytes.size());
        if (mprotect(p, size_, PROT_READ | PROT_EXEC) != 0) {
            munmap(p, size_);
            return;
        }
        start_ = p;
    }
    ~CodeBlock() {
        if (start_) munmap(start_, size_);
    }
    CodeBlock(const CodeBlock&) = delete;
    CodeBlock& operator=(const CodeBlock&) = delete;
    void* start() const { return start_; }

private:
    void* start_ = nullptr;
    std::size_t size_ = 0;
};

struct CodeBlocks {
    std::unique_ptr<CodeBlock> value, pair, iterate;
};

#endif

} // namespace

Result compile(const std::string& text) {
    Result r;
    Parser parser(text);
    NodePtr tree = parser.parse();
    if (!tree) {
        r.message = parser.message;
        r.position = parser.position;
        return r;
    }
    fold(tree);
    Compiler(r.program).emit(*tree);
    if (r.program.depth() > kMaxStack) {
        r.program = Program();
        r.message = "The formula is too long to evaluate";
        r.position = 1;
        return r;
    }
#ifdef ILVARON_MACHINE_CODE
    // Machine code where it fits the registers; the interpreters stay for the rest.
    auto blocks = std::make_shared<CodeBlocks>();
    const Program& p = r.program;
    blocks->value = std::make_unique<CodeBlock>(Assembler().assemble(p.code_, p.consts_, Assembler::Value));
    blocks->iterate = std::make_unique<CodeBlock>(Assembler().assemble(p.code_, p.consts_, Assembler::Iterate));
    Deriver deriver;
    deriver.referTo(*tree);
    NodePtr slope = deriver.derive(*tree);
    if (!deriver.over()) {
        fold(slope);
        // One program leaves the value and then the slope on its stack; the parts of
        // the formula that the slope needs again are kept, not computed twice.
        std::unordered_set<const Node*> shared;
        collectTargets(*slope, shared);
        Program both;
        Compiler compiler(both);
        compiler.share(shared);
        compiler.emit(*tree);
        compiler.emit(*slope);
        blocks->pair =
            std::make_unique<CodeBlock>(Assembler().assemble(both.code_, both.consts_, Assembler::ValueAndSlope));
    }
    if (blocks->value->start()) {
        r.program.valueCode_ = reinterpret_cast<double (*)(double, double)>(blocks->value->start());
        if (blocks->iterate->start())
            r.program.iterateCode_ =
                reinterpret_cast<double (*)(double, double, std::int32_t)>(blocks->iterate->start());
        if (blocks->pair && blocks->pair->start())
            r.program.pairCode_ = reinterpret_cast<ValueSlope (*)(double, double)>(blocks->pair->start());
        r.program.codeMemory_ = blocks;
    }
#endif
    r.ok = true;
    return r;
}

Program Program::interpreted() const {
    Program p = *this;
    p.valueCode_ = nullptr;
    p.pairCode_ = nullptr;
    p.iterateCode_ = nullptr;
    p.codeMemory_.reset();
    return p;
}

double Program::operand(std::int32_t arg, double x, double mu) const {
    return arg >= 0 ? consts_[static_cast<std::size_t>(arg)] : arg == kOperandX ? x : mu;
}

// Both evaluators keep the top of the stack in a variable of its own: each step then
// works on a register instead of a round trip through memory.
double Program::interpret(double x, double mu) const {
    // Most formulas need a handful of places: a small stack stays within one cache line
    // or two and needs no probing of fresh stack pages.
    if (depth_ < 32) return run<32>(x, mu);
    return run<kMaxStack + 1>(x, mu);
}

double Program::interpretTimes(double x, double mu, std::int32_t n) const {
    for (std::int32_t k = n; k > 0; --k) x = value(x, mu);
    return x;
}

template <std::size_t Places>
double Program::run(double x, double mu) const {
    std::array<double, Places> stack;
    double top = 0;
    int sp = 0;
    const std::size_t n = code_.size();
    for (std::size_t pc = 0; pc < n; ++pc) {
        const Instr& in = code_[pc];
        switch (in.op) {
        case Op::Const:
            stack[sp++] = top;
            top = consts_[static_cast<std::size_t>(in.arg)];
            break;
        case Op::X:
            stack[sp++] = top;
            top = x;
            break;
        case Op::Mu:
            stack[sp++] = top;
            top = mu;
            break;
        case Op::JumpIfFalse: {
            const bool no = top == 0;
            top = stack[--sp];
            if (no) pc = static_cast<std::size_t>(in.arg) - 1;
            break;
        }
        case Op::Jump: pc = static_cast<std::size_t>(in.arg) - 1; break;
        case Op::Add: top = stack[--sp] + top; break;
        case Op::Sub: top = stack[--sp] - top; break;
        case Op::Mul: top = stack[--sp] * top; break;
        case Op::Div: top = stack[--sp] / top; break;
        case Op::AddL: top += operand(in.arg, x, mu); break;
        case Op::SubL: top -= operand(in.arg, x, mu); break;
        case Op::MulL: top *= operand(in.arg, x, mu); break;
        case Op::DivL: top /= operand(in.arg, x, mu); break;
        default:
            if (isUnary(in.op)) top = apply1(in.op, top);
            else top = apply2(in.op, stack[--sp], top);
            break;
        }
    }
    return n > 0 ? top : 0;
}

void Program::interpretWithSlope(double x, double mu, double& value, double& slope) const {
    if (depth_ < 32) return runWithSlope<32>(x, mu, value, slope);
    return runWithSlope<kMaxStack + 1>(x, mu, value, slope);
}

template <std::size_t Places>
void Program::runWithSlope(double x, double mu, double& value, double& slope) const {
    std::array<Dual, Places> stack;
    Dual top{0, 0};
    int sp = 0;
    const std::size_t n = code_.size();
    for (std::size_t pc = 0; pc < n; ++pc) {
        const Instr& in = code_[pc];
        switch (in.op) {
        case Op::Const:
            stack[sp++] = top;
            top = Dual{consts_[static_cast<std::size_t>(in.arg)], 0};
            break;
        case Op::X:
            stack[sp++] = top;
            top = Dual{x, 1};
            break;
        case Op::Mu:
            stack[sp++] = top;
            top = Dual{mu, 0};
            break;
        case Op::JumpIfFalse: {
            const bool no = top.v == 0;
            top = stack[--sp];
            if (no) pc = static_cast<std::size_t>(in.arg) - 1;
            break;
        }
        case Op::Jump: pc = static_cast<std::size_t>(in.arg) - 1; break;
        case Op::Add: {
            const Dual& a = stack[--sp];
            top = Dual{a.v + top.v, a.d + top.d};
            break;
        }
        case Op::Sub: {
            const Dual& a = stack[--sp];
            top = Dual{a.v - top.v, a.d - top.d};
            break;
        }
        case Op::Mul: {
            const Dual& a = stack[--sp];
            top = Dual{a.v * top.v, a.d * top.v + a.v * top.d};
            break;
        }
        case Op::Neg: top = Dual{-top.v, -top.d}; break;
        case Op::AddL: top = Dual{top.v + operand(in.arg, x, mu), top.d + (in.arg == kOperandX ? 1.0 : 0.0)}; break;
        case Op::SubL: top = Dual{top.v - operand(in.arg, x, mu), top.d - (in.arg == kOperandX ? 1.0 : 0.0)}; break;
        case Op::MulL: {
            // The same arithmetic as the two-operand form; the operand's slope is 1 for x.
            const double b = operand(in.arg, x, mu), bd = in.arg == kOperandX ? 1.0 : 0.0;
            top = Dual{top.v * b, top.d * b + top.v * bd};
            break;
        }
        case Op::DivL: top = dual2(Op::Div, top, Dual{operand(in.arg, x, mu), in.arg == kOperandX ? 1.0 : 0.0}); break;
        default:
            if (isUnary(in.op)) {
                top = dual1(in.op, top);
            } else {
                const Dual a = stack[--sp];
                top = dual2(in.op, a, top);
            }
            break;
        }
    }
    value = n > 0 ? top.v : 0;
    slope = n > 0 ? top.d : 0;
}

} // namespace expression
